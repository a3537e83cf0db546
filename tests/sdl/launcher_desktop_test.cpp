// The launcher on an X server: below its drawn menu bar the window's client
// area shows the same menu as a headless run's screenshot (but for the waving
// girl, whose frame depends on the moment). Escape fades it out and ends it;
// "終了" in the menu bar ends it too, chosen with the mouse or with F10 and
// Enter, and the client area comes back whole when a pop-up closes.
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
  static bool PutCd(platform::machine::TemporaryRoot& root) {
    const std::string cd = testsupport::BuiltBin() + "/../generated/launcher/cd/";
    for (const char* name : {"MES.ARC", "BG.ARC", "DATA.ARC", "ZETRUN.INI"}) {
      const std::string bytes = testsupport::Slurp(cd + name);
      if (bytes.empty() || !root.Put(std::string("Q:\\") + name, bytes)) return false;
    }
    return true;
  }

  // Starts the launcher and waits until its window shows the headless picture.
  void Start() {
    std::string why;
    if (!x_.Start(800, 600, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(headless_->width, 640u) << "no headless picture of the CD folder";
    ASSERT_TRUE(PutCd(root_));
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
  static bool EntryLit(const xvfb::Image& img) { return img.Count(0, 1, kEntryWidth, kStrip - 2, kHighlight) > kEntryWidth * 10; }
  static bool ItemLit(const xvfb::Image& img) {
    return img.Count(kItemLeft, kItemTop, kItemWidth, kItemHeight, kHighlight) > kItemWidth * 10;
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

}  // namespace
