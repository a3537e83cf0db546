// The fishing saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>

#include "tests/support/saver_program.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kLongRun = "300000";  // five minutes under the sanitizers
#else
constexpr const char* kLongRun = "1200000";  // twenty minutes (the scene tests run an hour of the scene)
#endif

class FishingProgram : public testsupport::SaverProgramTest {
 protected:
  FishingProgram() : SaverProgramTest("fishing") {}
};

bool Skin(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[1] < 235 && p[2] > 110 && p[2] < 215 && p[0] > p[2] + 25; }
bool Wood(const uint8_t* p) { return p[0] > 100 && p[0] > p[1] + 25 && p[1] > p[2] + 15 && p[2] < 120; }
bool Sea(const uint8_t* p) { return p[2] > p[0] + 60 && p[2] > 100; }

TEST_F(FishingProgram, RunsLongWithoutFault) { EXPECT_EQ(Run(std::string("/s --run-for ") + kLongRun), 0); }

// Half a minute in, the girl stands fishing in her boat on the sea.
TEST_F(FishingProgram, MidCatchShowsTheGirlInHerBoatOnTheSea) {
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:07\" --run-for 45000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  int skin = 0, wood = 0, sea = 0;
  for (uint32_t y = 0; y < img.height; ++y)
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = &img.pixels[(y * img.width + x) * 3];
      // The boat lies in the drift box, the girl above its left half.
      if (y >= 180 && y < 360 && x >= 180) wood += Wood(p);
      if (y >= 140 && y < 300 && x >= 150 && x < 420) skin += Skin(p);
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

// A key at 20 s ends the run there: the last picture is the one a run of
// 20 s ends on, not the one of the minute the run would last otherwise.
TEST_F(FishingProgram, EndsOnTheFirstKey) {
  const std::string clock = " --local-time \"2024-05-01 10:00:00\"";
  const pngio::Image byKey = Shot("/s --input 20000:key:32 --run-for 60000" + clock);
  const pngio::Image at20 = Shot("/s --run-for 20000" + clock);
  const pngio::Image later = Shot("/s --run-for 60000" + clock);
  ASSERT_FALSE(byKey.pixels.empty());
  EXPECT_TRUE(byKey.pixels == at20.pixels) << "the key did not end the run at once";
  EXPECT_FALSE(later.pixels == at20.pixels);
}

}  // namespace
