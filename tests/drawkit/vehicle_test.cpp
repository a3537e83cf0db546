// Cars from the side: facing right on their wheels, the kinds' shapes, and
// wheels that turn without anything else changing.
#include <gtest/gtest.h>

#include "tools/drawkit/vehicle.h"

namespace drawkit {
namespace {

class VehicleTest : public ::testing::Test {
 protected:
  Palette palette{2, 236};
  CarStyle style;
  void SetUp() override {
    style.paint = palette.AddRamp(6, {{90, 0, 0}, {250, 120, 110}});
    style.glass = palette.AddRamp(5, {{20, 40, 70}, {200, 230, 255}});
    style.chrome = palette.AddRamp(4, {{60, 60, 70}, {250, 250, 255}});
    style.tyre = palette.AddRamp(4, {{10, 10, 10}, {90, 90, 90}});
    style.headlight = palette.AddRamp(1, {{255, 250, 200}}).first;
    style.taillight = palette.AddRamp(1, {{255, 30, 30}}).first;
  }
  Image Draw(double turn = 0) {
    Image img(232, 168);
    DrawCar(img, style, {16, 136}, turn);
    return img;
  }
  int Count(const Image& img, uint8_t v) const {
    int n = 0;
    for (uint8_t p : img.pixels()) n += p == v;
    return n;
  }
};

TEST_F(VehicleTest, StandsOnItsWheelsFacingRight) {
  const Image img = Draw();
  const Box b = img.Bounds();
  EXPECT_EQ(b.Bottom(), 136);  // the tyres touch the ground
  EXPECT_NEAR(b.x, 16, 3);  // bumpers and lamps stand out a little
  EXPECT_NEAR(b.Right(), 16 + style.length, 3);
  EXPECT_NEAR(b.height, style.height, 4);
  // The headlight at the front (right), the taillight at the back.
  int head = -1, tail = -1;
  for (int y = 0; y < 168; ++y)
    for (int x = 0; x < 232; ++x) {
      if (img.At(x, y) == style.headlight) head = std::max(head, x);
      if (img.At(x, y) == style.taillight) tail = tail < 0 ? x : std::min(tail, x);
    }
  EXPECT_GT(head, 16 + style.length * 0.95);
  EXPECT_GE(tail, 0);
  EXPECT_LT(tail, 16 + style.length * 0.05);
  // Glass shows in the cabin.
  int glass = 0;
  for (uint8_t v : img.pixels()) glass += v >= style.glass.first && v < style.glass.first + style.glass.count;
  EXPECT_GT(glass, 200);
}

TEST_F(VehicleTest, TurningTheWheelsChangesOnlyTheWheels) {
  const Image a = Draw(0), b = Draw(0.5), c = Draw(1.0);
  EXPECT_FALSE(a == b);
  EXPECT_EQ(a, c);  // a whole step between spokes looks the same
  const double r = WheelRadius(style);
  for (int y = 0; y < 168; ++y)
    for (int x = 0; x < 232; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      bool inWheel = false;
      for (int w = 0; w < WheelCount(style.body); ++w) {
        const double cx = 16 + WheelAt(style.body, w) * style.length, cy = 136 - r;
        inWheel = inWheel || (x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r;
      }
      EXPECT_TRUE(inWheel) << x << "," << y;
    }
}

TEST_F(VehicleTest, KindsHaveTheirOwnShapes) {
  auto area = [&](CarBody body) {
    style.body = body;
    const Image img = Draw();
    return static_cast<int>(img.pixels().size()) - Count(img, 0);
  };
  const int coupe = area(CarBody::Coupe), sedan = area(CarBody::Sedan), van = area(CarBody::Van), bus = area(CarBody::Bus);
  EXPECT_LT(coupe, sedan);
  EXPECT_LT(sedan, van);
  EXPECT_LT(van, bus);
  // A lorry rolls on three wheels.
  EXPECT_EQ(WheelCount(CarBody::Truck), 3);
  // Extras in the trim colour.
  style.body = CarBody::Sedan;
  style.trim = palette.AddRamp(3, {{200, 200, 0}, {255, 255, 120}});
  style.roofSign = true;
  const Image taxi = Draw();
  EXPECT_LT(taxi.Bounds().y, Draw().Bounds().y + 1);
  int trim = 0;
  for (uint8_t v : taxi.pixels()) trim += v >= style.trim.first && v < style.trim.first + style.trim.count;
  EXPECT_GT(trim, 50);
}

}  // namespace
}  // namespace drawkit
