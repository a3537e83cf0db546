// The engine as the script interpreter will see it: start-up from
// "ZETRUN.INI", the input tests, display modes, the tick, fatal errors that
// unwind every wait, and the end of the program.
#include <gtest/gtest.h>

#include <functional>

#include "launcher/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/keys.h"
#include "platform/machine/temporary_root.h"
#include "tests/launcher/fakes.h"
#include "formats/lzss_encoder.h"

namespace launcher {
namespace {

using platform::headless::HeadlessPlatform;
using platform::headless::InputEvent;
using K = InputEvent::Kind;

// A ScriptRunner that runs a test's lambda in place of a start script. `ran` tells a test whether
// Engine::Run got as far as the script stage, which the start-up failures and the second-copy test
// expect it not to.
class FunctionRunner final : public ScriptRunner {
 public:
  explicit FunctionRunner(std::function<void(Engine&)> body) : body_(std::move(body)) {}
  void RunStartScript(Engine& engine) override {
    ran = true;
    body_(engine);
  }
  bool ran = false;

 private:
  std::function<void(Engine&)> body_;
};

// Pumps as a waiting script does until the clock reaches `ms`; false when the run ended.
bool WaitUntil(Engine& e, uint32_t ms) {
  // The loop can only end because a Wait pump lets the headless clock move on. A false from
  // PumpOnce means the run has ended (closed window, exit command or fatal error) and is passed
  // straight up, so callers can tell an ended run from a reached time.
  while (e.platform().clock().NowMs() < ms) {
    if (!e.PumpOnce(PumpMode::Wait)) return false;
  }
  return true;
}

// Each test starts with a temporary root holding C:\GAME and a five-byte MAIN.MES. The platform is
// built later, so a test can write ZETRUN.INI and choose platform options first.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.PutFolder("C:\\GAME"));
    Put("MAIN.MES", "HELLO");
  }
  void Put(std::string_view name, std::string_view bytes) {
    ASSERT_TRUE(root_.Put("C:\\GAME\\" + std::string(name), bytes));
  }
  // Whatever options a test passes, headless mode and the temporary root are forced. Each call
  // replaces the previous platform and its box log while the files in root_ stay, which lets a
  // loop start each case with no boxes.
  HeadlessPlatform& Platform(platform::CommonOptions o = {}) {
    o.headless = true;
    o.root = root_.path();
    platform_ = std::make_unique<HeadlessPlatform>(o);
    return *platform_;
  }
  // Runs an engine on the platform (made with defaults if there is none yet).
  int Run(std::function<void(Engine&)> body) {
    // The engine only holds a reference to platform_, so the platform must outlive it. The second
    // EngineOptions field is false here; ASecondCopyReturnsAtOnce passes true for the copy that
    // must stop at once.
    if (!platform_) Platform();
    FunctionRunner runner(std::move(body));
    Engine engine(*platform_, EngineOptions{"C:\\GAME", false});
    const int code = engine.Run(runner);
    // The runner is local to this call, so its flag is copied out before it goes away.
    ran_ = runner.ran;
    return code;
  }
  // platform_ is dereferenced, so Platform() must have been called before any input is scheduled.
  void At(uint64_t ms, K kind, uint32_t code = 0) { platform_->ScheduleInput(ms, InputEvent{kind, code, {}}); }
  const std::vector<platform::headless::BoxLogEntry>& boxes() const { return platform_->boxLog(); }

  platform::machine::TemporaryRoot root_;
  std::unique_ptr<HeadlessPlatform> platform_;
  bool ran_ = false;
};

