/*
 * Draws every picture of the flowers saver into palette-indexed images. The public entry points
 * (Figure, Flower, Effect and the preview functions) each fetch the shared Colours from
 * TheColours, which is built once. They then call the small painters for stems, leaves, petals,
 * bells, butterflies and twinkles. Effect frames are composed on a Stage, which maps flower-space
 * coordinates into its picture and reports the actor's position through Done. The girl's frames
 * come from PoseOf, a table of puppet poses and hip positions. Larger parts are wrapped in
 * Outlined so they are drawn outlined over what lies behind them.
 */
#include "content/flowers/art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/flowers/flowers_content.h"
#include "tools/drawkit/shapes.h"

namespace flowers::art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Mouth;
using drawkit::Paint;
using drawkit::Pose;
using drawkit::Ramp;
using drawkit::Vec2;

constexpr double kPi = 3.14159265358979323846;

// Each AddRamp call names a count of entries and the anchor colours the ramp runs through. The
// calls run in a fixed order with no other input, so the palette comes out the same on every run.
Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  drawkit::PuppetColours& g = c.girl.colours;
  drawkit::AddSkinAndFace(p, g);
  g.hair = p.AddRamp(8, {{30, 12, 10}, {84, 40, 26}, {140, 74, 42}, {196, 124, 74}, {236, 186, 128}});
  g.dress = p.AddRamp(8, {{22, 30, 78}, {56, 88, 170}, {110, 156, 228}, {176, 210, 250}, {236, 246, 255}});
  g.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  g.ribbon = p.AddRamp(6, {{86, 8, 30}, {196, 30, 64}, {250, 96, 120}, {255, 176, 190}});
  g.shoes = p.AddRamp(5, {{36, 10, 12}, {110, 30, 34}, {176, 70, 60}, {226, 130, 110}});
  g.iris = p.AddRamp(4, {{28, 20, 50}, {70, 56, 130}, {130, 110, 200}, {196, 180, 250}});
  c.white = g.eyeWhite;
  c.leaf = p.AddRamp(8, {{10, 40, 18}, {30, 90, 34}, {70, 150, 50}, {140, 200, 80}, {210, 240, 150}});
  c.petal = p.AddRamp(7, {{110, 30, 80}, {200, 70, 140}, {250, 140, 190}, {255, 210, 235}});
  c.centre = p.AddRamp(6, {{120, 70, 10}, {220, 160, 20}, {255, 220, 80}, {255, 250, 190}});
  c.rose = p.AddRamp(8, {{80, 6, 36}, {170, 20, 70}, {235, 70, 120}, {255, 150, 180}, {255, 220, 230}});
  c.sun = p.AddRamp(7, {{140, 70, 0}, {230, 150, 10}, {255, 210, 40}, {255, 245, 150}});
  c.seed = p.AddRamp(5, {{40, 20, 6}, {90, 50, 16}, {140, 84, 30}, {190, 130, 60}});
  c.bell = p.AddRamp(7, {{40, 20, 90}, {100, 60, 180}, {160, 120, 240}, {220, 200, 255}});
  c.lily = p.AddRamp(6, {{120, 120, 90}, {200, 210, 190}, {250, 252, 240}, {255, 255, 255}});
  c.blueWing = p.AddRamp(7, {{10, 20, 80}, {20, 70, 200}, {60, 150, 255}, {170, 230, 255}});
  c.yellowWing = p.AddRamp(7, {{120, 60, 0}, {230, 140, 10}, {255, 210, 50}, {255, 250, 170}});
  c.dark = p.AddRamp(4, {{12, 10, 16}, {40, 34, 50}, {80, 70, 90}, {120, 110, 130}});
  c.glow = p.AddRamp(6, {{140, 120, 60}, {230, 210, 120}, {255, 250, 200}, {255, 255, 255}});
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// The angle is in radians: Polar(0, 5) gives (5, 0), and Polar(kPi / 2, 5) gives about (0, 5).
Vec2 Polar(double angle, double r) { return {std::cos(angle) * r, std::sin(angle) * r}; }

// Parts drawn with outlines over what lies behind them.
template <typename Draw>
void Outlined(Image& img, const Colours& c, Draw draw) {
  drawkit::DrawOutlined(img, c.palette, 2, draw);
}

// --- plants ---

void Stem(Image& img, const Colours& c, const std::vector<Vec2>& pts, double r0, double r1) {
  // The radius is interpolated from r0 at the first point to r1 at the last. With four points, r0
  // 1.7 and r1 1.2, the three segments run 1.7→1.53, 1.53→1.37 and 1.37→1.2. Writing the guard as
  // i + 1 < size makes an empty or one-point list draw nothing, with no unsigned underflow.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    double ra = r0 + (r1 - r0) * i / (pts.size() - 1), rb = r0 + (r1 - r0) * (i + 1) / (pts.size() - 1);
    // The shading radius is held at 1.2 or more, so thin tips still get a shade across them.
    drawkit::FillCapsule(img, pts[i], pts[i + 1], ra, rb, drawkit::CylinderShade(c.leaf, pts[i], pts[i + 1], std::max(ra, 1.2)));
  }
}

