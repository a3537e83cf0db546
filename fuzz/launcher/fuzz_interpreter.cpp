// The script interpreter on random byte code, with a step limit and a host
// whose pump ends the run after a few thousand passes: whatever the code,
// the run ends, nothing reaches outside engine memory, at most one fatal
// report is made, and after it no instruction, subcommand or system command
// runs.
//
// Input: the byte code, loaded at offset 0 of script memory. The same bytes
// are the loose script "A.MES" (for file changes and calls) and, cut or
// padded to 4096 bytes, the save file "FLAG0001"; "FLAG0000" is a sound
// save naming A.MES. The folder lies on the read-only CD drive, so every
// save that writes fails (quickly) with its fatal report.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/interpreter.h"
#include "platform/machine/temporary_root.h"

namespace {

using launcher::PumpMode;

constexpr uint64_t kStepLimit = 4000;
constexpr int kPumpLimit = 4000;

class FuzzHost final : public launcher::ScriptHost {
 public:
  explicit FuzzHost(std::span<const uint8_t> input) : input_(input) {}

  void ReportFatal(std::string_view, std::string_view) override {
    ++fatal;
    running_ = false;
  }
  uint32_t Ticks() const override { return ticks_; }
  bool PumpOnce(PumpMode mode) override {
    if (++pumps_ > kPumpLimit) running_ = false;
    if (mode == PumpMode::Wait) ++ticks_;
    return running_;
  }
  bool Running() const override { return running_; }
  // Input follows the bytes of the code, so that menus and waits see keys.
  bool InputTest(uint32_t test) override {
    if (input_.empty()) return false;
    const uint8_t b = input_[(pumps_ + test) % input_.size()];
    return (b >> (test % 8) & 1) != 0;
  }
  void ResetTicks() override { ticks_ = 0; }
  void ShowPointer(bool) override {}
  platform::Point PointerPosition() override { return {static_cast<int32_t>(pumps_ % 640), 100}; }
  void MovePointer(platform::Point) override {}
  platform::LocalTime LocalTime() override { return {}; }
  void ShowInfo(std::string_view, std::string_view) override { ++infos; }

  int fatal = 0;
  int infos = 0;

 private:
  std::span<const uint8_t> input_;
  bool running_ = true;
  int pumps_ = 0;
  uint32_t ticks_ = 0;
};

class FixedTicks final : public launcher::TickSource {
 public:
  uint32_t Ticks() const override { return 7; }
};

platform::machine::TemporaryRoot& Root() {
  static platform::machine::TemporaryRoot root;
  static bool ready = [] {
    std::string save(4096, '\0');
    save.replace(0, 5, "A.MES");
    return root.Put("Q:\\F\\FLAG0000", save) && root.machine().paths().SetCurrentDirectory("Q:\\F") == 0;
  }();
  if (!ready) std::abort();
  return root;
}

void PutHost(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

// Zeroes a large buffer: whole pages are handed back to the system, which
// gives them back zero-filled when touched, so a run pays only for the pages
// the previous one wrote.
void ClearPages(std::span<uint8_t> bytes) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(bytes.data()), end = begin + bytes.size();
  const uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
  if (last <= first || madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
    std::memset(bytes.data(), 0, bytes.size());
    return;
  }
  std::memset(bytes.data(), 0, first - begin);
  std::memset(reinterpret_cast<void*>(last), 0, end - last);
}

// Memory and the message log are large: made once, cleared for each run.
launcher::ScriptMemory& Memory() {
  static launcher::ScriptMemory memory;
  return memory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > launcher::kScriptScratchOffset) return 0;
  auto& root = Root();
  PutHost(root.path() + "/Q/F/A.MES", data, size);
  std::vector<uint8_t> save(data, data + std::min<size_t>(size, launcher::kBlockBytes));
  save.resize(launcher::kBlockBytes);
  PutHost(root.path() + "/Q/F/FLAG0001", save.data(), save.size());

  launcher::ScriptMemory& memory = Memory();
  ClearPages(memory.bytes());
  std::copy(data, data + size, memory.bytes().begin());

  FuzzHost host({data, size});
  FixedTicks ticks;
  launcher::AddressSpace addresses;
  addresses.Map(launcher::kScriptMemoryAddress, memory.bytes());
  launcher::Variables vars(addresses, host);
  vars.Reset();
  vars.SetScriptName("A.MES");
  launcher::ArchiveSet archives(root.machine().files(), host, launcher::ArchiveConfig{});
  launcher::SaveFiles saves(archives, vars, host);
  launcher::Evaluator evaluator(vars, host, ticks, 0x1234);

  int afterFatal = 0;
  struct Installer final : launcher::SystemCommands {
    FuzzHost* host;
    int* afterFatal;
    std::optional<uint16_t> SystemCommand(const launcher::ScriptArguments& args) override {
      if (host->fatal) ++*afterFatal;
      return static_cast<uint16_t>(args.count());
    }
  } installer;
  installer.host = &host;
  installer.afterFatal = &afterFatal;

  {
    launcher::Interpreter interpreter(host, {addresses, memory, vars, evaluator, archives, saves});
    interpreter.SetStepLimit(kStepLimit);
    interpreter.SetSystemCommands(&installer);
    interpreter.SetTextDrawer([&](std::span<const uint8_t>, bool) {
      if (host.fatal) ++afterFatal;
      return true;
    });
    // The later parts' subcommands do nothing here, so that scripts go on past them.
    for (uint32_t n : {0u, 1u, 3u, 5u, 6u, 8u, 9u, 10u, 12u, 17u}) {
      interpreter.SetSubcommand(n, [&](const launcher::ScriptArguments&) {
        if (host.fatal) ++afterFatal;
        return true;
      });
    }
    interpreter.Run();
    if (interpreter.depth() != 0) std::abort();
    if (interpreter.steps() > kStepLimit + 1) std::abort();
  }
  if (host.fatal > 1 || afterFatal != 0) std::abort();
  return 0;
}
