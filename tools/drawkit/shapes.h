#pragma once
// Filled shapes on an 8-bit picture, and the paints that decide each covered
// pixel's index: solid colours and ramp shadings (sphere, cylinder, gradient)
// lit from one direction, with ordered dithering between levels. A pixel is
// covered when its centre lies inside the shape.
#include <cstdint>
#include <functional>
#include <span>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"

namespace drawkit {

struct Vec2 {
  double x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(double s) const { return {x * s, y * s}; }
  double Dot(Vec2 o) const { return x * o.x + y * o.y; }
  double Length() const;
  Vec2 Normalized() const;
  Vec2 Perp() const { return {-y, x}; }
  // Rotated by `radians` (clockwise on screen, where y grows downwards).
  Vec2 Rotated(double radians) const;
};
inline Vec2 Lerp(Vec2 a, Vec2 b, double t) { return a + (b - a) * t; }

// The index for pixel (x, y); 0 leaves the pixel as it is.
using Paint = std::function<uint8_t(int x, int y)>;

Paint Solid(uint8_t index);

// Where the light comes from: a direction on screen (towards the light) and
// how much it comes from the front.
struct Light {
  Vec2 towards{-0.55, -0.75};
  double front = 0.75;
  double ambient = 0.3;
};

// t in [0, 1] for every pixel, turned into a dithered ramp level.
Paint Shaded(const Ramp& ramp, std::function<double(double x, double y)> t);
// A lit ellipsoid bulging towards the viewer.
Paint SphereShade(const Ramp& ramp, Vec2 centre, double rx, double ry, Light light = {}, double bias = 0);
// A lit cylinder along a-b of the given radius.
Paint CylinderShade(const Ramp& ramp, Vec2 a, Vec2 b, double radius, Light light = {}, double bias = 0);
// Level 0 at `from`, the top level at `to`, linear in between.
Paint GradientShade(const Ramp& ramp, Vec2 from, Vec2 to);

// Even-odd filled polygon.
void FillPolygon(Image& img, std::span<const Vec2> points, const Paint& paint);
// Whether a point lies inside a polygon (even-odd).
bool InsidePolygon(std::span<const Vec2> points, Vec2 p);
// Ellipse with radii rx, ry, turned by `angle` radians.
void FillEllipse(Image& img, Vec2 centre, double rx, double ry, const Paint& paint, double angle = 0);
// A thick line with round ends whose radius goes from ra at a to rb at b.
void FillCapsule(Image& img, Vec2 a, Vec2 b, double ra, double rb, const Paint& paint);
inline void ThickLine(Image& img, Vec2 a, Vec2 b, double width, const Paint& paint) {
  FillCapsule(img, a, b, width / 2, width / 2, paint);
}

// --- outlines ---
// Transparent pixels next to (4-neighbour) an opaque one get `index`.
void OutlineOutside(Image& img, uint8_t index);
// Opaque pixels next to a transparent one become `steps` levels darker in their ramp.
void DarkenEdges(Image& img, const Palette& palette, int steps);
// With tags: an opaque pixel next to a pixel of a later part (a greater tag)
// becomes `steps` levels darker, so every part shows its outline over what
// lies behind it.
void OutlineTags(Image& img, const Palette& palette, int steps);
// Runs `draw` on a layer of the picture's size whose parts are tagged (the
// first part has tag 1; NextTag() starts the next), outlines every part over
// what lies behind it by `steps` levels, and puts the layer on the picture.
void DrawOutlined(Image& img, const Palette& palette, int steps, const std::function<void(Image&)>& draw);

}  // namespace drawkit
