// The opening player on the headless back end, with an archive made by the
// test: the command line, the display and its failures, the start of the
// presentation, the frame clock, fades, input, damaged archives, failed
// allocations, lost surfaces, clipping, the dissolve on screen, the preview
// and the sound as the presentation asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "opening/ovt_app.h"
#include "platform/keys.h"
#include "tests/opening/ovt_fixture.h"
#include "tests/opening/ovt_program.h"
#include "tests/support/tool_run.h"

namespace opening {
namespace {

using ovttest::Archive;
using platform::MsgType;
using platform::SurfaceCall;
using platform::SurfaceResult;
using platform::headless::HeadlessPlatform;
using platform::headless::InputEvent;
using Mode = OvtCommand::Mode;

// Each row fixes what ParseOvtCommand must return for one argument list. A switch may start with
// '/', '-' or nothing, and c, s and p match in either case. "a" counts only as "/a" or "/about":
// "/A" and "-a" fall back to Configure. "/saver" and unknown switches also fall back to Configure.
// The handle after /p must be plain decimal: "12ab" and "0x10" keep Preview mode but leave no
// parent, and "/p:1234" is not a preview at all.
TEST(OvtCommandLine, SwitchesAndTheirHandle) {
  const struct {
    std::vector<std::string> args;
    Mode mode;
    std::optional<platform::NativeHandle> parent;
  } cases[] = {
      {{"ovt"}, Mode::Configure, std::nullopt},
      {{"ovt", "/c"}, Mode::Configure, std::nullopt},
      {{"ovt", "-C"}, Mode::Configure, std::nullopt},
      {{"ovt", "c"}, Mode::Configure, std::nullopt},
      {{"ovt", "/x"}, Mode::Configure, std::nullopt},
      {{"ovt", "/saver"}, Mode::Configure, std::nullopt},
      {{"ovt", "/s"}, Mode::FullScreen, std::nullopt},
      {{"ovt", "-S"}, Mode::FullScreen, std::nullopt},
      {{"ovt", "s"}, Mode::FullScreen, std::nullopt},
      {{"ovt", "/a"}, Mode::Password, std::nullopt},
      {{"ovt", "/about"}, Mode::Password, std::nullopt},  // the first two characters, as written
      {{"ovt", "/A"}, Mode::Configure, std::nullopt},
      {{"ovt", "-a"}, Mode::Configure, std::nullopt},
      {{"ovt", "/p", "1234"}, Mode::Preview, 1234},
      {{"ovt", "-P", "1234"}, Mode::Preview, 1234},
      {{"ovt", "/p"}, Mode::Preview, std::nullopt},
      {{"ovt", "/p", "12ab"}, Mode::Preview, std::nullopt},
      {{"ovt", "/p", "0x10"}, Mode::Preview, std::nullopt},
      {{"ovt", "/p:1234"}, Mode::Configure, std::nullopt},
  };
  // The printed argument list names the failing row, since all rows share one pair of checks.
  for (const auto& c : cases) {
    const OvtCommand cmd = ParseOvtCommand(c.args);
    EXPECT_EQ(cmd.mode, c.mode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(cmd.parent, c.parent) << ::testing::PrintToString(c.args);
  }
}


// No argument, "/c", "/A" and "-x" all mean Configure. Each shows the same dialog 100 with one
// caption and text, and InitInstance returns false, so no window is left behind.
TEST_F(OvtProgram, AboutBoxAndPasswordMessage) {
  for (const char* arg : {"", "/c", "/A", "-x"}) {
    // An empty string picks App({}), so the first run passes no argument at all rather than an
    // empty one.
    OpeningApp& app = *arg ? App({arg}) : App({});
    EXPECT_FALSE(app.InitInstance());
    apps_.clear();  // the program ends, and its single-instance lock with it
  }
  // One box for each of the four runs: the lock released by apps_.clear() lets every run reach its
  // box.
  ASSERT_EQ(P().boxLog().size(), 4u);
  for (const auto& box : P().boxLog()) {
    EXPECT_TRUE(box.dialog);
    EXPECT_EQ(box.dialogId, 100);
    EXPECT_EQ(box.caption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ");
    EXPECT_EQ(box.text, "ルナテラオープニング Version 1.0\n(C) oxa  All rights reserved.\nOK");
  }
  // "/a" shows a plain message box (dialog is false) with the password text, under the same
  // caption as the dialog.
  OpeningApp& password = App({"/a"});
  EXPECT_FALSE(password.InitInstance());
  ASSERT_EQ(P().boxLog().size(), 5u);
  EXPECT_FALSE(P().boxLog()[4].dialog);
  EXPECT_EQ(P().boxLog()[4].text, "ﾊﾟｽﾜｰﾄﾞの設定はありません。");
  EXPECT_EQ(P().boxLog()[4].caption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ");
  // After all five runs no window is alive.
  EXPECT_TRUE(P().LiveWindows().empty());
}

// While a full-screen copy holds the single-instance lock, a second "/s" or "/c" ends with no
// window and no box. Preview and password are handled before the lock is tested.
TEST_F(OvtProgram, ASecondCopyEndsAtOnceWhileTheFirstRuns) {
  Put();
  OpeningApp& first = App({"/s"});
  ASSERT_TRUE(first.InitInstance());
  // The window count is taken while the first copy runs, so the later runs can be shown to add
  // none.
  const size_t windows = P().LiveWindows().size();
  for (const char* arg : {"/s", "/c"}) {
    OpeningApp& second = App({arg});
    EXPECT_FALSE(second.InitInstance()) << arg;
    EXPECT_EQ(second.window(), nullptr);
  }
  EXPECT_EQ(P().LiveWindows().size(), windows);
  EXPECT_TRUE(P().boxLog().empty());  // not even the about box
  // The preview and the password come before the test.
  P().AddNativeWindow(4242, platform::Rect::FromXYWH(0, 0, 152, 112));
  // The preview starts despite the lock, drawing into native window 4242.
  EXPECT_TRUE(App({"/p", "4242"}).InitInstance());
  EXPECT_FALSE(App({"/a"}).InitInstance());
  EXPECT_EQ(P().boxLog().size(), 1u);
}

// Each row fails the first call of one set-up step with one result and expects a step code. The
// same code appears in failure() and in the box text. The cooperative-level refusals map to -6 to
// -1, and a plain Failed from that step goes on and fails at the display mode (2).
TEST_F(OvtProgram, EachDisplayFailureShowsItsTextAndEnds) {
  const struct {
    SurfaceCall call;
    SurfaceResult result;
    int code;
  } cases[] = {
      {SurfaceCall::Open, SurfaceResult::Failed, 0},
      {SurfaceCall::CooperativeLevel, SurfaceResult::OutOfMemory, -6},
      {SurfaceCall::CooperativeLevel, SurfaceResult::InvalidParams, -5},
      {SurfaceCall::CooperativeLevel, SurfaceResult::InvalidObject, -4},
      {SurfaceCall::CooperativeLevel, SurfaceResult::WindowSubclassed, -3},
      {SurfaceCall::CooperativeLevel, SurfaceResult::WindowAlreadySet, -2},
      {SurfaceCall::CooperativeLevel, SurfaceResult::ExclusiveAlreadySet, -1},
      // Any other refusal goes on: the display mode is the next step to fail.
      {SurfaceCall::CooperativeLevel, SurfaceResult::Failed, 2},
      {SurfaceCall::DisplayMode, SurfaceResult::Failed, 2},
      {SurfaceCall::CreatePrimary, SurfaceResult::Failed, 3},
      {SurfaceCall::BackBuffer, SurfaceResult::Failed, 4},
      {SurfaceCall::CreatePalette, SurfaceResult::Failed, 5},
      {SurfaceCall::SetPalette, SurfaceResult::Failed, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.result)) + " -> " + std::to_string(c.code));
    // A fresh platform for each row, so the box log, the surface counts and the lock of the
    // previous row do not carry over.
    Restart({});
    Put();
    // The 1 is the call number: only the first call of that step fails.
    P().headlessSurfaces().FailCall(c.call, 1, c.result);
    OpeningApp& app = App({"/s"});
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.failure(), "the display cannot be set up (step " + std::to_string(c.code) + ")");
    ASSERT_EQ(P().boxLog().size(), 1u);
    EXPECT_EQ(P().boxLog()[0].text, "DirectXの作成に失敗しました(" + std::to_string(c.code) + ")");
    EXPECT_EQ(P().boxLog()[0].caption, "エラー");
    // After any failing step everything is undone: no surface object is alive, the display mode
    // was never left set, and no window remains.
    EXPECT_EQ(P().headlessSurfaces().liveObjects(), 0);
    EXPECT_FALSE(P().headlessSurfaces().displayMode().has_value());
    EXPECT_TRUE(P().LiveWindows().empty());
  }
}

TEST_F(OvtProgram, TheStartFadesInOnTheBackgroundWithPetalsAndMusic) {
  Put();
  CMainWnd& w = Started();
  // Background, then the petal sheet, then the music. Only after that does the fade run, and the
  // director moves from state 0 to 100. Petal lines are left out of Events() by default.
  std::vector<std::string> expected = {"load opbg.gp0", "loaded opbg.gp0", "load sakura.gp0", "loaded sakura.gp0",
                                       "play op3.wav",  "fade in",         "faded",           "state 0 100"};
  EXPECT_EQ(Events(), expected);
  std::vector<std::string> petals;
  // Events(true) also returns the "petals" lines that the plain call omits.
  for (const std::string& e : Events(true))
    if (e.rfind("petals ", 0) == 0) petals.push_back(e);
  ASSERT_EQ(petals.size(), 30u);
  EXPECT_EQ(petals[0].rfind("petals 0 0 ", 0), 0u);
  EXPECT_EQ(petals[29].rfind("petals 1 14 ", 0), 0u);
  // The state line carries the frame of the step in which state 0 acted.
  EXPECT_EQ(FrameOf("state 0 100"), 1u);
  // The fade spans 17 frames, one for each palette step from 0/16 to 16/16.
  EXPECT_EQ(FrameOf("faded") - FrameOf("fade in"), 17u);
  // The k-th frame of the fade shows the background's colours times (k - 1) / 16.
  const auto& flips = Flips();
  ASSERT_GE(flips.size(), 17u);
  // Frame k uses factor (k - 1) / 16. Frame 1 is black (0/16), frame 9 is half (8/16), and frame
  // 17 is the full palette. Three entries across the palette are sampled.
  for (int k = 1; k <= 17; ++k)
    for (uint8_t i : {1, 30, 60})
      EXPECT_EQ(Rgb(flips[k - 1].palette[i]), ovttest::BackgroundRgb(i, k - 1, 16)) << "frame " << k << " colour " << int{i};
  EXPECT_TRUE(w.ready());
  EXPECT_TRUE(w.soundEnabled());
  // On the screen: the background, and petals over it.
  int petalPixels = 0;
  // Every pixel is either the petal colour 0xFF00FF or the background's own colour at that place;
  // nothing else may be drawn.
  const Shot shot = Screen();
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t c = shot.At(x, y);
      if (c == 0xFF00FF) {
        ++petalPixels;
      } else {
        ASSERT_EQ(c, ovttest::BackgroundRgb(ovttest::BackgroundPixel(x, y))) << x << "," << y;
      }
    }
  EXPECT_GT(petalPixels, 20 * 256);  // most of the 30 petals are on the screen
  // The music plays from the moment it was asked for.
  std::string playMs;
  // Trace lines start with the time in ms. The time of the "play op3.wav" line is kept as text, so
  // it can be matched against the sound log's lines.
  for (const std::string& line : TraceLines())
    if (line.find(" play op3.wav") != std::string::npos) playMs = line.substr(0, line.find(' '));
  const std::vector<std::string> log = P().headlessSound().LogLines();
  // The sound log must show buffer 1 started looping at the very millisecond the trace asked for
  // the music.
  EXPECT_NE(std::find(log.begin(), log.end(), playMs + " play 1 loop"), log.end()) << playMs;
  // No voice is playing at the start, only the music.
  EXPECT_EQ(w.VoiceStatus(), 0u);
}

// The clock starts 1500 ms before the 32-bit millisecond counter wraps. The 40 rounds of 42 ms
// (1680 ms) cross the wrap, so the due time must be computed with wrapping arithmetic.
TEST_F(OvtProgram, AFrameStepActsAt42MsAndNotBeforeAcrossTheClocksWrap) {
  platform::CommonOptions o;
  o.startMs = 0xFFFFFFFFu - 1500;
  Restart(o);
  Put();
  CMainWnd& w = Started();
  // In each round, a step 41 ms after the last frame does nothing, and 1 ms later it draws exactly
  // one frame.
  for (int i = 0; i < 40; ++i) {
    const uint64_t frames = w.frames();
    Sleep(41);
    w.FrameStep();
    ASSERT_EQ(w.frames(), frames) << "at " << P().clock().NowMs();
    Sleep(1);
    w.FrameStep();
    ASSERT_EQ(w.frames(), frames + 1) << "at " << P().clock().NowMs();
  }
  EXPECT_LT(P().clock().NowMs(), 10000u);  // the counter wrapped meanwhile
  // A late frame is not caught up: the next one is 42 ms after it.
  Sleep(500);
  w.FrameStep();
  w.FrameStep();
  const uint64_t frames = w.frames();
  Sleep(41);
  w.FrameStep();
  EXPECT_EQ(w.frames(), frames);
}

TEST_F(OvtProgram, AFadeOutTakes33FrameStepsDownToBlack) {
  Put();
  CMainWnd& w = Started();
  const size_t before = Flips().size();
  // PaletteFadeOut runs its frames itself and returns only after all 33 flips.
  ASSERT_TRUE(w.PaletteFadeOut(w.background().palette));
  ASSERT_EQ(Flips().size() - before, 33u);
  // Step k shows entry 40 at (32 - k) / 32 of its colour: k = 0 is full and k = 32 is black.
  for (int k = 0; k < 33; ++k)
    EXPECT_EQ(Rgb(Flips()[before + k].palette[40]), ovttest::BackgroundRgb(40, 32 - k, 32)) << k;
  EXPECT_EQ(FrameOf("faded") - FrameOf("fade out"), 33u);
  EXPECT_EQ(w.director().state, 100);  // held still meanwhile
}

TEST_F(OvtProgram, InputRulesOfTheFullScreenPresentation) {
  Put();
  CMainWnd& w = Started();
  auto& win = P().windows();
  const platform::WindowId id = w.window();
  const platform::Point at = win.CursorPos();
  // A mouse message without a move, the system commands of a saver and of closing: nothing ends.
  P().ScheduleInput(P().virtualClock().Elapsed() + 10, {InputEvent::Kind::Move, 0, at});
  win.Post({id, MsgType::SysCommand, static_cast<uint64_t>(platform::SysCmd::ScreenSave), 0, 0});
  win.Post({id, MsgType::SysCommand, static_cast<uint64_t>(platform::SysCmd::Close), 0, 0});
  // Run 500 ms of virtual time so that all three queued inputs are handled before the checks.
  RunUntil(*apps_.back(), P().virtualClock().Elapsed() + 500);
  EXPECT_TRUE(win.Exists(id));
  EXPECT_TRUE(w.playing());
  // One pixel is a move.
  P().ScheduleInput(P().virtualClock().Elapsed() + 10, {InputEvent::Kind::Move, 0, {at.x + 1, at.y}});
  RunUntil(*apps_.back(), P().virtualClock().Elapsed() + 500);
  EXPECT_FALSE(win.Exists(id));
  // The ending is traced as "input", the music's buffer 1 is stopped, and every surface object is
  // released.
  EXPECT_EQ(Events().back(), "input");
  const std::vector<std::string> log = P().headlessSound().LogLines();
  EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.find("stop 1") != std::string::npos; }),
            log.end());
  EXPECT_EQ(P().headlessSurfaces().liveObjects(), 0);
}