// The outline runs out along one side from base to tip (13 points), then back along the other side
// without the endpoints (11 points); the second side is 0.85 as wide. The sin^0.8 profile gives
// zero width at both ends, and (1 - 0.25t) tapers it toward the tip. At t = 0.5 the sides stand
// width × 0.875 and width × 0.744 from the axis.
void Leaf(Image& img, const Colours& c, Vec2 base, Vec2 tip, double width) {
  Vec2 axis = tip - base, n = axis.Perp().Normalized();
  std::vector<Vec2> pts;
  const int steps = 12;
  for (int i = 0; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps;
    pts.push_back(base + axis * t + n * (width * std::pow(std::sin(kPi * t), 0.8) * (1 - 0.25 * t)));
  }
  for (int i = steps - 1; i > 0; --i) {
    double t = static_cast<double>(i) / steps;
    pts.push_back(base + axis * t - n * (width * 0.85 * std::pow(std::sin(kPi * t), 0.8) * (1 - 0.25 * t)));
  }
  const double len2 = axis.Dot(axis);
  // The brightness is 0.55 on the axis at the base and falls to 0.30 at the tip. It rises by 0.3
  // per leaf-width toward the n side, so one half of the leaf reads lighter.
  Paint shade = drawkit::Shaded(c.leaf, [=](double x, double y) {
    Vec2 d = Vec2{x, y} - base;
    double side = d.Dot(n) / std::max(width, 1.0);
    double along = d.Dot(axis) / len2;
    return 0.55 + 0.3 * side - 0.25 * along;
  });
  drawkit::FillPolygon(img, pts, shade);
  // The midrib stops at 80% of the leaf's length.
  drawkit::ThickLine(img, base, base + axis * 0.8, 0.9, drawkit::Solid(c.leaf.At(2)));
}

// A ring of petals around `centre`.
void Petals(Image& img, const Ramp& ramp, Vec2 centre, int n, double distance, double length, double width, double turn,
            double bias = 0) {
  // The n petals are spaced evenly from the angle `turn`, and each ellipse is rotated to its own
  // angle. All of them share one SphereShade centred on the flower, with radius distance + length,
  // so the ring shades as a single dome.
  for (int k = 0; k < n; ++k) {
    double a = turn + 2 * kPi * k / n;
    Vec2 at = centre + Polar(a, distance);
    img.NextTag();
    drawkit::FillEllipse(img, at, length, width, drawkit::SphereShade(ramp, centre, distance + length, distance + length, {}, bias), a);
  }
}

// The flower of the row: a pink cosmos with a golden heart.
void Cosmos(Image& target, const Colours& c, Vec2 centre, double r) {
  // Cosmos is only outlined, and only gets the highlight pixel up and left of the heart, at r of 8
  // or more. The row's flower (12.5) takes this path; the preview's small flower (5.5) is drawn
  // plain.
  auto draw = [&](Image& img) {
    Petals(img, c.petal, centre, 8, r * 0.56, r * 0.46, r * 0.24, 0.2, 0.05);
    img.NextTag();
    drawkit::FillEllipse(img, centre, r * 0.3, r * 0.3, drawkit::SphereShade(c.centre, centre, r * 0.3, r * 0.3, {}, 0.1));
    if (r >= 8) img.Set(static_cast<int>(centre.x - 1), static_cast<int>(centre.y - 1), c.centre.At(5));
  };
  if (r >= 8) {
    Outlined(target, c, draw);
  } else {
    draw(target);
  }
}

void Bud(Image& img, const Colours& c, const Ramp& colour, Vec2 at, double r) {
  // The head is raised by 0.3 r and is taller than it is wide. The green calyx triangle is filled
  // after it, so it covers the lower part. The last polygon adds a sepal up the left side.
  drawkit::FillEllipse(img, at - Vec2{0, r * 0.3}, r * 0.7, r, drawkit::SphereShade(colour, at, r, r * 1.2));
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{-r * 0.8, 0}, at + Vec2{r * 0.8, 0}, at + Vec2{0, r * 0.9}},
                       drawkit::SphereShade(c.leaf, at, r, r));
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{-r * 0.75, 0.2}, at + Vec2{-r * 0.2, -r * 0.9}, at + Vec2{0, 0.3}},
                       drawkit::SphereShade(c.leaf, at, r, r, {}, -0.1));
}

