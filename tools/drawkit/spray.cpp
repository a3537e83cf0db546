/*
 * Draws spray-paint marks pixel by pixel from a hash noise. Each pixel in a bounding box is
 * measured against the stroke, then kept or dropped by comparing its Speckle value with a density
 * that falls off outwards. Speckle depends only on the pixel and the seed, so repeated calls give
 * the same pixels.
 */
#include "tools/drawkit/spray.h"

#include <algorithm>
#include <cmath>

namespace drawkit {
namespace {

// Distance from p to the segment a-b.
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const double len2 = ab.Dot(ab);
  // t is clamped to [0, 1], so points past either end measure to that end; a zero-length segment
  // measures to a.
  const double t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.0, 1.0) : 0.0;
  return (p - (a + ab * t)).Length();
}

}  // namespace

double Speckle(int x, int y, uint32_t seed) {
  // Mixes the coordinates and the seed into 32 bits with multiplies and xor-shifts, so
  // neighbouring pixels get unrelated values.
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // The low 24 bits divided by 2^24 give a value in [0, 1).
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

void SprayLine(Image& img, std::span<const Vec2> points, double width, const Ramp& ramp, uint32_t seed) {
  if (points.empty() || width <= 0) return;
  // The inner 62% of the half width is the solid core; the rest is the speckled edge.
  const double half = width / 2, core = half * 0.62;
  double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (Vec2 p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The points' bounds grown by the half width; pixels off the picture are skipped inside the
  // loop.
  const int x0 = static_cast<int>(std::floor(minX - half)), x1 = static_cast<int>(std::ceil(maxX + half));
  const int y0 = static_cast<int>(std::floor(minY - half)), y1 = static_cast<int>(std::ceil(maxY + half));
  const int top = ramp.count - 1;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!img.Inside(x, y)) continue;
      const Vec2 p{x + 0.5, y + 0.5};
      double d = 1e9;
      // A single point draws a round dot; otherwise the nearest segment decides.
      if (points.size() == 1) d = (p - points[0]).Length();
      for (size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
      if (d > half) continue;
      const double n = Speckle(x, y, seed);
      if (d > core) {
        // The soft edge: fewer and darker drops farther out.
        const double t = (d - core) / (half - core);
        // A drop survives with chance (1 - t)² · 0.9: 0.9 at the core's edge and 0 at the outer
        // edge; e.g. halfway out, t = 0.5, only speckle values below 0.225 are painted.
        if (n > (1 - t) * (1 - t) * 0.9) continue;
        // Surviving edge drops take the ramp's middle level, one level lower for speckle values
        // under 0.3.
        img.Set(x, y, ramp.At(std::max(0, top / 2 - (n < 0.3 ? 1 : 0))));
        continue;
      }
      // The core: a sheen along the middle, dithered by the speckle.
      const double sheen = 1 - d / core;
      // The level runs from 0.45·top at the core's edge to 0.9·top on the line, plus noise of up
      // to ±0.6; e.g. with top 6 on the line, 5.4 plus the noise rounds to 5 or 6.
      const double level = top * (0.45 + 0.45 * sheen) + (n - 0.5) * 1.2;
      img.Set(x, y, ramp.At(static_cast<int>(std::lround(std::clamp(level, 0.0, static_cast<double>(top))))));
    }
}

void SprayMist(Image& img, Vec2 from, Vec2 to, double spread, const Ramp& ramp, uint32_t seed) {
  const Vec2 axis = to - from;
  const double len = axis.Length();
  if (len <= 0) return;
  // u runs along the cone and n across it.
  const Vec2 u = axis * (1 / len), n = u.Perp();
  const int x0 = static_cast<int>(std::floor(std::min(from.x, to.x) - spread)), x1 = static_cast<int>(std::ceil(std::max(from.x, to.x) + spread));
  const int y0 = static_cast<int>(std::floor(std::min(from.y, to.y) - spread)), y1 = static_cast<int>(std::ceil(std::max(from.y, to.y) + spread));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      if (!img.Inside(x, y)) continue;
      const Vec2 p = Vec2{x + 0.5, y + 0.5} - from;
      // The position along the cone as a fraction of its length; a little past `to`, up to 1.05,
      // is still misted.
      const double along = p.Dot(u) / len;
      if (along < 0 || along > 1.05) continue;
      // The half width grows from 0.5 at the nozzle by spread/2 per unit of `along`, and `across`
      // is the distance in units of that half width.
      const double across = std::abs(p.Dot(n)) / (0.5 + spread * 0.5 * along);
      if (across > 1) continue;
      // Density peaks at 0.8 on the axis near `to`, drops to 0.32 on the axis at the nozzle, and
      // falls to 0 at the cone's side.
      const double density = 0.8 * (1 - across) * (0.4 + 0.6 * along);
      const double s = Speckle(x, y, seed);
      // The lowest speckle values, below 40% of the density, take the top level and the rest take
      // the middle.
      if (s < density) img.Set(x, y, ramp.At(s < density * 0.4 ? ramp.count - 1 : ramp.count / 2));
    }
}

}  // namespace drawkit
