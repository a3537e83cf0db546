/*
 * Draws a side view of a car from a body profile in unit coordinates. ProfileOf gives the outlines
 * of the lower body and cabin, and ToPicture and the `at` lambda scale them by length and height
 * from the rear point at ground level, with v growing upwards while picture y grows downwards.
 * DrawCar paints layers each over the last: shadow, body, cabin and glass, door lines, wheel
 * arches, lights and bumpers, roof extras, then wheels covering most of the arches. WheelAt and
 * WheelRadius serve both arches and wheels, so the two line up.
 */
#include "tools/drawkit/vehicle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct UV {
  double u, v;  // along the length from the rear, up from the ground: 0 .. 1
};

// The lower body (up to the beltline and the bonnet) and the cabin, whose
// glass is set in from its outline.
struct Profile {
  std::vector<UV> body, cabin;
  double belt;              // the beltline's height
  // Fractions of the length; each one cuts a bar through the glass and, except on the bus, draws a
  // door line below.
  std::vector<double> pillars;  // door and window pillars, along the length
};

// An empty profile, for a value not listed, gives no body or cabin polygon.
Profile ProfileOf(CarBody b) {
  switch (b) {
    case CarBody::Sedan:
      return {{{0, .2}, {0, .5}, {.04, .56}, {.26, .58}, {.72, .58}, {.93, .53}, {1, .44}, {1, .2}},
              {{.25, .58}, {.37, .96}, {.6, .96}, {.73, .58}}, .58, {.48}};
    case CarBody::Hatchback:
      return {{{0, .2}, {0, .56}, {.1, .6}, {.76, .6}, {.95, .54}, {1, .46}, {1, .2}}, {{.03, .6}, {.13, .96}, {.56, .98}, {.77, .6}}, .6, {.42}};
    case CarBody::Wagon:
      return {{{0, .2}, {0, .56}, {.72, .58}, {.93, .53}, {1, .44}, {1, .2}}, {{.02, .57}, {.05, .95}, {.6, .96}, {.73, .58}}, .58, {.3, .52}};
    case CarBody::Coupe:
      return {{{0, .2}, {0, .46}, {.2, .5}, {.68, .5}, {.93, .42}, {1, .36}, {1, .2}}, {{.2, .5}, {.38, .84}, {.55, .84}, {.7, .5}}, .5, {}};
    case CarBody::Convertible:
      return {{{0, .2}, {0, .5}, {.2, .54}, {.68, .54}, {.93, .46}, {1, .4}, {1, .2}}, {{.62, .54}, {.7, .8}, {.72, .8}, {.66, .54}}, .54, {}};
    case CarBody::Kei:
      return {{{0, .18}, {0, .56}, {.82, .56}, {.96, .5}, {1, .42}, {1, .18}}, {{.02, .56}, {.05, .98}, {.66, .98}, {.84, .56}}, .56, {.36}};
    case CarBody::Minivan:
      return {{{0, .18}, {0, .55}, {.8, .55}, {.96, .48}, {1, .4}, {1, .18}}, {{.02, .55}, {.06, .97}, {.6, .97}, {.82, .55}}, .55, {.25, .5}};
    case CarBody::Van:  // a delivery van: a closed box, glass only in front
      return {{{0, .16}, {0, 1}, {.76, 1}, {.95, .56}, {.98, .52}, {1, .46}, {1, .16}}, {{.74, .56}, {.76, .94}, {.8, .94}, {.93, .56}}, .52, {.72}};
    case CarBody::Pickup:
      return {{{0, .2}, {0, .58}, {.44, .58}, {.44, .56}, {.78, .56}, {.96, .5}, {1, .42}, {1, .2}},
              {{.46, .56}, {.5, .96}, {.68, .96}, {.8, .56}}, .56, {}};
    case CarBody::Truck:
      return {{{0, .14}, {0, 1}, {.7, 1}, {.7, .5}, {.72, .5}, {.72, .9}, {.92, .9}, {1, .62}, {1, .14}},
              {{.78, .62}, {.78, .86}, {.9, .86}, {.96, .62}}, .5, {}};
    case CarBody::Bus:
      return {{{0, .12}, {0, .97}, {.96, .97}, {1, .9}, {1, .12}}, {{.04, .55}, {.04, .84}, {.98, .84}, {.98, .55}}, .55, {.2, .36, .52, .68, .84}};
  }
  return {};
}