// A big layered blossom (a peony) opening from 0 (a bud) to 1.
void Blossom(Image& target, const Colours& c, Vec2 centre, double r, double open) {
  // At open 0.05 or less only a bud of 0.3 r is drawn. Otherwise R grows from 0.35 r to r.
  // BloomFrame's half-open step uses open 0.45 with r 17, which gives R ≈ 10.9, so the highlight
  // stroke and pixel (R > 8) appear. The rings are filled outer to inner, and the smallest is
  // raised by 0.05 R.
  if (open <= 0.05) {
    Bud(target, c, c.rose, centre, r * 0.3);
    return;
  }
  Outlined(target, c, [&](Image& img) {
  double R = r * (0.35 + 0.65 * open);
  Petals(img, c.rose, centre, 9, R * 0.55, R * 0.45, R * 0.32, 0.1, -0.12);
  Petals(img, c.rose, centre, 7, R * 0.36, R * 0.38, R * 0.28, 0.5, 0.05);
  Petals(img, c.rose, centre + Vec2{0, -R * 0.05}, 5, R * 0.18, R * 0.3, R * 0.24, 0.9, 0.18);
  img.NextTag();
  drawkit::FillEllipse(img, centre, R * 0.2, R * 0.17, drawkit::SphereShade(c.rose, centre, R * 0.3, R * 0.3, {}, 0.3));
  if (R > 8) {
    drawkit::ThickLine(img, centre + Vec2{-R * 0.15, 0}, centre + Vec2{R * 0.1, -R * 0.12}, 1.0, drawkit::Solid(c.rose.At(2)));
    img.Set(static_cast<int>(centre.x - R * 0.35), static_cast<int>(centre.y - R * 0.45), c.rose.At(7));
  }
  });
}

void Sunflower(Image& target, const Colours& c, Vec2 centre, double r) {
  Outlined(target, c, [&](Image& img) {
  // The two rings of 14 are offset by 0.22 rad, so the second fills the gaps of the first and lies
  // on top.
  Petals(img, c.sun, centre, 14, r * 0.66, r * 0.36, r * 0.15, 0.11, -0.2);
  Petals(img, c.sun, centre, 14, r * 0.62, r * 0.34, r * 0.15, 0.33, 0.05);
  img.NextTag();
  double d = r * 0.42;
  Paint disc = drawkit::SphereShade(c.seed, centre, d, d, {}, -0.05);
  drawkit::FillEllipse(img, centre, d, d, [disc, &c](int x, int y) -> uint8_t {
    uint8_t v = disc(x, y);
    // Pixels with (x + 2y) % 3 == 0 take the darkest seed colour, which gives diagonal rows of
    // seeds over the shaded disc.
    return ((x + 2 * y) % 3 == 0) ? c.seed.At(0) : v;  // seeds
  });
  });
}

// A spike of bell flowers; `bells` of the spike are shown, the newest smaller.
void Bells(Image& img, const Colours& c, Vec2 base, Vec2 top, double shown) {
  // Bell i takes shown - i, clamped to 0..1, as its growth. Later bells always have less growth,
  // so the loop can stop at the first bell with none. For shown 2.3, bells 0 and 1 are full and
  // bell 2 is at 0.3, with size factor 0.4 + 0.6 × 0.3 = 0.58. Bells alternate sides, ±5 px
  // shrinking 6% per index, from 16% to 88% of the way from base to top.
  const int count = 7;
  for (int i = 0; i < count; ++i) {
    double grow = std::clamp(shown - i, 0.0, 1.0);
    if (grow <= 0) break;
    double t = 0.16 + 0.12 * i;
    Vec2 at = Lerp(base, top, t) + Vec2{(i % 2 ? 5.0 : -5.0) * (1.0 - 0.06 * i), 0};
    Vec2 joint = Lerp(base, top, t - 0.03);
    drawkit::ThickLine(img, joint, at - Vec2{0, 2}, 0.9, drawkit::Solid(c.leaf.At(3)));
    double s = 1.35 * (1.0 - 0.06 * i) * (0.4 + 0.6 * grow);
    drawkit::FillEllipse(img, at, 3.2 * s, 3.9 * s, drawkit::SphereShade(c.bell, at, 3.6 * s, 4.2 * s));
    // The flared mouth of the bell.
    std::vector<Vec2> lip = {at + Vec2{-3.0 * s, 1.0 * s}, at + Vec2{3.0 * s, 1.0 * s}, at + Vec2{4.2 * s, 4.4 * s},
                             at + Vec2{1.4 * s, 3.6 * s}, at + Vec2{0, 4.6 * s}, at + Vec2{-1.4 * s, 3.6 * s},
                             at + Vec2{-4.2 * s, 4.4 * s}};
    drawkit::FillPolygon(img, lip, drawkit::SphereShade(c.bell, at + Vec2{0, 3 * s}, 4.5 * s, 3 * s, {}, 0.1));
  }
}

