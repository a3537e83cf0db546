#include "tools/drawkit/boat.h"

#include <algorithm>
#include <cmath>

namespace drawkit {
namespace {

struct Frame {
  double cx, cy, c, s;  // the tilt's centre and its cosine and sine
};

Frame TiltOf(const BoatShape& b) { return {(b.bowX + b.sternX) / 2, b.waterline, std::cos(b.tilt), std::sin(b.tilt)}; }

// From the picture into the boat's own upright coordinates and back.
void Unturn(const Frame& f, double x, double y, double* bx, double* by) {
  const double dx = x - f.cx, dy = y - f.cy;
  *bx = f.cx + dx * f.c + dy * f.s;
  *by = f.cy - dx * f.s + dy * f.c;
}

// -1 at the bow, +1 at the stern.
double Along(const BoatShape& b, double x) { return (2 * x - b.bowX - b.sternX) / (b.sternX - b.bowX); }

// The gunwale of the upright boat: lowest amidships, rising to the ends.
double UprightGunwale(const BoatShape& b, double x) {
  const double u = std::clamp(Along(b, x), -1.0, 1.0);
  return b.gunwaleY - (u < 0 ? b.bowRise * u * u : b.sternRise * u * u);
}

// The keel: sweeps up to meet the stem at the bow; the stern ends in a
// transom with some height left.
double UprightKeel(const BoatShape& b, double x) {
  const double u = std::clamp(Along(b, x), -1.0, 1.0);
  const double g = UprightGunwale(b, x);
  const double lift = u < 0 ? std::pow(-u, 2.6) : 0.55 * std::pow(u, 3.0);
  return b.keelY - (b.keelY - g) * lift;
}

bool InOpening(std::span<const Box> openings, int x, int y) {
  for (const Box& o : openings)
    if (x >= o.x && x < o.Right() && y >= o.y && y < o.Bottom()) return true;
  return false;
}

}  // namespace

double GunwaleY(const BoatShape& shape, double x) {
  // The upright gunwale point under column x, turned: near enough for the
  // small tilts of a rocking boat.
  const Frame f = TiltOf(shape);
  const double dx = x - f.cx;
  const double gy = UprightGunwale(shape, x);
  return f.cy + (gy - f.cy) * f.c + dx * f.s;
}

void DrawRowingBoat(Image& img, const BoatStyle& style, const BoatShape& b, std::span<const Box> openings) {
  const Frame f = TiltOf(b);
  // Strakes and the painted band keep to the boat's size.
  const double plank = std::clamp((b.waterline - b.gunwaleY) / 4.0, 2.5, 7.0);
  for (int y = 0; y < img.height(); ++y) {
    if (y + 0.5 > b.waterline) break;
    for (int x = 0; x < img.width(); ++x) {
      double bx, by;
      Unturn(f, x + 0.5, y + 0.5, &bx, &by);
      if (bx < b.bowX || bx > b.sternX) continue;
      const double g = UprightGunwale(b, bx), k = UprightKeel(b, bx);
      const double u = Along(b, bx);
      const double inside = b.insideHeight * (1.0 - u * u);
      if (by >= g - inside && by < g - 1.0) {
        // The inside of the far side, its rail at the top.
        if (InOpening(openings, x, y)) continue;
        const double t = (by - (g - inside)) / std::max(1.0, inside);
        img.Set(x, y, t < 0.3 ? style.rail.Dither(0.55, x, y) : style.inside.Dither(0.55 - 0.35 * t, x, y));
        continue;
      }
      if (by < g - 1.0 || by > k) continue;
      const double below = by - g;  // depth under the gunwale
      uint8_t v;
      const double rail = std::min(2.2, plank * 0.45);
      if (below < rail) {
        v = style.rail.Dither(0.85 - 0.3 * (below / rail), x, y);  // the gunwale rail
      } else if (below < rail + plank) {
        v = style.band.Dither(0.75 - 0.25 * (below - rail) / plank, x, y);
      } else {
        // Lapped planks: each strake lit at its top edge, shadowed under the one above.
        const double p = (below - rail - plank) / plank;
        const double frac = p - std::floor(p);
        const double light = 0.72 - 0.28 * std::min(1.0, (by - g) / std::max(1.0, b.waterline - g));
        v = frac < 0.12 ? style.hull.At(1) : style.hull.Dither(light - 0.18 * frac, x, y);
      }
      // The stem at the bow and the transom's edge at the stern.
      if (u < -0.965 || u > 0.985) v = style.rail.Dither(u < 0 ? 0.45 : 0.3, x, y);
      img.Set(x, y, v);
    }
  }
}

}  // namespace drawkit
