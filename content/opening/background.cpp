// The shared palette and the spring background of the opening.
#include <algorithm>
#include <cmath>

#include "content/opening/opening_art.h"
#include "content/opening/heroines.h"
#include "tools/drawkit/dice.h"
#include "tools/drawkit/shapes.h"

namespace opening_art {
namespace {

using drawkit::Dice;
using drawkit::FillCapsule;
using drawkit::FillEllipse;
using drawkit::FillPolygon;
using drawkit::Image;
using drawkit::Light;
using drawkit::Ramp;
using drawkit::Shaded;
using drawkit::SphereShade;
using drawkit::Vec2;

constexpr double kPi = 3.14159265358979323846;

// The path the figures walk on: its middle line and half width at column x.
double PathMiddle(double x) { return 446 + 5 * std::sin(x / 97.0) + 3 * std::sin(x / 41.0 + 1.3); }
constexpr double kPathHalf = 22;

// The top of the far hills and of the meadow at column x.
double FarHillTop(double x) { return 262 - 26 * std::sin(x / 120.0 + 0.6) - 12 * std::sin(x / 47.0 + 2.1); }
double MeadowTop(double x) { return 318 - 10 * std::sin(x / 150.0 + 2.4) - 4 * std::sin(x / 61.0); }
double NearHillTop(double x) { return 290 - 16 * std::sin(x / 90.0 + 4.0) - 6 * std::sin(x / 33.0 + 0.5); }

void Sky(Image& img, const Ramps& r) {
  FillPolygon(img, std::vector<Vec2>{{0, 0}, {kWidth, 0}, {kWidth, 340}, {0, 340}},
              Shaded(r.sky, [](double, double y) { return std::pow(std::clamp(y / 320.0, 0.0, 1.0), 0.8); }));
}

void Cloud(Image& img, const Ramp& ramp, Vec2 c, double size, Dice& dice) {
  // Puffs along a flat base, the middle ones highest.
  const int puffs = 7;
  for (int i = 0; i < puffs; ++i) {
    const double along = (i - (puffs - 1) / 2.0) / ((puffs - 1) / 2.0);
    const double rx = size * (0.42 - 0.18 * std::abs(along)) * dice.Range(0.85, 1.15);
    const Vec2 at{c.x + along * size * 1.2, c.y - size * 0.22 * (1 - along * along) + dice.Range(-2, 2)};
    FillEllipse(img, at, rx, rx * 0.78,
                SphereShade(ramp, at, rx, rx * 0.78, Light{{-0.4, -0.9}, 0.6, 0.55}, 0.1));
  }
  // A flat, shaded underside.
  FillEllipse(img, {c.x, c.y + size * 0.12}, size * 1.35, size * 0.16,
              Shaded(ramp, [](double, double) { return 0.55; }));
}

void FarHills(Image& img, const Ramps& r) {
  std::vector<Vec2> hill;
  for (int x = 0; x <= kWidth; x += 4) hill.push_back({double(x), FarHillTop(x)});
  hill.push_back({kWidth, 340});
  hill.push_back({0, 340});
  FillPolygon(img, hill, Shaded(r.far_hill, [](double x, double y) {
                return 0.85 - 0.45 * std::clamp((y - FarHillTop(x)) / 60.0, 0.0, 1.0);
              }));
}

// A mass of blossom: small puffs shaded as one body lit from the upper left,
// smaller towards the rim so that the outline frays; the lower ones in front.
void BlossomMass(Image& img, const Ramp& ramp, Vec2 c, double rx, double ry, double puff, Dice& dice,
                 double bias = 0) {
  struct Puff {
    Vec2 at;
    double r;
    double light;
  };
  std::vector<Puff> puffs;
  const int count = static_cast<int>(rx * ry / (puff * puff) * 1.6) + 4;
  for (int i = 0; i < count; ++i) {
    const double a = dice.Range(0, 2 * kPi), d = std::pow(dice.Unit(), 0.6);
    const Vec2 at{c.x + std::cos(a) * d * rx, c.y + std::sin(a) * d * ry};
    const double r = puff * dice.Range(0.7, 1.2) * (1.15 - 0.5 * d * d);
    const double light = -(at.x - c.x) / rx * 0.22 - (at.y - c.y) / ry * 0.32;
    puffs.push_back({at, r, light});
  }
  std::sort(puffs.begin(), puffs.end(), [](const Puff& a, const Puff& b) { return a.at.y < b.at.y; });
  for (const Puff& p : puffs) {
    FillEllipse(img, p.at, p.r, p.r * 0.88,
                SphereShade(ramp, p.at, p.r, p.r * 0.88, Light{{-0.5, -0.8}, 0.7, 0.62}, bias + p.light - 0.2));
  }
}

// Single flowers over the blossom: five-pixel crosses a little lighter than
// what they sit on (darker in the shade), so the masses read as flowers.
void Florets(Image& img, const drawkit::Palette& palette, const Ramp& ramp, Vec2 c, double rx, double ry, int count,
             Dice& dice) {
  for (int i = 0; i < count; ++i) {
    const double a = dice.Range(0, 2 * kPi), d = std::sqrt(dice.Unit());
    const int x = static_cast<int>(c.x + std::cos(a) * d * rx), y = static_cast<int>(c.y + std::sin(a) * d * ry);
    const uint8_t under = img.At(x, y);
    if (under < ramp.first || under >= ramp.first + ramp.count) continue;  // only on blossom
    const int level = under - ramp.first;
    const bool lit = level >= ramp.count / 2;
    const uint8_t petal = palette.Shift(under, lit ? -2 : 1), heart = palette.Shift(under, lit ? 1 : 2);
    img.Set(x - 1, y, petal);
    img.Set(x + 1, y, petal);
    img.Set(x, y - 1, petal);
    img.Set(x, y + 1, petal);
    img.Set(x, y, heart);
  }
}

void Branch(Image& img, const Ramp& bark, Vec2 a, Vec2 b, double ra, double rb) {
  FillCapsule(img, a, b, ra, rb, drawkit::CylinderShade(bark, a, b, std::max(ra, rb), Light{{-0.7, -0.3}, 0.6, 0.25}));
}

// A cherry tree: trunk, boughs and a crown of blossom masses.
struct Tree {
  Vec2 root;      // where the trunk meets the ground
  Vec2 fork;      // where it splits
  double girth;   // trunk radius at the ground
  std::vector<Vec2> boughs;  // ends of the boughs
  std::vector<std::array<double, 4>> masses;  // crown masses: x, y, rx, ry
  uint32_t seed;
};

void DrawTree(Image& img, const drawkit::Palette& palette, const Ramps& r, const Tree& t) {
  Dice dice(t.seed);
  // Roots flaring into the grass, the trunk leaning into its fork.
  Branch(img, r.bark, {t.root.x - t.girth * 1.2, t.root.y + 3}, {t.root.x - 2, t.root.y - 22}, 3, t.girth * 0.85);
  Branch(img, r.bark, {t.root.x + t.girth * 1.1, t.root.y + 2}, {t.root.x + 2, t.root.y - 22}, 3, t.girth * 0.85);
  Branch(img, r.bark, t.root, t.fork, t.girth, t.girth * 0.7);
  for (const Vec2& end : t.boughs) {
    const Vec2 mid = Lerp(t.fork, end, 0.5) + Vec2{dice.Range(-12, 12), dice.Range(-10, 6)};
    Branch(img, r.bark, t.fork, mid, t.girth * 0.62, t.girth * 0.38);
    Branch(img, r.bark, mid, end, t.girth * 0.38, 2.5);
    // Twigs into the crown.
    for (int k = 0; k < 3; ++k) {
      const Vec2 from = Lerp(mid, end, dice.Range(0.1, 0.8));
      const Vec2 to = from + Vec2{dice.Range(-40, 40), dice.Range(-45, 10)};
      Branch(img, r.bark, from, to, 2.5, 1.2);
    }
  }
  // Bark: darker rings and the short light marks of cherry bark.
  const Vec2 along = (t.fork - t.root).Normalized();
  const double length = (t.fork - t.root).Length();
  for (double s = 20; s < length; s += dice.Range(9, 16)) {
    const Vec2 c = t.root + along * s;
    const double half = t.girth * (1 - 0.3 * s / length) * 0.7;
    const Vec2 across = along.Perp();
    FillCapsule(img, c - across * half, c + across * half * 0.4, 0.9, 0.9, drawkit::Solid(r.bark.At(5)));
  }
  // The crown: back masses darker, then the front ones, then single flowers.
  for (int layer = 0; layer < 2; ++layer) {
    for (const auto& m : t.masses) {
      const double grow = layer == 0 ? 1.06 : 0.88;
      BlossomMass(img, r.blossom, {m[0], m[1] + (layer == 0 ? -4 : 4)}, m[2] * grow, m[3] * grow, layer == 0 ? 13 : 10,
                  dice, layer == 0 ? -0.25 : 0.02);
    }
  }
  for (const auto& m : t.masses) {
    Florets(img, palette, r.blossom, {m[0], m[1]}, m[2] * 1.05, m[3] * 1.05, static_cast<int>(m[2] * m[3] / 5), dice);
  }
}

// Wooded hills between the far ones and the meadow, in the haze of the distance.
void NearHills(Image& img, const Ramps& r) {
  std::vector<Vec2> hill;
  for (int x = 0; x <= kWidth; x += 4) hill.push_back({double(x), NearHillTop(x)});
  hill.push_back({kWidth, 340});
  hill.push_back({0, 340});
  FillPolygon(img, hill, Shaded(r.near_hill, [](double x, double y) {
                return 0.8 - 0.5 * std::clamp((y - NearHillTop(x)) / 40.0, 0.0, 1.0) + 0.08 * std::sin(x / 11.0) * std::sin(y / 7.0);
              }));
}

void Meadow(Image& img, const Ramps& r) {
  std::vector<Vec2> meadow;
  for (int x = 0; x <= kWidth; x += 4) meadow.push_back({double(x), MeadowTop(x)});
  meadow.push_back({kWidth, kHeight});
  meadow.push_back({0, kHeight});
  // Lighter far away, in sunlight across the middle, darker near the bottom.
  FillPolygon(img, meadow, Shaded(r.grass, [](double x, double y) {
                const double depth = (y - MeadowTop(x)) / (kHeight - MeadowTop(x));
                return 0.88 - 0.55 * depth + 0.05 * std::sin(x / 37.0 + y / 23.0);
              }));
}

// The distant row of cherry trees where the meadow meets the hills: a pale,
// low-contrast band of blossom, a few trunks showing below it.
void DistantTrees(Image& img, const Ramps& r, Dice& dice) {
  for (double x = 118; x < 540; x += dice.Range(6, 11)) {
    const double base = MeadowTop(x) + 2;
    const double h = 20 + 7 * std::sin(x / 23.0) + 5 * std::sin(x / 9.0 + 1);
    if (dice.Unit() < 0.3) FillCapsule(img, {x, base}, {x, base - h * 0.5}, 1.0, 0.8, drawkit::Solid(r.bark.At(3)));
    BlossomMass(img, r.blossom, {x, base - h}, h * 0.5, h * 0.36, 4.5, dice, 0.22);
  }
}

void Path(Image& img, const Ramps& r) {
  std::vector<Vec2> path;
  for (int x = 0; x <= kWidth; x += 4) path.push_back({double(x), PathMiddle(x) - kPathHalf});
  for (int x = kWidth; x >= 0; x -= 4) path.push_back({double(x), PathMiddle(x) + kPathHalf + 4});
  FillPolygon(img, path, Shaded(r.path, [](double x, double y) {
                const double across = (y - PathMiddle(x)) / kPathHalf;  // -1 far edge, +1 near edge
                return 0.72 + 0.12 * across - 0.35 * across * across * across * across + 0.04 * std::sin(x / 13.0);
              }));
}

void Tufts(Image& img, const Ramps& r, Dice& dice) {
  // Blades of grass, denser and taller near the bottom; none on the path.
  for (int i = 0; i < 2600; ++i) {
    const double x = dice.Range(0, kWidth);
    const double y = dice.Range(MeadowTop(x) + 14, kHeight + 4);
    // Blades rooted just in front of the path lean over its near edge.
    if (y > PathMiddle(x) - kPathHalf - 4 && y < PathMiddle(x) + kPathHalf + 5) continue;
    const double depth = (y - 320) / 160.0;
    const double h = 2 + 7 * depth * dice.Range(0.6, 1.2);
    const double lean = dice.Range(-2.5, 2.5);
    const int level = std::clamp(static_cast<int>((0.95 - 0.5 * depth) * r.grass.count + dice.Range(-2, 2)), 0, r.grass.count - 1);
    FillCapsule(img, {x, y}, {x + lean, y - h}, 0.7, 0.35, drawkit::Solid(r.grass.At(level)));
  }
}

void Flowers(Image& img, const Ramps& r, Dice& dice) {
  for (int i = 0; i < 140; ++i) {
    const double x = dice.Range(4, kWidth - 4);
    const double y = dice.Range(MeadowTop(x) + 30, kHeight - 2);
    if (std::abs(y - PathMiddle(x)) < kPathHalf + 8) continue;
    const double s = 0.6 + (y - 340) / 140.0;
    if (dice.Unit() < 0.45) {  // dandelion
      FillEllipse(img, {x, y}, 1.6 * s, 1.2 * s, SphereShade(r.dandelion, {x, y}, 1.6 * s, 1.2 * s));
    } else {  // white clover
      FillEllipse(img, {x, y}, 1.3 * s, 1.0 * s, drawkit::Solid(r.cloud.At(r.cloud.count - 1)));
      img.Set(static_cast<int>(x), static_cast<int>(y + 1), r.cloud.At(2));
    }
  }
}

// Small stones and ruts on the path.
void Pebbles(Image& img, const drawkit::Palette& palette, Dice& dice) {
  for (int i = 0; i < 220; ++i) {
    const double x = dice.Range(0, kWidth);
    const double y = PathMiddle(x) + dice.Range(-kPathHalf + 3, kPathHalf - 1);
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    img.Set(px, py, palette.Shift(img.At(px, py), 2));
    if (dice.Unit() < 0.5) img.Set(px + 1, py, palette.Shift(img.At(px + 1, py), 1));
    img.Set(px, py - 1, palette.Shift(img.At(px, py - 1), -1));  // lit on top
  }
}

// Petals that have fallen on the path and the grass.
void FallenPetals(Image& img, const Ramps& r, Dice& dice) {
  for (int i = 0; i < 260; ++i) {
    const double x = dice.Range(0, kWidth);
    const double y = dice.Range(MeadowTop(x) + 40, kHeight);
    const bool on_path = std::abs(y - PathMiddle(x)) < kPathHalf;
    if (!on_path && dice.Unit() < 0.6) continue;
    const uint8_t c = r.blossom.At(r.blossom.count - 1 - dice.Below(5) - (on_path ? 0 : 2));
    img.Set(static_cast<int>(x), static_cast<int>(y), c);
    if (dice.Unit() < 0.5) img.Set(static_cast<int>(x) + 1, static_cast<int>(y), c);
  }
}

// Soft shadow of a tree on the grass: every covered pixel one level darker.
void Shadow(Image& img, const drawkit::Palette& palette, Vec2 c, double rx, double ry) {
  for (int y = static_cast<int>(c.y - ry); y <= c.y + ry; ++y) {
    for (int x = static_cast<int>(c.x - rx); x <= c.x + rx; ++x) {
      const double d = (x - c.x) * (x - c.x) / (rx * rx) + (y - c.y) * (y - c.y) / (ry * ry);
      if (d <= 1 && img.Inside(x, y)) img.Set(x, y, palette.Shift(img.At(x, y), d < 0.5 ? 2 : 1));
    }
  }
}

}  // namespace

OpeningPalette MakePalette() {
  OpeningPalette p;
  drawkit::Palette& pal = p.palette;
  pal.Set(0, {0, 0, 0});
  Ramps& r = p.ramps;
  r.sky = pal.AddRamp(20, {{72, 128, 204}, {112, 168, 232}, {168, 206, 244}, {214, 232, 248}, {240, 240, 236}});
  r.cloud = pal.AddRamp(7, {{168, 172, 206}, {214, 216, 236}, {246, 246, 252}, {255, 255, 255}});
  r.far_hill = pal.AddRamp(8, {{86, 124, 150}, {128, 160, 178}, {176, 198, 206}});
  r.near_hill = pal.AddRamp(8, {{70, 110, 96}, {104, 144, 118}, {150, 180, 150}});
  r.grass = pal.AddRamp(16, {{24, 58, 32}, {46, 100, 42}, {92, 150, 56}, {150, 196, 84}, {206, 226, 140}});
  r.blossom = pal.AddRamp(14, {{120, 70, 104}, {184, 112, 148}, {228, 164, 192}, {248, 210, 224}, {255, 244, 248}});
  r.bark = pal.AddRamp(8, {{30, 22, 24}, {66, 48, 46}, {112, 90, 82}, {156, 136, 124}});
  r.path = pal.AddRamp(9, {{118, 94, 70}, {178, 152, 116}, {220, 204, 168}, {242, 232, 206}});
  r.dandelion = pal.AddRamp(4, {{196, 132, 18}, {250, 204, 40}, {255, 240, 120}});
  if (!pal.error().empty()) p.error = pal.error();
  // The petals have their own place, kept apart from the background.
  r.petal = pal.RampAt(kPetalFirst, kPetalEnd - kPetalFirst,
                       {{188, 78, 122}, {230, 128, 166}, {248, 182, 206}, {255, 226, 236}, {255, 250, 252}});
  // The heroines' colours, so that every picture shows every figure right.
  const HeroineColours& h = TheHeroineColours();
  if (!h.palette.error().empty()) p.error = h.palette.error();
  for (int i = kFigureFirst; i < 256; ++i) pal.Set(i, h.palette.Get(i));
  return p;
}

std::array<uint8_t, formats::kGp0PaletteBytes> Gp0Palette(const drawkit::Palette& palette) {
  std::array<uint8_t, formats::kGp0PaletteBytes> out{};
  for (int i = 0; i < 256; ++i) {
    const drawkit::Rgb c = palette.Get(i);
    out[i * 4] = c.r;
    out[i * 4 + 1] = c.g;
    out[i * 4 + 2] = c.b;
  }
  return out;
}

Image Background(const OpeningPalette& p) {
  const Ramps& r = p.ramps;
  Image img(kWidth, kHeight, r.sky.At(0));
  Dice dice(2024);
  Sky(img, r);
  Cloud(img, r.cloud, {318, 118}, 62, dice);
  Cloud(img, r.cloud, {470, 176}, 40, dice);
  Cloud(img, r.cloud, {208, 200}, 30, dice);
  FarHills(img, r);
  NearHills(img, r);
  Meadow(img, r);
  DistantTrees(img, r, dice);
  Shadow(img, p.palette, {88, 428}, 110, 20);
  Shadow(img, p.palette, {566, 424}, 100, 18);
  Path(img, r);
  Pebbles(img, p.palette, dice);
  Tufts(img, r, dice);
  Flowers(img, r, dice);

  const Tree left{{64, 418}, {92, 232}, 17,
                  {{12, 120}, {130, 96}, {196, 150}, {44, 40}},
                  {{60, 70, 88, 62}, {150, 54, 84, 50}, {214, 118, 58, 42}, {18, 150, 52, 48},
                   {120, 150, 62, 40}, {240, 30, 70, 40}, {0, 40, 60, 60}},
                  7};
  const Tree right{{586, 420}, {560, 238}, 16,
                   {{620, 110}, {494, 100}, {446, 160}, {600, 36}},
                   {{590, 70, 80, 62}, {500, 60, 74, 48}, {440, 126, 52, 40}, {630, 150, 44, 52},
                    {520, 150, 60, 36}, {410, 30, 58, 36}, {640, 40, 40, 60}},
                   13};
  DrawTree(img, p.palette, r, left);
  DrawTree(img, p.palette, r, right);
  FallenPetals(img, r, dice);
  return img;
}

}  // namespace opening_art