// A butterfly seen from above, wings from folded up (open near 0) to spread (1).
void Butterfly(Image& img, const Colours& c, int kind, Vec2 at, double open, double scale = 1.0) {
  // Kind 1 is blue and any other kind is yellow; only kind 2 adds dark tips and tails.
  const Ramp& wing = kind == 1 ? c.blueWing : c.yellowWing;
  const double s = scale;
  for (int side : {-1, 1}) {
    auto wingPaint = [&](Vec2 centre, double rx, double ry, double angle) {
      Paint shade = drawkit::SphereShade(wing, centre, rx, ry, {}, 0.05);
      return [=, &c](int x, int y) -> uint8_t {
        // The pixel centre is rotated into the wing's own axes, so (u, v) lies on the unit circle
        // at the wing's edge. Scaling by r / (r - 1.1) marks the ring about 1.1 px inside that
        // edge as border.
        Vec2 d = Vec2{x + 0.5, y + 0.5} - centre;
        double ca = std::cos(angle), sa = std::sin(angle);
        double u = (d.x * ca + d.y * sa) / rx, v = (-d.x * sa + d.y * ca) / ry;
        // A dark border about a pixel wide, on wings wide enough to carry it.
        double iu = u * rx / (rx - 1.1), iv = v * ry / (ry - 1.1);
        if (rx >= 3.0 * s && iu * iu + iv * iv > 1.0) return c.dark.At(kind == 1 ? 0 : 1);
        if (kind == 2 && rx >= 4.0 * s && side * u > 0.42 && v < 0.3) return c.dark.At(1);  // dark wing tips
        return shade(x, y);
      };
    };
    // Wings never close below 0.12, so a folded butterfly keeps some width. At open 1 and scale 1,
    // the forewing centre sits 6 px to the side with radii 7.1 × 5.2.
    double w = std::max(open, 0.12);
    Vec2 fore = at + Vec2{side * 6.0 * w * s, -2.6 * s};
    double frx = (6.2 * w + 0.9) * s, fry = 5.2 * s;
    drawkit::FillEllipse(img, fore, frx, fry, wingPaint(fore, frx, fry, -side * 0.35), -side * 0.35);
    Vec2 hind = at + Vec2{side * 4.4 * w * s, 3.8 * s};
    double hrx = (4.4 * w + 0.7) * s, hry = 4.0 * s;
    drawkit::FillEllipse(img, hind, hrx, hry, wingPaint(hind, hrx, hry, side * 0.4), side * 0.4);
    if (kind == 2) {  // swallowtails
      Vec2 tail = hind + Vec2{side * 1.5 * w * s, 3.0 * s};
      drawkit::ThickLine(img, tail, tail + Vec2{side * 1.0 * w * s, 4.2 * s}, 1.3 * s, drawkit::Solid(c.dark.At(1)));
      // A blue dot is placed on the yellow hind wing, near its inner side.
      img.Set(static_cast<int>(hind.x + side * 0.5 * w * s), static_cast<int>(hind.y + 1.5 * s), c.blueWing.At(4));
    } else if (open > 0.4) {  // white spots near the wing tips
      img.Set(static_cast<int>(fore.x + side * frx * 0.55), static_cast<int>(fore.y - fry * 0.35), c.white);
      img.Set(static_cast<int>(fore.x + side * frx * 0.3), static_cast<int>(fore.y - fry * 0.6), c.white);
    }
  }
  // The body, head and antennae come after both pairs of wings, so they sit on top.
  drawkit::FillCapsule(img, at + Vec2{0, -4.5 * s}, at + Vec2{0, 5.5 * s}, 1.3 * s, 0.9 * s, drawkit::Solid(c.dark.At(1)));
  drawkit::FillEllipse(img, at + Vec2{0, -5.6 * s}, 1.5 * s, 1.4 * s, drawkit::Solid(c.dark.At(2)));
  for (int side : {-1, 1})
    drawkit::ThickLine(img, at + Vec2{side * 0.6 * s, -6.5 * s}, at + Vec2{side * 3.2 * s, -10.5 * s}, 0.8, drawkit::Solid(c.dark.At(3)));
}

// A four-pointed twinkle.
void Star(Image& img, const Colours& c, Vec2 at, double r) {
  // The glow is 1.15 at the centre and falls to 0.15 at distance r. Two thin crossing diamonds,
  // each at least 0.9 px wide, form the four points.
  Paint glow = drawkit::Shaded(c.glow, [at, r](double x, double y) { return 1.15 - (Vec2{x, y} - at).Length() / r; });
  double w = std::max(0.9, r * 0.2);
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{-r, 0}, at + Vec2{0, -w}, at + Vec2{r, 0}, at + Vec2{0, w}}, glow);
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{0, -r}, at + Vec2{w, 0}, at + Vec2{0, r}, at + Vec2{-w, 0}}, glow);
  if (r >= 4) drawkit::FillEllipse(img, at, r * 0.28, r * 0.28, drawkit::Solid(c.glow.At(5)));
  // The centre pixel is floored and set white, so even a 1.5 px twinkle has a bright core.
  img.Set(static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)), c.white);
}

// --- stages in flower space ---

struct Stage {
  // x0 and y0 are the flower-space point that maps to the picture's (0, 0).
  int x0, y0;  // flower-space position of the picture's top-left
  Image img;
  Stage(int x0, int y0, int w, int h) : x0(x0), y0(y0), img(w, h) {}
  // For TallStage (-8, -128), P(21, 6) is (29, 134).
  Vec2 P(double x, double y) const { return {x - x0, y - y0}; }
  // The actor's flower-space position becomes its picture position, which is what Staged's origin
  // records.
  Staged Done(int actorX, int actorY) const { return {img, actorX - x0, actorY - y0}; }
};

// Effects above the flower stay left of x = 40 in flower space, where the
// girl never reaches when she stands at the flower.
Stage TallStage() { return Stage(-8, -128, 48, 192); }

// This is where Flower draws the cosmos head, and where the rising effects start.
constexpr Vec2 kFlowerHead{21, 16};

