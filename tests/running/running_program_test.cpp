// The running saver run as a user would: headless, with screenshots.
#include "tests/support/saver_program.h"

namespace {

class RunningProgram : public testsupport::SaverProgramTest {
 protected:
  RunningProgram() : SaverProgramTest("running") {}
};

using testsupport::SaverProgramTest;
bool Leafy(const uint8_t* p) { return p[1] > p[0] + 20 && p[1] > p[2] + 20; }
bool Sky(const uint8_t* p) { return p[2] > 180 && p[2] > p[0] + 20; }

TEST_F(RunningProgram, RunsLongWithoutFault) { EXPECT_EQ(Run(std::string("/s --run-for ") + testsupport::kLongRunMs), 0); }

// On the course: the sky above, the road below, scenery, and the heroine
// running in the middle.
TEST_F(RunningProgram, MidCourseShowsTheHeroineRunningPastTheScenery) {
  pngio::Image img = Shot("/s --run-for 23000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  EXPECT_TRUE(Sky(At(img, 10, 10)));
  EXPECT_TRUE(Sky(At(img, 630, 60)));
  int skin = 0, leaves = 0;
  for (int y = 270; y < 400; ++y)
    for (int x = 256; x < 384; ++x) skin += testsupport::IsSkin(At(img, x, y));
  for (int y = 150; y < 392; ++y)
    for (int x = 0; x < 640; ++x) leaves += Leafy(At(img, x, y));
  EXPECT_GT(skin, 40);
  EXPECT_GT(leaves, 5000);
}

// Nothing in the scene depends on the time of day.
TEST_F(RunningProgram, ScreenshotsDoNotDependOnTheLocalTime) {
  pngio::Image a = Shot("/s --run-for 61000 --local-time \"2024-05-01 10:00:07\"");
  pngio::Image b = Shot("/s --run-for 61000 --local-time \"1999-12-31 23:59:59\"");
  EXPECT_EQ(a.pixels, b.pixels);
}

TEST_F(RunningProgram, PreviewDrawsInItsWindow) {
  pngio::Image img = Shot("/p 1234 --run-for 3000");
  ASSERT_EQ(img.width, 152u);
  ASSERT_EQ(img.height, 112u);
  int skin = 0;
  for (int y = 28; y < 92; ++y)
    for (int x = 64; x < 128; ++x) skin += testsupport::IsSkin(At(img, x, y));
  EXPECT_GT(skin, 10);
}

TEST_F(RunningProgram, EndsOnTheFirstKey) { EXPECT_EQ(Run("/s --input 1500:key:32 --run-for 600000"), 0); }

}  // namespace
