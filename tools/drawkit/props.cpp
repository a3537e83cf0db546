#include "tools/drawkit/props.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A curve on the ball's face: points on a great circle of the sphere, seen
// from the front, kept where they face the viewer.
void Seam(Image& img, Vec2 centre, double r, double tiltX, double tiltZ, double width, uint8_t index) {
  Vec2 last{};
  bool have = false;
  for (int i = 0; i <= 72; ++i) {
    double a = 2 * kPi * i / 72;
    // A circle in the x-y plane, turned about the x axis then the z axis.
    double x = std::cos(a), y = std::sin(a), z = 0;
    double y1 = y * std::cos(tiltX) - z * std::sin(tiltX), z1 = y * std::sin(tiltX) + z * std::cos(tiltX);
    double x2 = x * std::cos(tiltZ) - y1 * std::sin(tiltZ), y2 = x * std::sin(tiltZ) + y1 * std::cos(tiltZ);
    Vec2 p = centre + Vec2{x2, y2} * (r * 0.94);
    if (z1 < -0.05) {
      have = false;
      continue;
    }
    if (have) FillCapsule(img, last, p, width / 2, width / 2, Solid(index));
    last = p;
    have = true;
  }
}

}  // namespace

void DrawBall(Image& img, BallKind kind, const BallColours& c, Vec2 centre, double r, double spin) {
  Light light;
  FillEllipse(img, centre, r, r, SphereShade(c.body, centre, r, r, light, 0.05));
  if (kind == BallKind::Basket) {
    const double w = std::max(0.9, r * 0.11);
    Seam(img, centre, r, kPi / 2, spin, w, c.seam);               // the band round the middle
    Seam(img, centre, r, 0.35, spin + kPi / 2, w, c.seam);        // the line across it
    Seam(img, centre, r, 1.05, spin + kPi / 4, w * 0.9, c.seam);  // a curved panel line
  } else {
    // Two stitched curves: short strokes along each.
    for (int side : {-1, 1}) {
      for (int i = 0; i < 9; ++i) {
        double a = spin + side * 0.9 + (i - 4) * 0.22;
        double bow = 0.55 + 0.12 * std::cos((i - 4) * 0.5);
        Vec2 at = centre + Vec2{std::cos(a) * side, std::sin(a)} * (r * bow);
        Vec2 along{-std::sin(a) * side, std::cos(a)};
        Vec2 across = along.Perp() * (r * 0.16);
        if ((at - centre).Length() < r - 1.0) FillCapsule(img, at - across, at + across, 0.45, 0.45, Solid(c.seam));
      }
    }
  }
}

Vec2 HoopPoint(const HoopLayout& layout, const HoopPose& pose, Vec2 p) {
  return layout.pivot + (p - layout.pivot).Rotated(pose.tilt) + pose.shift;
}

