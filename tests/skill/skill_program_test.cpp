// The skill saver run as a user would: headless, with screenshots.
#include <gtest/gtest.h>

#include "tests/support/saver_program.h"

namespace {

class SkillProgram : public testsupport::SaverProgramTest {
 protected:
  SkillProgram() : SaverProgramTest("skill") {}
};

// The ball's orange and the jersey's red.
bool Orange(const uint8_t* p) { return p[0] > 180 && p[1] > 70 && p[1] < 170 && p[2] < 90; }
bool Jersey(const uint8_t* p) { return p[0] > 180 && p[1] < 70 && p[2] < 90; }

TEST_F(SkillProgram, RunsLongWithoutFault) { ExpectLongRunsEndCleanly(testsupport::kLongRunMs); }

// The README's picture, a few seconds in: the first throw, the ball in the
// air just short of the hoop in the top-left corner, the player below.
TEST_F(SkillProgram, ShowsTheThrowIntoTheHoop) {
  pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:07\" --run-for 6900");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  EXPECT_GT(Count(img, 16, 16, 160, 200, Orange), 30);    // the ring
  EXPECT_GT(Count(img, 160, 60, 320, 200, Orange), 30);   // the ball beside it, on its way in
  EXPECT_GT(Count(img, 280, 340, 480, 480, Jersey), 40);  // her jersey
}

TEST_F(SkillProgram, PreviewDrawsInItsWindow) { ExpectPreviewOnlyIn(52, 28, 104, 92); }

TEST_F(SkillProgram, EndsOnTheFirstKeyAndAnswersHelp) { ExpectEndsOnKeyAndAnswersHelp(); }

}  // namespace