// Each row sends one kind of input to a fresh presentation, and each row ends it. Only the focus
// loss ends it without tracing "input".
TEST_F(OvtProgram, KeysClicksAndLosingTheScreenEndIt) {
  const struct {
    InputEvent event;
    bool input;  // traced as the user's input
  } cases[] = {{{InputEvent::Kind::Key, 'A', {}}, true},
               {{InputEvent::Kind::SysKey, platform::vk::kMenu, {}}, true},
               {{InputEvent::Kind::LeftClick, 0, {}}, true},
               {{InputEvent::Kind::RightClick, 0, {}}, true},
               {{InputEvent::Kind::FocusLost, 0, {}}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event.kind));
    Restart({});
    Put();
    CMainWnd& w = Started();
    const platform::WindowId id = w.window();
    // The input comes 100 ms from now, and the run goes on to 300 ms, leaving room for it to be
    // handled.
    P().ScheduleInput(P().virtualClock().Elapsed() + 100, c.event);
    RunUntil(*apps_.back(), P().virtualClock().Elapsed() + 300);
    EXPECT_FALSE(P().windows().Exists(id));
    EXPECT_EQ(Events().back() == "input", c.input);
  }
}

// A key at 60 ms of virtual time comes while the background is still loading. The start is
// abandoned with no frame drawn and no sound played.
TEST_F(OvtProgram, InputDuringTheStartsLoadingEndsItBeforeTheFirstFrame) {
  Put();
  OpeningApp& app = App({"/s"});
  ASSERT_TRUE(app.InitInstance());
  P().ScheduleInput(60, {InputEvent::Kind::Key, ' ', {}});
  RunUntil(app, 5000);
  EXPECT_FALSE(P().windows().Exists(app.mainWindow()));
  // Only the first load line is traced before the input: the petal sheet is never started.
  EXPECT_EQ(Events(), (std::vector<std::string>{"load opbg.gp0", "input"}));
  EXPECT_EQ(app.failure(), "");  // ended as asked
  EXPECT_TRUE(Flips().empty());
  // No line of the sound log may contain " play ".
  for (const std::string& l : P().headlessSound().LogLines()) EXPECT_EQ(l.find(" play "), std::string::npos) << l;
}