// A stem rising from the flower's head to `top`, with two leaves that unfold
// one after the other as `growth` passes their start. Returns where the head
// of the new flower goes.
struct LeafSpec {
  // (x, y) is the leaf's base and (dx, dy) its full reach. The leaf starts growing once growth
  // passes start and is full span later.
  double x, y, dx, dy, width, start, span;
};
// The stem runs from (21, 6) up to (topX, top) through a midpoint at x 21.5. Each leaf's tip and
// width scale by its own g: with start 1 and span 2, growth 2 gives half a leaf. The new head is
// placed 8 px above the stem's top.
Vec2 GrowingStem(Stage& st, const Colours& c, double top, double topX, double r0, double r1, const LeafSpec (&leaves)[2],
                 double growth) {
  Stem(st.img, c, {st.P(21, 6), st.P(21.5, (6 + top) / 2), st.P(topX, top)}, r0, r1);
  for (const LeafSpec& l : leaves) {
    double g = std::clamp((growth - l.start) / l.span, 0.0, 1.0);
    if (g > 0) Leaf(st.img, c, st.P(l.x, l.y), st.P(l.x + l.dx * g, l.y + l.dy * g), l.width * g);
  }
  return st.P(topX, top - 8);
}

void BloomPlant(Stage& st, const Colours& c, int step, double open, double shrink = 1.0) {
  // The step (0..6) picks the stem height and also drives the leaves, so leaf 1 is full from step
  // 3 and leaf 2 from step 4. Step 3 shows a green bud, step 4 a rose bud, and step 5 on a
  // blossom.
  static const double tops[] = {-6, -26, -46, -60, -64, -66, -66};
  static const LeafSpec leaves[2] = {{21, -18, 12, -9, 4.2, 1, 2}, {19.5, -38, -13, -8, 3.8, 2, 2}};
  Vec2 head = GrowingStem(st, c, tops[std::clamp(step, 0, 6)], 17, 1.8, 1.3, leaves, step);
  if (step == 3) Bud(st.img, c, c.leaf, head + Vec2{0, 4}, 3.4);
  if (step == 4) Bud(st.img, c, c.rose, head + Vec2{0, 3}, 4.8);
  if (step >= 5) Blossom(st.img, c, head, 17 * shrink, open);
}

Staged BloomFrame(const Colours& c, int step) {
  Stage st = TallStage();
  // Step 5 is half open (0.45) and step 6 is full; the actor stands at flower (-8, -96).
  BloomPlant(st, c, step, step == 5 ? 0.45 : 1.0);
  return st.Done(-8, -96);
}

Staged SparkleFrame(const Colours& c, int i) {
  struct Twinkle {
    double x, y, r;
  };
  // Each twinkle lives over several frames, growing and then fading: the one at (31, -78) takes
  // radii 2, 4, 6, 3. i must be 0..5.
  static const std::vector<Twinkle> frames[6] = {
      {{3, -90, 3}, {31, -78, 2}},
      {{3, -90, 5}, {31, -78, 4}, {9, -50, 2}},
      {{3, -90, 3}, {31, -78, 6}, {9, -50, 4}, {27, -98, 2}},
      {{31, -78, 3}, {9, -50, 6}, {27, -98, 4}, {-1, -66, 2}},
      {{9, -50, 3}, {27, -98, 6}, {-1, -66, 4}},
      {{27, -98, 3}, {-1, -66, 5}, {33, -56, 2}},
  };
  Stage st = TallStage();
  BloomPlant(st, c, 6, 1.0);
  for (const Twinkle& t : frames[i]) Star(st.img, c, st.P(t.x, t.y), t.r);
  return st.Done(-8, -96);
}

Staged SmallFrame(const Colours& c, int i) {
  // The bloom settles into a small rose; a few petals drift down on the way.
  static const double sizes[3] = {0.8, 0.62, 0.5};
  Stage st = TallStage();
  BloomPlant(st, c, 6, 1.0, sizes[i]);
  if (i < 2) {
    for (int k = 0; k <= i; ++k) {
      Vec2 at = st.P(4 + 22 * k, -52 + 14 * i + 6 * k);
      drawkit::FillEllipse(st.img, at, 2.4, 1.4, drawkit::SphereShade(c.rose, at, 2.4, 1.4), 0.5 + k);
    }
  } else {
    Star(st.img, c, st.P(28, -84), 2.5);
  }
  return st.Done(-8, -96);
}

