/*
 * Tests the headless platform, which runs windows, a virtual clock, scripted input and scripted
 * answers to boxes and dialogs without a display. Each test builds a HeadlessPlatform from
 * CommonOptions rooted in a per-test temporary directory and attaches a RecordingWindow as the
 * window's handler. It then pumps messages through Peek, Dispatch and WaitMessage. WaitMessage
 * moves the virtual clock forward to the next due time or scripted event, so tests can assert
 * exact millisecond times. Results are read back through Framebuffer, CaptureMain, boxLog and the
 * box-log line formatters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_platform.h"
#include "platform/keys.h"
#include "tests/platform/test_window.h"

namespace platform {
namespace {

using headless::HeadlessPlatform;
using headless::InputEvent;
using testing::RecordingWindow;

// Gives each test its own directory under the system temp path. The name joins the process id and
// the test name, so concurrent test processes and separate tests never share a root.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("oxa-platform-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_);
  }
  // Removes the whole tree, including anything the platform wrote there, such as the box log file.
  void TearDown() override { std::filesystem::remove_all(root_); }
  // Base options for every test: headless, and rooted at this test's directory. Tests set further
  // fields on the returned copy before passing it to HeadlessPlatform.
  CommonOptions Options() {
    CommonOptions o;
    o.headless = true;
    o.root = root_.string();
    return o;
  }
  std::filesystem::path root_;
};

// With nothing queued, WaitMessage moves the virtual clock exactly to its due time: 1000 becomes
// 1040 and no more. Sleep adds its argument, so 1040 + 15 gives 1055.
TEST_F(HeadlessTest, WaitJumpsToTheDueTimeAndNoFurther) {
  auto o = Options();
  o.startMs = 1000;
  HeadlessPlatform p(o);
  EXPECT_EQ(p.clock().NowMs(), 1000u);
  p.windows().WaitMessage(1040);
  EXPECT_EQ(p.clock().NowMs(), 1040u);
  // A due time already passed returns at once.
  p.windows().WaitMessage(1000);
  EXPECT_EQ(p.clock().NowMs(), 1040u);
  p.clock().Sleep(15);
  EXPECT_EQ(p.clock().NowMs(), 1055u);
}

// The clock starts 16 ms before the 32-bit wrap, so 0xFFFFFFF0 + 40 wraps to 0x18 (40 - 16 = 24).
// TimeReached has to compare across the wrap. A plain now >= due would already report 0x18 as
// reached at 0xFFFFFFF0, and the first check rules that out.
TEST_F(HeadlessTest, ClockWrapsAndDueTimesSurviveTheWrap) {
  auto o = Options();
  o.startMs = 0xFFFFFFF0u;
  HeadlessPlatform p(o);
  uint32_t due = p.clock().NowMs() + 40;  // wraps to 0x18
  EXPECT_FALSE(TimeReached(p.clock().NowMs(), due));
  p.windows().WaitMessage(due);
  EXPECT_EQ(p.clock().NowMs(), 0x18u);
  EXPECT_TRUE(TimeReached(p.clock().NowMs(), due));
}

TEST_F(HeadlessTest, ScriptedInputArrivesAtItsTimeBeforeALaterDueTime) {
  HeadlessPlatform p(Options());
  RecordingWindow h(p);
  // Zero means creation failed; the scheduled key needs a real window to reach.
  WindowId w = p.windows().Create(testing::Spec(WindowKind::FullScreen, "C", "C"), &h);
  ASSERT_NE(w, 0u);
  p.windows().Show(w, true);
  p.ScheduleInput(250, {InputEvent::Kind::Key, vk::kSpace, {}});
  Message m;
  while (p.windows().Peek(m, true)) p.windows().Dispatch(m);  // drain creation
  // The scripted key is due long before this wait would end. WaitMessage therefore stops the clock
  // at the event's time, and the KeyDown carries that same time.
  p.windows().WaitMessage(p.clock().NowMs() + 1000);
  EXPECT_EQ(p.clock().NowMs(), 250u);
  ASSERT_TRUE(p.windows().Peek(m, true));
  EXPECT_EQ(m.type, MsgType::KeyDown);
  EXPECT_EQ(m.wparam, vk::kSpace);
  EXPECT_EQ(m.time, 250u);
}

// Show queues Activate and a MouseMove at the cursor and marks the window invalid. Even so, Paint
// arrives after both User messages and after Quit.
TEST_F(HeadlessTest, PostedMessagesComeInOrderThenQuitThenPaint) {
  HeadlessPlatform p(Options());
  RecordingWindow h(p);
  WindowId w = p.windows().Create(testing::Spec(WindowKind::Framed, "", "t", {100, 50}), &h);
  p.windows().Show(w, true);  // Activate, the cursor's position, and the window becomes invalid
  p.windows().Post({w, MsgType::User, 1});
  p.windows().Post({w, MsgType::User, 2});
  p.windows().PostQuit(3);
  std::vector<std::pair<MsgType, uint64_t>> seen;
  Message m;
  // The cap of six, the length of want, keeps a queue that never empties from hanging the test.
  // Quit is recorded but not dispatched, and reading goes on after it to show that Paint still
  // follows.
  for (int i = 0; i < 6 && p.windows().Peek(m, true); ++i) {
    seen.emplace_back(m.type, m.wparam);
    if (m.type == MsgType::Paint) break;
    if (m.type != MsgType::Quit) p.windows().Dispatch(m);
  }
  std::vector<std::pair<MsgType, uint64_t>> want = {
      {MsgType::Activate, 1}, {MsgType::MouseMove, 0}, {MsgType::User, 1}, {MsgType::User, 2}, {MsgType::Quit, 3}, {MsgType::Paint, 0}};
  EXPECT_EQ(seen, want);
}

TEST_F(HeadlessTest, PaintDrawsOnlyInsideTheInvalidArea) {
  HeadlessPlatform p(Options());
  RecordingWindow h(p);
  h.width = 8;
  h.height = 4;
  h.picture.assign(32, 1);
  // The framebuffer holds 0x00RRGGBB, so {b 0x30, g 0x20, r 0x10} reads back as 0x102030.
  h.colors[1] = {0x30, 0x20, 0x10, 0};  // blue, green, red
  WindowId w = p.windows().Create(testing::Spec(WindowKind::Framed, "", "t", {8, 4}), &h);
  p.windows().Show(w, true);
  p.windows().Update(w);
  const auto& fb = *p.Framebuffer(w);
  EXPECT_EQ(fb[0], 0x102030u);
  EXPECT_EQ(fb[31], 0x102030u);

  // Change the colour, invalidate one rectangle: only it shows the new colour.
  h.colors[1] = {0, 0, 0xFF, 0};
  // Both rectangles are {left, top, right, bottom}. The second is cut to the 8-pixel width, giving
  // {6, 0, 8, 1}.
  p.windows().Invalidate(w, Rect{2, 1, 4, 3});
  p.windows().Invalidate(w, Rect{6, 0, 20, 1});  // clipped to the client area
  p.windows().Update(w);
  // The handler sees the union of the two areas as bounds: {2,1,4,3} and {6,0,8,1} give {2,0,8,3}.
  EXPECT_EQ(h.lastClip.bounds, (Rect{2, 0, 8, 3}));
  // The return value is discarded because fb, bound earlier, refers to the same framebuffer object
  // and sees the update.
  p.Framebuffer(w);  // brought up to date when looked at
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Only the two rectangles change, not their whole bounds. For example (5,1) lies inside
      // {2,0,8,3} but keeps 0x102030.
      bool inside = (x >= 2 && x < 4 && y >= 1 && y < 3) || (x >= 6 && y == 0);
      EXPECT_EQ(fb[y * 8 + x], inside ? 0xFF0000u : 0x102030u) << x << "," << y;
    }
  }
  // Nothing invalid: Update paints nothing.
  uint64_t paints = p.paintCount();
  // Update on a window with nothing invalid must not call the handler at all, so the paint count
  // stays put.
  p.windows().Update(w);
  EXPECT_EQ(p.paintCount(), paints);
}

// Paints wait as indices until somebody looks; each must then show through
// the colours it was painted with, later paints over earlier ones. A run of
// paints through changing colours (more pieces and tables than are kept
// waiting, pieces covering others wholly or in part) is compared with the
// picture converted at once.
TEST_F(HeadlessTest, WaitingPaintsShowThroughTheirOwnColoursInPaintOrder) {
  constexpr int kW = 16, kH = 8;
  HeadlessPlatform p(Options());
  RecordingWindow h(p);
  h.width = kW;
  h.height = kH;
  h.picture.assign(kW * kH, 0);
  // table(t) gives index v blue v, green t*7 (cut to 8 bits) and red 0x40 + t. Red therefore
  // differs for each of the 40 tables used, and a pixel converted through the wrong table shows up
  // as a mismatch.
  auto table = [](int t) {
    ColorTable c{};
    for (int v = 0; v < 256; ++v) c[v] = {static_cast<uint8_t>(v), static_cast<uint8_t>(t * 7), static_cast<uint8_t>(0x40 + t), 0};
    return c;
  };
  // The reference picture: each pixel as it was converted at once, with the colours in force when
  // it was last painted.
  std::vector<uint32_t> want(kW * kH, 0);
  // Applies the most recent paint to want. Each clip rectangle the handler received is clamped to
  // the window, and its pixels are converted through the handler's current colours. This must run
  // right after each Update, before colors or picture change.
  auto paintedNow = [&] {
    for (const Rect& r : h.lastClip.clip)
      for (int y = std::max(0, r.top); y < std::min(kH, r.bottom); ++y)
        for (int x = std::max(0, r.left); x < std::min(kW, r.right); ++x) {
          const Bgrx c = h.colors[h.picture[y * kW + x]];
          want[y * kW + x] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        }
  };
  h.colors = table(0);
  WindowId w = p.windows().Create(testing::Spec(WindowKind::Framed, "", "t", {kW, kH}), &h);
  p.windows().Show(w, true);
  p.windows().Update(w);
  paintedNow();
  // A fixed seed makes the run repeat exactly. next(n) takes bits 16 and up of the new seed modulo
  // n, giving a value from 0 to n-1.
  uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  int current = 0, looks = 0;
  for (int step = 1; step <= 400; ++step) {
    // New colours on most paints; now and then a run through the same ones.
    if (next(4) != 0) h.colors = table(current = (current + 1 + next(3)) % 40);
    // New indices on every step, wrapping at 8 bits, so a paint that showed an older picture would
    // differ from want.
    for (int i = 0; i < kW * kH; ++i) h.picture[i] = static_cast<uint8_t>(step * 3 + i % 5);
    // Each step makes 1 to 3 invalidations. One in ten covers the whole window. The others cover a
    // rectangle that starts at a random pixel and ends no further than kW by kH, so it is always
    // at least one pixel wide and high.
    for (int n = 1 + next(3); n > 0; --n) {
      if (next(10) == 0) {
        p.windows().Invalidate(w, std::nullopt);
      } else {
        const int x = next(kW), y = next(kH);
        p.windows().Invalidate(w, Rect{x, y, x + 1 + next(kW - x), y + 1 + next(kH - y)});
      }
    }
    p.windows().Update(w);
    paintedNow();
    // Looks come about one step in 25, plus one at the last step, so many paints wait between
    // looks.
    if (next(25) == 0 || step == 400) {
      ++looks;
      const auto& fb = *p.Framebuffer(w);
      // ASSERT stops at the first wrong pixel and reports the step and coordinates.
      for (int i = 0; i < kW * kH; ++i) ASSERT_EQ(fb[i], want[i]) << "step " << step << " at " << i % kW << "," << i / kW;
    }
  }
  // A guard that the seed really produced enough comparisons for the test to mean something.
  EXPECT_GT(looks, 5);
}

TEST_F(HeadlessTest, BottomUpPicturesShowTheirLastRowOnTop) {
  HeadlessPlatform p(Options());
  RecordingWindow h(p);
  h.width = 4;
  h.height = 2;
  h.bottomUp = true;
  // With bottomUp, index 2 of the second memory row is drawn on the top row. So fb[0] reads red 2
  // (0x020000) and fb[4], the start of the second row on screen, reads red 1 (0x010000).
  h.picture = {1, 1, 1, 1, 2, 2, 2, 2};  // first row in memory is the bottom row
  h.colors[1] = {0, 0, 1, 0};
  h.colors[2] = {0, 0, 2, 0};
  WindowId w = p.windows().Create(testing::Spec(WindowKind::Framed, "", "t", {4, 2}), &h);
  p.windows().Show(w, true);
  p.windows().Update(w);
  EXPECT_EQ((*p.Framebuffer(w))[0], 0x020000u);
  EXPECT_EQ((*p.Framebuffer(w))[4], 0x010000u);
}

TEST_F(HeadlessTest, ScriptedKeyClosesTheWindowAtItsTime) {
  auto o = Options();
  // The script format is time:kind:code. Here it is key 27 at 500 ms, which the RecordingWindow
  // answers by closing the window, since closeOnKey is not cleared.
  o.input = "500:key:27";
  HeadlessPlatform p(o);
  RecordingWindow h(p);
  WindowId w = p.windows().Create(testing::Spec(WindowKind::FullScreen, "C", "C"), &h);
  p.windows().Show(w, true);
  EXPECT_EQ(h.Loop(), 7);
  EXPECT_EQ(h.destroyedAt, 500u);
  EXPECT_FALSE(p.windows().Exists(w));
}

TEST_F(HeadlessTest, ShowingUnderTheCursorReportsItsPosition) {
  auto o = Options();
  o.input = "100:move:30,40";
  HeadlessPlatform p(o);
  // The cursor is placed before Show, so the MouseMove that Show produces reports (5,6), and the
  // scripted move at 100 ms follows with (30,40).
  p.SetCursor({5, 6});
  RecordingWindow h(p);
  h.closeOnKey = false;
  WindowId w = p.windows().Create(testing::Spec(WindowKind::FullScreen, "C", "C"), &h);
  p.windows().Show(w, true);
  h.Loop();  // nothing closes it: the idle platform closes it after the move
  std::vector<Point> moves;
  for (auto& m : h.log)
    if (m.type == MsgType::MouseMove) moves.push_back(UnpackPoint(m.lparam));
  EXPECT_EQ(moves, (std::vector<Point>{{5, 6}, {30, 40}}));
  // The scripted move also updates the position the platform reports afterwards.
  EXPECT_EQ(p.windows().CursorPos(), (Point{30, 40}));
}

TEST_F(HeadlessTest, PreviewChildTakesItsNativeParentsSize) {
  HeadlessPlatform p(Options());
  // Registers a foreign window by handle, with its rectangle on the screen.
  p.AddNativeWindow(1234, Rect::FromXYWH(300, 200, 152, 112));
  RecordingWindow h(p);
  WindowSpec spec = testing::Spec(WindowKind::Child, "C", "");
  spec.nativeParent = 1234;
  WindowId w = p.windows().Create(spec, &h);
  ASSERT_NE(w, 0u);
  // The child's client area is the parent's size at the origin, while its window rectangle matches
  // the parent's screen rectangle.
  EXPECT_EQ(p.windows().ClientRect(w), (Rect{0, 0, 152, 112}));
  EXPECT_EQ(p.windows().WindowRect(w), Rect::FromXYWH(300, 200, 152, 112));
  // A handle that names no window fails creation.
  spec.nativeParent = 0x1'0000'0000ull;
  EXPECT_EQ(p.windows().Create(spec, &h), 0u);
}

TEST_F(HeadlessTest, RunForClosesThePreviewAndKeepsTheLastFrame) {
  auto o = Options();
  // Limits the run to 300 ms of virtual time, after which the platform ends the window itself.
  o.runForMs = 300;
  HeadlessPlatform p(o);
  RecordingWindow h(p);
  h.closeOnKey = false;  // a preview ignores keys
  h.width = 152;
  h.height = 112;
  h.picture.assign(152 * 112, 3);
  h.colors[3] = {9, 8, 7, 0};
  WindowSpec spec = testing::Spec(WindowKind::Child, "C", "");
  spec.nativeParent = 99;
  WindowId w = p.windows().Create(spec, &h);
  p.windows().Show(w, true);
  h.Loop();
  EXPECT_EQ(h.destroyedAt, 300u);
  std::vector<uint32_t> px;
  Size size;
  // The frame stays readable after the window is destroyed. The colour {9,8,7} reads back as
  // 0x070809.
  ASSERT_TRUE(p.CaptureMain(px, size));
  EXPECT_EQ(size, (Size{152, 112}));
  EXPECT_EQ(px[0], 0x070809u);
}

TEST_F(HeadlessTest, RunForEndsAProgramThatIgnoresKeysAndKeepsTicking) {
  auto o = Options();
  o.runForMs = 300;
  HeadlessPlatform p(o);
  RecordingWindow h(p);
  h.closeOnKey = false;
  WindowId w = p.windows().Create(testing::Spec(WindowKind::FullScreen, "C", "C"), &h);
  p.windows().Show(w, true);
  // A loop that always has a due time, so the platform is never idle.
  Message m;
  // Due times step 20 ms at a time from now. WaitMessage therefore always has a future time to
  // reach, and the loop ends only when the platform posts Quit.
  uint32_t due = p.clock().NowMs();
  for (;;) {
    if (p.windows().Peek(m, true)) {
      if (m.type == MsgType::Quit) break;
      p.windows().Dispatch(m);
      continue;
    }
    due += 20;
    p.windows().WaitMessage(due);
  }
  EXPECT_EQ(h.destroyedAt, 1300u);  // closed a second after the run's end
  EXPECT_FALSE(p.windows().Exists(w));
}

TEST_F(HeadlessTest, AnIdleProgramIsClosedInsteadOfHanging) {
  HeadlessPlatform p(Options());
  RecordingWindow h(p);
  h.closeOnKey = false;
  WindowId w = p.windows().Create(testing::Spec(WindowKind::Framed, "", "t", {10, 10}), &h);
  p.windows().Show(w, true);
  // With nothing scripted and no handler closing it, the platform still ends the loop, and the
  // window's last message is Destroy.
  EXPECT_EQ(h.Loop(), 7);
  EXPECT_EQ(h.Types().back(), MsgType::Destroy);
}

TEST_F(HeadlessTest, SingleInstanceIsSeenAcrossPlatformsOnOneRoot) {
  // Both platforms share one root, and that is how b sees a window that a creates. FindRunning
  // matches on class and title.
  HeadlessPlatform a(Options());
  HeadlessPlatform b(Options());
  RecordingWindow h(a);
  EXPECT_FALSE(b.windows().FindRunning("OXAScreenSaverClass", "OXAScreenSaverClass"));
  WindowId w = a.windows().Create(testing::Spec(WindowKind::FullScreen, "OXAScreenSaverClass", "OXAScreenSaverClass"), &h);
  EXPECT_TRUE(b.windows().FindRunning("OXAScreenSaverClass", "OXAScreenSaverClass"));
  // A window with an empty title (a preview) is not found.
  EXPECT_FALSE(b.windows().FindRunning("OXAScreenSaverClass", ""));
  a.windows().Destroy(w);
  EXPECT_FALSE(b.windows().FindRunning("OXAScreenSaverClass", "OXAScreenSaverClass"));
}

TEST_F(HeadlessTest, BoxesTakeScriptedAnswersAndAreLogged) {
  auto o = Options();
  // Answers are used in order, one for each box that asks.
  o.answers = {kBoxNo};
  HeadlessPlatform p(o);
  // The first box takes the queued kBoxNo; the second finds the queue empty.
  EXPECT_EQ(p.dialogs().MessageBox(0, "続けますか", "確認", BoxButtons::YesNo), kBoxNo);
  // No answer left: the default button.
  EXPECT_EQ(p.dialogs().MessageBox(0, "text", "caption", BoxButtons::Ok), kBoxOk);
  ASSERT_EQ(p.boxLog().size(), 2u);
  EXPECT_EQ(p.boxLog()[0].caption, "確認");
  EXPECT_EQ(p.boxLog()[0].text, "続けますか");
  EXPECT_EQ(p.boxLog()[0].buttons, BoxButtons::YesNo);
  EXPECT_EQ(p.boxLog()[0].result, kBoxNo);
}

// Test handler that centres the dialog on the screen size it was given. It records every command
// id, ends the dialog with 0 on id 1, returns true for every id, and declines every system
// command.
class CentringDialog : public DialogHandler {
 public:
  explicit CentringDialog(Size screen) : screen_(screen) {}
  void OnInit(DialogHost& host) override {
    Rect r = host.WindowRect();
    // On the 640 by 480 screen checked below, left is (640 - width) / 2 and top is (480 - height)
    // / 2.
    host.Move({(screen_.width - r.Width()) / 2, (screen_.height - r.Height()) / 2});
  }
  bool OnCommand(DialogHost& host, int id) override {
    commands.push_back(id);
    if (id == 1) host.End(0);
    return true;
  }
  bool OnSysCommand(DialogHost&, SysCmd) override { return false; }
  std::vector<int> commands;
  Size screen_;
};

TEST_F(HeadlessTest, DialogsRunTheirHandlerUntilItEnds) {
  auto o = Options();
  // Each plain number is a command id delivered to the handler, in order.
  o.answers = {2, 1};  // Escape is ignored by this dialog, OK ends it
  HeadlessPlatform p(o);
  CentringDialog d(p.windows().ScreenSize());
  DialogTemplate t{100, "about", {217, 55}, "font", 9, {{DialogControl::Kind::Text, -1, "line", {}},
                                                       {DialogControl::Kind::DefaultButton, 1, "OK", {}}}};
  // The return value is the value the handler passed to End, here 0.
  EXPECT_EQ(p.dialogs().RunModal(t, 0, d), 0);
  EXPECT_EQ(d.commands, (std::vector<int>{2, 1}));
  ASSERT_EQ(p.boxLog().size(), 1u);
  const auto& e = p.boxLog()[0];
  EXPECT_TRUE(e.dialog);
  // The dialog's logged text joins its controls' texts with newlines.
  EXPECT_EQ(e.text, "line\nOK");
  Size px = DialogUnitsToPixels({217, 55});
  // The logged rectangle is in pixels, converted from the template's dialog units, and sits where
  // OnInit moved it.
  EXPECT_EQ(e.dialogRect, Rect::FromXYWH((640 - px.width) / 2, (480 - px.height) / 2, px.width, px.height));
}

// A dialog whose handler reads its edit control and opens the folder
// browser: scripted control texts and folder choices reach it in order, and
// answers of the wrong kind are left for whoever takes that kind.
class FolderDialog : public DialogHandler {
 public:
  // Keeps the platform's dialog service so that, while running, it can open the folder browser,
  // which is another consumer of scripted answers.
  explicit FolderDialog(Dialogs& dialogs) : dialogs_(dialogs) {}
  void OnInit(DialogHost&) override {}
  bool OnCommand(DialogHost& host, int id) override {
    if (id == 1004) {
      // A chosen folder replaces the edit text; when no folder is chosen the text is left as it
      // was.
      if (std::optional<std::string> chosen = dialogs_.BrowseForFolder(0, "ディレクトリの指定")) {
        host.SetControlText(1003, *chosen);
      }
    } else if (id == 1 || id == 2) {
      // Both OK (1) and the other id (2) read the edit text before ending, so the test can see it
      // on either path.
      typed = host.ControlText(1003);
      host.End(id);
    }
    return true;
  }
  bool OnSysCommand(DialogHost&, SysCmd) override { return false; }
  std::string typed;
  Dialogs& dialogs_;
};

TEST_F(HeadlessTest, DialogControlsAndTheFolderBrowserTakeScriptedTexts) {
  using K = ScriptedAnswer::Kind;
  const DialogTemplate t{104, "folder", {187, 73}, "font", 9, {{DialogControl::Kind::Edit, 1003, "C:\\Default", {}}}};
  struct Case {
    std::vector<ScriptedAnswer> answers;
    int result;
    const char* typed;
  };
  // typed is the edit's text when the dialog ended, after any scripted typing or browsing.
  const Case cases[] = {
      {{}, kBoxCancel, "C:\\Default"},                                      // nobody answers: Escape
      {{1}, kBoxOk, "C:\\Default"},                                         // OK keeps the text shown
      {{{K::ControlText, 1003, "D:\\表"}, 1}, kBoxOk, "D:\\表"},              // typed, then OK
      {{1004, {K::Folder, 0, "E:\\Chosen"}, 1}, kBoxOk, "E:\\Chosen"},      // browsed
      {{1004, {K::Folder, 0, ""}, 1}, kBoxOk, "C:\\Default"},               // browser closed without a choice
      {{1004, 1}, kBoxOk, "C:\\Default"},                                   // no folder answer: the press stays for OK
  };
  for (const Case& c : cases) {
    auto o = Options();
    o.answers = c.answers;
    HeadlessPlatform p(o);
    FolderDialog d(p.dialogs());
    EXPECT_EQ(p.dialogs().RunModal(t, 0, d), c.result);
    EXPECT_EQ(d.typed, c.typed);
  }
  // A box does not take a dialog's text: it answers by default and leaves it.
  auto o = Options();
  // A typed text answer sits ahead of a plain kBoxNo in the queue.
  o.answers = {{K::ControlText, 1003, "x"}, kBoxNo};
  HeadlessPlatform p(o);
  // The box finds the text answer at the head of the queue and does not look past it to kBoxNo, so
  // it returns its default button.
  EXPECT_EQ(p.dialogs().MessageBox(0, "t", "c", BoxButtons::OkCancel), kBoxOk);
  FolderDialog d(p.dialogs());
  // The dialog then takes the text the box left and ends as with Escape, whose path still reads
  // the edit.
  EXPECT_EQ(p.dialogs().RunModal(t, 0, d), kBoxCancel);  // the text is set, then nobody presses OK
  EXPECT_EQ(d.typed, "x");
}

TEST_F(HeadlessTest, WindowsOfOtherProgramsAndRestartRequests) {
  auto o = Options();
  // Titles of top-level windows belonging to other programs, as the platform reports them.
  o.openWindows = {"画面のプロパティ"};
  o.boxLog = (root_ / "boxes.txt").string();
  HeadlessPlatform p(o);
  ASSERT_TRUE(p.OpenBoxLog(o.boxLog, nullptr));
  EXPECT_TRUE(p.windows().TopLevelWindowExists("画面のプロパティ"));
  // Titles must match exactly: the same words written with different characters are not found.
  EXPECT_FALSE(p.windows().TopLevelWindowExists("画面のﾌﾟﾛﾊﾟﾃｨ"));
  RecordingWindow h(p);
  const WindowId w = p.windows().Create(testing::Spec(WindowKind::Framed, "cls", "ｻｳﾝﾄﾞのﾌﾟﾛﾊﾟﾃｨ"), &h);
  // The platform's own windows count as top-level windows by title only until they are destroyed.
  EXPECT_TRUE(p.windows().TopLevelWindowExists("ｻｳﾝﾄﾞのﾌﾟﾛﾊﾟﾃｨ"));
  p.windows().Destroy(w);
  EXPECT_FALSE(p.windows().TopLevelWindowExists("ｻｳﾝﾄﾞのﾌﾟﾛﾊﾟﾃｨ"));
  p.windows().RequestRestart();
  EXPECT_EQ(p.restartRequests(), 1);
  // A restart request is counted and also written to the box log file, here as its first line.
  std::ifstream in(o.boxLog);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "restart");
}

// The box log: one line a box or dialog, tab-separated, texts on one line.
TEST(BoxReport, TheBoxLogHasOneTabSeparatedLineEach) {
  // Each case pairs an entry with its expected line. The second field is a dialog's template id,
  // written only for dialogs.
  struct Case {
    headless::BoxLogEntry entry;
    const char* line;
  };
  // Tabs, CR and LF inside texts become backslash escapes so that each entry stays one line; a
  // backslash already in the text is written unchanged. Buttons and answer are written by name,
  // for example OkCancel as "OKCancel". A dialog line carries its id, caption and numeric result,
  // and omits the text.
  const Case cases[] = {
      {{false, 0, "確認", "以下のディレクトリにインストールします。\nC:\\表", BoxButtons::YesNoCancel, kBoxNo, 0, {}},
       "box\t確認\t以下のディレクトリにインストールします。\\nC:\\表\tYesNoCancel\tNo"},
      {{false, 0, "a\tb", "c\r\n", BoxButtons::OkCancel, kBoxCancel, 0, {}}, "box\ta\\tb\tc\\r\\n\tOKCancel\tCancel"},
      {{false, 0, "c", "t", BoxButtons::Ok, kBoxOk, 0, {}}, "box\tc\tt\tOK\tOK"},
      {{false, 0, "c", "t", BoxButtons::YesNo, kBoxYes, 0, {}}, "box\tc\tt\tYesNo\tYes"},
      {{false, 0, "c", "t", BoxButtons::RetryCancel, kBoxRetry, 0, {}}, "box\tc\tt\tRetryCancel\tRetry"},
      {{true, 104, "ﾙﾅ\nx", "ignored", BoxButtons::Ok, 2, 0, {}}, "dialog\t104\tﾙﾅ\\nx\t2"},
  };
  for (const Case& c : cases) EXPECT_EQ(headless::BoxLogLine(c.entry), c.line);
}

// Each box and dialog of a headless run is one line on standard error.
TEST(BoxReport, OneLineEachWithCaptionTextAndAnswer) {
  struct Case {
    headless::BoxLogEntry entry;
    const char* line;
  };
  // The standard-error line quotes caption and text, escaping newline, tab, quote and other
  // control bytes (ESC becomes \x1B). The answer is written by name when it has one and as a
  // number otherwise, for example 42. A dialog line adds its template id.
  const Case cases[] = {
      {{false, 0, "エラー", "Systemﾃﾞｨﾚｸﾄﾘにpuzzle.arcﾌｧｲﾙが必要です。", BoxButtons::Ok, kBoxOk, 0, {}},
       "box \"エラー\" \"Systemﾃﾞｨﾚｸﾄﾘにpuzzle.arcﾌｧｲﾙが必要です。\" -> OK"},
      {{false, 0, "Q", "two\nlines\twith \"quotes\" and \x1b", BoxButtons::YesNo, kBoxNo, 0, {}},
       "box \"Q\" \"two\\nlines\\twith \\\"quotes\\\" and \\x1B\" -> No"},
      {{false, 0, "", "", BoxButtons::YesNoCancel, kBoxYes, 0, {}}, "box \"\" \"\" -> Yes"},
      {{false, 0, "c", "t", BoxButtons::RetryCancel, kBoxCancel, 0, {}}, "box \"c\" \"t\" -> Cancel"},
      {{false, 0, "c", "t", BoxButtons::RetryCancel, kBoxRetry, 0, {}}, "box \"c\" \"t\" -> Retry"},
      {{false, 0, "c", "t", BoxButtons::Ok, 42, 0, {}}, "box \"c\" \"t\" -> 42"},
      {{true, 100, "oxa", "line\nOK", BoxButtons::Ok, 0, 0, {}}, "dialog 100 \"oxa\" \"line\\nOK\" -> 0"},
      {{true, 104, "oxa", "", BoxButtons::Ok, -1, 0, {}}, "dialog 104 \"oxa\" \"\" -> -1"},
  };
  for (const Case& c : cases) EXPECT_EQ(headless::BoxLine(c.entry), c.line);

  // The platform reports every box and dialog as it shows it.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  // The report goes to the given stream, which lets the test read it back from a temporary file.
  headless::BoxReport report(out);
  report.Report(cases[0].entry);
  report.Report(cases[6].entry);
  // Rewinds to read back what was written. The buffer is zeroed, and at most 511 bytes are read.
  std::rewind(out);
  char buffer[512] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  // Each reported entry is one line with a "headless: " prefix, in the order reported.
  EXPECT_EQ(std::string(buffer, n),
            std::string("headless: ") + cases[0].line + "\nheadless: " + cases[6].line + "\n");
}

// A dialog with an edit line: the scripted text arrives after its own
// initialisation, and a box it shows over itself is logged as its own.
class EditDialog : public DialogHandler {
 public:
  // The text set here is what a scripted dialog text must overwrite; without one, OK sees
  // "stored".
  void OnInit(DialogHost& host) override { host.SetControlText(1000, "stored"); }
  bool OnCommand(DialogHost& host, int id) override {
    // Only OK is handled; any other id is left to the dialog's default handling.
    if (id != 1) return false;
    seen.push_back(host.ControlText(1000));
    if (host.ControlText(1000).empty()) {
      // A box opened through the host belongs to this dialog and is logged with the dialog's id as
      // owner.
      boxAnswer = host.MessageBox("empty", "warning", BoxButtons::Ok);
      host.SetControlText(1000, "again");
      return true;
    }
    host.End(1);
    return true;
  }
  bool OnSysCommand(DialogHost&, SysCmd) override { return false; }
  std::vector<std::string> seen;
  int boxAnswer = 0;
};

TEST_F(HeadlessTest, DialogTextsAreTypedAfterInitAndBoxesBelongToTheDialog) {
  auto o = Options();
  // Scripted text for control 1000, applied after OnInit, so the first OK sees it empty.
  o.dialogTexts = {{1000, ""}};
  o.answers = {1, 1, 1};  // OK; the box's OK; OK again
  HeadlessPlatform p(o);
  EditDialog d;
  DialogTemplate t{104, "edit", {246, 61}, "font", 9, {{DialogControl::Kind::Edit, 1000, "", {}}}};
  // The answers go in turn to OK (empty, so the box opens), to the box's OK, and to OK again (now
  // "again", so the dialog ends with 1).
  EXPECT_EQ(p.dialogs().RunModal(t, 0, d), 1);
  EXPECT_EQ(d.seen, (std::vector<std::string>{"", "again"}));
  EXPECT_EQ(d.boxAnswer, kBoxOk);
  ASSERT_EQ(p.boxLog().size(), 2u);
  // The box is logged while the dialog runs and the dialog only when it ends, so the box comes
  // first. Its owner is the template id 104.
  EXPECT_FALSE(p.boxLog()[0].dialog);
  EXPECT_EQ(p.boxLog()[0].text, "empty");
  EXPECT_EQ(p.boxLog()[0].ownerDialog, 104);
  EXPECT_TRUE(p.boxLog()[1].dialog);
  // Without scripted texts the dialog keeps its own.
  HeadlessPlatform plain(Options());
  EditDialog e;
  // Queues an answer after construction, in the same way as answers in the options.
  plain.QueueAnswer(1);
  EXPECT_EQ(plain.dialogs().RunModal(t, 0, e), 1);
  EXPECT_EQ(e.seen, (std::vector<std::string>{"stored"}));
  EXPECT_EQ(plain.dialogs().MessageBox(0, "free", "box", BoxButtons::Ok), kBoxOk);
  // A box shown outside any dialog has owner 0.
  EXPECT_EQ(plain.boxLog().back().ownerDialog, 0);
}

TEST(InputScript, ParsesEveryKindAndRejectsNonsense) {
  std::vector<std::pair<uint64_t, InputEvent>> ev;
  std::string err;
  // Entries are separated by ';' and written as time:kind[:argument]. Codes accept 0x hex or
  // decimal, a move takes x,y and may be negative, and click and blur take no argument.
  ASSERT_TRUE(headless::ParseInputScript("10:key:0x1b;20:move:-3,4;30:click;40:command:40001;50:blur", ev, &err))
      << err;
  ASSERT_EQ(ev.size(), 5u);
  EXPECT_EQ(ev[0].second.code, 0x1bu);
  EXPECT_EQ(ev[1].second.pos, (Point{-3, 4}));
  EXPECT_EQ(ev[2].second.kind, InputEvent::Kind::LeftClick);
  EXPECT_EQ(ev[3].second.code, 40001u);
  EXPECT_EQ(ev[4].first, 50u);
  // Rejected in order: no time, an unknown kind, a key without a code, a move with one coordinate,
  // a time that is not a number, and trailing characters after a code.
  for (const char* bad : {"key:27", "10:jump", "10:key", "10:move:1", "x:click", "10:key:27z"}) {
    ev.clear();
    EXPECT_FALSE(headless::ParseInputScript(bad, ev, &err)) << bad;
  }
}

}  // namespace
}  // namespace platform
