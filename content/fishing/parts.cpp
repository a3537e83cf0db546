/*
 * Draws the fishing scene's reusable pieces: a tapered, bent rod with its reel, a sagging line, a
 * hook, a fish hanging from its mouth, and a set of small objects picked by a Thing value and
 * fitted into a box. The rod and the line both follow a quadratic Bezier curve and differ only in
 * how the control point is placed. Most shapes are filled inside an Outlined callback on its layer
 * `l`, with NextTag called before each separate piece. Every colour comes from the Colours ramps
 * passed in, so the pieces stay inside the art's palette.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/fishing/art_parts.h"

namespace fishing::art::parts {
namespace {

using drawkit::Box;
using drawkit::Image;
using drawkit::Paint;
using drawkit::Ramp;
using drawkit::Vec2;

constexpr double kPi = 3.14159265358979323846;

// Quadratic Bezier: t = 0 gives a, t = 1 gives b, and t = 0.5 gives a/4 + ctl/2 + b/4, so the
// curve's middle moves half as far as the control point is moved.
Vec2 Bezier(Vec2 a, Vec2 ctl, Vec2 b, double t) { return a * ((1 - t) * (1 - t)) + ctl * (2 * (1 - t) * t) + b * (t * t); }

// Sphere shading of ramp `r` centred on `at` with radii rx and ry; the fifth SphereShade argument
// is left empty and `bias` is passed through.
Paint Ball(const Ramp& r, Vec2 at, double rx, double ry, double bias = 0) { return drawkit::SphereShade(r, at, rx, ry, {}, bias); }

// Fans `count` leaves around straight up (y grows downwards, so -pi/2 points up), `spread` radians
// apart and centred on that line.
void Leaves(Image& img, const Colours& c, Vec2 base, double size, int count, double spread) {
  for (int i = 0; i < count; ++i) {
    // With count 4 and spread 0.35 the offsets are (i - 1.5) * 0.35, giving -0.525, -0.175, 0.175
    // and 0.525 radians.
    double a = -kPi / 2 + (i - (count - 1) / 2.0) * spread;
    Vec2 tip = base + Vec2{std::cos(a), std::sin(a)} * size;
    // Each leaf is a four-point diamond from base to tip, widened at its midpoint by 0.22 * size
    // on each side.
    std::vector<Vec2> leaf = {base, Lerp(base, tip, 0.5) + (tip - base).Perp().Normalized() * (size * 0.22), tip,
                              Lerp(base, tip, 0.5) - (tip - base).Perp().Normalized() * (size * 0.22)};
    img.NextTag();
    drawkit::FillPolygon(img, leaf, drawkit::GradientShade(c.green, base, tip));
  }
}

}  // namespace

// Returns the tip so the caller can start the line there. The direction is (-cos, -sin) of
// `degrees`: 90 points straight up and 0 points left. The butt sits 26 pixels behind the hand, and
// `length` is measured from the hand.
Vec2 Rod(Image& img, const Colours& c, Vec2 hand, double degrees, double length, double bend) {
  const double a = degrees * kPi / 180;
  const Vec2 dir{-std::cos(a), -std::sin(a)};
  const Vec2 butt = hand - dir * 26, tip = hand + dir * length;
  // The bend pulls the middle down (towards +y turned with the rod).
  Vec2 down = dir.Perp();
  // Perp's sign is not fixed by the rod's direction, so the normal is flipped to point to +y, and
  // a positive bend always sags downwards.
  if (down.y < 0) down = down * -1.0;
  // The control point sits at 55% along butt to tip, pushed 2 * bend. At t = 0.5 the curve is then
  // exactly `bend` pixels off the straight butt-to-tip line: 0.475 butt + 0.525 tip + bend * down.
  const Vec2 ctl = Lerp(butt, tip, 0.55) + down * (bend * 2);
  const int steps = 40;
  Vec2 prev = butt;
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const Vec2 p = Bezier(butt, ctl, tip, t);
    // The radius tapers from 2.0 at the butt to 0.55 at t = 1. r0 is the radius at the previous
    // sample, so consecutive capsules join without a step.
    const double r0 = 2.0 - 1.45 * (t - 1.0 / steps), r1 = 2.0 - 1.45 * t;
    // The first fifth of the curve's parameter is the brown grip. The rest uses the rod ramp, and
    // shading never uses a radius below 1.0.
    const bool grip = t < 0.2;
    drawkit::FillCapsule(img, prev, p, std::max(0.55, r0), std::max(0.55, r1),
                         drawkit::CylinderShade(grip ? c.brown : c.rod, prev, p, std::max(1.0, r0), {}, grip ? 0.1 : 0.15));
    prev = p;
  }
  // The reel under the grip.
  const Vec2 reel = Lerp(butt, hand, 0.55) + down * 4.0;
  drawkit::FillEllipse(img, reel, 3.4, 3.4, Ball(c.metal, reel, 3.4, 3.4, 0.1));
  // A single pixel of the metal ramp's first shade marks the reel's hub.
  img.Set(static_cast<int>(reel.x), static_cast<int>(reel.y), c.metal.At(0));
  return tip;
}

void FishingLine(Image& img, const Colours& c, Vec2 from, Vec2 to, double sag) {
  // The midpoint is pushed 2 * sag straight down, so the middle of the line hangs `sag` pixels
  // below the chord; a negative sag bows it up.
  const Vec2 ctl = Lerp(from, to, 0.5) + Vec2{0, sag * 2};
  const double len = (to - from).Length() + std::abs(sag) * 2;
  // Two samples per pixel of rough length, at least 4. From (0, 0) to (30, 40) with sag 3: len =
  // 50 + 6 = 56, so 112 steps.
  const int steps = std::max(4, static_cast<int>(len * 2));
  for (int i = 0; i <= steps; ++i) {
    Vec2 p = Bezier(from, ctl, to, static_cast<double>(i) / steps);
    // One floored pixel per sample, all in c.line, with no thickness. The build's art check in
    // generate.cpp looks for exactly this colour near the catch and float points.
    img.Set(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), c.line);
  }
}

void Hook(Image& img, const Colours& c, Vec2 at) {
  // A 7-pixel shank from at.y - 6 down to at.y, then two metal pixels one row lower, one each
  // side, forming the barb.
  for (int y = static_cast<int>(at.y) - 6; y <= static_cast<int>(at.y); ++y) img.Set(static_cast<int>(at.x), y, c.line);
  img.Set(static_cast<int>(at.x) - 1, static_cast<int>(at.y) + 1, c.metal.At(2));
  img.Set(static_cast<int>(at.x) + 1, static_cast<int>(at.y) + 1, c.metal.At(1));
}

// Hangs a fish head-up from `mouth`, `length` pixels tall along +y and `girth` wide. The hook is
// drawn on `img` after the outlined layer, so it sits on top and gets no outline.
void HangingFish(Image& img, const Colours& c, Vec2 mouth, double length, double girth, const Ramp& body, const Ramp& belly, bool stripes,
                 bool hooked) {
  Outlined(img, c, [&](Image& l) {
    // The body's centre sits 0.42 * length below the mouth. With radius 0.46 * length the body
    // spans from 0.04 * length above the mouth to 0.88 * length below it; for length 20 that is y
    // from -0.8 to 17.6.
    const Vec2 centre = mouth + Vec2{0, length * 0.42};
    // Tail fin at the bottom.
    const Vec2 tailBase = mouth + Vec2{0, length * 0.8};
    l.NextTag();
    // The tail starts at 0.8 * length, under the body's lower end, and reaches 1.0 * length. It is
    // filled first, so the body covers its base.
    drawkit::FillPolygon(l, std::vector<Vec2>{tailBase + Vec2{-girth * 0.12, 0}, tailBase + Vec2{-girth * 0.55, length * 0.2},
                                              tailBase + Vec2{0, length * 0.13}, tailBase + Vec2{girth * 0.55, length * 0.2},
                                              tailBase + Vec2{girth * 0.12, 0}},
                         drawkit::GradientShade(body, tailBase + Vec2{0, length * 0.2}, tailBase));
    // Fins on the sides.
    l.NextTag();
    // A single triangular fin on the +x side of the body.
    drawkit::FillPolygon(l, std::vector<Vec2>{centre + Vec2{girth * 0.4, -length * 0.2}, centre + Vec2{girth * 0.78, -length * 0.05},
                                              centre + Vec2{girth * 0.42, length * 0.18}},
                         Ball(body, centre, girth, length * 0.3, -0.1));
    l.NextTag();
    // The body, pale on its belly side (left).
    drawkit::FillEllipse(l, centre, girth * 0.5, length * 0.46, [&, centre](int x, int y) -> uint8_t {
      // `side` runs from -1 at the body's left edge to +1 at its right, measured at pixel centres.
      // Left of -0.15 the belly ramp replaces the body ramp.
      const double side = (x + 0.5 - centre.x) / (girth * 0.5);
      uint8_t v = side < -0.15 ? Ball(belly, centre, girth * 0.5, length * 0.46)(x, y) : Ball(body, centre, girth * 0.5, length * 0.46)(x, y);
      // Stripes fall only right of side 0.05, on diagonal bands where the sum lands in the first
      // 1.6 of each period of 7.
      if (stripes && side > 0.05 && std::fmod(y * 0.8 + x * 0.9, 7.0) < 1.6) v = body.At(0);
      return v;
    });
    // Gill, eye and mouth.
    const Vec2 eye = mouth + Vec2{-girth * 0.12, length * 0.1};
    // The eye radius never drops below 1.6, so small fish keep a visible eye; a foam pixel up and
    // to the left gives it a glint.
    drawkit::FillEllipse(l, eye, std::max(1.6, girth * 0.12), std::max(1.6, girth * 0.12), drawkit::Solid(c.black));
    l.Set(static_cast<int>(eye.x) - 1, static_cast<int>(eye.y) - 1, c.foam);
    for (double t = -0.3; t <= 0.3; t += 0.05) {
      // The gill spans ±0.27 * girth at 0.2 * length below the mouth. Its ends lie 0.015 * length
      // lower than its middle, so it arcs towards the mouth.
      const Vec2 g = mouth + Vec2{girth * 0.45 * t * 2, length * 0.2 + std::abs(t) * length * 0.05};
      l.Set(static_cast<int>(g.x), static_cast<int>(g.y), body.At(0));
    }
  });
  if (hooked) Hook(img, c, mouth);
}

void DrawThing(Image& img, const Colours& c, Thing thing, const Box& box) {
  // P maps fractions of the box to pixels: P(0, 0) is the top-left corner and P(1, 1) the
  // bottom-right. For a 40 x 30 box at (10, 20), P(0.5, 0.52) is (30, 35.6).
  const double w = box.width, h = box.height;
  const Vec2 o{static_cast<double>(box.x), static_cast<double>(box.y)};
  auto P = [&](double fx, double fy) { return o + Vec2{fx * w, fy * h}; };
  Outlined(img, c, [&](Image& l) {
    switch (thing) {
      case Thing::Sack: {  // a rice sack tied at the top
        std::vector<Vec2> sack = {P(0.3, 0.2), P(0.7, 0.2), P(0.95, 0.55), P(0.9, 0.95), P(0.1, 0.95), P(0.05, 0.55)};
        drawkit::FillPolygon(l, sack, Ball(c.wicker, P(0.45, 0.5), w * 0.5, h * 0.45, 0.15));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.32, 0.02), P(0.68, 0.02), P(0.6, 0.2), P(0.4, 0.2)}, Ball(c.wicker, P(0.5, 0.1), w * 0.3, h * 0.1));
        l.NextTag();
        drawkit::ThickLine(l, P(0.3, 0.21), P(0.7, 0.21), std::max(1.5, h * 0.04), drawkit::Solid(c.floatRed.At(1)));
        drawkit::FillEllipse(l, P(0.5, 0.6), w * 0.18, h * 0.12, drawkit::Solid(c.floatRed.At(1)));
        break;
      }
      case Thing::Watermelon: {
        drawkit::FillEllipse(l, P(0.5, 0.52), w * 0.48, h * 0.46, [&](int x, int y) -> uint8_t {
          uint8_t v = Ball(c.green, P(0.5, 0.52), w * 0.48, h * 0.46, 0.05)(x, y);
          // u runs from -1 to 1 across the melon; the sine of y makes the dark bands waver as they
          // run down.
          const double u = (x + 0.5 - (box.x + w * 0.5)) / (w * 0.48);
          return std::fmod(std::abs(u * 3.2 + 0.2 * std::sin(y * 0.7)) + 0.3, 1.0) < 0.35 ? c.green.At(0) : v;
        });
        break;
      }
      case Thing::Pumpkin:
        // The middle lobe (dx 0) comes last, so it overlaps both side lobes.
        for (double dx : {-0.26, 0.26, 0.0}) {
          l.NextTag();
          drawkit::FillEllipse(l, P(0.5 + dx, 0.56), w * 0.28, h * 0.4, Ball(c.orange, P(0.5 + dx, 0.5), w * 0.3, h * 0.42));
        }
        l.NextTag();
        drawkit::ThickLine(l, P(0.5, 0.2), P(0.56, 0.04), std::max(2.0, w * 0.08), drawkit::Solid(c.green.At(1)));
        break;
      case Thing::Bottle:
        drawkit::FillEllipse(l, P(0.5, 0.68), w * 0.42, h * 0.3, Ball(c.green, P(0.4, 0.6), w * 0.45, h * 0.3, 0.2));
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.08, 0.68), P(0.92, 0.68), P(0.92, 0.98), P(0.08, 0.98)}, Ball(c.green, P(0.4, 0.8), w * 0.5, h * 0.3, 0.1));
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.38, 0.08), P(0.62, 0.08), P(0.64, 0.42), P(0.36, 0.42)}, Ball(c.green, P(0.45, 0.3), w * 0.2, h * 0.2, 0.2));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.16, 0.62), P(0.84, 0.62), P(0.84, 0.86), P(0.16, 0.86)}, drawkit::Solid(c.white.At(2)));
        drawkit::FillEllipse(l, P(0.5, 0.74), w * 0.14, h * 0.07, drawkit::Solid(c.floatRed.At(1)));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.36, 0.0), P(0.64, 0.0), P(0.64, 0.1), P(0.36, 0.1)}, drawkit::Solid(c.floatRed.At(1)));
        break;
      case Thing::Cabbage:
        drawkit::FillEllipse(l, P(0.5, 0.55), w * 0.48, h * 0.44, Ball(c.green, P(0.45, 0.5), w * 0.5, h * 0.45, 0.2));
        for (int i = 0; i < 4; ++i) {
          l.NextTag();
          // The four leaves sit at 0, 1.6, 3.2 and 4.8 radians around the centre, and each also
          // gets `a` as the ellipse's last argument.
          const double a = i * 1.6;
          drawkit::FillEllipse(l, P(0.5 + 0.22 * std::cos(a), 0.55 + 0.2 * std::sin(a)), w * 0.3, h * 0.26,
                               Ball(c.green, P(0.5, 0.45), w * 0.5, h * 0.45, 0.3), a);
        }
        break;
      case Thing::Present:
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.05, 0.3), P(0.95, 0.3), P(0.95, 0.98), P(0.05, 0.98)},
                             drawkit::GradientShade(c.pink, P(0.8, 0.98), P(0.2, 0.3)));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.42, 0.3), P(0.58, 0.3), P(0.58, 0.98), P(0.42, 0.98)}, drawkit::Solid(c.floatRed.At(2)));
        drawkit::FillEllipse(l, P(0.33, 0.2), w * 0.17, h * 0.1, Ball(c.floatRed, P(0.3, 0.2), w * 0.18, h * 0.12), -0.4);
        drawkit::FillEllipse(l, P(0.67, 0.2), w * 0.17, h * 0.1, Ball(c.floatRed, P(0.7, 0.2), w * 0.18, h * 0.12), 0.4);
        break;
      case Thing::Radish:
        // Leaves come first so the root, filled next, covers their bases at P(0.5, 0.32).
        Leaves(l, c, P(0.5, 0.32), h * 0.32, 4, 0.35);
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.2, 0.3), P(0.8, 0.3), P(0.7, 0.8), P(0.5, 1.0), P(0.3, 0.8)},
                             drawkit::CylinderShade(c.white, P(0.5, 0.3), P(0.5, 1.0), w * 0.32));
        break;
      case Thing::Tuna:
        // The mouth is near the top of the box and the fish is 0.95 of the box's height, so it
        // fills the box; it has no hook.
        HangingFish(l, c, P(0.5, 0.02), h * 0.95, w * 0.85, c.blueFish, c.silver, false, false);
        break;
      case Thing::Tin:
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.08, 0.15), P(0.92, 0.15), P(0.92, 0.9), P(0.08, 0.9)},
                             drawkit::CylinderShade(c.metal, P(0.08, 0.5), P(0.92, 0.5), w * 0.45));
        drawkit::FillEllipse(l, P(0.5, 0.15), w * 0.42, h * 0.1, Ball(c.metal, P(0.5, 0.13), w * 0.4, h * 0.1, 0.3));
        drawkit::FillEllipse(l, P(0.5, 0.9), w * 0.42, h * 0.1, Ball(c.metal, P(0.5, 0.9), w * 0.42, h * 0.1));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.08, 0.38), P(0.92, 0.38), P(0.92, 0.7), P(0.08, 0.7)}, drawkit::Solid(c.floatRed.At(2)));
        drawkit::FillEllipse(l, P(0.5, 0.54), w * 0.2, h * 0.09, drawkit::Solid(c.yellow.At(3)));
        break;
      case Thing::Bear: {
        const Ramp& fur = c.brown;
        drawkit::FillEllipse(l, P(0.5, 0.74), w * 0.3, h * 0.26, Ball(fur, P(0.45, 0.7), w * 0.3, h * 0.26, 0.2));
        for (double s : {-1.0, 1.0}) {
          l.NextTag();
          drawkit::FillEllipse(l, P(0.5 + s * 0.3, 0.74), w * 0.12, h * 0.1, Ball(fur, P(0.5 + s * 0.3, 0.72), w * 0.12, h * 0.1, 0.2));
          // Arms at mid-height and feet at the bottom, one pair each side.
          drawkit::FillEllipse(l, P(0.5 + s * 0.2, 0.94), w * 0.14, h * 0.07, Ball(fur, P(0.5 + s * 0.2, 0.92), w * 0.14, h * 0.08, 0.2));
        }
        l.NextTag();
        // Ears are filled before the head, so the head covers their lower halves.
        for (double s : {-1.0, 1.0}) drawkit::FillEllipse(l, P(0.5 + s * 0.24, 0.08), w * 0.11, h * 0.09, Ball(fur, P(0.5 + s * 0.24, 0.08), w * 0.11, h * 0.09));
        l.NextTag();
        drawkit::FillEllipse(l, P(0.5, 0.3), w * 0.3, h * 0.25, Ball(fur, P(0.45, 0.26), w * 0.3, h * 0.26, 0.25));
        drawkit::FillEllipse(l, P(0.5, 0.38), w * 0.12, h * 0.08, drawkit::Solid(fur.At(4)));
        // Nose and two eyes are single black pixels set after the muzzle.
        l.Set(static_cast<int>(box.x + w * 0.5), static_cast<int>(box.y + h * 0.35), c.black);
        l.Set(static_cast<int>(box.x + w * 0.38), static_cast<int>(box.y + h * 0.26), c.black);
        l.Set(static_cast<int>(box.x + w * 0.62), static_cast<int>(box.y + h * 0.26), c.black);
        drawkit::ThickLine(l, P(0.36, 0.56), P(0.64, 0.56), std::max(1.5, h * 0.05), drawkit::Solid(c.floatRed.At(2)));
        break;
      }
      case Thing::Apple:
        drawkit::FillEllipse(l, P(0.5, 0.58), w * 0.46, h * 0.4, Ball(c.redFish, P(0.45, 0.52), w * 0.46, h * 0.42, 0.25));
        l.NextTag();
        drawkit::ThickLine(l, P(0.5, 0.22), P(0.56, 0.04), 1.4, drawkit::Solid(c.brown.At(1)));
        drawkit::FillEllipse(l, P(0.68, 0.12), w * 0.16, h * 0.08, drawkit::Solid(c.green.At(3)), -0.5);
        break;
      case Thing::Orange:
        drawkit::FillEllipse(l, P(0.5, 0.55), w * 0.46, h * 0.43, Ball(c.orange, P(0.45, 0.5), w * 0.46, h * 0.43, 0.2));
        l.NextTag();
        drawkit::FillEllipse(l, P(0.58, 0.12), w * 0.16, h * 0.08, drawkit::Solid(c.green.At(2)), 0.4);
        break;
      case Thing::Banana:
        for (int i = 0; i < 3; ++i) {
          l.NextTag();
          const double d = (i - 1) * 0.16;
          drawkit::FillCapsule(l, P(0.25 + d, 0.15), P(0.5 + d, 0.9), w * 0.09, w * 0.12,
                               drawkit::CylinderShade(c.yellow, P(0.25 + d, 0.15), P(0.5 + d, 0.9), w * 0.12));
        }
        break;
      case Thing::Sardine:
        // Same hanging fish as the tuna but slimmer (0.7 of the width) and striped.
        HangingFish(l, c, P(0.5, 0.04), h * 0.94, w * 0.7, c.blueFish, c.silver, true, false);
        break;
      case Thing::Flowers:
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.3, 0.45), P(0.7, 0.45), P(0.56, 1.0), P(0.44, 1.0)}, drawkit::Solid(c.green.At(2)));
        for (int i = 0; i < 3; ++i) {
          l.NextTag();
          const Vec2 at = P(0.26 + 0.24 * i, 0.24 + (i == 1 ? -0.1 : 0.05));
          drawkit::FillEllipse(l, at, w * 0.2, h * 0.15, Ball(i == 1 ? c.yellow : c.pink, at, w * 0.2, h * 0.15));
        }
        break;
      case Thing::Sweets:
        drawkit::FillEllipse(l, P(0.5, 0.5), w * 0.28, h * 0.3, Ball(c.pink, P(0.45, 0.45), w * 0.28, h * 0.3, 0.2));
        for (double s : {-1.0, 1.0})
          drawkit::FillPolygon(l, std::vector<Vec2>{P(0.5 + s * 0.2, 0.5), P(0.5 + s * 0.5, 0.2), P(0.5 + s * 0.5, 0.8)}, drawkit::Solid(c.pink.At(2)));
        break;
      case Thing::RiceBall:
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.5, 0.05), P(0.95, 0.85), P(0.85, 0.98), P(0.15, 0.98), P(0.05, 0.85)},
                             Ball(c.white, P(0.45, 0.5), w * 0.5, h * 0.5, 0.3));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.3, 0.62), P(0.7, 0.62), P(0.7, 0.98), P(0.3, 0.98)}, drawkit::Solid(c.dark.At(1)));
        break;
      case Thing::Milk:
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.15, 0.3), P(0.85, 0.3), P(0.85, 0.98), P(0.15, 0.98)},
                             drawkit::CylinderShade(c.white, P(0.15, 0.6), P(0.85, 0.6), w * 0.4));
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.15, 0.3), P(0.5, 0.05), P(0.85, 0.3)}, drawkit::Solid(c.white.At(3)));
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{P(0.15, 0.5), P(0.85, 0.5), P(0.85, 0.75), P(0.15, 0.75)}, drawkit::Solid(c.heroine.colours.ribbon.At(2)));
        break;
      case Thing::Ball:
        drawkit::FillEllipse(l, P(0.5, 0.5), w * 0.46, h * 0.46, [&](int x, int y) -> uint8_t {
          const double a = std::atan2(y + 0.5 - (box.y + h * 0.5), x + 0.5 - (box.x + w * 0.5));
          // atan2 gives -pi to pi, so (a + pi) / (pi / 3) picks one of six sectors, and % 3 gives
          // opposite sectors the same colour. A pixel straight right (a = 0) lands in sector 3,
          // which is red; straight up (a = -pi/2) lands in sector 1, which is yellow.
          const int seg = static_cast<int>(std::floor((a + kPi) / (kPi / 3))) % 3;
          const Ramp& r = seg == 0 ? c.floatRed : seg == 1 ? c.yellow : c.white;
          return Ball(r, P(0.42, 0.42), w * 0.46, h * 0.46, 0.15)(x, y);
        });
        break;
      case Thing::Grapes:
        for (int i = 0; i < 9; ++i) {
          l.NextTag();
          const int row = i < 4 ? 0 : i < 7 ? 1 : 2;
          const int n = row == 0 ? 4 : row == 1 ? 3 : 2;
          const int k = row == 0 ? i : row == 1 ? i - 4 : i - 7;
          // Rows of 4, 3 and 2 grapes, each row centred; row 0's x fractions are 0.17, 0.39, 0.61
          // and 0.83, and the rows sit at y 0.3, 0.54 and 0.78.
          const Vec2 at = P(0.5 + (k - (n - 1) / 2.0) * 0.22, 0.3 + row * 0.24);
          // Both radii use w, so the grapes stay round whatever the box's height.
          drawkit::FillEllipse(l, at, w * 0.13, w * 0.13, Ball(c.purple, at, w * 0.13, w * 0.13, 0.15));
        }
        l.NextTag();
        drawkit::ThickLine(l, P(0.5, 0.2), P(0.55, 0.02), 1.5, drawkit::Solid(c.brown.At(2)));
        break;
    }
  });
}

}  // namespace fishing::art::parts