Staged GrowFrame(const Colours& c, int kind, int step) {
  Stage st = TallStage();
  Image& img = st.img;
  // Growth runs over steps 0..8 and then holds. The sunflower's top climbs from 4 to -70. Step 8
  // shows a green bud and step 9 petals peeping out of it. From step 10 the open head has radius
  // 10, then 14, then 16.
  const double t = std::clamp(step / 8.0, 0.0, 1.0);
  if (kind == 1) {  // a sunflower
    static const LeafSpec leaves[2] = {{20.5, -14, 14, -7, 5.5, 2, 3}, {19.5, -36, -15, -6, 5.0, 4, 3}};
    Vec2 head = GrowingStem(st, c, 4 + (-70 - 4) * t, 18, 2.2, 1.8, leaves, step);
    if (step == 8) Bud(img, c, c.leaf, head + Vec2{0, 4}, 5);
    if (step == 9) {
      Petals(img, c.sun, head, 10, 3.5, 2.5, 1.3, 0.3);
      Bud(img, c, c.leaf, head + Vec2{0, 3}, 5);
    }
    if (step >= 10) Sunflower(img, c, head, step == 10 ? 10 : step == 11 ? 14 : 16);
  } else {  // a spike of bells
    double top = 4 + (-78 - 4) * t;
    // The bell spike's leaves grow over steps 1..4 and its top climbs to -78. The bells use the
    // fixed top, so they keep their places as the stem rises. shown = (step - 3) × 0.85 reaches
    // 7.65 at step 12, so all seven bells are full.
    double g = std::clamp((step - 1) / 3.0, 0.0, 1.0);
    if (g > 0) {
      Leaf(img, c, st.P(21, 2), st.P(21 + 13 * g, -8 * g), 3.2 * g);
      Leaf(img, c, st.P(21, 0), st.P(21 - 12 * g, -12 * g), 3.0 * g);
    }
    Stem(img, c, {st.P(21, 6), st.P(21.5, (6 + top) / 2), st.P(21, top)}, 1.7, 1.0);
    Bells(img, c, st.P(21, 6), st.P(21, -78), std::max(0.0, (step - 3) * 0.85));
    if (step >= 11) Bud(img, c, c.bell, st.P(21, top - 2), 2.2);
  }
  // Grow frames put the actor at flower (0, -8), not (-8, -96) as in bloom frames.
  return st.Done(0, -8);
}

// The butterfly's path out of the flower: a glow, the butterfly folded on
// the flower, then fluttering up to where it flies off.
constexpr double kFlap[] = {1.0, 0.55, 0.16, 0.55};

// Rise and fly frames both end here, so the last rise frame and the fly frames line up.
Vec2 FlightEnd(int kind) { return kind == 1 ? Vec2{26, -62} : Vec2{24, -58}; }

Staged RiseFrame(const Colours& c, int kind, int step) {
  // This wider stage maps flower (x, y) to (x + 24, y + 112).
  Stage st(-24, -112, 96, 176);
  if (step < 4) {
    static const double glow[] = {1.5, 3, 4.5, 3.5};
    Star(st.img, c, st.P(kFlowerHead.x, kFlowerHead.y), glow[step]);
    if (step >= 2) Star(st.img, c, st.P(kFlowerHead.x + (kind == 1 ? 7 : -7), kFlowerHead.y - 8), 2);
  } else if (step < 8) {
    static const double folded[] = {0.12, 0.2, 0.35, 0.2};
    Butterfly(st.img, c, kind, st.P(kFlowerHead.x, kFlowerHead.y - 4), folded[step - 4]);
  } else {
    // Steps 8 .. 19: up from the flower in a gentle zigzag, ending spread.
    double t = (step - 8) / 11.0;
    Vec2 start{kFlowerHead.x, kFlowerHead.y - 6}, end = FlightEnd(kind);
    double sway = (kind == 1 ? 5.0 : -5.0) * std::sin(t * kPi * 2.5);
    Vec2 at = Lerp(start, end, t) + Vec2{sway * (1 - t), 0};
    Butterfly(st.img, c, kind, st.P(at.x, at.y), kFlap[(step - 8 + 1) % 4]);
  }
  return st.Done(0, 0);
}

Staged FlyFrame(const Colours& c, int kind, double open) {
  // FlyFrame uses the same stage as RiseFrame, so a butterfly at FlightEnd falls on the same
  // pixels as in the last rise step.
  Stage st(-24, -112, 96, 176);
  Vec2 end = FlightEnd(kind);
  Butterfly(st.img, c, kind, st.P(end.x, end.y), open);
  return st.Done(0, 0);
}

// --- the girl ---

Pose Kneeling() {
  // Only the legs and lean are set here; each caller chooses the arms, head and face.
  Pose p;
  p.legNear = {40, 130, 5};
  p.legFar = {34, 128, 5};
  p.lean = 6;
  return p;
}

struct FigurePose {
  Pose pose;
  double hipX;
};

