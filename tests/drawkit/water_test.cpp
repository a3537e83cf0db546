// Water: the band under its wavy surface, ripples round a point, splashes.
#include <gtest/gtest.h>

#include <set>

#include "tools/drawkit/water.h"

namespace drawkit {
namespace {

class WaterTest : public ::testing::Test {
 protected:
  Palette palette{2, 236};
  WaveStyle style;
  void SetUp() override {
    style.water = palette.AddRamp(8, {{10, 30, 80}, {150, 210, 250}});
    style.foam = palette.AddRamp(1, {{255, 255, 255}}).first;
    style.wavelength = 16;
    style.amplitude = 3;
  }
  // The first opaque row of each column.
  static std::vector<int> Surface(const Image& img) {
    std::vector<int> top(img.width(), -1);
    for (int x = 0; x < img.width(); ++x)
      for (int y = 0; y < img.height() && top[x] < 0; ++y)
        if (img.At(x, y)) top[x] = y;
    return top;
  }
};

TEST_F(WaterTest, FillsTheBoxBelowTheWavesOnly) {
  Image img(64, 40);
  const Box box{4, 2, 56, 30};
  DrawWaterBand(img, box, 12, style);
  EXPECT_EQ(img.Bounds().x, 4);
  EXPECT_EQ(img.Bounds().Right(), 60);
  EXPECT_EQ(img.Bounds().Bottom(), 32);
  std::set<int> surface;
  for (int x = box.x; x < box.Right(); ++x) {
    int top = Surface(img)[x];
    // The surface stays within the amplitude of its line, and everything below it is water.
    EXPECT_GE(top, 12 - 3 - 1);
    EXPECT_LE(top, 12 + 3 + 1);
    surface.insert(top);
    for (int y = top; y < box.Bottom(); ++y) ASSERT_NE(img.At(x, y), 0) << x << "," << y;
  }
  EXPECT_GT(surface.size(), 3u);  // it does wave
  // Crests carry the foam; deep water is darker than the water under the surface.
  int foam = 0;
  for (uint8_t v : img.pixels()) foam += v == style.foam;
  EXPECT_GT(foam, 10);
  int level = 0;
  EXPECT_TRUE(palette.RampOf(img.At(30, 30), &level));
  int upper = 0;
  EXPECT_TRUE(palette.RampOf(img.At(30, Surface(img)[30] + 4), &upper));
  EXPECT_LT(level, upper);
}

TEST_F(WaterTest, ThePhaseMovesTheWavesAlong) {
  Image a(64, 24), b(64, 24), c(64, 24);
  DrawWaterBand(a, {0, 0, 64, 24}, 10, style);
  style.phase = 0.5;
  DrawWaterBand(b, {0, 0, 64, 24}, 10, style);
  style.phase = 1.0;
  DrawWaterBand(c, {0, 0, 64, 24}, 10, style);
  EXPECT_NE(Surface(a), Surface(b));
  EXPECT_EQ(Surface(a), Surface(c));  // a whole wavelength further is the same surface
  // Half a wavelength along: the surface of b is that of a moved by 8 columns.
  auto sa = Surface(a), sb = Surface(b);
  for (int x = 8; x < 56; ++x) EXPECT_NEAR(sb[x], sa[x + 8], 1) << x;
}

TEST_F(WaterTest, RipplesAreRingsRoundTheirCentreSquashedByPerspective) {
  Image img(80, 40);
  DrawRipples(img, {40, 20}, 30, 1, 0.3, 7, 8);
  Box b = img.Bounds();
  EXPECT_NEAR(b.width, 61, 2);
  EXPECT_NEAR(b.height, 19, 2);
  EXPECT_EQ(img.At(40, 20), 0);  // a ring, not a disc
  // The far half is light, the near half dark.
  EXPECT_EQ(img.At(40, b.y), 7);
  EXPECT_EQ(img.At(40, b.Bottom() - 1), 8);
  Image more(80, 40);
  DrawRipples(more, {40, 20}, 30, 3, 0.3, 7, 8);
  // The inner rings lie inside the outer one.
  int inner = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 30; x < 50; ++x) inner += more.At(x, y) != 0;
  EXPECT_GT(inner, 0);
  // The outer ring is broken into arcs, but it reaches no further than the single ring.
  EXPECT_GE(more.Bounds().x, b.x);
  EXPECT_LE(more.Bounds().Right(), b.Right());
  EXPECT_LE(more.Bounds().Bottom(), b.Bottom());
}

TEST_F(WaterTest, SplashDropsFlyTheWayTheyAreThrown) {
  Image img(80, 60);
  const Ramp drop = palette.AddRamp(4, {{200, 220, 255}, {255, 255, 255}});
  DrawSplash(img, {20, 50}, {40, -10}, 8, drop, 3);
  Box b = img.Bounds();
  ASSERT_FALSE(b.Empty());
  EXPECT_GT(b.x + b.width / 2, 20);  // to the right
  EXPECT_LT(b.y, 50);                // and up
  Image again(80, 60);
  DrawSplash(again, {20, 50}, {40, -10}, 8, drop, 3);
  EXPECT_EQ(img, again);
  Image other(80, 60);
  DrawSplash(other, {20, 50}, {40, -10}, 8, drop, 4);
  EXPECT_FALSE(img == other);
}

}  // namespace
}  // namespace drawkit
