// The flowers saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>

#include "tests/support/saver_program.h"

namespace {

class FlowersProgram : public testsupport::SaverProgramTest {
 protected:
  FlowersProgram() : SaverProgramTest("flowers") {}
};

bool Pinkish(const uint8_t* p) { return p[0] > 180 && p[1] < 170 && p[2] > 110 && p[0] > p[1] + 40; }

TEST_F(FlowersProgram, RunsLongWithoutFault) { EXPECT_EQ(Run(std::string("/s --run-for ") + testsupport::kLongRunMs), 0); }

TEST_F(FlowersProgram, MidCycleShowsTheRowOfFlowersAndTheGirlAtAFlower) {
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:00\" --run-for 26000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  // Pink petals at every flower of the row, the girl's skin near one of them.
  int flowersSeen = 0, girlNear = -1;
  for (int j = 0; j < 5; ++j) {
    const int fx = 40 + 128 * j;
    int pink = 0, skin = 0;
    for (uint32_t y = 0; y < img.height; ++y) {
      for (int x = fx; x < fx + 48; ++x) pink += Pinkish(&img.pixels[(y * img.width + x) * 3]);
      for (int x = fx + 40; x < std::min(fx + 96, 640); ++x) skin += testsupport::IsSkin(&img.pixels[(y * img.width + x) * 3]);
    }
    flowersSeen += pink > 40;
    if (skin > 40) girlNear = j;
  }
  EXPECT_EQ(flowersSeen, 5);
  EXPECT_GE(girlNear, 0);
}

TEST_F(FlowersProgram, PreviewDrawsInItsWindow) {
  pngio::Image img = Shot("/p 1234 --run-for 3000");
  ASSERT_EQ(img.width, 152u);
  ASSERT_EQ(img.height, 112u);
  int lit = 0;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) lit += img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] > 60;
  EXPECT_GT(lit, 400);
}

// A key at 1.5 s ends the run there: the last picture is the one a run of
// 1.5 s ends on, not the one of the minute the run would last otherwise.
TEST_F(FlowersProgram, EndsOnTheFirstKey) {
  const std::string clock = " --local-time \"2024-05-01 10:00:00\"";
  const pngio::Image byKey = Shot("/s --input 1500:key:32 --run-for 60000" + clock);
  const pngio::Image at1500 = Shot("/s --run-for 1500" + clock);
  const pngio::Image later = Shot("/s --run-for 60000" + clock);
  ASSERT_FALSE(byKey.pixels.empty());
  EXPECT_TRUE(byKey.pixels == at1500.pixels) << "the key did not end the run at once";
  EXPECT_FALSE(later.pixels == at1500.pixels);
}

}  // namespace