// The default stance puts both arms near the sides. Each case changes the pose and the hip x the
// figure is drawn at. Any frame not matched falls through to the walk table, clamped to its first
// or last step.
FigurePose PoseOf(int frame) {
  Pose p;
  p.armNear = {4, 12};
  p.armFar = {2, 14};
  const double stand = 58, kneel = 59, walk = 62;
  switch (frame) {
    case 0:
      return {p, stand};
    case 1:
      p.eyes = Eyes::Closed;
      return {p, stand};
    case 2:  // looking up, hands together
      p.headTilt = -18;
      p.armNear = {-8, 128};
      p.armFar = {-4, 124};
      p.mouth = Mouth::Small;
      return {p, stand};
    case 3:  // a little bow, hands behind her back
      p.lean = 12;
      p.headTilt = 8;
      p.armNear = {-26, 16};
      p.armFar = {-30, 18};
      p.eyes = Eyes::Happy;
      return {p, stand + 2};
    case 4:  // clapping in delight
      p.armNear = {30, 110};
      p.armFar = {36, 104};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.hairSwing = 0.3;
      return {p, stand};
    case 5:  // a hop, arms up
      p.armNear = {150, 24};
      p.armFar = {158, 14};
      p.legNear = {12, 30};
      p.legFar = {2, 40};
      p.lift = 5;
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.3;
      return {p, stand - 3};
    case 6:  // surprised, hands to her cheeks
      p.armNear = {30, 146};
      p.armFar = {36, 140};
      p.headTilt = -4;
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      return {p, stand};
    case 7:  // hands clasped, happy
      p.armNear = {-8, 128};
      p.armFar = {-4, 124};
      p.headTilt = 6;
      p.eyes = Eyes::Happy;
      return {p, stand};
    case 54:  // kneeling, making a wish
    case 55: {
      Pose k = Kneeling();
      k.armNear = frame == 54 ? drawkit::Limb{-6, 130} : drawkit::Limb{2, 142};
      k.armFar = frame == 54 ? drawkit::Limb{-2, 126} : drawkit::Limb{6, 138};
      k.headTilt = frame == 54 ? 14 : 22;
      k.eyes = Eyes::Closed;
      k.mouth = Mouth::Small;
      return {k, kneel};
    }
    case 56:
      return {p, stand};
    case 57:  // waving goodbye, the hand up in front of her
      p.armNear = {110, 50};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      return {p, stand + 2};
    case 58:  // bending to look at the flower
    case 59:
      p.lean = frame == 58 ? 40 : 45;
      p.headTilt = frame == 58 ? -26 : -18;
      p.legNear = {8, 14};
      p.legFar = {3, 16};
      // Both arms are offset by the lean, so the hands keep to the knees however far she bends.
      p.armNear = {p.lean + 14, 12};  // hands on her knees
      p.armFar = {p.lean + 9, 14};
      p.eyes = frame == 58 ? Eyes::Open : Eyes::Closed;
      p.mouth = frame == 58 ? Mouth::Smile : Mouth::Small;
      return {p, frame == 58 ? 63.0 : 64.0};
    case 60: {  // kneeling by the flower
      Pose k = Kneeling();
      k.headTilt = 12;
      k.armNear = {14, 62};
      k.armFar = {18, 58};
      return {k, kneel};
    }
    default:
      break;
  }
  // The walk: 103 passing, 104 and 105 the near leg stepping out, 106 and 107 the far one.
  struct Step {
    double nearThigh, nearKnee, farThigh, farKnee, nearArm, farArm;
  };
  static const Step steps[5] = {
      {4, 10, 0, 36, 2, -2}, {20, 10, -16, 22, -16, 18}, {27, 4, -22, 30, -26, 26}, {-16, 22, 20, 10, 18, -16}, {-22, 30, 27, 4, 26, -26},
  };
  // Frames 103..107 pick steps 0..4; a frame outside that range reuses step 0 or step 4.
  const Step& s = steps[std::clamp(frame - 103, 0, 4)];
  p.lean = 4;
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armNear = {s.nearArm, 14};
  p.armFar = {s.farArm, 14};
  // Odd frames swing the hair 0.45 and even frames 0.35.
  p.hairSwing = 0.35 + (frame % 2) * 0.1;
  return {p, walk};
}

// The small girl of the preview: 0 watching, 1 blinking, 2 pointing, 3 delighted.
Pose PreviewPose(int kind) {
  // Every preview pose kneels with the hands in the lap, and each kind changes only the arms, head
  // or face.
  Pose p = Kneeling();
  p.armNear = {18, 40};  // hands in her lap
  p.armFar = {22, 36};
  p.headTilt = 8;
  if (kind == 1) p.eyes = Eyes::Closed;
  if (kind == 2) {
    p.armNear = {118, 10};
    p.headTilt = -10;
    p.mouth = Mouth::Open;
  }
  if (kind == 3) {
    p.armNear = {-6, 130};
    p.armFar = {-2, 126};
    p.eyes = Eyes::Happy;
  }
  return p;
}

}  // namespace

// The Colours are built on the first call and shared by every later one.
const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

// These ranges match the cases of PoseOf and its walk table.
bool IsFigureFrame(int frame) { return (frame >= 0 && frame <= 7) || (frame >= 54 && frame <= 60) || (frame >= 103 && frame <= 107); }

Image Figure(int frame) {
  const Colours& c = TheColours();
  FigurePose fp = PoseOf(frame);
  Image img(kFigureSize, kFigureSize);
  // The puppet is placed at its hip x, 2 px above the bottom of the 128 px cell.
  drawkit::DrawPuppet(img, c.palette, c.girl, fp.pose, {fp.hipX, kFigureSize - 2.0});
  return img;
}

