// The kindness saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>

#include "tests/support/sanitized.h"
#include "tests/support/saver_program.h"

namespace {

// Twenty minutes (the scene tests run an hour of the scene), half a minute under the sanitizers.
const std::string kLongRun = testsupport::kSanitized ? "30000" : "1200000";

class KindnessProgram : public testsupport::SaverProgramTest {
 protected:
  KindnessProgram() : SaverProgramTest("kindness") {}
};

bool Zebra(const uint8_t* p) { return p[0] > 215 && p[1] > 215 && p[2] > 210; }
bool Asphalt(const uint8_t* p) { return p[0] > 70 && p[0] < 110 && p[1] > 70 && p[1] < 110 && p[2] > 75 && p[2] < 120; }

TEST_F(KindnessProgram, RunsLongWithoutFault) { EXPECT_EQ(Run("/s --run-for " + kLongRun), 0); }

// Mid-crossing: the road with its zebra bars, and the two on it.
TEST_F(KindnessProgram, MidCrossingShowsTheTwoOnTheZebra) {
  if (testsupport::kSanitized) GTEST_SKIP() << "most of a cycle: run in the release build";
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:07\" --run-for 40000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  int zebra = 0, asphalt = 0, skin = 0;
  for (uint32_t y = 132; y < 388; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(y * img.width + x) * 3];
      zebra += x >= 184 && x < 456 && Zebra(p);
      asphalt += Asphalt(p);
      skin += x >= 184 && x < 456 && testsupport::IsSkin(p);
    }
  EXPECT_GT(zebra, 15000);
  EXPECT_GT(asphalt, 40000);
  EXPECT_GT(skin, 60);  // faces, arms and legs of the two on the road
}

TEST_F(KindnessProgram, PreviewDrawsInItsWindow) {
  pngio::Image img = Shot("/p 1234 --run-for 3000");
  ASSERT_EQ(img.width, 152u);
  ASSERT_EQ(img.height, 112u);
  int zebra = 0, skin = 0;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) {
    zebra += Zebra(&img.pixels[i]);
    skin += testsupport::IsSkin(&img.pixels[i]);
  }
  EXPECT_GT(zebra, 300);
  EXPECT_GT(skin, 20);
}

TEST_F(KindnessProgram, EndsOnTheFirstKey) { ExpectTheFirstKeyEndsTheRun(4000, 12000, "2024-05-01 10:00:00"); }

}  // namespace
