// Scenery materials: foliage, clipped hedges, brick courses and tiled roofs.
#include <gtest/gtest.h>

#include <set>

#include "tools/drawkit/scenery.h"

namespace drawkit {
namespace {

class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    leaf = palette.AddRamp(8, {{10, 40, 10}, {200, 240, 140}});
    brick = palette.AddRamp(6, {{90, 30, 20}, {240, 170, 140}});
    tiles = palette.AddRamp(6, {{40, 40, 70}, {170, 190, 230}});
    mortar = palette.AddRamp(1, {{200, 190, 180}}).first;
    ASSERT_TRUE(palette.error().empty());
  }
  static bool In(const Ramp& r, uint8_t v) { return v >= r.first && v < r.first + r.count; }
  // Mean ramp level over a box's drawn pixels.
  double MeanLevel(const Image& img, const Ramp& r, Box b) const {
    double sum = 0;
    int n = 0;
    for (int y = b.y; y < b.Bottom(); ++y)
      for (int x = b.x; x < b.Right(); ++x)
        if (In(r, img.At(x, y))) {
          sum += img.At(x, y) - r.first;
          ++n;
        }
    return n ? sum / n : -1;
  }
  Palette palette{2, 236};
  Ramp leaf, brick, tiles;
  uint8_t mortar = 0;
};

TEST_F(SceneryTest, FoliageFillsItsCrownLitFromTheUpperLeft) {
  Image img(200, 160);
  Foliage(img, {100, 80}, 70, 50, leaf, 7, 5);
  int inside = 0, covered = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 200; ++x) {
      const double u = (x + 0.5 - 100) / 70, v = (y + 0.5 - 80) / 50;
      const uint8_t p = img.At(x, y);
      if (p) {
        EXPECT_TRUE(In(leaf, p)) << x << "," << y;
      }
      // Nothing beyond the crown grown by a clump.
      const double gu = (x + 0.5 - 100) / 75, gv = (y + 0.5 - 80) / 55;
      if (gu * gu + gv * gv > 1) {
        EXPECT_EQ(p, 0) << x << "," << y;
      }
      if (u * u + v * v < 0.8) {
        ++inside;
        covered += p != 0;
      }
    }
  EXPECT_EQ(covered, inside);  // no sky shows through
  EXPECT_GT(MeanLevel(img, leaf, {40, 30, 50, 40}), MeanLevel(img, leaf, {110, 90, 50, 40}) + 0.5);
  // The same seed gives the same crown; another seed another one.
  Image again(200, 160), other(200, 160);
  Foliage(again, {100, 80}, 70, 50, leaf, 7, 5);
  Foliage(other, {100, 80}, 70, 50, leaf, 8, 5);
  EXPECT_EQ(again, img);
  EXPECT_FALSE(other == img);
}

TEST_F(SceneryTest, HedgeBlockFillsItsBoxWithRoundedTopCorners) {
  Image img(120, 100);
  const Box box{10, 20, 100, 70};
  HedgeBlock(img, box, leaf, 3, 12, 5);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inBox = x >= box.x && x < box.Right() && y >= box.y && y < box.Bottom();
      if (!inBox) {
        ASSERT_EQ(img.At(x, y), 0) << x << "," << y;
      }
    }
  EXPECT_EQ(img.At(10, 20), 0);      // the corner is rounded off
  EXPECT_EQ(img.At(109, 20), 0);
  EXPECT_NE(img.At(60, 20), 0);      // the top edge between the corners
  EXPECT_NE(img.At(10, 40), 0);      // the sides below the rounding, straight
  EXPECT_NE(img.At(109, 89), 0);
  for (int y = 35; y < 90; ++y)
    for (int x = 10; x < 110; ++x) ASSERT_TRUE(In(leaf, img.At(x, y))) << x << "," << y;
  EXPECT_GT(MeanLevel(img, leaf, {20, 20, 80, 10}), MeanLevel(img, leaf, {20, 70, 80, 20}) + 0.5);
}

TEST_F(SceneryTest, BricksLieInStaggeredCoursesWithMortar) {
  Image img(64, 32);
  FillPolygon(img, std::vector<Vec2>{{0, 0}, {64, 0}, {64, 32}, {0, 32}}, BrickPaint(brick, mortar, 16, 8, {0, 0}));
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(img.At(x, 7), mortar) << x;   // the bed joint under each course
    EXPECT_EQ(img.At(x, 15), mortar) << x;
  }
  // Head joints every 16 pixels, shifted by half a brick in every other course.
  for (int y = 0; y < 7; ++y) {
    EXPECT_EQ(img.At(15, y), mortar);
    EXPECT_EQ(img.At(31, y), mortar);
    EXPECT_TRUE(In(brick, img.At(7, y)));
    EXPECT_EQ(img.At(7, y + 8), mortar);
    EXPECT_TRUE(In(brick, img.At(15, y + 8)));
  }
  // Every brick inside the ramp, lighter along its top edge.
  for (uint8_t v : img.pixels()) EXPECT_TRUE(v == mortar || In(brick, v));
  EXPECT_GT(MeanLevel(img, brick, {0, 0, 64, 1}), MeanLevel(img, brick, {0, 3, 64, 2}));
}

TEST_F(SceneryTest, TiledRoofShadesRowsUpFromTheEaves) {
  Image img(60, 50);
  const std::vector<Vec2> gable = {{0, 48}, {30, 0}, {60, 48}};
  TiledRoof(img, gable, tiles, 48, 6, 9);
  // A dark line under each row of tiles, counted from the eaves.
  for (int r = 0; r < 6; ++r) EXPECT_EQ(img.At(30, 47 - 6 * r), tiles.At(0)) << "row " << r;
  EXPECT_NE(img.At(30, 44), tiles.At(0));
  // Outside the gable nothing is drawn.
  EXPECT_EQ(img.At(2, 5), 0);
  EXPECT_EQ(img.At(58, 5), 0);
  std::set<uint8_t> used(img.pixels().begin(), img.pixels().end());
  for (uint8_t v : used) EXPECT_TRUE(v == 0 || In(tiles, v)) << int(v);
  // The joints between tiles lie half a tile apart from one row to the next.
  auto joints = [&](int y) {
    std::set<int> xs;
    for (int x = 20; x < 40; ++x)
      if (img.At(x, y) == tiles.At(1)) xs.insert(x % 9);
    return xs;
  };
  EXPECT_FALSE(joints(44).empty());
  EXPECT_NE(joints(44), joints(38));
}

}  // namespace
}  // namespace drawkit
