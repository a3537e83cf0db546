// The launcher on an X server: below its drawn menu bar the window's client
// area shows the same menu as a headless run's screenshot (but for the waving
// girl, whose frame depends on the moment). Escape fades it out and ends it;
// "終了" in the menu bar ends it too, chosen with the mouse or with F10 and
// Enter, and the client area comes back whole when a pop-up closes. The
// debug menu switches to full screen, where the bar shows while the pointer
// is at the top, and back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/machine/temporary_root.h"
#include "platform/png/png_io.h"
#include "tests/support/built.h"
#include "tests/support/tool_run.h"
#include "xvfb_harness.h"

namespace {

// The strip above the client area and its first entry ("終了", two 12-pixel
// characters and 7 pixels either side), the pop-up's first item below it.
constexpr int kStrip = 20;
constexpr int kEntryWidth = 38;
constexpr int kItemLeft = 3, kItemTop = kStrip + 3, kItemWidth = 90, kItemHeight = 18;
constexpr uint32_t kFace = 0xC0C0C0, kHighlight = 0x000080;

bool InFigure(int x, int y) { return x >= 140 && x < 204 && y >= 420; }

// Pixels of the client area (its top-left at `top` in the capture) outside
// the girl's place that differ from the headless picture.
int Differences(const xvfb::Image& shot, int top, const pngio::Image& headless) {
  if (shot.width < 640 || shot.height < top + 480) return 640 * 480;
  int n = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (InFigure(x, y)) continue;
      const size_t i = 3 * (static_cast<size_t>(y) * 640 + static_cast<size_t>(x));
      const uint32_t want = uint32_t{headless.pixels[i]} << 16 | uint32_t{headless.pixels[i + 1]} << 8 | headless.pixels[i + 2];
      n += (shot.At(x, y + top) & 0xFFFFFF) != want;
    }
  }
  return n;
}

class LauncherDesktop : public ::testing::Test {
 protected:
  // The CD folder's files in a root as Q:\, and the headless picture of it at 1.5 s (made once).
  static void SetUpTestSuite() {
    headless_ = new pngio::Image;
    platform::machine::TemporaryRoot root;
    if (!PutCd(root)) return;
    const std::string png = root.path() + "/headless.png";
    const std::string cmd = testsupport::Built("launcher") + " --headless --root " + root.path() +
                            " --run-for 1500 --no-sound --screenshot " + png + " 2>/dev/null";
    std::string why;
    if (std::system(cmd.c_str()) != 0 || !pngio::Read(png, *headless_, &why)) headless_->width = 0;
  }
  static void TearDownTestSuite() {
    delete headless_;
    headless_ = nullptr;
  }
  // `iniTail` is added to ZETRUN.INI's last section ([Config]).
  static bool PutCd(platform::machine::TemporaryRoot& root, const std::string& iniTail = "") {
    const std::string cd = testsupport::BuiltBin() + "/../generated/launcher/cd/";
    for (const std::string name : {"MES.ARC", "BG.ARC", "DATA.ARC", "ZETRUN.INI"}) {
      std::string bytes = testsupport::Slurp(cd + name);
      if (name == "ZETRUN.INI") bytes += iniTail;
      if (bytes.empty() || !root.Put("Q:\\" + name, bytes)) return false;
    }
    return true;
  }

