#include "tools/drawkit/scenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

// A small deterministic generator (the same crown on every build).
struct Lcg {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  double Unit() { return (Next() & 0xFFFF) / 65535.0; }  // [0, 1]
};

uint32_t Hash(int a, int b) {
  uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

}  // namespace

void Foliage(Image& img, Vec2 centre, double rx, double ry, const Ramp& leaf, uint32_t seed, double clump) {
  if (rx <= 0 || ry <= 0 || !leaf.Valid()) return;
  Lcg rng{seed * 2654435761u + 12345u};
  const Light light{};
  const int count = std::max(8, static_cast<int>(2.2 * rx * ry / (clump * clump)));
  struct Clump {
    Vec2 at;
    double r, depth;
  };
  std::vector<Clump> clumps;
  for (int i = 0; i < count; ++i) {
    // A point of the ellipse, evenly over its area.
    double a = rng.Unit() * 6.283185307179586, d = std::sqrt(rng.Unit());
    Vec2 n{std::cos(a) * d, std::sin(a) * d};
    double r = clump * (0.7 + 0.6 * rng.Unit());
    // Clumps near the rim are pulled in so that they stay inside.
    Vec2 at{centre.x + n.x * std::max(0.0, rx - r * 0.5), centre.y + n.y * std::max(0.0, ry - r * 0.5)};
    // Depth: towards the viewer at the middle of the crown, far at the rim.
    clumps.push_back({at, r, std::sqrt(std::max(0.0, 1 - d * d)) + 0.25 * rng.Unit()});
  }
  std::sort(clumps.begin(), clumps.end(), [](const Clump& a, const Clump& b) { return a.depth < b.depth; });
  // The shadowed inside of the crown first, so that no sky shows through it.
  FillEllipse(img, centre, std::max(1.0, rx - clump * 0.6), std::max(1.0, ry - clump * 0.6), [&](int x, int y) {
    double t = 0.18 - 0.12 * ((y + 0.5 - centre.y) / ry);
    return leaf.Dither(std::clamp(t, 0.0, 1.0), x, y);
  });
  for (const Clump& c : clumps) {
    // Lit as part of the whole crown, a little darker the deeper it lies.
    Vec2 crown{(c.at.x - centre.x) / rx, (c.at.y - centre.y) / ry};
    const double shade = 0.12 + 0.2 * c.depth;
    Paint p = [&, c, crown, shade](int x, int y) -> uint8_t {
      Vec2 local{(x + 0.5 - c.at.x) / c.r, (y + 0.5 - c.at.y) / c.r};
      Vec2 n = crown * 0.65 + local * 0.35;
      double nz = std::sqrt(std::max(0.05, 1 - std::min(1.0, n.Dot(n))));
      double len = std::sqrt(light.towards.Dot(light.towards) + light.front * light.front);
      double lit = (n.x * light.towards.x + n.y * light.towards.y + nz * light.front) / len;
      double t = light.ambient * 0.6 + (1 - light.ambient) * std::max(0.0, lit) * 0.85 + shade - 0.18;
      return leaf.Dither(std::clamp(t, 0.0, 1.0), x, y);
    };
    FillEllipse(img, c.at, c.r, c.r * 0.82, p, rng.Unit() * 3.14);
    // A bright tip on clumps that face the light.
    if (crown.x + crown.y < -0.35 && c.depth > 0.5 && rng.Unit() < 0.5) {
      int tx = static_cast<int>(std::floor(c.at.x - c.r * 0.35)), ty = static_cast<int>(std::floor(c.at.y - c.r * 0.45));
      if (img.At(tx, ty)) img.Set(tx, ty, leaf.At(leaf.count - 1));
    }
  }
}