TEST_F(OvtProgram, InputDuringASheetsLoadStopsItBeforeDecoding) {
  // A sheet of noise, many pieces long.
  std::vector<uint8_t> noisy = ovttest::Gp0(
      400, 400, [](int32_t x, int32_t y) { return static_cast<uint8_t>(ovttest::BackgroundPixel(x, y) * 4); },
      [](int) { return std::array<uint8_t, 3>{1, 2, 3}; });
  // The packed sheet must span more than ten load pieces, so its loading covers several frame
  // steps and input can arrive mid-load.
  ASSERT_GT(noisy.size(), 10u * kLoadPieceBytes);
  // The sheet goes in under a name of its own.
  std::vector<formats::OvtPackEntry> entries;
  // The base entries plus the extra sheet; the third argument of PackOvtArchive is left null.
  for (const auto& [name, bytes] : ovttest::BaseEntries()) entries.push_back({name, bytes});
  entries.push_back({"sheet.gp0", noisy});
  std::vector<uint8_t> archive;
  ASSERT_TRUE(formats::PackOvtArchive(entries, &archive, nullptr));
  Put(std::string(archive.begin(), archive.end()));
  CMainWnd& w = Started();
  const uint64_t frames = w.frames();
  // The click is due 100 ms ahead. LoadSheet keeps stepping frames while the pieces come in, so
  // the click is handled inside it and LoadSheet returns false.
  P().ScheduleInput(P().virtualClock().Elapsed() + 100, {InputEvent::Kind::LeftClick, 0, {}});
  EXPECT_FALSE(w.LoadSheet("sheet.gp0", {400, 400}, {100, 100}));
  EXPECT_EQ(Events().back(), "input");
  EXPECT_FALSE(w.playing());
  // Frames went on while the pieces came in; nothing was decoded.
  EXPECT_GT(w.frames(), frames);
  // Every sheet pixel is still 0: decoding never began.
  EXPECT_TRUE(std::all_of(w.sheet().pixels(), w.sheet().pixels() + w.sheet().PixelCount(), [](uint8_t v) { return v == 0; }));
}