  // Starts the launcher and waits until its window shows the headless picture.
  void Start(const std::string& iniTail = "") {
    std::string why;
    if (!x_.Start(800, 600, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(headless_->width, 640u) << "no headless picture of the CD folder";
    ASSERT_TRUE(PutCd(root_, iniTail));
    // The pointer away from the window, as it is away from the plates in the headless run.
    x_.MoveMouse(0, 0);
    ASSERT_TRUE(launcher_.Start(x_, xvfb::ProgramPath("launcher"), {"--root", root_.path(), "--no-sound"}));
    // The window is named by ZETRUN.INI's title.
    for (int i = 0; i < 200 && window_ == 0 && launcher_.Running(); ++i) {
      window_ = x_.FindWindow("アクセサリー　コレクション");
      if (window_ == 0) usleep(50 * 1000);
    }
    ASSERT_NE(window_, 0u) << launcher_.Output();
    ASSERT_TRUE(x_.Position(window_, &left_, &top_));
    xvfb::Image shot;
    ASSERT_TRUE(WaitFor([&](const xvfb::Image& img) { return Differences(img, kStrip, *headless_) == 0; }, 20000, &shot))
        << "pixels that differ: " << Differences(shot, kStrip, *headless_) << "\n" << launcher_.Output();
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480 + kStrip);
    // Without a window manager the window takes the keys once focused.
    x_.Focus(window_);
  }

  bool WaitFor(const std::function<bool(const xvfb::Image&)>& check, int timeoutMs, xvfb::Image* last = nullptr) {
    return x_.WaitFor(window_, check, timeoutMs, last);
  }
  // The first entry lit, and the pop-up's first item lit or not.
  static bool EntryLit(const xvfb::Image& img, int left = 0) {
    return img.Count(left, 1, kEntryWidth, kStrip - 2, kHighlight) > kEntryWidth * 10;
  }
  // An item of the first entry's pop-up, or of the pop-up at `left`.
  static bool ItemLit(const xvfb::Image& img, int item = 0, int left = 0) {
    return img.Count(left + kItemLeft, kItemTop + item * kItemHeight, kItemWidth, kItemHeight, kHighlight) > kItemWidth * 10;
  }
  static bool PopupShown(const xvfb::Image& img) {
    return img.Count(0, kStrip, kItemWidth + 2 * kItemLeft, kItemHeight + 6, kFace) > kItemWidth * 2;
  }
  void ExpectEndsWithZero() {
    int code = -1;
    ASSERT_TRUE(launcher_.Wait(5000, &code)) << "still running\n" << launcher_.Output();
    EXPECT_EQ(code, 0) << launcher_.Output();
  }

  static pngio::Image* headless_;
  xvfb::Server x_;
  platform::machine::TemporaryRoot root_;
  xvfb::Program launcher_;
  uint64_t window_ = 0;
  int left_ = 0, top_ = 0;
};

pngio::Image* LauncherDesktop::headless_ = nullptr;

TEST_F(LauncherDesktop, TheBarShowsAboveTheHeadlessPictureAndEscapeStillReachesTheProgram) {
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  xvfb::Image shot;
  ASSERT_TRUE(x_.Capture(window_, shot));
  // The strip: the menu face with the label "終了" in black on it, nothing lit.
  EXPECT_GT(shot.Count(0, 0, 640, kStrip, kFace), 640 * kStrip * 9 / 10);
  EXPECT_GT(shot.Count(0, 0, kEntryWidth, kStrip, 0x000000), 20);
  EXPECT_EQ(shot.Count(kEntryWidth, 0, 640 - kEntryWidth, kStrip, 0x000000), 0);
  EXPECT_FALSE(EntryLit(shot));
  ASSERT_TRUE(x_.PressKey("Escape", 100));  // held, so that the menu's pass between messages sees it
  int code = -1;
  ASSERT_TRUE(launcher_.Wait(10000, &code)) << launcher_.Output();
  EXPECT_EQ(code, 0) << launcher_.Output();
}

TEST_F(LauncherDesktop, ClickingTheEntryAndThenItsItemEnds) {
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  x_.MoveMouse(left_ + 15, top_ + 10);
  x_.Click(1);
  xvfb::Image shot;
  // Opened by the mouse: the entry lit, the pop-up over the client area, no item lit yet.
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return EntryLit(img) && PopupShown(img); }, 5000, &shot))
      << launcher_.Output();
  EXPECT_FALSE(ItemLit(shot));
  x_.MoveMouse(left_ + 30, top_ + kItemTop + kItemHeight / 2);
  x_.Click(1);
  ExpectEndsWithZero();
}

TEST_F(LauncherDesktop, F10AndEnterOpenTheMenuEscapeClosesItAndEnterChoosesTheItem) {
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(x_.PressKey("F10", 50));
  xvfb::Image shot;
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return EntryLit(img); }, 5000, &shot)) << launcher_.Output();
  EXPECT_FALSE(PopupShown(shot));
  ASSERT_TRUE(x_.PressKey("Return", 50));
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return ItemLit(img); }, 5000, &shot)) << launcher_.Output();
  // Escape closes the pop-up (the program paints its picture there again) and keeps the bar.
  ASSERT_TRUE(x_.PressKey("Escape", 50));
  ASSERT_TRUE(WaitFor([&](const xvfb::Image& img) { return Differences(img, kStrip, *headless_) == 0; }, 5000, &shot))
      << "pixels that differ: " << Differences(shot, kStrip, *headless_);
  EXPECT_TRUE(EntryLit(shot));
  EXPECT_TRUE(launcher_.Running());
  ASSERT_TRUE(x_.PressKey("Return", 50));
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return ItemLit(img); }, 5000)) << launcher_.Output();
  ASSERT_TRUE(x_.PressKey("Return", 50));
  ExpectEndsWithZero();
}