void DrawHoop(Image& img, const HoopColours& c, const HoopLayout& L, const HoopPose& pose, Vec2 origin) {
  auto T = [&](Vec2 p) { return origin + HoopPoint(L, pose, p); };
  auto poly = [&](std::initializer_list<Vec2> pts, const Paint& paint) {
    std::vector<Vec2> q;
    for (Vec2 p : pts) q.push_back(T(p));
    FillPolygon(img, q, paint);
  };
  auto bar = [&](Vec2 a, Vec2 b, double radius, const Paint& paint) { FillCapsule(img, T(a), T(b), radius, radius, paint); };
  auto steel = [&](Vec2 a, Vec2 b, double radius) { return CylinderShade(c.steel, T(a), T(b), radius); };

  // Wall plate with its bolts.
  const double px0 = L.plateX, px1 = L.plateX + L.plateWidth;
  if (pose.plate) {
    poly({{px0, L.plateTop}, {px1, L.plateTop}, {px1, L.plateBottom}, {px0, L.plateBottom}},
         GradientShade(c.steel, T({px0, L.plateTop}), T({px1, L.plateBottom})));
    for (double y : {L.plateTop + 5, L.plateBottom - 5}) {
      FillEllipse(img, T({px0 + L.plateWidth / 2, y}), 1.6, 1.6, Solid(c.steel.At(c.steel.count - 1)));
      img.Set(static_cast<int>(T({px0 + L.plateWidth / 2, y}).x), static_cast<int>(T({px0 + L.plateWidth / 2, y}).y), c.steel.At(0));
    }
  }
  // The bracket: an arm out to the board and a brace under it.
  const Vec2 armTop{px1, L.plateTop + 10}, armEnd{L.boardX + 1, L.plateTop + 10 + pose.bend};
  const Vec2 braceFoot{px1, L.plateBottom - 10}, braceEnd{L.boardX + 1, L.plateTop + 26 + pose.bend};
  if (pose.bracket) {
    bar(armTop, armEnd, 2.4, steel(armTop, armEnd, 2.4));
    bar(braceFoot, braceEnd, 2.0, steel(braceFoot, braceEnd, 2.0));
    bar(Lerp(armTop, armEnd, 0.5), Lerp(braceFoot, braceEnd, 0.5), 1.3, steel(armTop, braceFoot, 1.3));
  }

  // The backboard, seen edge on and a little from the front: the side of the
  // slab, then its face towards the ring with the border and the square.
  const double bx0 = L.boardX, bx1 = L.boardX + L.boardWidth, top = L.boardTop + pose.bend, bottom = L.boardBottom + pose.bend;
  poly({{bx0, top + 2}, {bx0 + 4, top}, {bx0 + 4, bottom}, {bx0, bottom - 2}}, GradientShade(c.edge, T({bx0, top}), T({bx0 + 4, top})));
  poly({{bx0 + 4, top}, {bx1, top + 3}, {bx1, bottom - 3}, {bx0 + 4, bottom}}, GradientShade(c.board, T({bx0 + 4, bottom}), T({bx1, top})));
  for (auto [a, b] : {std::pair<Vec2, Vec2>{{bx0 + 4, top}, {bx1, top + 3}}, {{bx0 + 4, bottom}, {bx1, bottom - 3}},
                      {{bx1, top + 3}, {bx1, bottom - 3}}})
    bar(a, b, 1.2, Solid(c.edge.At(c.edge.count - 2)));
  const double sqTop = L.ring.y - 24 + pose.bend, sqBottom = L.ring.y - 4 + pose.bend;
  bar({bx1 - 1, sqTop}, {bx1 - 1, sqBottom}, 0.9, Solid(c.edge.At(c.edge.count - 1)));
  bar({bx1 - 5, sqTop + 1}, {bx1 - 1, sqTop}, 0.7, Solid(c.edge.At(c.edge.count - 1)));

  // The ring: its back half, what is inside, the net, then the front half.
  const Vec2 ring{L.ring.x, L.ring.y + pose.bend};
  const double rx = L.ringRadius, ry = L.ringRadius * 0.3;
  bar({bx1, ring.y}, {ring.x - rx, ring.y}, 1.6, Solid(c.ring.At(1)));  // the mount
  auto ringArc = [&](double from, double to, int level) {
    Vec2 last{};
    for (int i = 0; i <= 24; ++i) {
      double a = from + (to - from) * i / 24;
      Vec2 p = T(ring + Vec2{std::cos(a) * rx, std::sin(a) * ry});
      if (i) FillCapsule(img, last, p, 1.3, 1.3, Solid(c.ring.At(level)));
      last = p;
    }
  };
  ringArc(kPi, 2 * kPi, 1);
  if (pose.inside) pose.inside(img);
  // The net: cords from the rim down to a narrower bottom, crossing.
  const double depth = L.netDepth * (1 + 0.35 * pose.netStretch), bottomR = rx * (0.6 - 0.15 * pose.netStretch);
  const int cords = 8;
  auto rim = [&](double t) { return ring + Vec2{std::cos(kPi * t) * rx, std::sin(kPi * t) * ry}; };
  auto low = [&](double t) { return ring + Vec2{std::cos(kPi * t) * bottomR + pose.netSway, depth + std::sin(kPi * t) * ry * 0.6}; };
  for (int i = 0; i <= cords; ++i) {
    double t = static_cast<double>(i) / cords;
    uint8_t shade = (i == 0 || i == cords) ? c.netShade : c.net;
    for (double lean : {-1.0, 1.0}) {
      double t2 = std::clamp(t + lean / cords, 0.0, 1.0);
      Vec2 a = rim(t), b = low(t2), mid = Lerp(a, b, 0.5) + Vec2{0, 2};
      FillCapsule(img, T(a), T(mid), 0.5, 0.5, Solid(shade));
      FillCapsule(img, T(mid), T(b), 0.5, 0.5, Solid(shade));
    }
  }
  for (double k : {0.35, 0.7}) {  // rows of knots across
    Vec2 last{};
    for (int i = 0; i <= cords; ++i) {
      double t = static_cast<double>(i) / cords;
      Vec2 p = T(Lerp(rim(t), low(t), k));
      if (i) FillCapsule(img, last, p, 0.5, 0.5, Solid(c.netShade));
      last = p;
    }
  }
  ringArc(0, kPi, 3);
}

void DrawBat(Image& img, const Ramp& body, const Ramp& grip, Vec2 knob, Vec2 tip) {
  const Vec2 d = (tip - knob).Normalized();
  const double len = (tip - knob).Length();
  const Vec2 gripEnd = knob + d * (len * 0.32), neck = knob + d * (len * 0.5);
  FillCapsule(img, knob + d * 1.0, gripEnd, 1.4, 1.5, CylinderShade(grip, knob, gripEnd, 1.5));
  FillCapsule(img, gripEnd, neck, 1.5, 2.1, CylinderShade(body, gripEnd, neck, 2.1));
  FillCapsule(img, neck, tip - d * 2.6, 2.1, 2.8, CylinderShade(body, neck, tip, 2.8));
  FillEllipse(img, knob, 2.2, 2.2, SphereShade(body, knob, 2.2, 2.2));
}

}  // namespace drawkit