TEST_F(OvtProgram, ADamagedArchiveEndsWithTheBoxAndNoCrash) {
  std::vector<uint8_t> truncatedPicture = ovttest::BaseEntries()[0].second;
  // Half of the first base entry, used as a background that ends too soon.
  truncatedPicture.resize(truncatedPicture.size() / 2);
  std::string badDirectory = Archive();
  badDirectory[4 + 16] = static_cast<char>(badDirectory[4 + 16] ^ 0x55);  // the first entry's size: past the file's end
  const struct {
    const char* what;
    std::string archive;
    // The box text; a newline separates the message from the entry's name.
    std::string text;
    std::string failure;  // its start
  } cases[] = {
      {"missing background", Archive({{"opbg.gp0", std::nullopt}}), "ovt.arc が壊れています\nopbg.gp0", "ovt.arc is damaged: opbg.gp0"},
      {"short background", Archive({{"opbg.gp0", truncatedPicture}}), "ovt.arc が壊れています\nopbg.gp0", "ovt.arc is damaged: opbg.gp0"},
      {"missing script", Archive({{"sakura17.a", std::nullopt}}), "ovt.arc が壊れています\nsakura17.a", "ovt.arc is damaged: sakura17.a"},
      {"broken script", Archive({{"sakura03.a", std::vector<uint8_t>(5, 1)}}), "ovt.arc が壊れています\nsakura03.a", "ovt.arc is damaged: sakura03.a"},
      {"broken directory", badDirectory, "ovt.arc が壊れています", "ovt.arc is damaged: "},
      {"no archive", "", "ファイルが見つかりません", "no ovt.arc in the current folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart({});
    // An empty archive string means no file is put at all, which is the "no archive" row.
    if (!c.archive.empty()) Put(c.archive);
    OpeningApp& app = App({"/s"});
    // Some damage is found by InitInstance itself and some only while the start runs, so the run
    // happens only when it started.
    if (app.InitInstance()) RunUntil(app, 3000);
    ASSERT_EQ(P().boxLog().size(), 1u);
    EXPECT_EQ(P().boxLog()[0].text, c.text);
    EXPECT_EQ(P().boxLog()[0].caption, "エラー");
    // The rfind at position 0 is a prefix test: only the start of failure() is fixed.
    EXPECT_EQ(app.failure().rfind(c.failure, 0), 0u) << app.failure();
    EXPECT_TRUE(P().LiveWindows().empty());
    EXPECT_EQ(P().headlessSurfaces().liveObjects(), 0);
    // The trace holds the box on one line, with its newlines turned into spaces.
    std::string traced = "box エラー: " + c.text;
    std::replace(traced.begin(), traced.end(), '\n', ' ');
    EXPECT_EQ(Events().back(), traced);
  }
}

TEST_F(OvtProgram, AFailedAllocationEndsTheStartAtOnce) {
  // Allocations in order: background, sheet, two figures, heroine, band, petal sheet, 26 petals.
  const struct {
    int failing;
    size_t loads;  // "load" lines before the end
  } cases[] = {{1, 0}, {2, 0}, {6, 0}, {7, 1}, {8, 2}, {33, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    Restart({});
    Put();
    OvtFaults faults;
    faults.failAllocation = c.failing;
    OpeningApp& app = App({"/s"}, faults);
    ASSERT_TRUE(app.InitInstance());
    RunUntil(app, 3000);
    EXPECT_FALSE(P().windows().Exists(app.mainWindow()));
    const std::vector<std::string> events = Events();
    EXPECT_EQ(static_cast<size_t>(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("load ", 0) == 0; })),
              c.loads);
    // In every row the music was never asked for, no box was shown, and failure() names the
    // memory.
    EXPECT_EQ(std::count(events.begin(), events.end(), "play op3.wav"), 0);
    EXPECT_TRUE(P().boxLog().empty());
    EXPECT_EQ(app.failure().rfind("no memory for a picture", 0), 0u) << app.failure();
  }
  // The second sheet: its window closes and nothing is loaded into it.
  Restart({});
  Put();
  OvtFaults faults;
  // Allocation 34 is the first one after the start completes, so it is the one LoadSecondSheet
  // makes.
  faults.failAllocation = 34;
  CMainWnd& w = Started(faults);
  EXPECT_FALSE(w.LoadSecondSheet("opbg.gp0", {640, 480}, {10, 10}));
  EXPECT_EQ(w.secondSheet(), nullptr);
  EXPECT_EQ(w.secondAnimator().source(), nullptr);
  EXPECT_FALSE(w.playing());
  // A failed second sheet traces nothing after the first state change.
  EXPECT_EQ(Events().back(), "state 0 100");
  // Given the room, it loads and its palette becomes the screen's.
  Restart({});
  Put();
  CMainWnd& again = Started();
  ASSERT_TRUE(again.LoadSecondSheet("opbg.gp0", {640, 480}, {10, 10}));
  // The sheet was loaded from the background picture, so its pixel matches the background's at the
  // same place.
  EXPECT_EQ(again.secondSheet()->At(33, 0), ovttest::BackgroundPixel(33, 0));
  EXPECT_EQ(again.secondAnimator().source(), again.secondSheet());
}