// The debug menu's "スクリーン › フルスクリーン" makes the window full screen;
// there the bar shows while the pointer is at the top, and its
// "スクリーン › ウインドウ" brings the framed window back.
TEST_F(LauncherDesktop, TheDebugMenuGoesFullScreenAndTheBarAtTheTopComesBack) {
  Start("bDEBUG=1\r\n");
  if (IsSkipped() || HasFatalFailure()) return;
  // "FileLoad", "環境設定", "Debug", "Help": the second entry's pop-up lists
  // music, voice, screen (window, full screen), speed and sub-map items.
  constexpr int kSettingsX = 62 + 31, kWindowItem = 4, kFullScreenItem = 5, kSlowItem = 6;
  auto openSettings = [&] {
    for (const char* key : {"F10", "Right", "Down"}) ASSERT_TRUE(x_.PressKey(key, 20));
    for (int i = 0; i < kFullScreenItem; ++i) ASSERT_TRUE(x_.PressKey("Down", 20));
  };
  openSettings();
  xvfb::Image shot;
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return ItemLit(img, kFullScreenItem, 62); }, 5000, &shot));
  // The check marks the model gives: both screen items carry one at the start.
  EXPECT_GT(shot.Count(62 + kItemLeft, kItemTop + kWindowItem * kItemHeight, 18, kItemHeight, 0x000000), 15);
  // The pointer over an item lights it; the program does not follow it onto
  // the plate under the pop-up, which stays unlit when the menu closes.
  x_.MoveMouse(left_ + kSettingsX, top_ + kItemTop + kSlowItem * kItemHeight + kItemHeight / 2);
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return ItemLit(img, kSlowItem, 62); }, 5000, &shot));
  x_.MoveMouse(left_ + 400, top_ + 10);
  ASSERT_TRUE(x_.PressKey("Escape", 20));
  ASSERT_TRUE(x_.PressKey("Escape", 20));
  ASSERT_TRUE(WaitFor([&](const xvfb::Image& img) { return !EntryLit(img, 62) && Differences(img, kStrip, *headless_) == 0; },
                      5000, &shot))
      << "pixels that differ: " << Differences(shot, kStrip, *headless_);
  // To full screen by the keys, the pointer in the corner of the screen.
  x_.MoveMouse(0, 0);
  openSettings();
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return ItemLit(img, kFullScreenItem, 62); }, 5000, &shot));
  ASSERT_TRUE(x_.PressKey("Return", 20));
  auto fullScreen = [](const xvfb::Image& img) { return img.width == 800 && img.height == 600; };
  ASSERT_TRUE(WaitFor(fullScreen, 5000, &shot)) << shot.width << "x" << shot.height << "\n" << launcher_.Output();
  // The pointer stayed at the screen's top-left corner: the bar shows across
  // the whole width (the framed strip was 640 pixels wide); away from the top it goes.
  auto barShown = [](const xvfb::Image& img) { return img.Count(0, 0, 800, kStrip, kFace) > 800 * kStrip * 9 / 10; };
  auto barGone = [](const xvfb::Image& img) { return img.Count(0, 0, 800, kStrip, kFace) < 800 * kStrip / 10; };
  ASSERT_TRUE(WaitFor(barShown, 5000, &shot)) << launcher_.Output();
  x_.MoveMouse(700, 300);  // beside the picture, where no plate lights
  ASSERT_TRUE(WaitFor(barGone, 5000, &shot)) << "the bar stays";
  x_.MoveMouse(kSettingsX, 10);
  ASSERT_TRUE(WaitFor(barShown, 5000, &shot)) << launcher_.Output();
  // A click on the entry opens its pop-up; the keys choose the item (the
  // pointer stays off the picture's plates, which light under it).
  x_.Click(1);
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return img.Count(62, kStrip, 60, 100, kFace) > 3000; }, 5000, &shot));
  for (int i = 0; i <= kWindowItem; ++i) ASSERT_TRUE(x_.PressKey("Down", 20));
  ASSERT_TRUE(WaitFor([](const xvfb::Image& img) { return ItemLit(img, kWindowItem, 62); }, 5000, &shot));
  // Now only the full-screen item is checked.
  EXPECT_EQ(shot.Count(62 + kItemLeft, kItemTop + kWindowItem * kItemHeight, 18, kItemHeight, 0xFFFFFF), 0);
  EXPECT_GT(shot.Count(62 + kItemLeft, kItemTop + kFullScreenItem * kItemHeight, 18, kItemHeight, 0x000000), 15);
  ASSERT_TRUE(x_.PressKey("Return", 20));
  // Framed again, with the bar above the same picture.
  ASSERT_TRUE(WaitFor([&](const xvfb::Image& img) { return img.width == 640 && Differences(img, kStrip, *headless_) == 0; },
                      5000, &shot))
      << shot.width << "x" << shot.height << ", pixels that differ: " << Differences(shot, kStrip, *headless_);
  EXPECT_TRUE(launcher_.Running());
}

