// The rowing boat: its hull between the gunwale and the waterline, the
// inside over the near gunwale with openings, and the tilt of a rocking boat.
#include <gtest/gtest.h>

#include "tools/drawkit/boat.h"

namespace drawkit {
namespace {

class BoatTest : public ::testing::Test {
 protected:
  Palette palette{2, 236};
  BoatStyle style;
  BoatShape shape;
  void SetUp() override {
    style.hull = palette.AddRamp(6, {{60, 30, 10}, {220, 170, 110}});
    style.band = palette.AddRamp(4, {{120, 10, 10}, {250, 100, 90}});
    style.inside = palette.AddRamp(4, {{40, 20, 10}, {150, 100, 60}});
    style.rail = palette.AddRamp(4, {{30, 20, 10}, {240, 220, 180}});
  }
  bool Is(const Ramp& r, uint8_t v) const { return v >= r.first && v < r.first + r.count; }
  int TopAt(const Image& img, int x) const {
    for (int y = 0; y < img.height(); ++y)
      if (img.At(x, y)) return y;
    return -1;
  }
};

TEST_F(BoatTest, TheHullRunsFromTheGunwaleDownToTheWaterline) {
  Image img(312, 232);
  DrawRowingBoat(img, style, shape);
  const Box b = img.Bounds();
  EXPECT_NEAR(b.x, shape.bowX, 2);
  EXPECT_NEAR(b.Right(), shape.sternX, 2);
  EXPECT_EQ(b.Bottom(), static_cast<int>(shape.waterline));
  // Amidships: the inside strip, then the rail, the painted band and the planks down to the water.
  const int mid = 154;
  const int gunwale = static_cast<int>(GunwaleY(shape, mid + 0.5));
  EXPECT_NEAR(gunwale, shape.gunwaleY, 1);
  EXPECT_TRUE(Is(style.inside, img.At(mid, gunwale - 3)) || Is(style.rail, img.At(mid, gunwale - 3)));
  EXPECT_TRUE(Is(style.band, img.At(mid, gunwale + 5)));
  EXPECT_TRUE(Is(style.hull, img.At(mid, gunwale + 25)));
  for (int y = gunwale; y < static_cast<int>(shape.waterline); ++y) ASSERT_NE(img.At(mid, y), 0) << y;
  // The ends stand higher than the middle; the bow highest.
  EXPECT_LT(TopAt(img, 30), TopAt(img, mid));
  EXPECT_LT(TopAt(img, 30), TopAt(img, 282));
  EXPECT_LT(GunwaleY(shape, 10), GunwaleY(shape, 298));
}

TEST_F(BoatTest, OpeningsLeaveTheInsideOutButNotTheHull) {
  const Box open{60, 80, 40, 40};
  Image with(312, 232), without(312, 232);
  DrawRowingBoat(without, style, shape);
  DrawRowingBoat(with, style, shape, std::span(&open, 1));
  int removed = 0;
  for (int y = 0; y < 232; ++y)
    for (int x = 0; x < 312; ++x) {
      if (with.At(x, y) == without.At(x, y)) continue;
      ++removed;
      EXPECT_EQ(with.At(x, y), 0);
      EXPECT_TRUE(x >= open.x && x < open.Right() && y >= open.y && y < open.Bottom());
      EXPECT_LT(y, GunwaleY(shape, x + 0.5));  // only above the near gunwale
    }
  EXPECT_GT(removed, 100);
}

TEST_F(BoatTest, APositiveTiltLiftsTheBow) {
  Image level(312, 232), tilted(312, 232);
  DrawRowingBoat(level, style, shape);
  shape.tilt = 0.03;
  DrawRowingBoat(tilted, style, shape);
  EXPECT_LT(TopAt(tilted, 40), TopAt(level, 40));
  EXPECT_GT(TopAt(tilted, 270), TopAt(level, 270));
  EXPECT_LT(GunwaleY(shape, 40), GunwaleY(shape, 270) - 5);
  // The waterline still cuts it.
  EXPECT_LE(tilted.Bounds().Bottom(), static_cast<int>(shape.waterline));
}

}  // namespace
}  // namespace drawkit
