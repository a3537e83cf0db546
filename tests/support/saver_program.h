#pragma once
// A saver program of the build run as a user would: headless, in a machine
// root of its own for each test (and process), with screenshots read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>

#include "platform/png/png_io.h"
#include "tests/support/built.h"
#include "tests/support/sanitized.h"
#include "tests/support/scratch_dir.h"

namespace testsupport {

// How long a long headless run lasts: an hour, or a few minutes under the
// sanitizers (longer runs there are made by hand).
inline constexpr const char* kLongRunMs = kSanitized ? "180000" : "3600000";

class SaverProgramTest : public ::testing::Test {
 protected:
  explicit SaverProgramTest(std::string program) : program_(std::move(program)) {}
  void SetUp() override { dir_ = FreshTestDir(program_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The program's exit code (-1 when it did not exit), with these arguments
  // after --headless and --root.
  int Run(const std::string& args) {
    std::string cmd = Built(program_) + " --headless --root " + dir_.string() + " " + args;
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // What the window shows when a run with these arguments ends.
  pngio::Image Shot(const std::string& args) {
    const std::string png = (dir_ / "shot.png").string();
    EXPECT_EQ(Run(args + " --screenshot " + png), 0);
    pngio::Image img;
    std::string error;
    EXPECT_TRUE(pngio::Read(png, img, &error)) << error;
    return img;
  }
  // Pixels of the screenshot's rectangle that pass `test` (given red, green, blue).
  static int Count(const pngio::Image& img, int x0, int y0, int x1, int y1, bool (*test)(const uint8_t*)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(&img.pixels[(static_cast<size_t>(y) * img.width + x) * 3]);
    return n;
  }
  // A long run at 640 x 480 and at 1920 x 1080 ends cleanly.
  void ExpectLongRunsEndCleanly(const std::string& ms) {
    EXPECT_EQ(Run("/s --run-for " + ms), 0);
    EXPECT_EQ(Run("/s --size 1920x1080 --run-for " + ms), 0);
  }
  // The preview window (152 x 112) lit only inside the rectangle, and lit there.
  void ExpectPreviewOnlyIn(int left, int top, int right, int bottom) {
    pngio::Image img = Shot("/p 1234 --run-for 3000");
    ASSERT_EQ(img.width, 152u);
    ASSERT_EQ(img.height, 112u);
    int lit = 0;
    for (uint32_t y = 0; y < img.height; ++y)
      for (uint32_t x = 0; x < img.width; ++x) {
        const uint8_t* p = &img.pixels[(y * img.width + x) * 3];
        if (p[0] + p[1] + p[2] <= 30) continue;
        ++lit;
        EXPECT_TRUE(static_cast<int>(x) >= left && static_cast<int>(x) < right && static_cast<int>(y) >= top &&
                    static_cast<int>(y) < bottom)
            << x << "," << y;
      }
    EXPECT_GT(lit, 300);
  }
  void ExpectEndsOnKeyAndAnswersHelp() {
    EXPECT_EQ(Run("/s --input 1500:key:32"), 0);
    EXPECT_EQ(Run("--help > " + (dir_ / "help.txt").string()), 0);
    EXPECT_GT(std::filesystem::file_size(dir_ / "help.txt"), 0u);
  }
  // Red, green and blue of a pixel of a screenshot.
  static const uint8_t* At(const pngio::Image& img, int x, int y) {
    return &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
  }
  // A key at `keyMs` ends the run there: the last picture is the one a run
  // of keyMs ends on, not the one of the longer run it would be otherwise.
  void ExpectTheFirstKeyEndsTheRun(int keyMs, int laterMs, const std::string& localTime) {
    const std::string clock = " --local-time \"" + localTime + "\"";
    const pngio::Image byKey = Shot("/s --input " + std::to_string(keyMs) + ":key:32 --run-for " + std::to_string(laterMs) + clock);
    const pngio::Image atKey = Shot("/s --run-for " + std::to_string(keyMs) + clock);
    const pngio::Image later = Shot("/s --run-for " + std::to_string(laterMs) + clock);
    ASSERT_FALSE(byKey.pixels.empty());
    EXPECT_TRUE(byKey.pixels == atKey.pixels) << "the key did not end the run at once";
    EXPECT_FALSE(later.pixels == atKey.pixels);
  }
  std::string program_;
  std::filesystem::path dir_;
};

// The heroines' skin in a screenshot's RGB pixel.
inline bool IsSkin(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[1] < 235 && p[2] > 110 && p[2] < 215 && p[0] > p[2] + 25; }

}  // namespace testsupport
