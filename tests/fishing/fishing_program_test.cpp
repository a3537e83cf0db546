// The fishing saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>

#include "tests/support/sanitized.h"
#include "tests/support/saver_program.h"

namespace {

// Twenty minutes (the scene tests run an hour of the scene), half a minute under the sanitizers.
const std::string kLongRun = testsupport::kSanitized ? "30000" : "1200000";

class FishingProgram : public testsupport::SaverProgramTest {
 protected:
  FishingProgram() : SaverProgramTest("fishing") {}
};

bool Wood(const uint8_t* p) { return p[0] > 100 && p[0] > p[1] + 25 && p[1] > p[2] + 15 && p[2] < 120; }
bool Sea(const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > 100; }

TEST_F(FishingProgram, RunsLongWithoutFault) { EXPECT_EQ(Run("/s --run-for " + kLongRun), 0); }

// Half a minute in, the girl stands fishing in her boat on the sea.
TEST_F(FishingProgram, MidCatchShowsTheGirlInHerBoatOnTheSea) {
  if (testsupport::kSanitized) GTEST_SKIP() << "a minute of the saver: run in the release build";
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:07\" --run-for 45000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  int skin = 0, wood = 0, sea = 0;
  for (uint32_t y = 0; y < img.height; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(y * img.width + x) * 3];
      // The boat lies in the drift box, the girl above its left half.
      if (y >= 180 && y < 360 && x >= 180) wood += Wood(p);
      if (y >= 140 && y < 300 && x >= 150 && x < 420) skin += testsupport::IsSkin(p);
      if (y > 300) sea += Sea(p);
    }
  EXPECT_GT(wood, 3000);
  EXPECT_GT(skin, 150);
  EXPECT_GT(sea, 40000);
}

TEST_F(FishingProgram, PreviewDrawsInItsWindow) {
  pngio::Image img = Shot("/p 1234 --run-for 3000");
  ASSERT_EQ(img.width, 152u);
  ASSERT_EQ(img.height, 112u);
  int sea = 0, wood = 0;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) {
    sea += Sea(&img.pixels[i]);
    wood += Wood(&img.pixels[i]);
  }
  EXPECT_GT(sea, 4000);
  EXPECT_GT(wood, 200);
}

TEST_F(FishingProgram, EndsOnTheFirstKey) { ExpectTheFirstKeyEndsTheRun(4000, 12000, "2024-05-01 10:00:00"); }

}  // namespace