// u·length to the right of the rear and v·height upwards, so v = 1 is the top of the car.
std::vector<Vec2> ToPicture(const std::vector<UV>& uv, Vec2 rear, double length, double height) {
  std::vector<Vec2> out;
  for (UV p : uv) out.push_back({rear.x + p.u * length, rear.y - p.v * height});
  return out;
}

}  // namespace

// Only Truck has a third wheel, which WheelAt puts at 0.28 of the length.
int WheelCount(CarBody body) { return body == CarBody::Truck ? 3 : 2; }

double WheelAt(CarBody body, int wheel) {
  switch (body) {
    case CarBody::Bus:
      return wheel == 0 ? 0.16 : 0.82;
    case CarBody::Truck:
      return wheel == 0 ? 0.12 : wheel == 1 ? 0.28 : 0.84;
    case CarBody::Kei:
      return wheel == 0 ? 0.16 : 0.84;
    default:
      return wheel == 0 ? 0.19 : 0.8;
  }
}

// 19% of the height, kept within 6 to 17 pixels; e.g. height 40 gives 7.6 and height 100 gives 17.
double WheelRadius(const CarStyle& s) { return std::clamp(s.height * 0.19, 6.0, 17.0); }

void DrawCar(Image& img, const CarStyle& s, Vec2 rear, double turn) {
  const Profile pr = ProfileOf(s.body);
  const double len = s.length, h = s.height, r = WheelRadius(s);
  auto at = [&](double u, double v) { return Vec2{rear.x + u * len, rear.y - v * h}; };
  const std::vector<Vec2> body = ToPicture(pr.body, rear, len, h), cabin = ToPicture(pr.cabin, rear, len, h);
  const int wheels = WheelCount(s.body);
  // The shadow on the road.
  if (s.shadow) FillEllipse(img, at(0.5, 0) + Vec2{0, 1}, len * 0.52, 3.0, Solid(s.shadow));
  // The body: lit from above, a highlight along the beltline, darker below.
  const double beltY = rear.y - pr.belt * h, sill = rear.y - 0.2 * h;
  // The order of the tests sets priority: stripe, then the two-tone lower band, then the beltline
  // highlight, then the vertical shading.
  FillPolygon(img, body, [&](int x, int y) -> uint8_t {
    const double py = y + 0.5;
    // The stripe is a band at least 3 pixels tall, 45% of the way from the beltline down to the
    // sill.
    if (s.stripe && s.trim.Valid() && std::abs(py - (beltY + (sill - beltY) * 0.45)) < std::max(1.5, h * 0.03)) return s.trim.At(s.trim.count - 2);
    // Without a stripe, a valid trim ramp paints everything below 55% of the way down to the sill.
    if (s.trim.Valid() && !s.stripe && py > beltY + (sill - beltY) * 0.55) return s.trim.Dither(0.5, x, y);  // two-tone
    // Pixel centres between 0.5 and 2.5 pixels below the beltline get the paint's top level.
    if (std::abs(py - beltY - 1.5) < 1.0) return s.paint.At(s.paint.count - 1);
    const double t = std::clamp((py - (rear.y - h)) / h, 0.0, 1.0);
    // The ramp position falls from 0.9 at the car's top to 0.3 at ground level.
    return s.paint.Dither(0.9 - 0.6 * t, x, y);
  });
  // The cabin: pillars and roof in the paint, glass set in from the outline.
  const bool open = s.body == CarBody::Convertible;
  if (!cabin.empty()) {
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (Vec2 p : cabin) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    const double inset = std::max(2.0, h * 0.06);
    FillPolygon(img, cabin, [&](int x, int y) -> uint8_t {
      const Vec2 p{x + 0.5, y + 0.5};
      bool glass = true;
      // A pixel is glass only if all nine points, offset by the inset in each direction and
      // diagonal, stay inside the cabin, which leaves a painted frame about the inset's width
      // round the glass.
      for (int dy = -1; dy <= 1 && glass; ++dy)
        for (int dx = -1; dx <= 1 && glass; ++dx)
          if (!InsidePolygon(cabin, p + Vec2{dx * inset, dy * inset})) glass = false;
      for (double pil : pr.pillars)
        if (std::abs(p.x - (rear.x + pil * len)) < inset * 0.8) glass = false;
      // The frame's ramp position runs from 0.85 at the cabin's top to 0.55 at its bottom.
      if (!glass) return s.paint.Dither(0.55 + 0.3 * (maxY - p.y) / std::max(1.0, maxY - minY), x, y);
      // Glass: the sky above, darker below, with a light streak across.
      const double t = (p.y - minY) / std::max(1.0, maxY - minY);
      // Diagonal bands repeat every 26 units, and the first 3 of each form the streak; the
      // convertible gets none.
      const double streak = std::fmod((p.x - minX) * 0.9 + (p.y - minY) * 1.6, 26.0);
      if (streak < 3.0 && !open) return s.glass.At(s.glass.count - 1);
      return s.glass.Dither(0.75 - 0.55 * t, x, y);
    });
  }
  // Door lines under the pillars, and the arches round the wheels.
  for (double pil : pr.pillars) {
    // Buses get no door lines.
    if (s.body == CarBody::Bus) break;
    const double x = rear.x + pil * len;
    // A line from 2 pixels below the beltline to the sill in the paint's darkest level.
    for (double y = beltY + 2; y < sill; y += 1) img.Set(static_cast<int>(x), static_cast<int>(y), s.paint.At(0));
  }
  for (int w = 0; w < wheels; ++w) {
    const Vec2 c = at(WheelAt(s.body, w), 0) + Vec2{0, -r};
    FillEllipse(img, c, r * 1.18, r * 1.18, [&](int, int y) -> uint8_t { return y + 0.5 < c.y + r * 0.2 ? s.tyre.At(0) : 0; });
  }
  // Lights and bumpers.
  FillEllipse(img, at(0.985, 0.44), std::max(2.0, len * 0.018), std::max(1.6, h * 0.05), Solid(s.headlight));
  FillEllipse(img, at(0.012, 0.46), std::max(1.5, len * 0.012), std::max(2.0, h * 0.06), Solid(s.taillight));
  for (double u : {0.0, 1.0}) {
    // Each bumper runs 12% of the length inwards from its end, at 24% of the height.
    const Vec2 a = at(u, 0.24), b = at(u + (u > 0 ? -0.12 : 0.12), 0.24);
    FillCapsule(img, a, b, std::max(1.5, h * 0.035), std::max(1.5, h * 0.035), CylinderShade(s.chrome, a + Vec2{0, -2}, a + Vec2{0, 2}, 2.5));
  }
  if (s.roofSign && s.trim.Valid()) {
    const Vec2 top = at(0.5, 0.96);
    // A trapezoid 16 pixels wide at its base and 12 at its top, 7 pixels tall, with the gradient
    // running upwards.
    FillPolygon(img, std::vector<Vec2>{top + Vec2{-8, 0}, top + Vec2{8, 0}, top + Vec2{6, -7}, top + Vec2{-6, -7}}, GradientShade(s.trim, top, top + Vec2{0, -7}));
  }
  if (s.lightBar && s.trim.Valid()) {
    const Vec2 top = at(0.49, 0.96);
    // The left lamp takes the taillight colour and the right one is shaded in the trim ramp.
    FillEllipse(img, top + Vec2{-5, -2.5}, 5, 2.8, Solid(s.taillight));
    FillEllipse(img, top + Vec2{5, -2.5}, 5, 2.8, SphereShade(s.trim, top + Vec2{5, -3}, 5, 3));
  }
  // The wheels: tyre, rim, and spokes turned by `turn`.
  for (int w = 0; w < wheels; ++w) {
    const Vec2 c = at(WheelAt(s.body, w), 0) + Vec2{0, -r};
    FillEllipse(img, c, r, r, SphereShade(s.tyre, c + Vec2{-r * 0.3, -r * 0.3}, r, r));
    FillEllipse(img, c, r * 0.58, r * 0.58, SphereShade(s.chrome, c + Vec2{-r * 0.2, -r * 0.2}, r * 0.6, r * 0.6, {}, 0.1));
    const int spokes = 5;
    for (int k = 0; k < spokes; ++k) {
      // `turn` shifts every spoke by a fraction of the spacing between spokes, so turn 1 puts the
      // five spokes back where turn 0 had them.
      const double a = 2 * kPi * (k + turn) / spokes;
      ThickLine(img, c, c + Vec2{std::cos(a), std::sin(a)} * (r * 0.52), std::max(1.0, r * 0.14), Solid(s.chrome.At(0)));
    }
    // The hub is drawn last, over the spokes' inner ends.
    FillEllipse(img, c, std::max(1.0, r * 0.16), std::max(1.0, r * 0.16), Solid(s.chrome.At(s.chrome.count - 1)));
  }
}

}  // namespace drawkit