TEST_F(OvtProgram, ALostSurfaceIsRestoredAndAFrameThatCannotBeDrawnIsSkipped) {
  Put();
  CMainWnd& w = Started();
  auto& s = P().headlessSurfaces();
  size_t flips = Flips().size();
  // Lost before the lock: restored, the frame drawn.
  s.LosePrimary();
  Sleep(42);
  w.FrameStep();
  EXPECT_EQ(Flips().size(), ++flips);
  EXPECT_EQ(ScreenAt(5, 5), ovttest::BackgroundRgb(ovttest::BackgroundPixel(5, 5)));
  // Both locks fail: no frame this time, the next one is drawn.
  s.FailCall(SurfaceCall::Lock, s.CallCount(SurfaceCall::Lock) + 1, SurfaceResult::SurfaceLost);
  s.FailCall(SurfaceCall::Lock, s.CallCount(SurfaceCall::Lock) + 2, SurfaceResult::SurfaceLost);
  Sleep(42);
  w.FrameStep();
  EXPECT_EQ(Flips().size(), flips);
  Sleep(42);
  w.FrameStep();
  EXPECT_EQ(Flips().size(), ++flips);
  // A flip that finds the surface lost is tried once more.
  s.FailCall(SurfaceCall::Flip, s.CallCount(SurfaceCall::Flip) + 1, SurfaceResult::SurfaceLost);
  Sleep(42);
  w.FrameStep();
  EXPECT_EQ(Flips().size(), ++flips);
  // One vertical-blank wait for each flipped frame: the skipped frame and the retried flip add
  // none.
  EXPECT_EQ(s.CallCount(SurfaceCall::VerticalBlank), flips);
}

