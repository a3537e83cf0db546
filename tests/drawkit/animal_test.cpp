// The dog: where it stands, that it runs, sits and barks.
#include <gtest/gtest.h>

#include "tools/drawkit/animal.h"

namespace drawkit {
namespace {

// SetUp takes the dog's colours as ramps from one palette. dark and tongue are single colours
// taken with .first, so pixel counts can find them exactly.
class AnimalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    style.fur = palette.AddRamp(7, {{80, 50, 20}, {240, 200, 140}});
    style.patch = palette.AddRamp(5, {{40, 20, 10}, {160, 100, 60}});
    style.dark = palette.AddRamp(1, {{20, 10, 10}}).first;
    style.tongue = palette.AddRamp(1, {{230, 90, 110}}).first;
    ASSERT_TRUE(palette.error().empty());
  }
  Image Draw(const AnimalPose& pose) {
    Image img(128, 128);
    // The ground point is (64, 120), so the feet are expected near row 120.
    DrawAnimal(img, palette, style, pose, {64, 120});
    return img;
  }
  Palette palette{2, 236};
  AnimalStyle style;
};

TEST_F(AnimalTest, StandsOnTheGroundWithItsHeadForwards) {
  const Image img = Draw({});
  const Box b = img.Bounds();
  EXPECT_NEAR(b.Bottom(), 120, 2);
  EXPECT_GT(b.width, 40);
  EXPECT_LT(b.width, 80);
  // The nose (dark) is in the front half, facing right.
  int nose = -1;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (img.At(x, y) == style.dark) nose = std::max(nose, x);
  // The nose must lie more than 10 columns right of the centre, 64.
  EXPECT_GT(nose, 64 + 10);
  AnimalPose up;
  up.lift = 8;
  // A lift of 8 raises the bottom from 120 to about 112.
  EXPECT_NEAR(Draw(up).Bounds().Bottom(), 112, 2);
}

TEST_F(AnimalTest, RunningSittingAndBarkingChangeTheFrame) {
  AnimalPose a, b;
  a.stride = b.stride = 1;
  b.phase = 0.5;
  EXPECT_FALSE(Draw(a) == Draw(b)) << "the legs move through the run";
  AnimalPose sit;
  sit.sitting = true;
  // The + 1 lets a sitting dog be as wide as a running one, but no wider.
  EXPECT_LT(Draw(sit).Bounds().width, Draw(a).Bounds().width + 1);
  AnimalPose bark;
  bark.mouthOpen = true;
  const Image barking = Draw(bark), quiet = Draw({});
  int tongue = 0;
  for (uint8_t v : barking.pixels()) tongue += v == style.tongue;
  EXPECT_GT(tongue, 0);
  for (uint8_t v : quiet.pixels()) EXPECT_NE(v, style.tongue);
}

}  // namespace
}  // namespace drawkit
