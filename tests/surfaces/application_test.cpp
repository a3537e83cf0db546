// The application object: start-up, the idle hook's timing, and the end of
// the loop with the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/application.h"
#include "platform/headless/headless_platform.h"

namespace platform {
namespace {

using headless::HeadlessPlatform;
using headless::InputEvent;

class ClosingWindow final : public WindowHandler {
 public:
  explicit ClosingWindow(Platform& p) : p_(p) {}
  int64_t OnMessage(const Message& m) override {
    if (m.type == MsgType::KeyDown) {
      p_.windows().Post({m.window, MsgType::Close, 0, 0, 0});
      return 0;
    }
    return p_.windows().DefaultHandler(m);
  }

 private:
  Platform& p_;
};

// Steps every 100 ms from the idle hook, as the puzzle does.
class StepApp final : public Application {
 public:
  StepApp(Platform& p, bool start) : Application(p), start_(start), window_(p) {}
  bool InitInstance() override {
    if (!start_) return false;
    WindowSpec spec;
    spec.kind = WindowKind::FullScreen;
    WindowId w = platform().windows().Create(spec, &window_);
    platform().windows().Show(w, true);
    SetMainWindow(w);
    return true;
  }
  std::optional<uint32_t> OnIdle() override {
    ++idleCalls;
    const uint32_t now = platform().clock().NowMs();
    if (now - last_ >= 100) {
      last_ = now;
      steps.push_back(now);
    }
    return last_ + 100;
  }
  std::vector<uint32_t> steps;
  int idleCalls = 0;

 private:
  bool start_;
  ClosingWindow window_;
  uint32_t last_ = 0;
};

CommonOptions ApplicationOptions() {
  CommonOptions o;
  o.headless = true;
  o.root = (std::filesystem::path(::testing::TempDir()) / "application-root").string();
  return o;
}

TEST(Application, IdleHookRunsAtItsDueTimesUntilTheMainWindowGoes) {
  HeadlessPlatform p(ApplicationOptions());
  p.ScheduleInput(1050, InputEvent{InputEvent::Kind::Key, 32, {}});
  StepApp app(p, true);
  EXPECT_EQ(app.Run(), 0);
  // One step every 100 ms; the key at 1050 ends the loop.
  ASSERT_EQ(app.steps.size(), 10u);
  for (size_t i = 0; i < app.steps.size(); ++i) EXPECT_EQ(app.steps[i], 100 * (i + 1));
  // The hook is not polled in between: about one call per step plus one per message.
  EXPECT_LT(app.idleCalls, 30);
  EXPECT_TRUE(p.LiveWindows().empty());
}

TEST(Application, DeclinedStartUpRunsNoLoop) {
  HeadlessPlatform p(ApplicationOptions());
  StepApp app(p, false);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.idleCalls, 0);
}

}  // namespace
}  // namespace platform
