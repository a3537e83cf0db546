/*
 * Tests the saver host's command-line parsing and its SaverMain run loop on a headless platform,
 * using a probe scene that records the clock time of each tick and whether the screen-saver-active
 * setting was on at that moment. Each fixture test gets a fresh temporary root directory and an
 * info block with a 20 ms tick period and a factory that builds the probe scene. It then runs
 * SaverMain with scripted input, a run length or scripted dialog answers. The checks cover tick
 * timing, what closes a run, restoring settings, refusing a second full-screen instance, failed
 * starts and the message boxes shown.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/headless/headless_platform.h"
#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "saverhost/saver_app.h"

namespace saverhost {
namespace {

using platform::headless::HeadlessPlatform;

// Each case pairs an argument list with the mode and parent handle expected; the configure switch
// reports fg as its parent even when it carries a number, as in "/c:1234".
TEST(ParseCommandLine, ModesAndParents) {
  struct Case {
    std::vector<std::string> args;
    SaverMode mode;
    platform::NativeHandle parent;
  };
  // Stands for the foreground window handle passed into ParseCommandLine.
  const platform::NativeHandle fg = 77;
  // Only the preview and password switches take their parent from the next argument: "  +56x"
  // yields 56, while "/s 99" keeps parent 0.
  const Case cases[] = {
      {{"s"}, SaverMode::Configure, 0},  // no switch at all: no parent
      {{"s", "/S"}, SaverMode::Saver, 0},
      {{"s", "-s"}, SaverMode::Saver, 0},
      {{"s", "/s"}, SaverMode::Saver, 0},
      {{"s", "/x"}, SaverMode::None, 0},
      {{"s", "s"}, SaverMode::None, 0},
      {{"s", "/"}, SaverMode::None, 0},
      {{"s", "/c:1234"}, SaverMode::Configure, fg},
      {{"s", "/C"}, SaverMode::Configure, fg},
      {{"s", "/p", "1234"}, SaverMode::Preview, 1234},
      {{"s", "/p", "  +56x"}, SaverMode::Preview, 56},
      {{"s", "/p"}, SaverMode::Preview, 0},
      {{"s", "/a", "99"}, SaverMode::Password, 99},
      {{"s", "/s", "99"}, SaverMode::Saver, 0},
  };
  for (const auto& c : cases) {
    ParsedSaverCommand r = ParseCommandLine(c.args, fg);
    EXPECT_EQ(r.mode, c.mode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.parent, c.parent) << ::testing::PrintToString(c.args);
  }
}

// A scene that records when it ticks and what it sees.
struct Probe {
  // Clock time at each SceneTick, in call order; activeDuringRun is filled in step with it.
  std::vector<uint32_t> ticks;
  std::vector<bool> activeDuringRun;
  // Compared after the push_back, so the count is 1-based: 10 stalls the tenth tick, and -1 never
  // matches.
  int stallAtTick = -1;
  // Makes both StartFull and StartPreview report failure, so no tick should ever run.
  bool failStart = false;
  int paints = 0;
};

class ProbeScene final : public Scene {
 public:
  // The probe is held by reference and must outlive the scene; the scene gets a default
  // SceneConfig.
  ProbeScene(platform::Platform& p, platform::WindowId w, Probe& probe)
      : Scene(p, w, SceneConfig{}), probe_(probe) {}
  bool StartFull() override { return !probe_.failStart; }
  bool StartPreview() override { return !probe_.failStart; }
  void SceneTick() override {
    probe_.ticks.push_back(platform_.clock().NowMs());
    probe_.activeDuringRun.push_back(platform_.machine().settings().ScreenSaverActive());
    // Sleeping on the platform clock makes this tick last 100 ms, five periods.
    if (static_cast<int>(probe_.ticks.size()) == probe_.stallAtTick) platform_.clock().Sleep(100);
  }

 private:
  Probe& probe_;
};

class SaverAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep roots apart between concurrent runs; remove_all clears
    // anything left by an earlier run.
    root_ = std::filesystem::path(::testing::TempDir()) /
            ("saverapp-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    info_.name = "probe";
    info_.tickPeriodMs = 20;
    info_.aboutTitle = "プローブ Version 1.0";
    // Captures this, so every scene SaverMain creates reports into the same probe_, which tests
    // reset between runs.
    info_.makeScene = [this](platform::Platform& p, platform::WindowId w) -> std::unique_ptr<Scene> {
      return std::make_unique<ProbeScene>(p, w, probe_);
    };
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  // input is the scripted event string ("ms:kind:args" entries joined by ';'); runFor limits the
  // run in milliseconds.
  platform::CommonOptions Options(const std::string& input = "", std::optional<uint32_t> runFor = 1000) {
    platform::CommonOptions o;
    o.headless = true;
    o.root = root_.string();
    o.input = input;
    o.runForMs = runFor;
    return o;
  }
  std::filesystem::path root_;
  SaverInfo info_;
  Probe probe_;
};

TEST_F(SaverAppTest, TicksEveryPeriodAndOnceAfterAStall) {
  probe_.stallAtTick = 10;
  HeadlessPlatform p(Options("", 600));
  EXPECT_EQ(SaverMain(p, {"probe", "/s"}, info_), 0);
  ASSERT_GE(probe_.ticks.size(), 20u);
  for (size_t i = 1; i < 10; ++i) EXPECT_EQ(probe_.ticks[i] - probe_.ticks[i - 1], 20u) << i;
  // Tick 10 took 100 ms: the next comes at once, then the period again.
  EXPECT_EQ(probe_.ticks[10] - probe_.ticks[9], 100u);
  EXPECT_EQ(probe_.ticks[11] - probe_.ticks[10], 20u);
}

TEST_F(SaverAppTest, TicksSurviveTheClockWrap) {
  auto o = Options("", 400);
  // Starts 256 ms before the 32-bit millisecond clock wraps, so a 400 ms run crosses the wrap;
  // unsigned subtraction keeps each gap at 20.
  o.startMs = 0xFFFFFF00u;
  HeadlessPlatform p(o);
  SaverMain(p, {"probe", "/s"}, info_);
  ASSERT_GE(probe_.ticks.size(), 15u);
  for (size_t i = 1; i < probe_.ticks.size(); ++i) EXPECT_EQ(probe_.ticks[i] - probe_.ticks[i - 1], 20u) << i;
}

TEST_F(SaverAppTest, ClosingRules) {
  struct Case {
    const char* args;
    std::string input;
    uint32_t closedBy;  // last tick before the close, roughly
  };
  const Case cases[] = {
      {"/s", "", 1000},                // the start position is reported and ignored
      {"/s", "300:move:321,240", 300}, // one pixel away closes
      {"/s", "300:key:65", 300},
      {"/s", "300:click", 300},
      {"/s", "300:rclick", 300},
      {"/s", "300:syskey:18", 300},
      {"/p", "300:key:65;400:click;500:move:1,1", 1000},  // nothing closes a preview (parent handle below)
  };
  for (const auto& c : cases) {
    probe_ = Probe{};
    HeadlessPlatform p(Options(c.input, 1000));
    std::vector<std::string> args{"probe", c.args};
    // A preview needs a parent handle as its next argument.
    if (std::string(c.args) == "/p") args.push_back("4321");
    SaverMain(p, args, info_);
    ASSERT_FALSE(probe_.ticks.empty());
    // Together these require the last tick to lie within one period before closedBy: input at 300
    // allows a last tick from 280 to 300.
    EXPECT_LE(probe_.ticks.back(), c.closedBy) << c.args << " " << c.input;
    EXPECT_GE(probe_.ticks.back() + 20, c.closedBy) << c.args << " " << c.input;
  }
}

TEST_F(SaverAppTest, ScreenSaverActiveIsOffWhileRunningAndRestoredAfter) {
  for (bool before : {true, false}) {
    probe_ = Probe{};
    HeadlessPlatform p(Options("", 200));
    // Both starting values are tried, so the check shows restoration rather than a fixed value.
    p.machine().settings().SetScreenSaverActive(before);
    SaverMain(p, {"probe", "/s"}, info_);
    ASSERT_FALSE(probe_.activeDuringRun.empty());
    EXPECT_FALSE(probe_.activeDuringRun.front());
    EXPECT_EQ(p.machine().settings().ScreenSaverActive(), before);
  }
}

TEST_F(SaverAppTest, PreviewChangesNoSettings) {
  HeadlessPlatform p(Options("", 200));
  p.machine().settings().SetScreenSaverActive(true);
  SaverMain(p, {"probe", "/p", "1234"}, info_);
  ASSERT_FALSE(probe_.activeDuringRun.empty());
  EXPECT_TRUE(probe_.activeDuringRun.front());
}

TEST_F(SaverAppTest, HostWindowRunsTheFullSceneAndIgnoresInput) {
  auto o = Options("200:key:65;300:move:1,1;400:click", 1000);
  // With a host window and no mode switch, the full scene runs for the whole 1000 ms despite key,
  // move and click input, and leaves the setting on.
  o.hostWindow = 0x1200007;
  HeadlessPlatform p(o);
  p.AddNativeWindow(0x1200007, platform::Rect::FromXYWH(0, 0, 800, 600));
  p.machine().settings().SetScreenSaverActive(true);
  SaverMain(p, {"probe"}, info_);
  ASSERT_FALSE(probe_.ticks.empty());
  EXPECT_GE(probe_.ticks.back(), 980u);
  EXPECT_TRUE(probe_.activeDuringRun.front());
}

TEST_F(SaverAppTest, ASecondFullScreenSaverEndsAtOnceButAPreviewDoesNotBlockIt) {
  // A second platform on the same root holds a full-screen window named with the saver class name;
  // while it exists, neither the /s nor the /p run records a tick.
  HeadlessPlatform other(Options());
  platform::WindowSpec spec;
  spec.kind = platform::WindowKind::FullScreen;
  spec.className = kSaverClassName;
  spec.title = kSaverClassName;
  class Null : public platform::WindowHandler {
    int64_t OnMessage(const platform::Message&) override { return 0; }
  } handler;
  platform::WindowId running = other.windows().Create(spec, &handler);
  HeadlessPlatform p(Options("", 200));
  SaverMain(p, {"probe", "/s"}, info_);
  SaverMain(p, {"probe", "/p", "5"}, info_);
  EXPECT_TRUE(probe_.ticks.empty());
  other.windows().Destroy(running);
  // A preview running (empty title) does not stop a full-screen saver.
  spec.kind = platform::WindowKind::Child;
  // An empty title and a native parent make this window look like a running preview.
  spec.title.clear();
  spec.nativeParent = 5;
  other.windows().Create(spec, &handler);
  SaverMain(p, {"probe", "/s"}, info_);
  EXPECT_FALSE(probe_.ticks.empty());
}

TEST_F(SaverAppTest, APreviewThatCannotStartEndsWithoutTicking) {
  {
    HeadlessPlatform p(Options("", 200));
    // A negative handle names no window, so the preview ends before any tick.
    SaverMain(p, {"probe", "/p", "-5"}, info_);  // no such window
  }
  probe_.failStart = true;
  {
    HeadlessPlatform p(Options("", 200));
    SaverMain(p, {"probe", "/p", "1234"}, info_);
    SaverMain(p, {"probe", "/s"}, info_);
    // The clock never moved, so neither run waited for a tick.
    EXPECT_EQ(p.clock().NowMs(), 0u);  // never waited for a tick
  }
  EXPECT_TRUE(probe_.ticks.empty());
}

TEST_F(SaverAppTest, AboutBoxIsCentredAndClosesAsTheSaverSays) {
  struct Case {
    bool closesOnCancel;
    std::vector<platform::ScriptedAnswer> answers;
    size_t commandsUsed;
  };
  // With answers 2 then 1, a dialog that closes on cancel consumes only the first; otherwise it
  // consumes both.
  const Case cases[] = {{true, {2, 1}, 1}, {false, {2, 1}, 2}};
  for (const auto& c : cases) {
    auto o = Options();
    o.answers = c.answers;
    HeadlessPlatform p(o);
    info_.aboutClosesOnCancel = c.closesOnCancel;
    EXPECT_EQ(SaverMain(p, {"probe"}, info_), 0);
    ASSERT_EQ(p.boxLog().size(), 1u);
    const auto& e = p.boxLog()[0];
    EXPECT_TRUE(e.dialog);
    EXPECT_EQ(e.dialogId, 100);
    EXPECT_EQ(e.caption, kSaverCaption);
    EXPECT_NE(e.text.find("プローブ Version 1.0"), std::string::npos);
    platform::Size px = platform::DialogUnitsToPixels({217, 55});
    // Centred on the 640 x 480 headless screen, with its 217 x 55 dialog-unit size converted to
    // pixels.
    EXPECT_EQ(e.dialogRect, platform::Rect::FromXYWH((640 - px.width) / 2, (480 - px.height) / 2, px.width, px.height));
    // The answers not taken by this dialog are left over for the next box.
    EXPECT_EQ(p.dialogs().MessageBox(0, "", "", platform::BoxButtons::OkCancel),
              c.commandsUsed < c.answers.size() ? c.answers[c.commandsUsed] : platform::kBoxOk);
  }
}

TEST_F(SaverAppTest, PasswordModeShowsTheMessage) {
  HeadlessPlatform p(Options());
  // Password mode only shows a box; no scene ticks.
  SaverMain(p, {"probe", "/a"}, info_);
  ASSERT_EQ(p.boxLog().size(), 1u);
  EXPECT_EQ(p.boxLog()[0].text, "ﾊﾟｽﾜｰﾄﾞの設定はありません。");
  EXPECT_EQ(p.boxLog()[0].caption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ");
  EXPECT_TRUE(probe_.ticks.empty());
}

}  // namespace
}  // namespace saverhost