Image Flower() {
  const Colours& c = TheColours();
  Image img(kFlowerWidth, kFlowerHeight);
  // Grass at the foot of the stem.
  const double blades[][3] = {{8, 10, 5}, {13, 9, 1}, {27, 31, 6}, {31, 36, 4}, {17, 14, 2}};
  // Each blade is a triangle 3 px wide at y 64, centred on b[0], with its tip at (b[1], 57 -
  // b[2]); {8, 10, 5} peaks at (10, 52).
  for (const auto& b : blades)
    drawkit::FillPolygon(img, std::vector<Vec2>{{b[0] - 1.5, 64}, {b[0] + 1.5, 64}, {b[1], 64 - 7 - b[2]}},
                         drawkit::GradientShade(c.leaf, {b[0], 64}, {b[1], 52}));
  // The order of the steps sets the layering: grass, then the main stem and a side stem ending at
  // the side bud, then the leaves, then the cosmos on top.
  Stem(img, c, {{21, 63}, {22, 45}, {20.5, 30}, {21, 17}}, 1.7, 1.2);
  Stem(img, c, {{21.5, 38}, {28, 30}, {32, 25}}, 1.0, 0.8);
  Leaf(img, c, {21.5, 47}, {34, 39}, 4.0);
  Leaf(img, c, {20.5, 53}, {8, 46}, 3.6);
  Leaf(img, c, {21, 33}, {12, 27}, 2.6);
  Bud(img, c, c.petal, {32.5, 23}, 2.6);
  Cosmos(img, c, kFlowerHead, 12.5);
  return img;
}

// Each range of pattern numbers sends its frames to one effect, counted from the range's start.
// Figure frames, the flower (96) and preview patterns fall through to an empty Staged.
Staged Effect(int frame) {
  const Colours& c = TheColours();
  if (frame >= 8 && frame <= 10) return SmallFrame(c, frame - 8);
  if (frame >= 11 && frame <= 17) return BloomFrame(c, frame - 11);
  if (frame == 18) {  // a lone twinkle (spare)
    Stage st(-8, -8, 16, 16);
    Star(st.img, c, st.P(0, 0), 6);
    return st.Done(0, 0);
  }
  if (frame >= 19 && frame <= 38) return RiseFrame(c, 2, frame - 19);
  // Flying frames reuse two flap positions from kFlap: nearly folded, then half open.
  if (frame == 39) return FlyFrame(c, 2, kFlap[2]);
  if (frame == 40) return FlyFrame(c, 2, kFlap[1]);
  if (frame >= 41 && frame <= 53) return GrowFrame(c, 2, frame - 41);
  if (frame >= 61 && frame <= 80) return RiseFrame(c, 1, frame - 61);
  if (frame == 81) return FlyFrame(c, 1, kFlap[2]);
  if (frame == 82) return FlyFrame(c, 1, kFlap[1]);
  if (frame >= 83 && frame <= 95) return GrowFrame(c, 1, frame - 83);
  if (frame >= 97 && frame <= 102) return SparkleFrame(c, frame - 97);
  return {};
}

namespace {
// What the preview girl does at each step of the loop.
constexpr int kPreviewGirl[kPreviewSteps] = {0, 0, 0, 1, 0, 0, 2, 2, 2, 2, 0, 0, 3, 3, 3, 3, 0, 1, 0, 0, 2, 2, 3, 3};
}  // namespace

// The step is clamped to the loop. A copy of the girl's style is made, scaled to 0.46 and drawn
// without outlines, and she stands at (23, 63) behind the small flower.
Image PreviewGirl(int step) {
  const Colours& c = TheColours();
  Image img(36, 64);
  // A small flower in front of her.
  Stem(img, c, {{7, 63}, {7.5, 56}, {7, 49}}, 1.0, 0.8);
  Leaf(img, c, {7.5, 58}, {13, 54}, 1.8);
  Cosmos(img, c, {7, 47}, 5.5);
  drawkit::PuppetStyle style = c.girl;
  style.scale = 0.46;
  style.outline = false;
  drawkit::DrawPuppet(img, c.palette, style, PreviewPose(kPreviewGirl[std::clamp(step, 0, kPreviewSteps - 1)]), {23, 63});
  return img;
}

// This is a triangle wave over the loop: tri rises from 0 at step 0 to 12 at step 12 and falls
// back. x = 12 + 32 × tri / 12, rounded by adding half/2. Step 6 gives 12 + (192 + 6) / 12 = 28,
// and step 12 gives 44.
int PreviewButterflyX(int step) {
  int s = std::clamp(step, 0, kPreviewSteps - 1);
  int half = kPreviewSteps / 2;
  int tri = s <= half ? s : kPreviewSteps - s;
  return 12 + (32 * tri + half / 2) / half;
}

Image PreviewButterfly(int step) {
  const Colours& c = TheColours();
  Image img(28, 20);
  // Steps 2 and 3 of each four drop the body 1 px, matching the more folded flaps.
  double bob = (step % 4 < 2) ? 0 : 1;
  // The wing open value cycles through kFlap every four steps, at 0.62 scale so the butterfly fits
  // the 28 × 20 picture.
  Butterfly(img, c, 1, {14, 10 + bob}, kFlap[step % 4], 0.62);
  return img;
}

}  // namespace flowers::art