TEST_F(OvtProgram, FiguresAreCutAtEverySideOfTheScreen) {
  Put();
  CMainWnd& w = Started();
  // Petals are ended and cleared, so only the main figure and the background are on screen.
  w.petals().PetalEnding();
  w.petals().Clear();
  formats::OpeningCanvas& figure = w.mainFigure();
  std::fill_n(figure.pixels(), figure.PixelCount(), uint8_t{60});
  // Pixel (0, 0) is transparent: the background must show through at the figure's corner.
  figure.pixels()[0] = 0;  // transparent
  w.director().mainShown = true;
  const struct {
    int32_t x, y;
  } places[] = {{600, 400}, {-300, -300}, {-367, 0}, {0, 479}, {639, -359}, {640, 0}, {0, 480}};
  for (const auto& at : places) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    w.director().mainX = at.x;
    w.director().mainY = at.y;
    Sleep(42);
    w.FrameStep();
    const Shot shot = Screen();
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) {
        // A pixel is expected in colour 60 when it falls inside the figure's rectangle, except for
        // the transparent corner.
        const bool inside = x >= at.x && x < at.x + 368 && y >= at.y && y < at.y + 360 && !(x == at.x && y == at.y);
        ASSERT_EQ(shot.At(x, y), inside ? ovttest::BackgroundRgb(60) : ovttest::BackgroundRgb(ovttest::BackgroundPixel(x, y)))
            << x << "," << y;
      }
  }
}

TEST_F(OvtProgram, ADissolveShowsTheBandInFramesOneTo38AndTheBackgroundIn39) {
  Put();
  CMainWnd& w = Started();
  w.petals().Clear();
  w.petals().PetalEnding();
  // Heroine in 60 and band in 59, so each pixel's colour tells which picture shows there.
  std::fill_n(w.heroine().pixels(), w.heroine().PixelCount(), uint8_t{60});
  std::fill_n(w.band().pixels(), w.band().PixelCount(), uint8_t{59});
  w.dissolve().hold = 5;
  // The dissolve covers the 432 by 280 rectangle at the screen's top-left corner.
  w.StartDissolve(0, 0, 432, 280, 0, 0);
  for (int frame = 1; frame <= 39; ++frame) {
    Sleep(42);
    w.FrameStep();
    const uint32_t top = ScreenAt(1, 1);  // T[1][1] = 8: switches at the ninth step
    // At (1, 1): the band in frames 1 to 8, the heroine from frame 9 to 38, and from frame 39 on
    // the background.
    const uint32_t expected = frame >= 39   ? ovttest::BackgroundRgb(ovttest::BackgroundPixel(1, 1))
                              : frame >= 9 ? ovttest::BackgroundRgb(60)
                                           : ovttest::BackgroundRgb(59);
    ASSERT_EQ(top, expected) << "frame " << frame;
    // (500, 287) lies outside the 432 by 280 rectangle, so it keeps the band's 59 until frame 39.
    ASSERT_EQ(ScreenAt(500, 287), frame >= 39 ? ovttest::BackgroundRgb(ovttest::BackgroundPixel(500, 287))
                                              : ovttest::BackgroundRgb(59))
        << "frame " << frame;  // below the tile's rows the band keeps its pixels
  }
  // Going back: the tile shows the background again after 32 steps and 15 of hold.
  w.DissolveBack();
  for (int frame = 1; frame <= 48; ++frame) {
    Sleep(42);
    w.FrameStep();
  }
  EXPECT_FALSE(w.dissolve().active);
  EXPECT_EQ(w.heroine().At(1, 1), ovttest::BackgroundPixel(1, 1));
}

TEST_F(OvtProgram, VoicesStopTheOneBeforeAndWithoutSoundDoNothing) {
  Put();
  CMainWnd& w = Started();
  // long.wav plays; 500 ms later short.wav takes over the voice, which is still reported as
  // playing.
  w.PlayVoice("long.wav");
  EXPECT_TRUE(w.VoiceStatus() & platform::kSoundStatusPlaying);
  Sleep(500);
  w.PlayVoice("short.wav");
  EXPECT_TRUE(w.VoiceStatus() & platform::kSoundStatusPlaying);
  Sleep(600);
  EXPECT_EQ(w.VoiceStatus(), 0u);  // half a second: over within the first fill
  w.PlayVoice("nothere.wav");      // a sound the archive lacks stays silent
  EXPECT_EQ(w.VoiceStatus(), 0u);
  EXPECT_TRUE(P().boxLog().empty());

  platform::CommonOptions quiet;
  // With no sound device the startup result is kSoundNoDevice and sound stays off.
  quiet.noSound = true;
  Restart(quiet);
  Put();
  CMainWnd& silent = Started();
  EXPECT_FALSE(silent.soundEnabled());
  EXPECT_EQ(silent.startupResult(), kSoundNoDevice);
  silent.PlayVoice("long.wav");
  EXPECT_EQ(silent.VoiceStatus(), 0u);
  // The request is still traced, though nothing plays.
  EXPECT_EQ(Events().back(), "play long.wav");
}