// The debug menu's views on the desktop: "View FLAG" takes over the client
// area until Esc, which gives the menu back without reaching its script;
// "NOW FILE" opens the small file window beside it.
TEST_F(LauncherDesktop, TheDebugViewsShowOnTheDesktop) {
  Start("bDEBUG=1\r\n");
  if (IsSkipped() || HasFatalFailure()) return;
  // "Debug" is the third entry; its pop-up begins "NOW FILE", then the eight
  // pages, then "View FLAG".
  constexpr int kNowFileItem = 0, kViewFlagItem = 9;
  auto choose = [&](int item) {
    for (const char* key : {"F10", "Right", "Right", "Down"}) ASSERT_TRUE(x_.PressKey(key, 20));
    for (int i = 0; i < item; ++i) ASSERT_TRUE(x_.PressKey("Down", 20));
    ASSERT_TRUE(x_.PressKey("Return", 20));
  };
  choose(kViewFlagItem);
  // Column headings in cyan along the top, row labels in yellow down the left.
  auto flagView = [](const xvfb::Image& img) {
    return img.Count(64, kStrip, 512, 16, 0x00FFFF) > 100 && img.Count(32, kStrip + 16, 32, 464, 0xFFFF00) > 500;
  };
  xvfb::Image shot;
  ASSERT_TRUE(WaitFor(flagView, 5000, &shot)) << launcher_.Output();
  ASSERT_TRUE(x_.PressKey("Escape", 100));
  auto menuBack = [&](const xvfb::Image& img) { return Differences(img, kStrip, *headless_) == 0; };
  ASSERT_TRUE(WaitFor(menuBack, 5000, &shot)) << "pixels that differ: " << Differences(shot, kStrip, *headless_);
  // The menu's script did not take that Esc: it neither fades out nor ends.
  usleep(500 * 1000);
  ASSERT_TRUE(x_.Capture(window_, shot));
  EXPECT_EQ(Differences(shot, kStrip, *headless_), 0);
  ASSERT_TRUE(launcher_.Running());

  choose(kNowFileItem);
  uint64_t files = 0;
  for (int i = 0; i < 100 && files == 0; ++i) {
    files = x_.FindWindow("ファイル");
    if (files == 0) usleep(50 * 1000);
  }
  ASSERT_NE(files, 0u) << launcher_.Output();
  // Its face, with the line labels in dark blue.
  ASSERT_TRUE(x_.WaitFor(files, [](const xvfb::Image& img) {
    return img.Count(0, 0, img.width, img.height, 0xE0E0E0) > img.width * img.height / 2 &&
           img.Count(0, 0, 100, img.height, 0x000080) > 200;
  }, 5000, &shot)) << shot.width << "x" << shot.height;
  // Keys typed into it reach the program: Esc ends the menu.
  x_.Focus(files);
  ASSERT_TRUE(x_.PressKey("Escape", 100));
  ExpectEndsWithZero();
}

}  // namespace
