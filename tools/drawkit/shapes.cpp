/*
 * Fills shapes on an Image by testing each candidate pixel's centre and handing the covered pixels
 * to a Paint, which picks the index or returns 0 to leave the pixel alone. Shading paints wrap a
 * function that gives a ramp position for each pixel centre, and the Ramp dithers that position.
 * Lit turns a surface normal into a brightness for the sphere and cylinder shades. Polygons are
 * scan-converted row by row, while ellipses and capsules scan a clamped bounding box. The outline
 * passes first collect every pixel to change with Marked and only then write, so a change made in
 * a pass never alters a neighbour's test.
 */
#include "tools/drawkit/shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

// Pixel (x, y) covers [x, x+1) by [y, y+1), so its centre is offset by half a pixel.
Vec2 Centre(int x, int y) { return {x + 0.5, y + 0.5}; }

struct Box2 {
  int x0, y0, x1, y1;  // inclusive-exclusive pixel range
};

// Turns real-valued bounds into a pixel scan range clamped to the picture, widened by half a pixel
// on each side so no pixel whose centre could lie inside is missed; e.g. minX 3.2 gives floor(2.7)
// = 2 and maxX 7.9 gives ceil(8.4) = 9, so x runs from 2 to 8.
Box2 PixelRange(const Image& img, double minX, double minY, double maxX, double maxY) {
  auto lo = [](double v, int limit) { return std::clamp(static_cast<int>(std::floor(v - 0.5)), 0, limit); };
  auto hi = [](double v, int limit) { return std::clamp(static_cast<int>(std::ceil(v + 0.5)), 0, limit); };
  return {lo(minX, img.width()), lo(minY, img.height()), hi(maxX, img.width()), hi(maxY, img.height())};
}

// A paint result of 0 means leave as is, so only a nonzero index is written.
void Plot(Image& img, int x, int y, const Paint& paint) {
  if (uint8_t v = paint(x, y)) img.Set(x, y, v);
}

// The cosine between the normal (n2, nz) and the light direction (towards, front), clamped at 0
// for faces turned away and lifted so the darkest value is ambient and a face turned straight at
// the light gets 1; a zero-length light divides by 1 instead of 0.
double Lit(Vec2 n2, double nz, const Light& light) {
  double lz = light.front;
  double len = std::sqrt(light.towards.x * light.towards.x + light.towards.y * light.towards.y + lz * lz);
  double d = (n2.x * light.towards.x + n2.y * light.towards.y + nz * lz) / (len > 0 ? len : 1);
  return light.ambient + (1 - light.ambient) * std::max(0.0, d);
}

}  // namespace

double Vec2::Length() const { return std::sqrt(x * x + y * y); }

// A zero vector stays zero instead of dividing by zero.
Vec2 Vec2::Normalized() const {
  double l = Length();
  return l > 0 ? Vec2{x / l, y / l} : Vec2{0, 0};
}

Vec2 Vec2::Rotated(double radians) const {
  double c = std::cos(radians), s = std::sin(radians);
  return {x * c - y * s, x * s + y * c};
}

Paint Solid(uint8_t index) {
  return [index](int, int) { return index; };
}

// t is sampled at the pixel centre, and the integer coordinates go to Dither for its ordered
// pattern.
Paint Shaded(const Ramp& ramp, std::function<double(double x, double y)> t) {
  return [ramp, t = std::move(t)](int x, int y) { return ramp.Dither(t(x + 0.5, y + 0.5), x, y); };
}

Paint SphereShade(const Ramp& ramp, Vec2 centre, double rx, double ry, Light light, double bias) {
  return Shaded(ramp, [=](double x, double y) {
    // The offset in units of the radii, so that n·n is 1 on the rim; past the rim r2 is clamped to
    // 1, which gives a normal lying flat (nz = 0).
    Vec2 n{(x - centre.x) / rx, (y - centre.y) / ry};
    double r2 = std::min(1.0, n.Dot(n));
    return Lit(n, std::sqrt(1 - r2), light) + bias;
  });
}

Paint CylinderShade(const Ramp& ramp, Vec2 a, Vec2 b, double radius, Light light, double bias) {
  // A unit vector across the axis; when a equals b it falls back to horizontal.
  Vec2 across = (b - a).Perp().Normalized();
  if (across.x == 0 && across.y == 0) across = {1, 0};
  return Shaded(ramp, [=](double x, double y) {
    // The signed distance across the axis in radii, clamped to [-1, 1], gives the normal
    // (across·s, sqrt(1 - s²)); pixels past the radius are shaded like the rim.
    double s = std::clamp((Vec2{x, y} - a).Dot(across) / radius, -1.0, 1.0);
    return Lit(across * s, std::sqrt(1 - s * s), light) + bias;
  });
}

Paint GradientShade(const Ramp& ramp, Vec2 from, Vec2 to) {
  Vec2 d = to - from;
  double len2 = d.Dot(d);
  // The projection onto from→to as a fraction: 0 at from, 1 at to, and beyond that range past
  // either end; coincident ends give 0 everywhere.
  return Shaded(ramp, [=](double x, double y) { return len2 > 0 ? (Vec2{x, y} - from).Dot(d) / len2 : 0.0; });
}

