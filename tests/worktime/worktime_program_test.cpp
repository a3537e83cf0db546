// The worktime saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/png/png_io.h"
#include "tests/support/built.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kLongRun = "120000";  // two minutes under the sanitizers
constexpr const char* kLargeRun = "60000";
#else
constexpr const char* kLongRun = "3600000";  // an hour
constexpr const char* kLargeRun = "600000";  // ten minutes: painting a large screen costs most of a run
#endif

// Each test gets its own temporary directory, passed to the program as --root and holding its
// output and screenshots; TearDown removes it again.
class WorktimeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name joins the process id and the test's name, so tests in separate processes or in
    // sequence never share a directory.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("worktime-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clearing first drops anything left by an earlier run that stopped before TearDown.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  int Run(const std::string& args) {
    // Standard output and error both go to out.txt, overwritten by each run, which Output reads
    // back for failure messages.
    std::string cmd = testsupport::Built("worktime") + " --headless --root " + dir_.string() + " " + args + " > " +
                      (dir_ / "out.txt").string() + " 2>&1";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status; a run killed by a signal maps to -1, which matches none
    // of the exit codes the tests expect.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string Output() const {
    std::ifstream in(dir_ / "out.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The screenshot is written into the test directory and read back; its pixels are indexed as
  // three bytes each, red first.
  pngio::Image Shot(const std::string& args, const std::string& name = "shot.png") {
    std::string png = (dir_ / name).string();
    EXPECT_EQ(Run(args + " --screenshot " + png), 0) << Output();
    pngio::Image img;
    std::string error;
    EXPECT_TRUE(pngio::Read(png, img, &error)) << error;
    return img;
  }
  std::filesystem::path dir_;
};

TEST_F(WorktimeProgram, RunsLongWithoutFaultOnSmallAndLargeScreens) {
  // The long run uses the small screen and the shorter run the large one; both are milliseconds
  // passed to --run-for.
  EXPECT_EQ(Run(std::string("/s --size 640x480 --run-for ") + kLongRun), 0) << Output();
  EXPECT_EQ(Run(std::string("/s --size 1920x1080 --run-for ") + kLargeRun), 0) << Output();
}

// The scene draws no random numbers: the start time changes nothing.
TEST_F(WorktimeProgram, ScreenshotsDoNotDependOnTheLocalTime) {
  // Both shots stop after the same 47000 ms, so only the start time differs.
  pngio::Image a = Shot("/s --local-time \"2024-05-01 10:00:00\" --run-for 47000", "a.png");
  pngio::Image b = Shot("/s --local-time \"1999-12-31 23:59:58\" --run-for 47000", "b.png");
  EXPECT_EQ(a.pixels, b.pixels);
}

// The picture of the README: the customer at the counter, served by the main
// figure, the colleague beside them and the clock above.
TEST_F(WorktimeProgram, MidSceneShowsTheCustomerAtTheCounter) {
  pngio::Image img = Shot("/s --run-for 11000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  // count tallies the pixels of the half-open box [x0, x1) by [y0, y1) whose three channels pass
  // test.
  auto count = [&](int x0, int y0, int x1, int y1, auto test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(&img.pixels[(static_cast<size_t>(y) * img.width + x) * 3]);
    return n;
  };
  auto lavender = [](const uint8_t* p) { return p[2] > 140 && p[2] > p[0] + 40 && p[2] > p[1] + 40; };  // the customer's dress
  auto wood = [](const uint8_t* p) { return p[0] > 100 && p[0] > p[1] + 25 && p[1] > p[2] + 15; };     // the counter
  // A sum above 60 counts as lit, so very dark shading is ignored.
  auto lit = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 60; };
  EXPECT_GT(count(372, 296, 440, 440, lavender), 300) << "the customer right of the counter";
  EXPECT_GT(count(268, 392, 372, 424, wood), 1500) << "the counter";
  EXPECT_GT(count(260, 32, 380, 152, lit), 1000) << "the clock";
  // The box left of and above the counter must show no lit pixel at all.
  EXPECT_EQ(count(0, 0, 250, 290, lit), 0) << "the rest is black";
}

TEST_F(WorktimeProgram, PreviewDrawsInItsWindow) {
  // Preview mode for window 1234 yields a 152 x 112 image, and only the 64 x 64 box at (48, 28)
  // may hold anything but black.
  pngio::Image img = Shot("/p 1234 --run-for 3000");
  ASSERT_EQ(img.width, 152u);
  ASSERT_EQ(img.height, 112u);
  int lit = 0, outside = 0;
  for (uint32_t y = 0; y < img.height; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(y * img.width + x) * 3];
      const bool on = p[0] + p[1] + p[2] > 0;
      const bool in = x >= 48 && x < 112 && y >= 28 && y < 92;
      (in ? lit : outside) += on;
    }
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(outside, 0);
}

TEST_F(WorktimeProgram, EndsOnTheFirstKeyAndAnswersHelp) {
  // A key with code 32 at 1500 ms ends the run with status 0.
  EXPECT_EQ(Run("/s --input 1500:key:32"), 0);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Output().find("worktime /s"), std::string::npos) << Output();
  // A --run-for value that is not a number makes the program exit with status 2.
  EXPECT_EQ(Run("/s --run-for soon"), 2);
}

}  // namespace
