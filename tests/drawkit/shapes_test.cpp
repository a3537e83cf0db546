// Filled shapes, shading and outlines of the drawing kit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/drawkit/shapes.h"

namespace drawkit {
namespace {

// Number of pixels in the image holding exactly v.
int Count(const Image& img, uint8_t v) {
  int n = 0;
  for (uint8_t p : img.pixels()) n += p == v;
  return n;
}

TEST(FillPolygon, CoversThePixelsWhoseCentresLieInside) {
  Image img(10, 10);
  std::vector<Vec2> rect = {{2, 1}, {6, 1}, {6, 4}, {2, 4}};
  // A pixel is covered when its centre (x + 0.5, y + 0.5) is inside: x from 2 to 5 and y from 1 to
  // 3 give 4 by 3 pixels.
  FillPolygon(img, rect, Solid(3));
  EXPECT_EQ(img.Bounds(), (Box{2, 1, 4, 3}));
  EXPECT_EQ(Count(img, 3), 12);
}

TEST(FillPolygon, ATriangleCoversAboutItsArea) {
  Image img(64, 64);
  std::vector<Vec2> tri = {{4, 4}, {60, 10}, {20, 58}};
  FillPolygon(img, tri, Solid(1));
  // Half the cross product of two edges: (56 * 54 - 16 * 6) / 2 = 1464, so the count may be off by
  // about 44 pixels.
  double area = std::abs((60 - 4) * (58 - 4) - (20 - 4) * (10 - 4)) / 2.0;
  EXPECT_NEAR(Count(img, 1), area, area * 0.03);
}

TEST(InsidePolygon, FollowsTheEvenOddRule) {
  // A square with a square notch cut into its right side.
  const std::vector<Vec2> notched = {{0, 0}, {10, 0}, {10, 4}, {5, 4}, {5, 6}, {10, 6}, {10, 10}, {0, 10}};
  EXPECT_TRUE(InsidePolygon(notched, {2, 5}));
  // (8, 5) lies between y 4 and y 6, right of x 5, inside the cut.
  EXPECT_FALSE(InsidePolygon(notched, {8, 5}));  // in the notch
  EXPECT_TRUE(InsidePolygon(notched, {8, 2}));
  EXPECT_FALSE(InsidePolygon(notched, {12, 2}));
  EXPECT_FALSE(InsidePolygon(notched, {5, -1}));
}

TEST(FillPolygon, PartlyOutsideIsClipped) {
  Image img(8, 8);
  std::vector<Vec2> big = {{-20, -20}, {30, -20}, {30, 30}, {-20, 30}};
  FillPolygon(img, big, Solid(2));
  // The large square covers all 8 by 8 pixels; the triangle wholly off the image draws nothing.
  EXPECT_EQ(Count(img, 2), 64);
  std::vector<Vec2> away = {{100, 100}, {120, 100}, {110, 120}};
  FillPolygon(img, away, Solid(5));
  EXPECT_EQ(Count(img, 5), 0);
}

TEST(FillEllipse, IsSymmetricWithAboutItsArea) {
  Image img(40, 40);
  FillEllipse(img, {20, 20}, 12, 7, Solid(1));
  // Pi times 12 times 7 is about 264 pixels.
  EXPECT_NEAR(Count(img, 1), 3.14159 * 12 * 7, 12);
  for (int y = 0; y < 40; ++y)
    for (int d = 0; d < 20; ++d) {
      // Column 20 + d mirrors column 19 - d about x = 20, and row 20 + k mirrors row 19 - k, with
      // y % 20 keeping k below 20.
      EXPECT_EQ(img.At(20 + d, y), img.At(19 - d, y));
      EXPECT_EQ(img.At(d, 20 + (y % 20)), img.At(d, 19 - (y % 20)));
    }
  // Turned a quarter, it is as tall as it was wide.
  Image turned(40, 40);
  // The extra argument turns the ellipse by that many radians.
  FillEllipse(turned, {20, 20}, 12, 7, Solid(1), 3.14159265 / 2);
  EXPECT_EQ(turned.Bounds().height, img.Bounds().width);
}

TEST(FillCapsule, IsAThickLineWithRoundEnds) {
  Image img(20, 8);
  ThickLine(img, {3, 4}, {15, 4}, 4, Solid(1));
  // Half the width of 4 extends the line by 2 on each side: x from 1 to 17 and y from 2 to 6.
  EXPECT_EQ(img.Bounds(), (Box{1, 2, 16, 4}));
  EXPECT_EQ(img.At(9, 2), 1);
  EXPECT_EQ(img.At(9, 1), 0);
  // The centre of pixel (1, 2) lies about 2.12 from the end point (3, 4), beyond the radius of 2.
  EXPECT_EQ(img.At(1, 2), 0);  // the round end leaves the corner
  // Tapered: wide at one end, a point at the other.
  Image taper(20, 12);
  FillCapsule(taper, {3, 6}, {17, 6}, 4, 0.5, Solid(1));
  // (4, 3) is 2.5 above the axis near the wide end and is filled; (16, 4) is only 1.5 above it
  // near the pointed end and is not.
  EXPECT_EQ(taper.At(4, 3), 1);
  EXPECT_EQ(taper.At(16, 4), 0);
}

TEST(Shading, TheLitSideIsBrighter) {
  // Indices 10 to 17; higher levels are lighter.
  Ramp ramp{10, 8};
  Image img(40, 40);
  FillEllipse(img, {20, 20}, 15, 15, SphereShade(ramp, {20, 20}, 15, 15));
  EXPECT_GT(img.At(14, 14), img.At(27, 27));  // light from the upper left
  for (uint8_t v : img.pixels()) EXPECT_TRUE(v == 0 || (v >= 10 && v < 18));
  Image g(10, 1);
  FillPolygon(g, std::vector<Vec2>{{0, 0}, {10, 0}, {10, 1}, {0, 1}}, GradientShade(ramp, {0, 0}, {10, 0}));
  EXPECT_LE(g.At(0, 0), 11);
  EXPECT_LT(g.At(0, 0), g.At(5, 0));
  // The last pixel of the gradient reaches the top level of the ramp, 17.
  EXPECT_EQ(g.At(9, 0), 17);
}

TEST(Outlines, OutsideRingAndDarkenedEdges) {
  Image dot(5, 5);
  dot.Set(2, 2, 9);
  OutlineOutside(dot, 4);
  // Only the four edge neighbours of the dot get the ring colour; the diagonals stay empty.
  EXPECT_EQ(Count(dot, 4), 4);
  EXPECT_EQ(dot.At(1, 1), 0);

  Palette p(10, 30);
  Ramp r = p.AddRamp(6, {{0, 0, 0}, {250, 250, 250}});
  Image block(5, 5);
  block.FillRect({1, 1, 3, 3}, r.At(4));
  // Pixels on the border of the filled block drop two ramp levels, from 4 to 2; the inner pixel
  // keeps its level.
  DarkenEdges(block, p, 2);
  EXPECT_EQ(block.At(2, 2), r.At(4));
  EXPECT_EQ(block.At(1, 1), r.At(2));
  EXPECT_EQ(block.At(3, 2), r.At(2));
}

TEST(Outlines, ALaterPartOutlinesItselfOverEarlierOnes) {
  Palette p(10, 40);
  Ramp back = p.AddRamp(6, {{0, 0, 0}, {200, 0, 0}});
  Ramp front = p.AddRamp(6, {{0, 0, 0}, {0, 200, 0}});
  Image img(10, 6);
  img.EnableTags();
  img.SetTag(1);
  img.FillRect({0, 0, 10, 6}, back.At(5));
  img.SetTag(2);
  img.FillRect({4, 0, 3, 6}, front.At(5));
  // Back pixels beside the front part, in columns 3 and 7, drop three levels from 5 to 2; the
  // front part and back pixels further away keep their colour.
  OutlineTags(img, p, 3);
  EXPECT_EQ(img.At(3, 2), back.At(2));   // next to the front part
  EXPECT_EQ(img.At(7, 2), back.At(2));
  EXPECT_EQ(img.At(2, 2), back.At(5));
  EXPECT_EQ(img.At(4, 2), front.At(5));  // the front part keeps its colour
  // Darkening changes the colour but not the tag.
  EXPECT_EQ(img.TagAt(3, 2), 1);
}

}  // namespace
}  // namespace drawkit
