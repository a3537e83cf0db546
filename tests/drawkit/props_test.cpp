// The sports props: balls, the hoop on its bracket, the bat.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tools/drawkit/props.h"

namespace drawkit {
namespace {

struct Colours {
  // One palette over indices 2..235 holds every prop's ramps. The one-entry ramps are used only
  // through their single index, .first.
  Palette palette{2, 236};
  BallColours ball;
  HoopColours hoop;
  Ramp wood, tape;
  Colours() {
    ball.body = palette.AddRamp(6, {{80, 20, 0}, {255, 190, 120}});
    ball.seam = palette.AddRamp(1, {{20, 10, 10}}).first;
    hoop.board = palette.AddRamp(4, {{120, 130, 150}, {250, 250, 255}});
    hoop.edge = palette.AddRamp(4, {{80, 10, 10}, {250, 120, 100}});
    hoop.ring = palette.AddRamp(4, {{110, 30, 0}, {255, 200, 120}});
    hoop.steel = palette.AddRamp(5, {{30, 30, 40}, {200, 200, 210}});
    hoop.net = palette.AddRamp(1, {{240, 240, 240}}).first;
    hoop.netShade = palette.AddRamp(1, {{150, 150, 160}}).first;
    wood = palette.AddRamp(5, {{90, 60, 20}, {240, 210, 150}});
    tape = palette.AddRamp(3, {{20, 20, 30}, {90, 90, 110}});
  }
  // A value belongs to a ramp when it lies in [first, first + count).
  static bool In(const Ramp& r, uint8_t v) { return v >= r.first && v < r.first + r.count; }
};

TEST(DrawBall, ADiscOfItsRadiusWhoseSeamsTurnWithTheSpin) {
  Colours c;
  for (BallKind kind : {BallKind::Basket, BallKind::Base}) {
    Image a(40, 40), b(40, 40);
    DrawBall(a, kind, c.ball, {20, 20}, 9, 0);
    // The same ball is drawn with spin 0 and spin 1.0 so the two can be compared pixel by pixel.
    DrawBall(b, kind, c.ball, {20, 20}, 9, 1.0);
    int pixels = 0, seams = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const uint8_t v = a.At(x, y);
        EXPECT_EQ(v != 0, b.At(x, y) != 0) << "the outline does not turn";
        if (!v) continue;
        ++pixels;
        seams += v == c.ball.seam;
        // Pixel centres must lie within the radius 9 plus 0.6 of slack.
        EXPECT_LE(std::hypot(x + 0.5 - 20, y + 0.5 - 20), 9.6) << x << "," << y;
        EXPECT_TRUE(Colours::In(c.ball.body, v) || v == c.ball.seam) << int(v);
      }
    // A disc of radius 9 covers π · 81, about 254 pixels, and the count may be off by 16.
    EXPECT_NEAR(pixels, 3.14159 * 81, 16);
    EXPECT_GT(seams, 6) << static_cast<int>(kind);
    EXPECT_FALSE(a == b) << "the seams move with the spin";
  }
}

TEST(DrawHoop, RingWhereTheLayoutSaysAndTurningAboutThePivot) {
  Colours c;
  const HoopLayout layout;
  // Samples five rows at both ends of the ring's horizontal diameter, ten points in all, and
  // counts those in the ring's colours.
  auto ringAt = [&](const Image& img, Vec2 centre) {
    int n = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (double dx : {-layout.ringRadius, layout.ringRadius})
        n += Colours::In(c.hoop.ring, img.At(static_cast<int>(centre.x + dx), static_cast<int>(centre.y + dy)));
    return n;
  };
  Image rest(144, 184);
  DrawHoop(rest, c.hoop, layout, {}, {0, 0});
  EXPECT_GT(ringAt(rest, layout.ring), 1);
  // With the default pose the wall plate is drawn in steel at (3, 60).
  EXPECT_TRUE(Colours::In(c.hoop.steel, rest.At(3, 60))) << "the wall plate";
  // Net cords hang below the ring.
  int net = 0;
  // Rows from 6 below the ring's centre down to the net's depth, over columns 60..99.
  for (int y = static_cast<int>(layout.ring.y) + 6; y < layout.ring.y + layout.netDepth; ++y)
    for (int x = 60; x < 100; ++x) net += rest.At(x, y) == c.hoop.net || rest.At(x, y) == c.hoop.netShade;
  EXPECT_GT(net, 60);

  HoopPose tilted;
  tilted.tilt = 0.3;
  const Vec2 moved = HoopPoint(layout, tilted, layout.ring);
  // HoopPoint turns a layout point about the pivot, so its distance to the pivot is unchanged.
  EXPECT_NEAR((moved - layout.pivot).Length(), (layout.ring - layout.pivot).Length(), 1e-9);
  EXPECT_GT(moved.y, layout.ring.y + 15);  // turned down
  Image turned(200, 200);
  DrawHoop(turned, c.hoop, layout, tilted, {0, 0});
  EXPECT_GT(ringAt(turned, moved), 0);
  EXPECT_EQ(ringAt(turned, layout.ring), 0);

  // Torn off: no plate; what is inside the net lies behind the net and the ring's front.
  HoopPose torn;
  torn.plate = false;
  torn.bracket = false;
  const Vec2 front = layout.ring + Vec2{0, layout.ringRadius * 0.3};
  // The callback floods the whole picture. Whatever still shows the hoop's colours afterwards was
  // drawn over it, and whatever shows the fill was drawn before it.
  torn.inside = [&](Image& img) { img.FillRect({0, 0, 144, 184}, c.ball.seam); };
  Image off(144, 184);
  DrawHoop(off, c.hoop, layout, torn, {0, 0});
  EXPECT_EQ(off.At(3, 60), c.ball.seam);
  // The front of the ring, 0.3 of a radius below its centre, is drawn after the contents.
  EXPECT_TRUE(Colours::In(c.hoop.ring, off.At(static_cast<int>(front.x), static_cast<int>(front.y))));
  EXPECT_EQ(off.At(static_cast<int>(layout.boardX + 9), 40), c.ball.seam) << "the board lies behind";
}

TEST(DrawBat, TapedGripWideningToTheBarrel) {
  Colours c;
  Image img(100, 30);
  // The bat runs from (5, 15) to (95, 15). Columns 20 and 85 lie on the grip and the barrel, and
  // column 99 lies past its end.
  DrawBat(img, c.wood, c.tape, {5, 15}, {95, 15});
  auto thickness = [&](int x) {
    int n = 0;
    for (int y = 0; y < 30; ++y) n += img.At(x, y) != 0;
    return n;
  };
  EXPECT_GT(thickness(85), thickness(20) + 1);
  EXPECT_TRUE(Colours::In(c.tape, img.At(20, 15)));
  EXPECT_TRUE(Colours::In(c.wood, img.At(80, 15)));
  EXPECT_EQ(img.At(99, 15), 0);
  // Column 4 lies just before the start point, where the knob must still be more than 2 pixels
  // tall.
  EXPECT_GT(thickness(4), 2) << "the knob";
}

}  // namespace
}  // namespace drawkit
