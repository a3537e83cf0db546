// The presentation's random numbers and its petals.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "opening/petals.h"

namespace opening {
namespace {

// The default seed and five Next(50) draws pin the generator's exact sequence: each call returns a
// value below its bound and leaves the new state in seed, so any change to the step, or to how a
// draw is brought under the bound, breaks this.
TEST(OvtRandom, StartsAtItsSeedAndStepsAsTheGeneratorDoes) {
  OvtRandom r;
  EXPECT_EQ(r.seed, 348679u);
  const uint32_t seeds[] = {1995587208u, 427648611u, 3596706620u, 2468801119u, 2801464784u};
  const uint32_t draws[] = {8, 11, 20, 19, 34};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.Next(50), draws[i]) << i;
    EXPECT_EQ(r.seed, seeds[i]) << i;
  }
}

// One petal in the rear layer, everything else inactive.
struct OnePetal {
  OvtRandom random;
  // Declared after random because members are built in declaration order and the field is
  // constructed from random.
  PetalField field{random};
  std::vector<std::pair<int, int>> drawn;

  // Slot 0 of layer 0, the only petal these cases set; Step moves layer 0 alone.
  Petal& petal() { return field.layers[0][0]; }
  void Step() {
    // Cleared on each step so drawn holds only this step's positions; the animation argument is
    // ignored.
    drawn.clear();
    field.StepPetals(0, [&](int, int x, int y) { drawn.emplace_back(x, y); });
  }
};

TEST(Petals, TheyLeaveTheScreenAtItsEdgesAndItsBottom) {
  // Each case is a start petal and its state after one step. X moves before y, and a petal that
  // leaves at a side keeps its old y and has flags 0: at speed 3, x -13 becomes -16 and is gone at
  // y 100, while -12 becomes -15 and falls to 101. The sway's ends are the fifth field plus or
  // minus width: 58 + 3 = 61 passes 50 + 10, so with its turn flag the petal stops at 60 and heads
  // left; without it, it goes on to 61.
  const struct {
    const char* what;
    Petal start;
    bool activeAfter;
    int16_t x, y;
    uint16_t flags;
  } cases[] = {
      {"left, x -13 at speed 3: gone", {-13, 100, 3, 1, 50, 60, 0, kPetalLeft}, false, -16, 100, 0},
      {"left, x -12 at speed 3: still there", {-12, 100, 3, 1, 50, 80, 0, kPetalLeft}, true, -15, 101, kPetalLeft},
      {"right, x 639: gone after moving", {639, 100, 1, 1, 600, 60, 0, kPetalRight}, false, 640, 100, 0},
      {"down to 464: gone", {300, 462, 1, 2, 300, 60, 0, kPetalRight}, false, 301, 464, 0},
      {"down to 463: still there", {300, 461, 1, 2, 300, 60, 0, kPetalRight}, true, 301, 463, kPetalRight},
      // At the end of its sway a petal turns when its flags allow it, keeping them.
      {"right end of the sway, turning allowed", {58, 10, 3, 1, 50, 10, 0, kPetalRight | kPetalTurnLeft | kPetalTurnRight},
       true, 60, 11, kPetalLeft | kPetalTurnLeft | kPetalTurnRight},
      {"right end of the sway, no turning", {58, 10, 3, 1, 50, 10, 0, kPetalRight | kPetalTurnRight}, true, 61, 11,
       kPetalRight | kPetalTurnRight},
      {"left end of the sway, turning allowed", {42, 10, 3, 1, 50, 10, 0, kPetalLeft | kPetalTurnRight}, true, 40, 11,
       kPetalRight | kPetalTurnRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OnePetal t;
    // Ending mode keeps the empty slots empty, so only the one set petal can be drawn.
    t.field.mode = PetalMode::Ending;  // no new petals
    t.petal() = c.start;
    t.Step();
    ASSERT_EQ(t.drawn.size(), 1u);  // drawn where it was before it moved
    EXPECT_EQ(t.drawn[0], (std::pair<int, int>{c.start.x, c.start.y}));
    EXPECT_EQ(t.petal().active(), c.activeAfter);
    EXPECT_EQ(t.petal().x, c.x);
    EXPECT_EQ(t.petal().y, c.y);
    EXPECT_EQ(t.petal().flags, c.flags);
  }
}

TEST(Petals, InEndingModeNoneStartAndTheyAreGoneOnceTheLastFell) {
  OnePetal t;
  t.field.PetalEnding();
  EXPECT_TRUE(t.field.PetalsGone());
  t.petal() = {100, 400, 1, 20, 100, 30, 3, kPetalRight};
  t.field.layers[1][4] = {200, 420, 1, 2, 200, 30, 4, kPetalLeft};
  EXPECT_FALSE(t.field.PetalsGone());
  const uint32_t seed = t.random.seed;
  // Forty steps of both layers are ample. PetalEnding ran before these petals were placed, so
  // their speeds stand as given. Layer 0's falls 20 a frame from 400, and layer 1's, at 2 a frame
  // from 420, reaches 464 on its 22nd step.
  for (int i = 0; i < 40; ++i) {
    t.field.StepPetals(0, nullptr);
    t.field.StepPetals(1, nullptr);
  }
  EXPECT_TRUE(t.field.PetalsGone());
  EXPECT_EQ(t.random.seed, seed);  // not one random draw: nothing was started
}

TEST(Petals, NormalModeStartsAPetalWhenTheDrawSaysOneAndMovesItAtOnce) {
  OvtRandom random;
  PetalField field(random);
  std::vector<int> drawnAt;  // the frames in which a petal showed
  // Stops after the first frame that draws anything, so a size of one below means exactly one
  // petal started in that frame.
  for (int frame = 0; frame < 400 && drawnAt.empty(); ++frame) {
    field.StepPetals(0, [&](int animation, int, int y) {
      EXPECT_EQ(y, 0);  // it starts at the top
      EXPECT_GE(animation, 0);
      EXPECT_LT(animation, kPetalAnimations);
      drawnAt.push_back(frame);
    });
  }
  ASSERT_EQ(drawnAt.size(), 1u);
  const Petal* started = nullptr;
  for (const Petal& p : field.layers[0])
    if (p.active()) started = &p;
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->y, started->ySpeed);  // moved in the frame it started
  EXPECT_GE(started->ySpeed, 1);
  EXPECT_LE(started->ySpeed, 3);
  EXPECT_GE(started->xSpeed, 1);
  EXPECT_LE(started->xSpeed, 2);
  EXPECT_GE(started->width, 4);
  EXPECT_LE(started->width, 62);
  // A newly started petal must carry one of these three flag sets.
  const std::set<uint16_t> kinds = {kPetalRight | kPetalTurnRight | kPetalTurnLeft, kPetalRight | kPetalTurnRight,
                                    kPetalLeft | kPetalTurnLeft};
  EXPECT_EQ(kinds.count(started->flags), 1u) << std::hex << started->flags;
}