TEST_F(OvtProgram, ThePresentationPlaysSilentlyWhenTheSoundCannotStart) {
  // Each row makes one sound set-up call fail once. A refused cooperative level reports
  // kSoundLevelRefused. A failing buffer or worker still reports kSoundStarted, yet sound stays
  // disabled in all three rows.
  const struct {
    platform::SoundCall call;
    int result;
  } cases[] = {{platform::SoundCall::CooperativeLevel, kSoundLevelRefused},
               {platform::SoundCall::CreateBuffer, kSoundStarted},
               {platform::SoundCall::StartWorker, kSoundStarted}};
  for (const auto& c : cases) {
    Restart({});
    Put();
    P().headlessSound().FailCall(c.call, 1);
    CMainWnd& w = Started();
    EXPECT_EQ(w.startupResult(), c.result);
    EXPECT_FALSE(w.soundEnabled());
    // More than the 17 frames of the fade were flipped, so the presentation carried on silently.
    EXPECT_GT(Flips().size(), 17u);
  }
  // Only the voice's set-up failed: the music plays, the voice stays silent.
  Restart({});
  Put();
  // The second buffer creation is the voice's, the first being the music's. So sound stays
  // enabled, the voice is silent and the music plays.
  P().headlessSound().FailCall(platform::SoundCall::CreateBuffer, 2);
  CMainWnd& w = Started();
  EXPECT_TRUE(w.soundEnabled());
  w.PlayVoice("long.wav");
  EXPECT_EQ(w.VoiceStatus(), 0u);
  EXPECT_TRUE(w.music().Status() & platform::kSoundStatusPlaying);
}

// The built program as a user runs it: twenty seconds, recorded.
class OvtRun : public testsupport::ToolRun {};

TEST_F(OvtRun, TwentySecondsRecordedStartWithTheMusicAndLoopIt) {
  platform::machine::TemporaryRoot root;
  // Only the music: the heroines' voices are left out.
  std::map<std::string, std::optional<std::vector<uint8_t>>> silent;
  for (const std::string& v : ovttest::HeroineVoices()) silent[v] = std::nullopt;
  // The archive goes on drive Q: with every heroine voice left out, so only the music can be
  // heard.
  ASSERT_TRUE(root.Put("Q:\\ovt.arc", Archive(silent)));
  const std::string wav = (dir_ / "heard.wav").string(), trace = (dir_ / "ovt.trace").string();
  const testsupport::Result r = Run("ovt", {"/s", "--headless", "--root", root.path(), "--run-for", "20000",
                                            "--record-sound", wav, "--trace", trace});
  ASSERT_EQ(r.status, 0) << r.err;
  // When the music was asked for.
  uint32_t playMs = 0;
  {
    std::istringstream in(testsupport::Slurp(trace));
    for (std::string line; std::getline(in, line);)
      if (line.ends_with(" play op3.wav")) playMs = static_cast<uint32_t>(std::stoul(line));
  }
  ASSERT_GT(playMs, 0u);
  const std::string bytes = testsupport::Slurp(wav);
  const std::vector<uint8_t> file(bytes.begin(), bytes.end());
  formats::WavInfo info;
  std::string error;
  ASSERT_TRUE(formats::WalkWav(file, &info, &error)) << error;
  // The recording is 22050 Hz; data_size / 2 gives its 16-bit samples, and 20 s must yield at
  // least 441000 minus one.
  ASSERT_EQ(info.format.rate, 22050u);
  std::vector<int16_t> heard(info.data_size / 2);
  std::memcpy(heard.data(), file.data() + info.data_start, heard.size() * 2);
  EXPECT_GE(heard.size(), 20u * 22050 - 1);
  // Silence, then from the moment it was asked for the music, its loop over and over.
  const size_t start = static_cast<size_t>(playMs) * 22050 / 1000;
  // At least two seconds of music must follow the start.
  ASSERT_LT(start + 2 * 22050, heard.size());
  for (size_t k = 0; k < start; ++k) ASSERT_EQ(heard[k], 0) << k;
  const std::vector<int16_t> music = ovttest::MusicSamples();
  // Before start, every sample is 0. From start on, sample k equals music[(k - start) %
  // music.size()], so the loop repeats with no gap.
  for (size_t k = start; k < heard.size(); ++k) ASSERT_EQ(heard[k], music[(k - start) % music.size()]) << k;
}

TEST_F(OvtRun, TheFolderOptionNamesWhereTheArchiveIsLookedForFirst) {
  // A broken copy on the CD, a good one in C:\\OP; the one in the current folder is taken.
  platform::machine::TemporaryRoot root;
  // The copy on Q: is not an archive, while C:\OP holds a good one.
  ASSERT_TRUE(root.Put("Q:\\ovt.arc", "not an archive"));
  ASSERT_TRUE(root.Put("C:\\OP\\ovt.arc", Archive()));
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;  // part of the message on standard error
  } cases[] = {
      {{"--cd", "C:\\OP"}, 0, ""},
      {{}, 1, "ovt: cannot start: ovt.arc is damaged"},  // the CD's copy: the box, then the end
      {{"--cd", "C:\\NOWHERE"}, 2, "C:\\NOWHERE does not exist"},
      {{"--cd"}, 2, "--cd"},
      {{"--trace", ""}, 2, "--trace"},
      {{"--trace", (dir_ / "no" / "such" / "folder").string()}, 2, "cannot write"},
      {{"--system-log", "x"}, 2, "--system-log"},  // the launcher's option
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::vector<std::string> args = {"/s", "--headless", "--root", root.path(), "--run-for", "3000",
                                     "--answers", "1", "--trace", (dir_ / "t").string()};
    // For --trace rows the default "--trace t" pair is dropped, so the row's own value is the only
    // trace option.
    if (!c.args.empty() && c.args[0] == "--trace") args.resize(args.size() - 2);
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testsupport::Result r = Run("ovt", args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // Status 2 ends before the presentation runs, so no trace is read.
    if (c.status != 2) {
      const bool good = c.status == 0;
      const std::string trace = testsupport::Slurp(dir_ / "t");
      // A good run traces the background's load, and a damaged one the box; each never both.
      EXPECT_EQ(trace.find("loaded opbg.gp0") != std::string::npos, good) << trace;
      EXPECT_EQ(trace.find("box エラー: ovt.arc が壊れています") != std::string::npos, !good) << trace;
    }
  }
}

