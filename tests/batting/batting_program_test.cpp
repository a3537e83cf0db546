// The batting saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>

#include "tests/support/saver_program.h"

namespace {

class BattingProgram : public testsupport::SaverProgramTest {
 protected:
  BattingProgram() : SaverProgramTest("batting") {}
};

bool Red(const uint8_t* p) { return p[0] > 180 && p[1] < 90 && p[2] < 100; }
bool Blue(const uint8_t* p) { return p[2] > 150 && p[0] < 120 && p[2] > p[0] + 60; }
bool Green(const uint8_t* p) { return p[1] > 140 && p[0] < 120 && p[1] > p[2] + 40; }
bool White(const uint8_t* p) { return p[0] > 220 && p[1] > 220 && p[2] > 200; }

TEST_F(BattingProgram, RunsLongWithoutFault) { ExpectLongRunsEndCleanly(testsupport::kLongRunMs); }

// The README's picture: a ball high above the two fielders, the batter below.
TEST_F(BattingProgram, ShowsABallHighAboveTheFielders) {
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:08\" --run-for 14420");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  EXPECT_GT(Count(img, 0, 328, 640, 480, Red), 300);  // the batter along the bottom
  EXPECT_GT(Count(img, 0, 0, 640, 300, Blue), 40);    // fielder A
  EXPECT_GT(Count(img, 0, 0, 640, 300, Green), 40);   // fielder B
  int highestFielder = 480, ballY = -1;
  for (uint32_t y = 0; y < 300; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(y * img.width + x) * 3];
      if (Blue(p) || Green(p)) highestFielder = std::min<int>(highestFielder, y);
      if (White(p) && ballY < 0) ballY = static_cast<int>(y);
    }
  ASSERT_GE(ballY, 0);
  EXPECT_LT(ballY, highestFielder - 10);
}

TEST_F(BattingProgram, PreviewDrawsInItsWindow) { ExpectPreviewOnlyIn(44, 28, 112, 100); }

TEST_F(BattingProgram, EndsOnTheFirstKeyAndAnswersHelp) { ExpectEndsOnKeyAndAnswersHelp(); }

}  // namespace
