#pragma once
// Scripts written in the script language, assembled and run by the engine
// and its interpreter on the headless back end. Subcommand 1 (a number
// drawing of the text part) serves as a probe: "number(7)" records 7 and the
// clock. Text instructions are recorded, and system commands go to a
// recording installer that answers from a queue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/engine.h"
#include "launcher/interpreter.h"
#include "platform/headless/headless_platform.h"
#include "platform/keys.h"
#include "platform/machine/temporary_root.h"
#include "tools/mesasm/mes_lang.h"

namespace launcher::testing {

class RecordingInstaller final : public SystemCommands {
 public:
  std::optional<uint16_t> SystemCommand(const ScriptArguments& args) override {
    calls.push_back(args.Describe());
    if (answers.empty()) return std::nullopt;
    std::optional<uint16_t> a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> calls;
  std::deque<std::optional<uint16_t>> answers;
};

struct ProbeHit {
  uint32_t value;
  uint32_t ms;  // the clock when the probe ran
};

class ScriptTest : public ::testing::Test {
 protected:
  using K = platform::headless::InputEvent::Kind;

  void SetUp() override { ASSERT_TRUE(root_.PutFolder("C:\\GAME")); }

  void Put(std::string_view name, std::string_view bytes) {
    ASSERT_TRUE(root_.Put("C:\\GAME\\" + std::string(name), bytes));
  }
  std::string Get(std::string_view name) {
    std::string bytes;
    EXPECT_EQ(root_.machine().files().ReadWhole("C:\\GAME\\" + std::string(name), bytes),
              platform::machine::kErrorSuccess)
        << name;
    return bytes;
  }
  // Assembles `source` into the named script file.
  void Script(std::string_view name, std::string_view source) {
    ::mes::Assembly a;
    std::string errors;
    ASSERT_TRUE(::mes::Assemble(source, name, &a, &errors)) << errors;
    Put(name, std::string(a.code.begin(), a.code.end()));
  }

  platform::headless::HeadlessPlatform& Platform() {
    if (!platform_) {
      platform::CommonOptions o = options_;
      o.headless = true;
      o.root = root_.path();
      platform_ = std::make_unique<platform::headless::HeadlessPlatform>(o);
    }
    return *platform_;
  }
  void At(uint64_t ms, K kind, uint32_t code = 0) { Platform().ScheduleInput(ms, {kind, code, {}}); }
  // A key held for 40 ms. (A key pressed and released at the same moment
  // may be gone before a loop that runs script code between passes looks.)
  void Press(uint64_t ms, uint32_t key) {
    At(ms, K::KeyDown, key);
    At(ms + 40, K::KeyUp, key);
  }

  // Runs MAIN.MES, assembled from `main` when given; the exit code.
  int Run(std::string_view main = {}) {
    if (!main.empty()) Script("MAIN.MES", main);
    Platform();
    engine_ = std::make_unique<Engine>(*platform_, EngineOptions{"C:\\GAME", false});
    InterpreterRunner runner(&installer_, [this](Interpreter& i) {
      i.SetSubcommand(mes::sub::kNumber, [this, &i](const ScriptArguments& args) {
        probes_.push_back({args.Number(0), platform_->clock().NowMs()});
        if (onProbe_) onProbe_(i, args.Number(0));
        return true;
      });
      i.SetTextDrawer([this](std::span<const uint8_t> text, bool narrow) {
        drawn_.push_back((narrow ? "n:" : "") + std::string(text.begin(), text.end()));
        return true;
      });
      if (configure_) configure_(i);
    });
    return engine_->Run(runner);
  }

  Variables& vars() { return engine_->variables(); }
  uint16_t Reg(char r) const { return engine_->variables().Reg16(static_cast<uint32_t>(r - 'A')); }
  uint8_t Flag(uint32_t n) const { return engine_->variables().bytes()[block::kFlags + n]; }
  std::vector<uint32_t> Probes() const {
    std::vector<uint32_t> v;
    for (const ProbeHit& p : probes_) v.push_back(p.value);
    return v;
  }
  const std::vector<platform::headless::BoxLogEntry>& boxes() const { return platform_->boxLog(); }
  // The clock when the probe with `value` first ran.
  uint32_t ProbeMs(uint32_t value) const {
    for (const ProbeHit& p : probes_)
      if (p.value == value) return p.ms;
    ADD_FAILURE() << "probe " << value << " never ran";
    return 0;
  }

  platform::machine::TemporaryRoot root_;
  platform::CommonOptions options_;  // of the platform made next
  std::unique_ptr<platform::headless::HeadlessPlatform> platform_;
  std::unique_ptr<Engine> engine_;
  RecordingInstaller installer_;
  std::vector<ProbeHit> probes_;
  std::vector<std::string> drawn_;
  std::function<void(Interpreter&, uint32_t)> onProbe_;
  std::function<void(Interpreter&)> configure_;
};

}  // namespace launcher::testing
