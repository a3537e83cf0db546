// The running scene tick by tick: where the house, the friend, the heroine
// and the pieces of the course stand, when the features stop the course, the
// whole loop on several screen sizes with the layers checked against a fresh
// composition, and the preview.
#include <algorithm>
#include <map>
#include <string>

#include "tests/running/running_fixture.h"
#include "tests/support/layers.h"

namespace running::testing {
namespace {

using saverhost::kSlotFree;

// How often the whole loops compare the layers with a fresh composition (in
// ticks; always when the state changes): less often under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCheckScale = 16;
#else
constexpr int kCheckScale = 1;
#endif

TEST_F(RunningTest, PrologueStandsWhereTheScreenSays) {
  const struct {
    int w, h, houseX, houseY, ground;
  } sizes[] = {{640, 480, 192, 88, 392}, {1280, 1024, 512, 360, 664}, {1366, 768, 556, 232, 536}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Start(size.w, size.h);
    EXPECT_EQ(scene->ground(), size.ground);
    EXPECT_EQ(Slot(kHouseSlot).x, size.houseX);
    EXPECT_EQ(Slot(kHouseSlot).y, size.houseY);
    EXPECT_TRUE(scene->display().IsPaletteFading());
    // The friend comes out at the house's centre, goes 29 pixels left, pauses, then 36 right.
    ASSERT_TRUE(TickToState(20, 200));
    EXPECT_EQ(Slot(kCompanionSlot).x, scene->centreX() - 64);
    EXPECT_EQ(Slot(kCompanionSlot).y, size.ground - 128);
    ASSERT_TRUE(TickToState(30));
    EXPECT_EQ(Slot(kCompanionSlot).x, scene->centreX() - 64 - 29);
    ASSERT_TRUE(TickToState(60));
    EXPECT_EQ(Slot(kCompanionSlot).x, scene->centreX() - 64 - 29 + 36);
    // The heroine jogs in from the left edge, 60 pixels below the ground
    // line, and stops exactly at the house's x.
    EXPECT_EQ(Slot(kHeroineSlot).prevX, -128);  // where she was first drawn
    EXPECT_EQ(Slot(kHeroineSlot).y, size.ground - 128 + 60);
    ASSERT_TRUE(TickToState(70));
    EXPECT_EQ(Slot(kHeroineSlot).x, size.houseX);
  }
}

TEST_F(RunningTest, CourseStartsCentredAndEachPieceAScreenFurther) {
  const struct {
    int w, h, firstX, firstY;
  } sizes[] = {{640, 480, 80, 224}, {1280, 1024, 400, 496}, {1366, 768, 444, 368}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Start(size.w, size.h);
    ASSERT_TRUE(TickToState(130));
    for (int k = 1; k <= kCourseSlots; ++k) {
      const int pattern = kCourse[k - 1];
      EXPECT_EQ(Slot(k).x, size.firstX + (k - 1) * W()) << "slot " << k;
      EXPECT_EQ(Slot(k).y, scene->ground() - PieceSizeOf(pattern).height) << "slot " << k;
      EXPECT_EQ(Slot(k).pattern, pattern) << "slot " << k;
    }
    EXPECT_EQ(Slot(1).y, size.firstY);
    EXPECT_EQ(Slot(kHeroineSlot).x, scene->centreX() - 64);
    EXPECT_EQ(Slot(kHeroineSlot).y, scene->ground() - 118);
  }
}

// At 640 x 480 the features stop the course after the steps their places
// give: piece 7 at x <= 440, the centres of pieces 11 and 15 at or past 320.
TEST_F(RunningTest, FeaturesStopTheCourseAfterTheirSteps) {
  Start(640, 480);
  ASSERT_TRUE(TickToState(140));
  // A piece crosses the screen in 80 of its steps.
  ASSERT_TRUE(TickUntil([&] { return Slot(2).x < 640; }, 2000));
  const int entered = scene->moves(2);
  ASSERT_TRUE(TickUntil([&] { return Slot(2).x < 0; }, 2000));
  EXPECT_EQ(scene->moves(2) - entered, 80);
  ASSERT_TRUE(TickToState(260));
  EXPECT_EQ(Slot(7).x, 440);
  EXPECT_EQ(scene->moves(7), 435);
  ASSERT_TRUE(TickToState(320));
  EXPECT_EQ(Slot(11).x + 224, 320);
  EXPECT_EQ(scene->moves(11), 798);
  ASSERT_TRUE(TickToState(400));
  EXPECT_EQ(Slot(15).x + 204, 316);
  EXPECT_EQ(scene->moves(15), 1116);
  // The pieces still on the course have made the same steps.
  EXPECT_EQ(scene->moves(14), 1116);
}

// The whole loop: prologue, course, closing and the prologue again, with
// the layers compared to a fresh composition of the slots' frames and no
// state lasting longer than it should (the stall check).
void RunLoop(RunningTest& t, int width, int height, int every) {
  t.Start(width, height);
  std::map<int, long> entered;
  int state = t.scene->state();
  long since = 0, longest = 0;
  int longestState = 0;
  bool closed = false;
  for (long tick = 0; tick < 200000; ++tick) {
    t.scene->Tick();
    ++since;
    if (t.scene->state() != state) {
      if (since > longest) {
        longest = since;
        longestState = state;
      }
      state = t.scene->state();
      since = 0;
      entered.emplace(state, tick);
      if (state == 450) closed = true;
      if (closed && state == 10) break;
    }
    if (tick % (every * kCheckScale) == 0 || since == 0) {
      std::string d = testsupport::LayersDiffer(*t.scene);
      ASSERT_EQ(d, "") << "tick " << tick << " state " << state;
    }
  }
  ASSERT_TRUE(closed && state == 10) << "stuck in state " << state;
  for (int s : {20, 60, 120, 150, 170, 200, 220, 260, 280, 290, 320, 350, 370, 400, 420, 450, 470, 490, 510})
    EXPECT_TRUE(entered.count(s)) << "state " << s << " never reached";
  // The longest stretch is the course between two features on a wide screen.
  const long limit = 200 + 2L * width;
  EXPECT_LT(longest, limit) << "state " << longestState << " lasted " << longest << " ticks";
}

TEST_F(RunningTest, WholeLoopAt640x480) { RunLoop(*this, 640, 480, 3); }
TEST_F(RunningTest, WholeLoopAt1366x768) { RunLoop(*this, 1366, 768, 9); }

// Course positions reach 74,000 here; as 16-bit values they would wrap onto
// the screen.
TEST_F(RunningTest, WholeLoopAt5120x1440) {
  Start(5120, 1440);
  ASSERT_TRUE(TickToState(130));
  EXPECT_EQ(Slot(15).x, 74000);
  // Slot 14 lies at 68,880: 3,344 as a 16-bit value. Nothing of it there.
  const int wrapped = Slot(14).x & 0xFFFF, top = scene->ground() - PieceSizeOf(kFiller).height;
  ASSERT_LT(wrapped + 136, W());
  for (int y = top; y < scene->ground(); ++y)
    for (int x = wrapped; x < wrapped + 136; ++x) {
      ASSERT_EQ(*formats::PixelAddress(scene->backBuffer(), x, y), *formats::PixelAddress(scene->cleanLayer(), x, y)) << x << "," << y;
      ASSERT_EQ(*formats::PixelAddress(scene->middleLayer(), x, y), *formats::PixelAddress(scene->cleanLayer(), x, y)) << x << "," << y;
    }
#if !defined(__SANITIZE_ADDRESS__)  // the whole loop at this size takes a minute under the sanitizers
  RunLoop(*this, 5120, 1440, 997);
#endif
}

TEST_F(RunningTest, PreviewPlaysInTheCornerWithItsColoursAtOnce) {
  Start(640, 480, true);
  EXPECT_FALSE(scene->display().IsPaletteFading());
  EXPECT_EQ(Slot(0).script.data(), Script(ScriptId::Preview).data());
  std::map<int, int> shown;  // preview pattern, ticks
  for (int t = 0; t < 600; ++t) {
    scene->Tick();
    ++shown[Slot(0).pattern];
  }
  EXPECT_GE(shown.size(), static_cast<size_t>(kPreviewPatternCount));
  bool lit = false;
  for (int y = 0; y < scene->backBuffer().height; ++y)
    for (int x = 0; x < scene->backBuffer().stride; ++x) {
      const uint8_t v = *formats::PixelAddress(scene->backBuffer(), x, y);
      if (x >= 152 || y >= 112) {
        ASSERT_EQ(v, 1) << "drawn outside the preview at " << x << "," << y;
      } else {
        lit = lit || v > 1;
      }
    }
  EXPECT_TRUE(lit);
  const auto& current = scene->display().palette().current;
  EXPECT_NE(current[2].red + current[2].green + current[2].blue, 0);
}

}  // namespace
}  // namespace running::testing