// With no ZETRUN.INI the defaults apply: the plain menu, MAIN.MES as start script (5 bytes,
// matching "HELLO") and the INI path inside the launcher folder. A clean end is exit code 0, no
// message box and no window left open.
TEST_F(EngineTest, StartsWithoutIniLoadsTheStartScriptAndEndsCleanly) {
  const int code = Run([](Engine& e) {
    EXPECT_EQ(e.config().MenuResource(), kPlainMenu);
    EXPECT_EQ(e.menu().resource(), kPlainMenu);
    EXPECT_FALSE(e.menu().HasCommand(command::kFullScreen));
    EXPECT_EQ(e.startScriptLength(), 5u);
    EXPECT_EQ(std::string(e.memory().bytes().begin(), e.memory().bytes().begin() + 5), "HELLO");
    EXPECT_EQ(e.variables().ScriptName(), "MAIN.MES");
    EXPECT_EQ(e.variables().ControlFlags(), 0x0F);
    EXPECT_TRUE(e.ticking());
    EXPECT_NE(e.mainWindow(), 0u);
    EXPECT_EQ(e.iniPath(), "C:\\GAME\\ZETRUN.INI");
    // The run state is checked only after the first pump, because it changes when the window is
    // shown.
    EXPECT_TRUE(e.PumpOnce());
    EXPECT_EQ(e.runState(), 4);  // activated when shown
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ran_);
  EXPECT_TRUE(boxes().empty());
  EXPECT_TRUE(platform_->LiveWindows().empty());
}

TEST_F(EngineTest, CompressedStartScriptFromTheArchiveKeepsItsNameInUpperCase) {
  const std::string script = "MAIN SCRIPT MAIN SCRIPT MAIN SCRIPT";
  std::vector<uint8_t> packed = formats::lzss::Encode(testing::Bytes(script));
  Put("MES.ARC", testing::BuildArchive({{"START.MES", std::string(packed.begin(), packed.end())}}));
  // bARCMES=1 reads the script from MES.ARC, and the entry is LZSS-packed. StartMES is given in
  // lower case but comes back upper-cased as START.MES, and bDEBUG=1 selects the debug menu.
  Put("ZETRUN.INI", "[FILE]\nbARCMES=1\n[MES]\nbMESTYPE=1\n[Config]\nStartMES=start.mes\nbDEBUG=1\n");
  EXPECT_EQ(Run([&](Engine& e) {
              EXPECT_EQ(e.variables().ScriptName(), "START.MES");
              EXPECT_EQ(std::string(e.memory().bytes().begin(), e.memory().bytes().begin() + script.size()), script);
              EXPECT_EQ(e.menu().resource(), kDebugMenu);
            }),
            0);
  EXPECT_TRUE(boxes().empty());
}

// Each case rewrites ZETRUN.INI and MAIN.MES in the same root, so the order matters: the second
// case deletes the MAIN.MES the first one wrote, and its empty INI turns the archive off again.
// Every failure must give exit code 1, exactly one box, no windows and no call to the runner.
TEST_F(EngineTest, FailuresBeforeTheScriptRuns) {
  struct Case {
    const char* what;
    const char* ini;
    const char* script;  // null: no MAIN.MES
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {"missing MES archive", "[FILE]\nbARCMES=1\n", "x", "ファイルオープンエラー", "MES.ARC"},
      {"missing start script", "", nullptr, "ファイルオープンエラー", "MAIN.MES"},
  };
  for (const Case& c : cases) {
    Put("ZETRUN.INI", c.ini);
    if (c.script) {
      Put("MAIN.MES", c.script);
    } else {
      root_.machine().files().Delete("C:\\GAME\\MAIN.MES");
    }
    // A fresh platform per case, so boxes() holds only this case's box.
    Platform();
    EXPECT_EQ(Run([](Engine&) {}), 1) << c.what;
    EXPECT_FALSE(ran_) << c.what;
    ASSERT_EQ(boxes().size(), 1u) << c.what;
    EXPECT_EQ(boxes()[0].caption, c.caption) << c.what;
    EXPECT_EQ(boxes()[0].text, c.text) << c.what;
    EXPECT_TRUE(platform_->LiveWindows().empty()) << c.what;
  }
  // A launcher folder that does not exist: the system cannot be built.
  Platform();
  // The engine is built directly because Run always uses C:\GAME. The box text ends with the
  // platform's own error for the missing path.
  FunctionRunner runner([](Engine&) {});
  Engine engine(*platform_, EngineOptions{"C:\\NOWHERE", false});
  EXPECT_EQ(engine.Run(runner), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "システムエラー");
  EXPECT_EQ(boxes()[0].text, "システムの構築に失敗しました。\nC:\\NOWHERE: path not found");
}

// Events fall on round times and samples are taken halfway between them. Return alone gives tests
// 0 and 8 (at 150). Adding the left button keeps the same result (at 250). Releasing Return clears
// everything although the button is still held (at 350). Numpad8, Escape and Ctrl give tests 1, 2
// and 7 (at 550). Losing focus clears every test (at 650). After focus comes back, only the newly
// pressed Shift shows, as test 6 (at 750).
TEST_F(EngineTest, InputTestsFollowKeysButtonsAndFocus) {
  Platform();
  At(100, K::KeyDown, platform::vk::kReturn);
  At(200, K::LeftDown);
  At(300, K::KeyUp, platform::vk::kReturn);  // releasing either clears the shared bit
  At(400, K::LeftUp);
  At(500, K::KeyDown, platform::vk::kNumpad8);
  At(501, K::KeyDown, platform::vk::kEscape);
  At(502, K::KeyDown, platform::vk::kControl);
  At(600, K::FocusLost);
  At(700, K::FocusGained);
  At(700, K::KeyDown, platform::vk::kShift);
  std::vector<std::vector<bool>> seen;
  Run([&](Engine& e) {
    // Each sample time lies after every event before it, so each row holds the state those events
    // left.
    for (uint32_t t : {150u, 250u, 350u, 450u, 550u, 650u, 750u}) {
      ASSERT_TRUE(WaitUntil(e, t));
      std::vector<bool> tests;
      for (uint32_t n = 0; n < 10; ++n) tests.push_back(e.InputTest(n));
      seen.push_back(tests);
    }
  });
  //                                 0      1      2      3      4      5      6      7      8      9
  const std::vector<bool> none = {false, false, false, false, false, false, false, false, false, false};
  std::vector<bool> confirm = none;
  confirm[0] = confirm[8] = true;
  std::vector<bool> held = none;
  held[1] = held[2] = held[7] = true;
  std::vector<bool> shift = none;
  shift[6] = true;
  // One expected row for each sample time, in the same order as the times.
  const std::vector<std::vector<bool>> expected = {confirm, confirm, none, none, held, none, shift};
  EXPECT_EQ(seen, expected);
}

// ButtonDown returns true when a press takes the capture, and ButtonUp returns true when a release
// ends it. With the left button (false) down, a right press (true) is refused, and so is its later
// release. After a right press and Space, the word holds both cancel and confirm. Shift and a
// letter key map to no bit at all.
TEST(InputWordTest, ButtonsCaptureTheMouse) {
  InputWord w;
  EXPECT_TRUE(w.ButtonDown(false));
  EXPECT_FALSE(w.ButtonDown(true));  // the left button holds the capture
  EXPECT_EQ(w.word(), kInputConfirm);
  EXPECT_TRUE(w.ButtonUp(false));
  EXPECT_FALSE(w.captured());
  EXPECT_FALSE(w.ButtonUp(true));  // its press did not count
  EXPECT_TRUE(w.ButtonDown(true));
  w.KeyDown(platform::vk::kSpace);
  EXPECT_EQ(w.word(), kInputCancel | kInputConfirm);
  w.Clear();
  EXPECT_EQ(w.word(), 0);
  EXPECT_TRUE(w.captured());  // clearing the word does not end the capture
  EXPECT_TRUE(w.ButtonUp(true));
  const std::pair<uint32_t, uint16_t> keys[] = {
      {platform::vk::kUp, kInputUp},       {platform::vk::kNumpad8, kInputUp},     {platform::vk::kDown, kInputDown},
      {platform::vk::kNumpad2, kInputDown}, {platform::vk::kLeft, kInputLeft},     {platform::vk::kNumpad4, kInputLeft},
      {platform::vk::kRight, kInputRight}, {platform::vk::kNumpad6, kInputRight}, {platform::vk::kControl, kInputCtrl},
      {platform::vk::kReturn, kInputConfirm}, {platform::vk::kEscape, kInputCancel}, {platform::vk::kShift, 0},
      {'A', 0}};
  // Both the arrow keys and the numpad digits 8, 2, 4 and 6 map to the same four direction bits.
  for (auto [vk, bit] : keys) EXPECT_EQ(InputWord::BitForKey(vk), bit) << vk;
}

// Screen is 800 by 600. Before any switch, both the window and the full-screen items are checked
// and SCREEN is absent. Full screen covers the whole screen and writes SCREEN=1. A window leaves
// 80 and 60 pixels from each edge (800-720, 600-540) and writes SCREEN=0.
TEST_F(EngineTest, DisplayModeSwitchesWriteScreenAndSetTheChecks) {
  Put("ZETRUN.INI", "[Config]\nbDEBUG=1\n");
  platform::CommonOptions o;
  o.screenSize = platform::Size{800, 600};
  Platform(o);
  At(100, K::Command, command::kFullScreen);
  At(300, K::Command, command::kWindow);
  Run([&](Engine& e) {
    auto& ws = e.platform().windows();
    // The "-" default tells a missing SCREEN key apart from any value the engine writes.
    auto screenKey = [&] { return e.platform().machine().ini().ReadString(e.iniPath(), "Config", "SCREEN", "-"); };
    auto sys = [&](platform::SysCmd c) {
      ws.Post({e.mainWindow(), platform::MsgType::SysCommand, static_cast<uint64_t>(c), 0, 0});
    };
    // The check marks the window's menu bar shows.
    auto shownCheck = [&](uint32_t id) {
      const platform::MenuBar* bar = platform_->Menu(e.mainWindow());
      if (bar)
        for (const auto& popup : bar->popups)
          for (const auto& item : popup.items)
            if (item.command == id) return item.checked ? 1 : 0;
      return -1;
    };
    EXPECT_TRUE(e.menu().Checked(command::kWindow));
    EXPECT_TRUE(e.menu().Checked(command::kFullScreen));
    EXPECT_EQ(shownCheck(command::kWindow), 1);
    EXPECT_EQ(shownCheck(command::kFullScreen), 1);
    EXPECT_EQ(screenKey(), "-");
    ASSERT_TRUE(WaitUntil(e, 150));
    EXPECT_EQ(e.displayMode(), DisplayMode::FullScreen);
    EXPECT_EQ(ws.WindowRect(e.mainWindow()), (platform::Rect{0, 0, 800, 600}));
    EXPECT_EQ(screenKey(), "1");
    EXPECT_TRUE(e.menu().Checked(command::kFullScreen));
    EXPECT_FALSE(e.menu().Checked(command::kWindow));
    EXPECT_EQ(shownCheck(command::kFullScreen), 1);
    EXPECT_EQ(shownCheck(command::kWindow), 0);
    // Minimised from full screen, restored to full screen.
    sys(platform::SysCmd::Minimize);
    ASSERT_TRUE(WaitUntil(e, 200));
    EXPECT_EQ(e.displayMode(), DisplayMode::Minimized);
    // SCREEN is overwritten behind the engine's back while minimised, so the check after restoring
    // proves the restore wrote "1" again.
    ASSERT_TRUE(root_.machine().ini().WriteString("C:\\GAME\\ZETRUN.INI", "Config", "SCREEN", "x") == 0);
    sys(platform::SysCmd::Restore);
    ASSERT_TRUE(WaitUntil(e, 250));
    EXPECT_EQ(e.displayMode(), DisplayMode::FullScreen);
    EXPECT_EQ(screenKey(), "1");
    // The menu's window item at 300.
    ASSERT_TRUE(WaitUntil(e, 350));
    EXPECT_EQ(e.displayMode(), DisplayMode::Window);
    EXPECT_EQ(ws.WindowRect(e.mainWindow()), (platform::Rect{80, 60, 720, 540}));
    EXPECT_EQ(screenKey(), "0");
    EXPECT_TRUE(e.menu().Checked(command::kWindow));
    EXPECT_FALSE(e.menu().Checked(command::kFullScreen));
    EXPECT_EQ(shownCheck(command::kWindow), 1);
    EXPECT_EQ(shownCheck(command::kFullScreen), 0);
    // Minimised from a window and brought back by activation: a window again.
    sys(platform::SysCmd::Minimize);
    ASSERT_TRUE(WaitUntil(e, 400));
    EXPECT_EQ(e.displayMode(), DisplayMode::Minimized);
    // Only activation is scheduled, with no restore command, yet the minimised window comes back
    // in window mode and the run state returns to 4.
    platform_->ScheduleInput(450, InputEvent{K::FocusGained, 0, {}});
    ASSERT_TRUE(WaitUntil(e, 550));  // inactive, the pump sleeps 30 ms a pass
    EXPECT_EQ(e.displayMode(), DisplayMode::Window);
    EXPECT_EQ(e.runState(), 4);
  });
  EXPECT_TRUE(boxes().empty());
}

TEST_F(EngineTest, ThePlainMenuOnlyEnds) {
  // bDEBUG=2 keeps the plain menu, so only the exit command has any effect. Every pass checks that
  // the ignored full-screen command never changed the mode.
  Put("ZETRUN.INI", "[Config]\nbDEBUG=2\n");
  Platform();
  At(100, K::Command, command::kFullScreen);  // not in menu 104: ignored
  At(200, K::Command, command::kExit);
  uint32_t endedAt = 0;
  EXPECT_EQ(Run([&](Engine& e) {
              EXPECT_EQ(e.menu().resource(), kPlainMenu);
              while (e.PumpOnce(PumpMode::Wait)) EXPECT_EQ(e.displayMode(), DisplayMode::Window);
              endedAt = e.platform().clock().NowMs();
            }),
            0);
  // The loop ends only through the exit command at 200. Ending before 250 shows it took effect
  // within a few pump passes.
  EXPECT_GE(endedAt, 200u);
  EXPECT_LT(endedAt, 250u);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(EngineTest, FullScreenOnATooSmallScreenIsFatal) {
  Put("ZETRUN.INI", "[Config]\nbDEBUG=1\n");
  platform::CommonOptions o;
  // 600 by 400 is too small for the full-screen mode, so the command fails in the middle of a wait
  // and Run returns 1 with one display-error box.
  o.screenSize = platform::Size{600, 400};
  Platform(o);
  At(100, K::Command, command::kFullScreen);
  EXPECT_EQ(Run([&](Engine& e) { EXPECT_FALSE(WaitUntil(e, 1000)); }), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "ディスプレイエラー");
  EXPECT_EQ(boxes()[0].text, "ビデオモードの設定に失敗しました");
}

// Waits are nested four deep. At 200 ms the innermost wait reports a fatal error twice. Only the
// first report makes a box, and every level's loop then ends at the same clock time, innermost
// first, so no pump moves time on after the report.
TEST_F(EngineTest, AFatalErrorShowsOneBoxAndUnwindsEveryWait) {
  Platform();
  std::vector<std::string> ended;
  uint32_t reportedAt = 0;
  std::function<void(Engine&, int)> level = [&](Engine& e, int depth) {
    while (e.PumpOnce(PumpMode::Wait)) {
      // Level d opens level d+1 once the clock reaches 50*(d+1), so levels 1, 2 and 3 open at 50,
      // 100 and 150 ms.
      if (depth < 3 && e.platform().clock().NowMs() >= 50u * (depth + 1)) level(e, depth + 1);
      if (depth == 3 && e.platform().clock().NowMs() >= 200) {
        reportedAt = e.platform().clock().NowMs();
        e.ReportFatal("テストエラー", "一度だけ");
        e.ReportFatal("二度目", "出ない");
      }
    }
    // Records the order in which the levels exit and the clock time of each exit.
    ended.push_back("level " + std::to_string(depth) + " at " + std::to_string(e.platform().clock().NowMs()));
  };
  const int code = Run([&](Engine& e) {
    e.ShowPointer(false);
    level(e, 0);
    // The pointer was hidden before the waits and is shown again once the fatal error has unwound
    // them. Any later pump still returns false.
    EXPECT_TRUE(e.pointerShown());
    EXPECT_FALSE(e.PumpOnce(PumpMode::Wait));
    EXPECT_EQ(e.runState(), kRunEnded);
  });
  EXPECT_EQ(code, 1);
  const std::string at = std::to_string(reportedAt);
  EXPECT_EQ(ended, (std::vector<std::string>{"level 3 at " + at, "level 2 at " + at, "level 1 at " + at,
                                             "level 0 at " + at}));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "テストエラー");
  EXPECT_EQ(boxes()[0].text, "一度だけ");
  EXPECT_EQ(boxes()[0].buttons, platform::BoxButtons::Ok);
  EXPECT_TRUE(platform_->LiveWindows().empty());
}

TEST_F(EngineTest, ClosingTheWindowDuringAWaitEndsWithZero) {
  Platform();
  // Closing the window is not an error: the waiting loop ends and Run returns 0 with no box.
  At(300, K::CloseBox);
  uint32_t endedAt = 0;
  EXPECT_EQ(Run([&](Engine& e) {
              while (e.PumpOnce(PumpMode::Wait)) {
              }
              endedAt = e.platform().clock().NowMs();
            }),
            0);
  EXPECT_GE(endedAt, 300u);
  EXPECT_LT(endedAt, 330u);
  EXPECT_TRUE(boxes().empty());
}

// While the first engine runs, a second platform on the same root starts an engine with the second
// option set. It returns 0 without running its script, opening a window or showing a box.
TEST_F(EngineTest, ASecondCopyReturnsAtOnce) {
  Run([&](Engine&) {
    platform::CommonOptions o;
    o.headless = true;
    o.root = root_.path();
    HeadlessPlatform second(o);
    FunctionRunner runner([](Engine&) {});
    Engine copy(second, EngineOptions{"C:\\GAME", true});
    EXPECT_EQ(copy.Run(runner), 0);
    EXPECT_FALSE(runner.ran);
    EXPECT_TRUE(second.LiveWindows().empty());
    EXPECT_TRUE(second.boxLog().empty());
  });
  // The lock went with the first engine: a later start runs.
  Platform();
  EXPECT_EQ(Run([](Engine&) {}), 0);
  EXPECT_TRUE(ran_);
}

TEST_F(EngineTest, TheTickCountsFifteenMillisecondsAndIsNotCaughtUp) {
  platform::CommonOptions o;
  o.localTime = "2001-02-03 04:05:06";  // a Saturday
  Platform(o);
  Run([&](Engine& e) {
    // The sum follows the local time: 2001, 2, then 6 for the Saturday, then 3, 4, 5, 6 and 0
    // milliseconds.
    EXPECT_EQ(e.evaluator().seed(), 2001u + 2 + 6 + 3 + 4 + 5 + 6 + 0);
    auto& clock = e.platform().clock();
    int tickWork = 0, volumeSteps = 0;
    e.AddTickWork([&] { ++tickWork; });
    e.AddPeriodic(30, [&] { ++volumeSteps; });
    // A wait of 100 / 4 = 25 ticks lasts 375 ms.
    e.ResetTicks();
    // 25 ticks at 15 ms each is 375 ms.
    const uint32_t start = clock.NowMs();
    while (e.Ticks() < 25) ASSERT_TRUE(e.PumpOnce(PumpMode::Wait));
    EXPECT_EQ(clock.NowMs() - start, 375u);
    EXPECT_EQ(tickWork, 25);
    // A 30 ms period in 375 ms fires 12 times, at 30 through 360.
    EXPECT_EQ(volumeSteps, 12);  // at 30, 60, ... 360
    // Late by 100 ms: one tick, then the next a full period later.
    clock.Sleep(100);
    // After 100 ms of lateness one Yield pump adds exactly one tick, not the six that 100/15 would
    // owe. The next tick then needs a full 15 ms.
    ASSERT_TRUE(e.PumpOnce(PumpMode::Yield));
    EXPECT_EQ(e.Ticks(), 26u);
    const uint32_t late = clock.NowMs();
    while (e.Ticks() < 27) ASSERT_TRUE(e.PumpOnce(PumpMode::Wait));
    EXPECT_EQ(clock.NowMs() - late, 15u);
    // Not ticking: the counter stands still while time goes on.
    e.SetTicking(false);
    const int stepsBefore = volumeSteps;
    ASSERT_TRUE(WaitUntil(e, clock.NowMs() + 300));
    EXPECT_EQ(e.Ticks(), 27u);
    EXPECT_GE(volumeSteps - stepsBefore, 10);  // the other periodic work goes on
  });
}

// With the debug menu, the view commands reach the handler. kHelp does nothing and is not passed
// on. The handler is installed inside the run, before the first command at 100 ms.
TEST_F(EngineTest, DebugViewCommandsReachTheirHandler) {
  Put("ZETRUN.INI", "[Config]\nbDEBUG=1\n");
  Platform();
  At(100, K::Command, command::kViewFlag);
  At(110, K::Command, command::kHelp);  // no action
  At(120, K::Command, command::kViewPage[5]);
  std::vector<uint32_t> got;
  Run([&](Engine& e) {
    e.SetDebugCommandHandler([&](uint32_t id) { got.push_back(id); });
    ASSERT_TRUE(WaitUntil(e, 200));
  });
  EXPECT_EQ(got, (std::vector<uint32_t>{command::kViewFlag, command::kViewPage[5]}));
}

}  // namespace
}  // namespace launcher
