#include "tools/drawkit/water.h"

#include <algorithm>
#include <cmath>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A wave with a sharper crest than trough: sin shaped, lifted at its top.
double Wave(double t) {
  double s = std::sin(2 * kPi * t);
  return s > 0 ? s * s * 0.6 + s * 0.4 : s * 0.8;
}

uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u + b * 0x85EBCA77u + 0x165667B1u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  return h ^ (h >> 12);
}

}  // namespace

double WaveHeight(const WaveStyle& style, double surface, double x) {
  const double wl = std::max(4.0, style.wavelength);
  // Crests are higher on screen: subtract.
  return surface - style.amplitude * Wave(x / wl + style.phase);
}

void DrawWaterBand(Image& img, const Box& box, double surface, const WaveStyle& style) {
  if (!style.water.Valid()) return;
  const int top = style.water.count - 1;
  const uint8_t foam = style.foam ? style.foam : style.water.At(top);
  const double wl = std::max(4.0, style.wavelength);
  for (int x = box.x; x < box.Right(); ++x) {
    const double h = WaveHeight(style, surface, x + 0.5);
    const double t = std::fmod(x / wl + style.phase + 8.0, 1.0);  // where on the wave this column is
    const bool crest = std::abs(t - 0.25) < 0.16;
    const bool trough = std::abs(t - 0.75) < 0.12;
    for (int y = std::max(box.y, static_cast<int>(std::floor(h))); y < box.Bottom(); ++y) {
      const double depth = y + 0.5 - h;
      if (depth < 0) continue;
      uint8_t v;
      if (depth < 1.2 && crest) {
        v = foam;
      } else if (depth < 1.2) {
        v = style.water.At(top - 1);
      } else if (trough && depth < 2.6) {
        v = style.water.At(std::max(0, top - 4));
      } else {
        // Lighter under the surface, darker with depth, dithered.
        const double level = std::clamp(1.0 - depth / std::max(8.0, box.height * 0.9), 0.0, 1.0);
        v = style.water.Dither(0.25 + 0.55 * level, x, y);
      }
      img.Set(x, y, v);
    }
  }
}

void DrawRipples(Image& img, Vec2 centre, double radius, int rings, double squash, uint8_t light, uint8_t dark) {
  for (int r = 0; r < rings; ++r) {
    const double rx = radius * (r + 1) / rings, ry = std::max(1.0, rx * squash);
    // The ring's line: the pixels whose centre is within half a pixel of the ellipse.
    const int x0 = static_cast<int>(std::floor(centre.x - rx - 1)), x1 = static_cast<int>(std::ceil(centre.x + rx + 1));
    const int y0 = static_cast<int>(std::floor(centre.y - ry - 1)), y1 = static_cast<int>(std::ceil(centre.y + ry + 1));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5 - centre.x, py = y + 0.5 - centre.y;
        const double dx = px / rx, dy = py / ry;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < 1e-9) continue;
        // Distance from the ellipse in pixels, from the slope of d.
        const double slope = std::sqrt(px * px / (rx * rx * rx * rx) + py * py / (ry * ry * ry * ry)) / d;
        if (std::abs(d - 1.0) / slope > 0.55) continue;
        // Outer rings are broken into arcs.
        const double a = std::atan2(dy, dx);
        if (r > 0 && std::fmod(a + 2 * kPi + r * 0.7, 2 * kPi / (2 + r)) > 2 * kPi / (2 + r) * (0.85 - 0.12 * r)) continue;
        img.Set(x, y, dy < 0 ? light : dark);  // the far half catches the sky
      }
  }
}

void DrawSplash(Image& img, Vec2 from, Vec2 towards, int count, const Ramp& drop, uint32_t seed) {
  const Vec2 dir = towards.Normalized();
  const double reach = towards.Length();
  for (int i = 0; i < count; ++i) {
    const uint32_t h = Mix(seed, static_cast<uint32_t>(i));
    const double spread = ((h & 0xFF) / 255.0 - 0.5) * 1.2;
    const double along = 0.35 + ((h >> 8) & 0xFF) / 255.0 * 0.65;
    const Vec2 d = dir.Rotated(spread);
    // On an arc: up first, then falling back.
    Vec2 at = from + d * (reach * along) + Vec2{0, -reach * 0.35 * std::sin(kPi * along)};
    const double r = 0.8 + ((h >> 16) & 0xFF) / 255.0 * 1.4;
    FillEllipse(img, at, r, r * 1.15, SphereShade(drop, at, r, r * 1.15));
  }
}

}  // namespace drawkit
