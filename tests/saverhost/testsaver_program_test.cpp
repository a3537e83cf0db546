// The test saver run as a user would: headless, for ten seconds of virtual
// time, with a screenshot of what it shows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/png/png_io.h"
#include "tests/support/built.h"

namespace {

std::string Bin(const char* name) { return testsupport::Built(name); }

class TestSaverProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("testsaver-" + std::to_string(getpid()) + "-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  int Run(const std::string& args) {
    std::string cmd = Bin("testsaver") + " --headless --root " + dir_.string() + " " + args;
    return std::system(cmd.c_str());
  }
  // Colours and how many pixels show each.
  std::map<uint32_t, int> Colours(const std::string& png, pngio::Image& img) {
    std::string err;
    EXPECT_TRUE(pngio::Read(png, img, &err)) << err;
    std::map<uint32_t, int> count;
    for (size_t i = 0; i + 2 < img.pixels.size(); i += 3)
      ++count[img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]];
    return count;
  }
  std::filesystem::path dir_;
};

TEST_F(TestSaverProgram, FullScreenShowsItsActorsAfterTheFade) {
  std::string png = (dir_ / "full.png").string();
  ASSERT_EQ(Run("/s --run-for 10000 --size 800x600 --screenshot " + png), 0);
  pngio::Image img;
  auto colours = Colours(png, img);
  EXPECT_EQ(img.width, 800u);
  EXPECT_EQ(img.height, 600u);
  // The balls are reddish, greenish, bluish and yellow; the floor is grey-blue.
  int red = 0, green = 0;
  for (auto& [c, n] : colours) {
    int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
    if (r > 150 && g < 80 && b < 80) red += n;
    if (g > 120 && r < 60 && b < 80) green += n;
  }
  EXPECT_GT(red, 200);
  EXPECT_GT(green, 200);
  EXPECT_GT(colours.size(), 30u);
}

TEST_F(TestSaverProgram, PreviewRunsInItsParentsSize) {
  std::string png = (dir_ / "preview.png").string();
  ASSERT_EQ(Run("/p 1234 --run-for 3000 --screenshot " + png), 0);
  pngio::Image img;
  auto colours = Colours(png, img);
  EXPECT_EQ(img.width, 152u);
  EXPECT_EQ(img.height, 112u);
  EXPECT_GT(colours.size(), 5u);
}

// A key at 1.5 s ends the run there: the last picture is the one a run of
// 1.5 s ends on, not the one of the minute the run would last otherwise.
TEST_F(TestSaverProgram, EndsOnTheFirstKey) {
  auto shot = [&](const std::string& args) {
    const std::string png = (dir_ / "shot.png").string();
    EXPECT_EQ(Run("/s --local-time \"2024-05-01 10:00:00\" --screenshot " + png + " " + args), 0);
    pngio::Image img;
    Colours(png, img);
    return img.pixels;
  };
  const auto byKey = shot("--input 1500:key:32 --run-for 60000");
  const auto at1500 = shot("--run-for 1500");
  ASSERT_FALSE(byKey.empty());
  EXPECT_TRUE(byKey == at1500) << "the key did not end the run at once";
  EXPECT_FALSE(shot("--run-for 60000") == at1500);
  ASSERT_EQ(Run("/x"), 0);  // does nothing
}

}  // namespace
