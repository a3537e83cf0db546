// The falling cherry petals: six petals turning in space, drawn 16 × 16 from
// a finely sampled cupped petal, and the 26 scripts that animate them.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/opening/opening_art.h"

namespace opening_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
  double x, y, z;
};

Vec3 RotateX(Vec3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {p.x, p.y * c - p.z * s, p.y * s + p.z * c};
}
Vec3 RotateY(Vec3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}
Vec3 RotateZ(Vec3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

// How each of the six petals looks and turns.
struct Kind {
  double size;    // length in pixels
  double width;   // half width relative to the length
  double cup;     // how much the petal curls
  double tilt;    // the turning axis's slant, radians
  double spin;    // whole turns in the picture plane per tumble (so the turn loops)
  double shade;   // lighter (+) or deeper (-) pink
};
constexpr std::array<Kind, kPetalKinds> kKinds = {{
    {13.5, 0.46, 0.25, 0.5, 1, 0.05},
    {12.5, 0.42, 0.35, 1.0, 0, -0.08},
    {14.0, 0.50, 0.15, 0.25, 1, 0.12},
    {11.5, 0.44, 0.30, 0.8, -1, 0.0},
    {13.0, 0.40, 0.40, 1.3, 0, 0.08},
    {12.0, 0.48, 0.20, 0.6, 1, -0.04},
}};

// Whether (u, v) lies on the petal: v from the stalk (0) to the tip (1), u across.
bool OnPetal(double u, double v, double width) {
  if (v < 0 || v > 1) return false;
  const double half = width * std::sin(kPi * std::pow(v, 0.72));
  if (std::abs(u) > half) return false;
  return !(std::abs(u) < 0.13 && v > 0.84 + std::abs(u) * 0.9);  // the notch at the tip
}

// One 16 × 16 cell: the petal of `kind` at turn `step` (0–23), sampled 4 × 4 per pixel.
void DrawPetal(drawkit::Image& sheet, int cx, int cy, const Kind& kind, int step, const drawkit::Ramp& ramp) {
  constexpr int kSub = 4, kSide = kPetalCell * kSub;
  std::array<double, kSide * kSide> depth, shade;
  depth.fill(-1e9);
  const double turn = 2 * kPi * step / kPetalTurn;
  const double light[3] = {-0.45, -0.6, 0.66};
  constexpr int kSamples = 150;
  for (int i = 0; i <= kSamples; ++i) {
    for (int j = 0; j <= kSamples; ++j) {
      const double u = (i / double(kSamples) - 0.5) * 2 * kind.width, v = j / double(kSamples);
      if (!OnPetal(u, v, kind.width)) continue;
      // The cupped surface and its normal, centred on the petal's middle.
      Vec3 p{u, v - 0.5, kind.cup * (u * u / (kind.width * kind.width) - 0.3) * 0.35};
      Vec3 n{-2 * kind.cup * 0.35 * u / (kind.width * kind.width), 0, 1};
      auto place = [&](Vec3 q) { return RotateZ(RotateX(RotateY(q, turn), kind.tilt), turn * kind.spin); };
      p = place(p);
      n = place(n);
      const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
      const double lit = std::abs(n.x * light[0] + n.y * light[1] + n.z * light[2]) / len;
      const bool back = n.z < 0;
      const int sx = static_cast<int>(std::floor((p.x * kind.size + kPetalCell / 2.0) * kSub));
      const int sy = static_cast<int>(std::floor((p.y * kind.size + kPetalCell / 2.0) * kSub));
      if (sx < 0 || sy < 0 || sx >= kSide || sy >= kSide) continue;
      const size_t at = static_cast<size_t>(sy) * kSide + sx;
      if (p.z <= depth[at]) continue;
      depth[at] = p.z;
      // Deeper pink at the stalk, paler at the tip; the back a little deeper.
      shade[at] = 0.25 + 0.55 * lit + 0.22 * v + kind.shade - (back ? 0.12 : 0.0);
    }
  }
  for (int y = 0; y < kPetalCell; ++y) {
    for (int x = 0; x < kPetalCell; ++x) {
      int covered = 0;
      double sum = 0;
      for (int b = 0; b < kSub; ++b) {
        for (int a = 0; a < kSub; ++a) {
          const size_t at = static_cast<size_t>(y * kSub + b) * kSide + x * kSub + a;
          if (depth[at] > -1e8) {
            ++covered;
            sum += shade[at];
          }
        }
      }
      if (covered * 2 < kSub * kSub) continue;  // less than half covered: background
      double t = sum / covered;
      if (covered < kSub * kSub) t -= 0.15;  // the rim a little darker, so the petal reads against the sky
      sheet.Set(cx + x, cy + y, ramp.Level(t));
    }
  }
}

}  // namespace

drawkit::Image PetalSheet(const OpeningPalette& p) {
  drawkit::Image sheet(kPetalSheet, kPetalSheet, 0);
  for (int kind = 0; kind < kPetalKinds; ++kind) {
    for (int step = 0; step < kPetalTurn; ++step) {
      const int cell = kind * kPetalTurn + step;
      DrawPetal(sheet, (cell % 12) * kPetalCell, (cell / 12) * kPetalCell, kKinds[kind], step, p.ramps.petal);
    }
  }
  return sheet;
}

formats::AnimFile PetalScript(int k) {
  const int kind = (k - 1) % kPetalKinds;
  formats::AnimFile anim;
  for (int step = 0; step < kPetalTurn; ++step) {
    const int cell = kind * kPetalTurn + step;
    formats::AnimCell c;
    c.sx = static_cast<uint16_t>((cell % 12) * kPetalCell);
    c.sy = static_cast<uint16_t>((cell / 12) * kPetalCell);
    c.width = c.height = kPetalCell;
    anim.cells.push_back(c);
  }
  // Which cells in which order: a whole turn either way, or a flutter to and
  // fro through part of the turn; each petal starts somewhere else.
  std::vector<int> order;
  const int start = (k * 7) % kPetalTurn;
  const int style = (k * 5) % 4;
  if (style < 3) {
    const int direction = style == 1 ? -1 : 1;
    for (int i = 0; i < kPetalTurn; ++i) order.push_back(((start + direction * i) % kPetalTurn + kPetalTurn) % kPetalTurn);
  } else {
    for (int i = 0; i <= 8; ++i) order.push_back((start + i) % kPetalTurn);
    for (int i = 7; i >= 1; --i) order.push_back((start + i) % kPetalTurn);
  }
  // 1, 2 or 3 frames a cell: "wait 5" takes a frame, "wait 6" two.
  const int pace = k % 3;
  std::vector<uint8_t>& track = anim.tracks[0];
  for (int cell : order) {
    track.push_back(static_cast<uint8_t>(formats::kAnimFirstDraw + cell));
    if (pace > 0) {
      track.push_back(formats::kAnimWait);
      track.push_back(pace == 1 ? 5 : 6);
    }
  }
  track.push_back(formats::kAnimRestart);
  return anim;
}

}  // namespace opening_art
