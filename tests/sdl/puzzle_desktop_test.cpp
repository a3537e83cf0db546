// The tile puzzle as a desktop user sees it: its whole board in an ordinary
// window on a larger screen, its proportions kept on a wide screen, and a
// different board each time it starts.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "platform/machine/temporary_root.h"
#include "platform/png/png_io.h"
#include "tests/support/built.h"
#include "xvfb_harness.h"

namespace {

constexpr int kWait = 20000;  // generous: the sanitizer build is slow

bool IsBlack(uint32_t c) { return (c & 0xFFFFFF) == 0; }

// How many pixels of the rectangle are not black.
int Lit(const xvfb::Image& img, int x, int y, int w, int h) {
  return w * h - img.Count(x, y, w, h, 0);
}

// A machine root with the built archive in its system directory.
struct PuzzleRoot {
  PuzzleRoot() {
    std::ifstream in(testsupport::Built("puzzle.arc"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(root.Put(root.machine().folders().SystemDirectory() + "\\puzzle.arc", bytes));
  }
  platform::machine::TemporaryRoot root;
};

TEST(PuzzleDesktop, WindowOnALargerScreenShowsTheWholeBoard) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(1024, 768, &why)) GTEST_SKIP() << why;
  PuzzleRoot r;
  xvfb::Program saver;
  ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("tilepuzzle"), {"--root", r.root.path(), "--window", "/s"}));
  uint64_t window = 0;
  for (int i = 0; i < kWait / 100 && !window; ++i) {
    window = x.FindWindow("oxa16puzzle");
    if (!window) usleep(100000);
  }
  ASSERT_NE(window, 0u) << saver.Output();
  xvfb::Image shot;
  // The picture reaches every corner of the 640x480 window; the top-left one was lost before.
  EXPECT_TRUE(x.WaitFor(window, [](const xvfb::Image& i) {
    return i.width == 640 && i.height == 480 && Lit(i, 0, 0, 192, 144) > 192 * 144 * 9 / 10 &&
           Lit(i, 448, 336, 192, 144) > 192 * 144 * 9 / 10;
  }, kWait, &shot)) << "lit top-left " << (shot.width ? Lit(shot, 0, 0, 192, 144) : -1);
  saver.Signal(SIGTERM);
  int code = -1;
  EXPECT_TRUE(saver.Wait(10000, &code));
}

TEST(PuzzleDesktop, WideScreenShowsTheBoardBetweenBlackBars) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(1280, 720, &why)) GTEST_SKIP() << why;
  PuzzleRoot r;
  xvfb::Program saver;
  ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("tilepuzzle"), {"--root", r.root.path(), "/s"}));
  // 640x480 fits once: at (320, 120), black all round.
  xvfb::Image shot;
  EXPECT_TRUE(x.WaitFor(0, [](const xvfb::Image& i) {
    return i.width == 1280 && Lit(i, 320, 120, 640, 480) > 640 * 480 * 9 / 10;
  }, kWait, &shot)) << saver.Output();
  EXPECT_EQ(Lit(shot, 0, 0, 320, 720), 0);
  EXPECT_EQ(Lit(shot, 960, 0, 320, 720), 0);
  EXPECT_EQ(Lit(shot, 320, 0, 640, 120), 0);
  EXPECT_EQ(Lit(shot, 320, 600, 640, 120), 0);
  usleep(600 * 1000);  // keys in the first half second are ignored
  x.PressKey("Escape");
  int code = -1;
  EXPECT_TRUE(saver.Wait(10000, &code)) << saver.Output();
  EXPECT_EQ(code, 0);
}

// Each start reads the system's clock, which has moved on: the boards differ.
TEST(PuzzleDesktop, RunsAMomentApartShowDifferentPictures) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(640, 480, &why)) GTEST_SKIP() << why;
  PuzzleRoot r;
  // The top 60 rows: the picture alone (the figure walks lower down).
  std::set<std::vector<uint32_t>> tops;
  constexpr int kRuns = 5;
  for (int run = 0; run < kRuns; ++run) {
    const std::string png = r.root.path() + "/shot" + std::to_string(run) + ".png";
    xvfb::Program saver;
    ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("tilepuzzle"),
                            {"--root", r.root.path(), "--run-for", "1000", "--screenshot", png, "/s"}));
    int code = -1;
    ASSERT_TRUE(saver.Wait(kWait, &code)) << saver.Output();
    ASSERT_EQ(code, 0) << saver.Output();
    pngio::Image img;
    std::string error;
    ASSERT_TRUE(pngio::Read(png, img, &error)) << error;
    ASSERT_EQ(img.width, 640u);
    ASSERT_FALSE(img.indexed);
    std::vector<uint32_t> top;
    for (size_t i = 0; i < 640 * 60; ++i)
      top.push_back(uint32_t{img.pixels[3 * i]} << 16 | uint32_t{img.pixels[3 * i + 1]} << 8 | img.pixels[3 * i + 2]);
    EXPECT_GT(std::count_if(top.begin(), top.end(), [](uint32_t c) { return !IsBlack(c); }), 640 * 60 / 2)
        << "run " << run << ": no picture";
    tops.insert(top);
  }
  // Eight pictures: five runs all on one of them is one chance in 4096.
  EXPECT_GT(tops.size(), 1u);
}

}  // namespace