class OvtPreview : public OvtProgram {
 protected:
  // Adds native window 777 at (100, 100), 152 by 112, and starts the preview in it with "/p 777".
  OpeningApp& StartPreview() {
    P().AddNativeWindow(777, platform::Rect::FromXYWH(100, 100, 152, 112));
    OpeningApp& app = App({"/p", "777"});
    EXPECT_TRUE(app.InitInstance());
    return app;
  }
  // The frame the preview shows: bitmap colour k is (4k, 0, 255) at entry k + 10.
  int ShownFrame() {
    // Colours whose low byte is not 0xFF are no preview frame (-1). Otherwise red / 4 gives k: red
    // 40 is frame 10.
    const uint32_t c = ScreenAt(10, 10);
    if ((c & 0xFF) != 0xFF) return -1;
    return static_cast<int>(c >> 16) / 4;
  }
};

TEST_F(OvtPreview, ShowsItsFortyOneFramesInTurnEvery300MsAndIgnoresInput) {
  Put();
  OpeningApp& app = StartPreview();
  RunUntil(app, 10);
  // Frame 0 is shown at 10 ms, in a framebuffer the size of the native window.
  EXPECT_EQ(ShownFrame(), 0);
  EXPECT_EQ(P().FramebufferSize(app.mainWindow()), (platform::Size{152, 112}));
  // Focus loss, a key and a move all come within the first 60 ms, yet the window must stay.
  P().ScheduleInput(20, {InputEvent::Kind::FocusLost, 0, {}});
  P().ScheduleInput(40, {InputEvent::Kind::Key, 'A', {}});
  P().ScheduleInput(60, {InputEvent::Kind::Move, 0, {120, 120}});
  for (int frame = 1; frame <= 45; ++frame) {
    RunUntil(app, 300u * frame + 10);
    // At 300 f + 10 ms, frame f % 41 is shown; frame 41 at 12310 ms wraps back to 0.
    ASSERT_EQ(ShownFrame(), frame % 41) << "at " << 300 * frame + 10;
  }
  EXPECT_TRUE(P().windows().Exists(app.mainWindow()));
  EXPECT_EQ(P().headlessSurfaces().liveObjects(), 0);  // the preview draws without surfaces
  EXPECT_TRUE(P().boxLog().empty());
}

// /p with no handle, or one that is not decimal, fails with the same text. It leaves no window and
// no box.
TEST_F(OvtPreview, WithoutAWindowToDrawIntoItCannotStart) {
  Put();
  const struct {
    std::vector<std::string> args;
    std::string failure;
  } cases[] = {{{"/p"}, "/p needs the decimal handle of a window to draw into"},
               {{"/p", "12ab"}, "/p needs the decimal handle of a window to draw into"}};
  for (const auto& c : cases) {
    OpeningApp& app = App(c.args);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.failure(), c.failure);
    // Clearing apps_ ends each run before the next one starts.
    apps_.clear();
  }
  EXPECT_TRUE(P().LiveWindows().empty());
  EXPECT_TRUE(P().boxLog().empty());
}

TEST_F(OvtPreview, APictureOfAnotherShapeOrADamagedArchiveShowsNothing) {
  puzzle::Bitmap8 small;
  small.width = 152;
  small.height = 112;
  // A picture in the window's own size, 152 by 112, not the shape the preview asks for.
  small.rows.assign(152 * 112, 3);
  std::vector<uint8_t> deep = ovttest::Preview();
  deep[28] = 24;  // 24 bits a pixel
  std::vector<uint8_t> wideHeader = ovttest::Preview();
  // Byte 14 of the bitmap is the size of its info header; 108 makes it another kind of header.
  wideHeader[14] = 108;
  std::vector<uint8_t> truncated = ovttest::Preview();
  // One byte short of the whole picture.
  truncated.resize(truncated.size() - 1);
  const struct {
    const char* what;
    std::string archive;
    std::string box;
  } cases[] = {
      {"small", Archive({{"prev.bmp", puzzle::EncodeBitmap8(small)}}), ""},
      {"24 bits", Archive({{"prev.bmp", deep}}), ""},
      {"another header", Archive({{"prev.bmp", wideHeader}}), ""},
      {"short", Archive({{"prev.bmp", truncated}}), ""},
      {"missing", Archive({{"prev.bmp", std::nullopt}}), "ovt.arc が壊れています\nprev.bmp"},
      {"no archive", "", "ファイルが見つかりません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart({});
    // An empty archive string means no file is put: the "no archive" row.
    if (!c.archive.empty()) Put(c.archive);
    OpeningApp& app = StartPreview();
    RunUntil(app, 1000);
    // In every row the window stays, nothing is shown and pixel (10, 10) stays black. Only a
    // missing prev.bmp and a missing archive show a box.
    EXPECT_TRUE(P().windows().Exists(app.mainWindow()));
    EXPECT_FALSE(app.window()->previewShown());
    EXPECT_EQ(ScreenAt(10, 10), 0u);
    EXPECT_EQ(P().boxLog().size(), c.box.empty() ? 0u : 1u);
    if (!c.box.empty()) {
      EXPECT_EQ(P().boxLog()[0].text, c.box);
    }
  }
}

}  // namespace
}  // namespace opening