void HedgeBlock(Image& img, const Box& box, const Ramp& leaf, uint32_t seed, double round, double clump) {
  if (box.Empty() || !leaf.Valid()) return;
  round = std::clamp(round, 0.0, std::min(box.width, box.height) / 2.0);
  const double x0 = box.x, y0 = box.y, x1 = box.Right(), y1 = box.Bottom();
  // Inside the box with its top corners rounded.
  auto inside = [=](double x, double y) {
    if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
    const double cx = x < x0 + round ? x0 + round : x > x1 - round ? x1 - round : x;
    if (y >= y0 + round || cx == x) return true;
    const double dx = x - cx, dy = y - (y0 + round);
    return dx * dx + dy * dy <= round * round;
  };
  Image layer(img.width(), img.height());
  const Light light{};
  FillPolygon(layer, std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, [&](int x, int y) -> uint8_t {
    if (!inside(x + 0.5, y + 0.5)) return 0;
    return leaf.Dither(0.16 + 0.08 * (1 - (y + 0.5 - y0) / box.height), x, y);
  });
  Lcg rng{seed * 2246822519u + 7u};
  const int count = std::max(8, static_cast<int>(1.6 * box.width * box.height / (clump * clump)));
  for (int i = 0; i < count; ++i) {
    const Vec2 at{x0 + rng.Unit() * box.width, y0 + rng.Unit() * box.height};
    if (!inside(at.x, at.y)) continue;
    const double r = clump * (0.7 + 0.6 * rng.Unit());
    // Lit like a box: the top face brightest, the left side next.
    const double top = std::clamp(1 - (at.y - y0) / (clump * 4), 0.0, 1.0);
    const double left = std::clamp(1 - (at.x - x0) / (box.width * 0.6), 0.0, 1.0);
    const double base = 0.3 + 0.35 * top + 0.15 * left + 0.1 * rng.Unit();
    FillEllipse(layer, at, r, r * 0.8, [&, at, r, base](int x, int y) -> uint8_t {
      Vec2 n{(x + 0.5 - at.x) / r, (y + 0.5 - at.y) / r};
      double lit = -(n.x * light.towards.x + n.y * light.towards.y) * 0.25;
      return leaf.Dither(std::clamp(base + lit, 0.0, 1.0), x, y);
    }, rng.Unit() * 3.14);
  }
  // Only what lies inside the hedge's shape.
  for (int y = std::max(0, box.y); y < std::min(img.height(), box.Bottom()); ++y)
    for (int x = std::max(0, box.x); x < std::min(img.width(), box.Right()); ++x)
      if (uint8_t v = layer.At(x, y); v && inside(x + 0.5, y + 0.5)) img.Set(x, y, v);
}

Paint BrickPaint(const Ramp& brick, uint8_t mortar, int width, int height, Vec2 origin, double level) {
  width = std::max(width, 3);
  height = std::max(height, 3);
  return [=](int x, int y) -> uint8_t {
    const int ry = static_cast<int>(std::floor(y - origin.y));
    const int course = ry >= 0 ? ry / height : -((-ry + height - 1) / height);
    const int inY = ry - course * height;
    const int shift = (course & 1) ? width / 2 : 0;
    const int rx = static_cast<int>(std::floor(x - origin.x)) + shift;
    const int col = rx >= 0 ? rx / width : -((-rx + width - 1) / width);
    const int inX = rx - col * width;
    if (inY == height - 1 || inX == width - 1) return mortar;
    double t = level + ((Hash(col, course) % 7) - 3) * 0.035;
    if (inY == 0) t += 0.18;  // the lit top edge
    if (inY == height - 2) t -= 0.12;
    return brick.Dither(std::clamp(t, 0.0, 1.0), x, y);
  };
}

void TiledRoof(Image& img, std::span<const Vec2> outline, const Ramp& tiles, double eaves, double row, double tile) {
  if (row < 2) row = 2;
  if (tile < 3) tile = 3;
  FillPolygon(img, outline, [=](int x, int y) -> uint8_t {
    const double up = eaves - (y + 0.5);  // distance above the eaves
    const int r = static_cast<int>(std::floor(up / row));
    const double inRow = up - r * row;       // 0 at the row's lower edge
    if (inRow < 1.0) return tiles.At(0);     // the shadow under each row
    const double shift = (r & 1) ? tile / 2 : 0;
    const double along = std::fmod(x + 0.5 + shift + 1000 * tile, tile);
    if (along < 1.0) return tiles.At(1);     // the joint between two tiles
    double t = 0.35 + 0.5 * (1 - inRow / row) + ((Hash(static_cast<int>((x + shift) / tile), r) % 5) - 2) * 0.03;
    return tiles.Dither(std::clamp(t, 0.0, 1.0), x, y);
  });
}

}  // namespace drawkit