TEST(Petals, AGustBlowsEveryPetalLeftAndStartsNewOnesAtOnce) {
  OvtRandom random;
  PetalField field(random);
  field.layers[0][0] = {100, 50, 2, 1, 100, 30, 0, kPetalRight | kPetalTurnRight};
  field.layers[1][3] = {300, 60, 1, 2, 300, 30, 0, kPetalLeft | kPetalTurnLeft};
  // The gust turns both set petals left with only the turn-left flag and speeds them up sideways:
  // xSpeed 2 becomes 10 and 1 becomes 5.
  field.PetalGust();
  EXPECT_EQ(field.mode, PetalMode::Gust);
  EXPECT_EQ(field.layers[0][0].flags, kPetalLeft | kPetalTurnLeft);
  EXPECT_EQ(field.layers[0][0].xSpeed, 10);
  EXPECT_EQ(field.layers[1][3].xSpeed, 5);
  int drawn = 0;
  field.StepPetals(0, [&](int, int, int) { ++drawn; });
  EXPECT_EQ(drawn, kPetalsPerLayer);  // every inactive one starts
  for (const Petal& p : field.layers[0]) {
    if (!p.active()) continue;  // it may have blown away at once
    EXPECT_EQ(p.flags, kPetalLeft | kPetalTurnLeft);
    // Petals started during the gust have width 0; the one set before it keeps its 30.
    EXPECT_EQ(p.width, &p == &field.layers[0][0] ? 30 : 0);
  }
  field.PetalCalm();
  EXPECT_EQ(field.mode, PetalMode::Normal);
  // The ending makes them fall half as fast again.
  field.layers[1][3].ySpeed = 3;
  field.PetalEnding();
  EXPECT_EQ(field.layers[1][3].ySpeed, 4);
}

TEST(Petals, PrefillFillsBothLayersWithPetalsOnTheScreen) {
  OvtRandom random;
  PetalField field(random);
  field.PrefillPetals();
  int active = 0;
  for (const auto& layer : field.layers)
    for (const Petal& p : layer) {
      if (!p.active()) continue;
      ++active;
      EXPECT_TRUE(p.flags == kPetalRight || p.flags == kPetalLeft) << std::hex << p.flags;
      EXPECT_GE(p.x, 0);
      EXPECT_LT(p.x, 640);
      EXPECT_LT(p.y, 464);
      EXPECT_GE(p.xSpeed, 1);
      EXPECT_LE(p.xSpeed, 4);
      EXPECT_GE(p.ySpeed, 1);
      EXPECT_LE(p.ySpeed, 4);
    }
  // With the first seed all thirty stand on the screen before the first frame.
  EXPECT_EQ(active, 2 * kPetalsPerLayer);
  // The same seed gives the same screen.
  OvtRandom again;
  PetalField second(again);
  second.PrefillPetals();
  // A second field on a fresh generator starts from the same default seed, so its prefill must
  // match slot for slot.
  EXPECT_EQ(second.layers, field.layers);
}

}  // namespace
}  // namespace opening
