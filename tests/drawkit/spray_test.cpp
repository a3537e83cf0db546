// Spray paint: the line keeps to its width, covers its core, is the same on
// every call, and the mist keeps to its cone.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/drawkit/spray.h"

namespace drawkit {
namespace {

// Fixture with a six-level paint ramp on a palette shared by both tests.
class SprayTest : public ::testing::Test {
 protected:
  void SetUp() override { paint = palette.AddRamp(6, {{40, 0, 0}, {255, 200, 200}}); }
  // True for any index of the paint ramp.
  bool InPaint(uint8_t v) const { return v >= paint.first && v < paint.first + paint.count; }
  Palette palette{2, 236};
  Ramp paint;
};

TEST_F(SprayTest, ALineKeepsToItsWidthAndCoversItsCore) {
  const std::vector<Vec2> pts = {{20, 30}, {100, 30}, {100, 90}};
  // The third argument fills the image with 1, so untouched pixels read 1 rather than 0.
  Image img(140, 120, 1);
  SprayLine(img, pts, 16, paint, 7);
  int core = 0, edge = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const Vec2 p{x + 0.5, y + 0.5};
      // Distance from the pixel centre to the nearer of the two segments, using the clamped foot
      // of the perpendicular on each.
      const double d = std::min({(p - Vec2{std::clamp(p.x, 20.0, 100.0), 30}).Length(),
                                 (p - Vec2{100, std::clamp(p.y, 30.0, 90.0)}).Length()});
      const uint8_t v = img.At(x, y);
      // Beyond half the width of 16 nothing is painted; within 4.5 every pixel is paint; between
      // the two, only some pixels are.
      if (d > 8) {
        ASSERT_EQ(v, 1) << "painted at " << x << "," << y << ", " << d << " from the line";
      } else if (d < 4.5) {
        ASSERT_TRUE(InPaint(v)) << "bare in the core at " << x << "," << y;
        ++core;
      } else {
        edge += InPaint(v);
      }
    }
  EXPECT_GT(core, 1000);
  EXPECT_GT(edge, 200);  // the soft edge is partly painted
  Image again(140, 120, 1);
  SprayLine(again, pts, 16, paint, 7);
  EXPECT_TRUE(again == img);
  Image other(140, 120, 1);
  // Only the seed differs from the first call.
  SprayLine(other, pts, 16, paint, 8);
  EXPECT_FALSE(other == img) << "the seed changes the speckle";
}

TEST_F(SprayTest, MistStaysInItsConeFromTheCanToTheWall) {
  Image img(100, 100);
  SprayMist(img, {50, 10}, {50, 80}, 20, paint, 3);
  int painted = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if (img.At(x, y)) {
        ++painted;
        EXPECT_TRUE(InPaint(img.At(x, y)));
        EXPECT_GE(y, 10);
        EXPECT_LE(y, 84);
        // The cone widens from half a pixel at the can to 10 at the wall, 70 rows down, with a
        // pixel to spare; rows down to 84 are allowed past the wall.
        EXPECT_LE(std::abs(x + 0.5 - 50), 0.5 + 10.0 * (y + 0.5 - 10) / 70 + 1);
      }
  EXPECT_GT(painted, 100);
  // Speckle gives the same value for the same arguments on every call.
  for (int y = 0; y < 100; ++y) EXPECT_EQ(Speckle(3, y, 9), Speckle(3, y, 9));
}

}  // namespace
}  // namespace drawkit
