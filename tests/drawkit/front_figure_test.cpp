// The figure from the front and from behind: where it stands, its face only
// from the front, and hands where its arms put them.
#include <gtest/gtest.h>

#include "tools/drawkit/front_figure.h"

namespace drawkit {
namespace {

// SetUp gives every colour of the figure its own ramp or single colour from one palette, so tests
// can pick out skin, eyes and mouth by value.
class FrontFigureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = style.colours;
    c.skin = palette.AddRamp(8, {{80, 40, 30}, {255, 230, 210}});
    c.hair = palette.AddRamp(8, {{30, 10, 10}, {200, 140, 80}});
    c.dress = palette.AddRamp(8, {{20, 30, 80}, {200, 220, 255}});
    c.trim = palette.AddRamp(6, {{90, 90, 110}, {255, 255, 255}});
    c.ribbon = palette.AddRamp(6, {{90, 10, 30}, {255, 150, 170}});
    c.shoes = palette.AddRamp(5, {{40, 10, 10}, {220, 120, 100}});
    c.iris = palette.AddRamp(4, {{20, 20, 40}, {180, 160, 240}});
    c.eyeDark = palette.AddRamp(1, {{30, 10, 20}}).first;
    c.eyeWhite = palette.AddRamp(1, {{255, 255, 255}}).first;
    c.mouth = palette.AddRamp(1, {{200, 60, 70}}).first;
    c.blush = palette.AddRamp(1, {{255, 150, 150}}).first;
    ASSERT_TRUE(palette.error().empty());
  }
  // Draw returns the image and, when asked, the hand points that DrawFrontFigure reports. It
  // stands the figure at (64, 124) unless told otherwise.
  Image Draw(const FrontPose& pose, FrontHands* hands = nullptr, Vec2 ground = {64, 124}) {
    Image img(128, 128);
    FrontHands h = DrawFrontFigure(img, palette, style, pose, ground);
    if (hands) *hands = h;
    return img;
  }
  int Count(const Image& img, uint8_t v) const {
    int n = 0;
    for (uint8_t p : img.pixels()) n += p == v;
    return n;
  }
  // A value is skin when it lies in the skin ramp, from first to first + count - 1.
  bool IsSkin(uint8_t v) const { return v >= style.colours.skin.first && v < style.colours.skin.first + style.colours.skin.count; }
  Palette palette{2, 236};
  PuppetStyle style;
};

TEST_F(FrontFigureTest, StandsOnTheGroundCentredAndAboutAHundredPixelsTall) {
  // Both views must stand on the same ground and have the same size limits.
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "back" : "front");
    FrontPose pose;
    pose.back = back;
    const Box b = Draw(pose).Bounds();
    EXPECT_NEAR(b.Bottom(), 124, 1.5);
    EXPECT_NEAR(b.x + b.width / 2.0, 64, 6);
    EXPECT_GT(b.height, 95);
    EXPECT_LT(b.height, 125);
    pose.lift = 6;
    // A lift of 6 raises the bottom from 124 to about 118.
    EXPECT_NEAR(Draw(pose).Bounds().Bottom(), 118, 1.5);
  }
}

TEST_F(FrontFigureTest, TheFaceShowsFromTheFrontOnly) {
  FrontPose pose;
  EXPECT_GT(Count(Draw(pose), style.colours.eyeWhite), 4);
  EXPECT_GT(Count(Draw(pose), style.colours.mouth), 0);
  pose.back = true;
  EXPECT_EQ(Count(Draw(pose), style.colours.eyeWhite), 0);
  EXPECT_EQ(Count(Draw(pose), style.colours.mouth), 0);
}

TEST_F(FrontFigureTest, HandsLandWhereTheArmsPutThem) {
  FrontPose down, up;
  // A left arm angle of 170 swings that arm up; the right arm keeps its default.
  up.armLeft = {170, 0};
  FrontHands hd, hu;
  const Image a = Draw(down, &hd), b = Draw(up, &hu);
  EXPECT_LT(hd.left.x, 64);
  EXPECT_GT(hd.right.x, 64);
  // The reported hand points must fall on skin pixels, so they match the drawn hands.
  EXPECT_TRUE(IsSkin(a.At(static_cast<int>(hd.left.x), static_cast<int>(hd.left.y))));
  EXPECT_TRUE(IsSkin(b.At(static_cast<int>(hu.left.x), static_cast<int>(hu.left.y))));
  EXPECT_LT(hu.left.y, hd.left.y - 40) << "a raised arm puts the hand above the head";
  // Only the left arm moved, so the right hand's height must not change.
  EXPECT_EQ(hu.right.y, hd.right.y);
  // A lifted foot: the shoe on that side rises.
  FrontPose step;
  step.stepLeft = 1;
  const Image s = Draw(step);
  // Returns the lowest drawn row in columns x0 up to x1 - 1, or 0 if those columns are empty.
  auto lowest = [&](const Image& img, int x0, int x1) {
    int y = 0;
    for (int yy = 0; yy < 128; ++yy)
      for (int x = x0; x < x1; ++x)
        if (img.At(x, yy)) y = yy;
    return y;
  };
  // Columns 50 to 62 hold the left foot, left of centre 64. Stepping must raise its lowest pixel
  // more than 3 rows above the right foot's.
  EXPECT_LT(lowest(s, 50, 63), lowest(s, 65, 78) - 3);
}

}  // namespace
}  // namespace drawkit