void FillPolygon(Image& img, std::span<const Vec2> points, const Paint& paint) {
  if (points.size() < 3) return;
  double minY = points[0].y, maxY = points[0].y;
  for (const Vec2& p : points) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Rows whose centres may lie inside the polygon, clipped to the picture.
  const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(img.height(), static_cast<int>(std::ceil(maxY)) + 1);
  std::vector<double> xs;
  for (int y = y0; y < y1; ++y) {
    const double cy = y + 0.5;
    xs.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      Vec2 a = points[i], b = points[(i + 1) % points.size()];
      // Half-open in y so that a vertex on the scan line counts once.
      if ((a.y <= cy && cy < b.y) || (b.y <= cy && cy < a.y)) xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    // Sorted left to right, the crossings pair up into inside spans under the even-odd rule; an
    // odd leftover crossing is dropped by the i + 1 bound.
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Pixels whose centre lies in [xs[i], xs[i+1]).
      int from = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5)));
      // ceil(x - 0.5) is the first pixel whose centre is at or past x; e.g. the span [2.3, 6.7)
      // gives from = 2 and to = 7, so pixels 2 to 6 with centres 2.5 to 6.5.
      int to = std::min(img.width(), static_cast<int>(std::ceil(xs[i + 1] - 0.5)));
      for (int x = from; x < to; ++x) Plot(img, x, y, paint);
    }
  }
}

void FillEllipse(Image& img, Vec2 centre, double rx, double ry, const Paint& paint, double angle) {
  if (rx <= 0 || ry <= 0) return;
  const double c = std::cos(angle), s = std::sin(angle);
  // The half-extents of the turned ellipse's bounding box: rx and ry at angle 0, swapped at a
  // quarter turn.
  const double ex = std::sqrt(rx * rx * c * c + ry * ry * s * s), ey = std::sqrt(rx * rx * s * s + ry * ry * c * c);
  Box2 r = PixelRange(img, centre.x - ex, centre.y - ey, centre.x + ex, centre.y + ey);
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      Vec2 d = Centre(x, y) - centre;
      // Rotates the offset back into the ellipse's own axes and divides by the radii, so the edge
      // lies at u² + v² = 1.
      double u = (d.x * c + d.y * s) / rx, v = (-d.x * s + d.y * c) / ry;
      if (u * u + v * v <= 1.0) Plot(img, x, y, paint);
    }
}

void FillCapsule(Image& img, Vec2 a, Vec2 b, double ra, double rb, const Paint& paint) {
  const double rmax = std::max(ra, rb);
  if (rmax <= 0) return;
  Box2 r = PixelRange(img, std::min(a.x, b.x) - rmax, std::min(a.y, b.y) - rmax, std::max(a.x, b.x) + rmax,
                      std::max(a.y, b.y) + rmax);
  const Vec2 d = b - a;
  const double len2 = d.Dot(d);
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      Vec2 p = Centre(x, y);
      // The closest point on a-b, clamped to the segment so the ends become round caps, with the
      // radius interpolated between ra and rb there; when a equals b this is a circle of radius
      // ra.
      double t = len2 > 0 ? std::clamp((p - a).Dot(d) / len2, 0.0, 1.0) : 0.0;
      Vec2 q = a + d * t;
      double rad = ra + (rb - ra) * t;
      Vec2 e = p - q;
      if (e.Dot(e) <= rad * rad) Plot(img, x, y, paint);
    }
}

namespace {
// Coordinates of every pixel that passes `test`.
template <typename Test>
std::vector<std::pair<int, int>> Marked(const Image& img, Test test) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (test(x, y)) out.emplace_back(x, y);
  return out;
}
constexpr int kNeighbours[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
}  // namespace

void OutlineOutside(Image& img, uint8_t index) {
  auto marked = Marked(img, [&](int x, int y) {
    if (img.At(x, y)) return false;
    for (auto& n : kNeighbours)
      if (img.At(x + n[0], y + n[1])) return true;
    return false;
  });
  for (auto [x, y] : marked) img.Set(x, y, index);
}

void DarkenEdges(Image& img, const Palette& palette, int steps) {
  auto marked = Marked(img, [&](int x, int y) {
    if (!img.At(x, y)) return false;
    for (auto& n : kNeighbours)
      if (!img.Inside(x + n[0], y + n[1]) || !img.At(x + n[0], y + n[1])) return true;
    return false;
  });
  for (auto [x, y] : marked) img.Set(x, y, palette.Shift(img.At(x, y), steps));
}

void OutlineTags(Image& img, const Palette& palette, int steps) {
  if (!img.HasTags()) return;
  auto marked = Marked(img, [&](int x, int y) {
    if (!img.At(x, y)) return false;
    for (auto& n : kNeighbours)
      if (img.At(x + n[0], y + n[1]) && img.TagAt(x + n[0], y + n[1]) > img.TagAt(x, y)) return true;
    return false;
  });
  for (auto [x, y] : marked) {
    uint16_t tag = img.TagAt(x, y);
    img.SetTag(tag);  // keep the pixel's own part
    img.Set(x, y, palette.Shift(img.At(x, y), steps));
  }
}

void DrawOutlined(Image& img, const Palette& palette, int steps, const std::function<void(Image&)>& draw) {
  // A fresh layer, so the outlines see only what `draw` puts there and not what the picture
  // already holds.
  Image layer(img.width(), img.height());
  layer.EnableTags();
  layer.SetTag(1);
  draw(layer);
  OutlineTags(layer, palette, steps);
  img.Draw(layer, 0, 0);
}

// Even-odd crossing test: `in` flips at each edge that straddles p.y and crosses it to the right
// of p; the straddle test also skips horizontal edges, so the division never meets a zero height.
bool InsidePolygon(std::span<const Vec2> poly, Vec2 p) {
  bool in = false;
  // j trails i, so the first edge looked at is the closing one from the last point to the first.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vec2 &a = poly[i], &b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace drawkit
