/*
 * Draws the worktime saver's pictures with drawkit. TheColours builds the whole palette of colour
 * ramps once. Each figure frame sets up an Actor (a shared style, a Pose and optional Props drawn
 * behind or in front) and hands it to DrawActor, while the scenery (counter, door, clock, window,
 * shelf, night sky, preview) is painted directly. Frame, BoxOf and NameOf turn a pattern number
 * into a picture, a box and a label by testing the same ordered ranges from frames.h against each
 * range's last pattern, so the three must keep the same boundaries. Poses across a run are blended
 * with Lerp1, Ease and Mix.
 */
#include "content/worktime/art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/worktime/frames.h"
#include "tools/drawkit/interior.h"
#include "tools/drawkit/shapes.h"

namespace worktime::art {
namespace {

using drawkit::Box;
using drawkit::Eyes;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Paint;
using drawkit::Pose;
using drawkit::PuppetJoints;
using drawkit::PuppetStyle;
using drawkit::Ramp;
using drawkit::Vec2;
using frames::Run;

constexpr double kPi = 3.14159265358979323846;

// Fills the palette ramp by ramp. Each AddRamp gets a count of entries and the colour stops to
// blend through, and the one-entry ramps keep only their .first entry as a single colour.
Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  drawkit::PuppetColours base;
  base.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  base.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  base.ribbon = p.AddRamp(6, {{86, 8, 30}, {196, 30, 64}, {250, 96, 120}, {255, 176, 190}});
  base.shoes = p.AddRamp(5, {{36, 18, 12}, {96, 52, 34}, {156, 100, 66}, {214, 160, 120}});
  base.iris = p.AddRamp(4, {{28, 20, 50}, {70, 56, 130}, {130, 110, 200}, {196, 180, 250}});
  base.eyeDark = p.AddRamp(1, {{34, 16, 24}}).first;
  base.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  base.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  base.blush = p.AddRamp(1, {{255, 156, 160}}).first;
  // The scenery's white and ink reuse the figures' eye-white and eye-dark entries instead of
  // taking new ones.
  c.white = base.eyeWhite;
  c.ink = base.eyeDark;
  // One dress ramp is shared by the main figure and the three colleagues. Only the customer and
  // the runner get dresses of their own.
  const Ramp uniform = p.AddRamp(8, {{14, 50, 44}, {30, 104, 86}, {70, 164, 132}, {146, 214, 184}, {226, 250, 238}});
  // Each style starts from the shared base colours and changes only the hair ramp, the dress ramp
  // and the hair style. Every other field keeps PuppetStyle's defaults unless it is set after the
  // call.
  auto person = [&](Ramp hair, Ramp dress, drawkit::HairStyle style) {
    PuppetStyle s;
    s.colours = base;
    s.colours.hair = hair;
    s.colours.dress = dress;
    s.hair = style;
    return s;
  };
  c.main = person(p.AddRamp(5, {{28, 14, 26}, {76, 36, 60}, {132, 72, 96}, {186, 120, 136}, {230, 180, 186}}), uniform,
                  drawkit::HairStyle::Long);
  c.duster = person(p.AddRamp(5, {{44, 18, 8}, {116, 54, 22}, {176, 98, 44}, {224, 156, 86}, {252, 214, 156}}), uniform,
                    drawkit::HairStyle::Ponytail);
  c.baker = person(p.AddRamp(5, {{96, 64, 12}, {174, 134, 44}, {232, 192, 86}, {250, 230, 156}, {255, 250, 224}}), uniform,
                   drawkit::HairStyle::Bob);
  c.sweeper = person(p.AddRamp(5, {{10, 12, 26}, {32, 38, 68}, {64, 74, 116}, {112, 124, 174}, {176, 186, 226}}), uniform,
                     drawkit::HairStyle::Long);
  // Only the sweeper gets longer hair. She shares the Long style with the main figure, and this
  // keeps the two apart.
  c.sweeper.hairLength = 1.15;
  c.customer = person(p.AddRamp(5, {{64, 16, 24}, {146, 52, 62}, {214, 104, 102}, {242, 164, 152}, {255, 222, 212}}),
                      p.AddRamp(8, {{30, 24, 72}, {70, 62, 154}, {122, 112, 212}, {182, 172, 242}, {236, 232, 255}}),
                      drawkit::HairStyle::Bob);
  // The customer wears no bow and a longer skirt, on top of her own dress ramp.
  c.customer.bow = false;
  c.customer.skirtLength = 1.2;
  // The runner copies the whole duster style, including her hair ramp and ponytail, so she must be
  // built after the duster. Only her dress ramp and skirt length are then replaced.
  c.runner = c.duster;
  c.runner.colours.dress = p.AddRamp(7, {{62, 38, 18}, {132, 92, 52}, {192, 152, 102}, {232, 206, 162}, {252, 242, 218}});
  c.runner.skirtLength = 1.25;
  c.wood = p.AddRamp(8, {{40, 20, 8}, {92, 52, 22}, {152, 96, 46}, {202, 152, 92}, {242, 212, 162}});
  c.counterTop = p.AddRamp(6, {{92, 72, 52}, {172, 142, 112}, {226, 206, 182}, {252, 242, 228}});
  c.brass = p.AddRamp(6, {{62, 42, 10}, {142, 102, 30}, {212, 172, 70}, {252, 232, 150}, {255, 255, 230}});
  c.till = p.AddRamp(6, {{48, 50, 62}, {110, 112, 128}, {180, 182, 198}, {236, 236, 246}});
  c.display = p.AddRamp(3, {{20, 62, 42}, {82, 182, 122}, {182, 250, 202}});
  c.bread = p.AddRamp(7, {{82, 40, 10}, {152, 82, 26}, {212, 142, 62}, {242, 202, 122}, {255, 240, 202}});
  c.basket = p.AddRamp(6, {{62, 40, 12}, {132, 92, 42}, {192, 152, 82}, {232, 202, 132}});
  c.paper = p.AddRamp(5, {{92, 62, 32}, {162, 122, 72}, {212, 176, 122}, {242, 222, 182}});
  c.feathers = p.AddRamp(5, {{92, 22, 52}, {182, 62, 112}, {242, 132, 172}, {255, 212, 232}});
  c.straw = p.AddRamp(5, {{92, 72, 22}, {172, 142, 62}, {222, 202, 112}, {252, 242, 182}});
  c.gold = p.AddRamp(5, {{92, 62, 0}, {182, 132, 22}, {242, 202, 62}, {255, 246, 172}});
  c.sky = p.AddRamp(6, {{62, 112, 182}, {112, 172, 232}, {172, 216, 250}, {232, 246, 255}});
  c.roof = p.AddRamp(4, {{16, 18, 36}, {32, 36, 62}, {52, 58, 92}, {82, 90, 132}});
  c.lamp = p.AddRamp(3, {{182, 122, 32}, {255, 202, 82}, {255, 242, 172}});
  c.moon = p.AddRamp(5, {{152, 142, 92}, {222, 212, 152}, {255, 250, 212}, {255, 255, 242}});
  c.starlight = p.AddRamp(4, {{122, 122, 162}, {202, 202, 242}, {255, 255, 255}});
  c.cat = p.AddRamp(6, {{62, 26, 8}, {142, 72, 22}, {212, 132, 52}, {246, 192, 112}, {255, 236, 202}});
  c.leaf = p.AddRamp(5, {{12, 42, 18}, {32, 92, 36}, {72, 152, 52}, {142, 202, 82}, {212, 242, 152}});
  c.pot = p.AddRamp(5, {{72, 26, 12}, {152, 72, 32}, {212, 122, 72}, {242, 182, 132}});
  c.bird = p.AddRamp(5, {{42, 26, 14}, {102, 72, 42}, {172, 132, 92}, {222, 192, 152}});
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// ---------------------------------------------------------------- helpers

double Lerp1(double a, double b, double t) { return a + (b - a) * t; }

// Blends each of the limb's three angles on its own straight line.
Limb MixLimb(const Limb& a, const Limb& b, double t) {
  return {Lerp1(a.upper, b.upper, t), Lerp1(a.lower, b.lower, t), Lerp1(a.foot, b.foot, t)};
}

// A pose part way from a to b; the face changes half way.
Pose Mix(const Pose& a, const Pose& b, double t) {
  // The face, and any field not blended below, comes whole from a while t < 0.5 and from b from
  // 0.5 on. The listed numbers are blended linearly; with lean 0 in a and 30 in b, t = 0.25 gives
  // 7.5.
  Pose p = t < 0.5 ? a : b;
  p.lean = Lerp1(a.lean, b.lean, t);
  p.headTilt = Lerp1(a.headTilt, b.headTilt, t);
  p.armNear = MixLimb(a.armNear, b.armNear, t);
  p.armFar = MixLimb(a.armFar, b.armFar, t);
  p.legNear = MixLimb(a.legNear, b.legNear, t);
  p.legFar = MixLimb(a.legFar, b.legFar, t);
  p.hairSwing = Lerp1(a.hairSwing, b.hairSwing, t);
  p.lift = Lerp1(a.lift, b.lift, t);
  return p;
}

// Eased 0 .. 1 over the frames of a run: frame i of n.
double Ease(int i, int n) {
  // A run of one frame, or none, goes straight to its end pose; this also keeps the division below
  // from dividing by zero.
  if (n <= 1) return 1.0;
  // Frame i of n maps to 0 .. 1 on a cosine curve, slow at both ends. With n = 4, i = 1 gives t =
  // 1/3 and 0.5 − 0.5·cos(60°) = 0.25, and i = 2 gives 0.75.
  double t = static_cast<double>(i) / (n - 1);
  return 0.5 - 0.5 * std::cos(t * kPi);
}

// The base pose most others start from: both arms slightly forward, every other field at Pose's
// defaults.
Pose Standing() {
  Pose p;
  p.armNear = {6, 12};
  p.armFar = {2, 14};
  return p;
}

// A step of a walk at phase 0 .. 1 (two steps a cycle): the legs swing in
// turn, the arms against them, the body bobs.
Pose Walking(double phase, double stride = 1.0) {
  // One cycle of sin and cos covers the phase. The legs swing ±24·stride in opposite directions,
  // and each knee bends only in its own half of the cosine, by 1.4 or 0.6 depending on the sign of
  // s. At phase 0, s = 0 and c = 1, so the near leg is {0, 19.6} and the far leg {0, 10}.
  Pose p;
  const double s = std::sin(phase * 2 * kPi), c = std::cos(phase * 2 * kPi);
  p.lean = 4;
  p.legNear = {24 * s * stride, 10 + 16 * std::max(0.0, c) * (s < 0 ? 1.4 : 0.6)};
  p.legFar = {-24 * s * stride, 10 + 16 * std::max(0.0, -c) * (s > 0 ? 1.4 : 0.6)};
  p.armNear = {-18 * s, 14};
  p.armFar = {18 * s, 14};
  p.hairSwing = 0.3 + 0.1 * std::abs(c);
  return p;
}

// A run: longer strides, the body leaning into it, off the ground between steps.
Pose Running(double phase) {
  // Each leg's lower joint folds by up to 60 while the sine is on its side: the near leg while s <
  // 0, the far leg while s > 0. The lift 3·|c| is highest at phase 0 and 0.5, where the legs
  // cross.
  Pose p;
  const double s = std::sin(phase * 2 * kPi), c = std::cos(phase * 2 * kPi);
  p.lean = 14;
  p.legNear = {40 * s + 6, 20 + 60 * std::max(0.0, -s)};
  p.legFar = {-40 * s + 6, 20 + 60 * std::max(0.0, s)};
  p.armNear = {-42 * s, 70};
  p.armFar = {42 * s, 70};
  p.lift = 3 * std::abs(c);
  p.hairSwing = 0.9;
  p.mouth = Mouth::Open;
  return p;
}

// Things held or shown with a figure, drawn in the figure's own frame (facing
// left, before it is mirrored), from its joints.
using Props = std::function<void(Image&, const PuppetJoints&)>;

// A figure ready for DrawActor. Behind is drawn before the puppet and front after it, both in the
// left-facing frame, and right mirrors the finished picture.
struct Actor {
  // Borrowed, not owned. It must point to a style that outlives the call, since DrawActor
  // dereferences it without a check.
  const PuppetStyle* style = nullptr;
  Pose pose;
  bool right = false;  // facing right (the picture mirrored)
  Props behind, front;
};

// A frame of a walk to the right or to the left: the actor faces that way
// and takes the step of the frame's place in its run.
bool Walks(int frame, Run right, Run left, Actor& a) {
  // The right-hand run is tested first, so a frame in both runs walks right. A frame in neither
  // leaves the actor untouched and returns false.
  const bool toRight = right.contains(frame);
  if (!toRight && !left.contains(frame)) return false;
  const Run& r = toRight ? right : left;
  a.right = toRight;
  // The phase runs from 0 up to (count − 1)/count and never reaches 1, so the last step leads back
  // into the first. In a run of 6, the fourth frame (offset 3) is at phase 0.5. The pose is
  // replaced whole, which is why callers set the arms again after a true result.
  a.pose = Walking(static_cast<double>(frame - r.first) / r.count);
  return true;
}

// Where the ground goes so that the hips stand at `hip`.
Vec2 GroundForHip(const PuppetStyle& style, const Pose& pose, Vec2 hip) {
  // Poses the figure with its ground point on row 0 and reads the hips' height above it. The
  // ground is then moved so the hips land on hip.y: with the hips at −50 and hip.y = 50, the
  // ground goes to row 100. This relies on the joints moving with the ground point.
  PuppetJoints j = drawkit::PoseJoints(style, pose, {hip.x, 0});
  return {hip.x, hip.y - j.hip.y};
}

// Draws the actor on a picture of w x h with its hips above column hipX and
// its lowest point on row groundY (or, with hipY >= 0, its hips on that row).
Image DrawActor(int w, int h, const Actor& a, double hipX, double groundY, double hipY = -1) {
  const Colours& c = TheColours();
  Image img(w, h);
  // A right-facing figure is drawn facing left at the mirrored column, so the MirrorX at the end
  // puts its hips back at hipX. In a 128-wide picture, hipX 26 is drawn at 101 and mirrored to 127
  // − 101 = 26.
  const double x = a.right ? w - 1 - hipX : hipX;
  Vec2 ground{x, groundY};
  // A given hip row overrides groundY. Callers that pass hipY put 0 for the ground.
  if (hipY >= 0) ground = GroundForHip(*a.style, a.pose, {x, hipY});
  // The joints are worked out once with the same ground the puppet is drawn with, so the props
  // line up with the hands and head.
  const PuppetJoints j = drawkit::PoseJoints(*a.style, a.pose, ground);
  if (a.behind) a.behind(img, j);
  drawkit::DrawPuppet(img, c.palette, *a.style, a.pose, ground);
  if (a.front) a.front(img, j);
  // The mirror takes in the props too, which is why every Props draws as if the figure faced left.
  return a.right ? img.MirrorX() : img;
}

// The unit direction from elbow to hand. Arm 0 is the near arm and arm 1 the far arm, as the props
// use them.
Vec2 Forearm(const PuppetJoints& j, int arm) { return (j.hand[arm] - j.elbow[arm]).Normalized(); }

// --- things to hold ---

// A round loaf with a scored top, centred at `at`, turned by `angle`.
void Loaf(Image& img, Vec2 at, double rx, double ry, double angle = 0) {
  const Colours& c = TheColours();
  // The loaf body is an ellipse rotated by angle with a sphere shade from the bread ramp.
  drawkit::FillEllipse(img, at, rx, ry, drawkit::SphereShade(c.bread, at, rx, ry, {}, 0.05), angle);
  // d is the loaf's long axis after the turn. The scores are placed along it so they turn with the
  // loaf.
  const Vec2 d = Vec2{std::cos(angle), std::sin(angle)};
  for (double k : {-0.4, 0.1, 0.55}) {
    // Three score marks at −0.4, 0.1 and 0.55 of the half-width along the axis, each moved off the
    // axis by 0.35 of the half-height.
    Vec2 m = at + d * (k * rx) + d.Perp() * (-ry * 0.35);
    // Each score is a short slanted stroke in the bread ramp's dark entry 1, running partly across
    // and partly along the axis.
    drawkit::ThickLine(img, m - d.Perp() * (ry * 0.25), m + d * (rx * 0.18), 0.9, drawkit::Solid(c.bread.At(1)));
  }
}

// A wicker basket hanging from a hand, full of loaves.
void Basket(Image& img, Vec2 hand) {
  const Colours& c = TheColours();
  // The rim hangs 6 px below the hand, so the handle's peak 9 px above the rim ends 3 px above the
  // hand.
  const Vec2 top = hand + Vec2{0, 6};
  const double w = 22, h = 12;
  // The loaves go in before the body, so the wicker covers their lower parts and only their tops
  // show over the rim.
  for (double k : {-0.55, -0.1, 0.35}) Loaf(img, top + Vec2{k * w * 0.8, -1.5}, 5.5, 3.6, -0.2 + k * 0.3);
  // A trapezoid 22 px wide at the rim that narrows by 3 px on each side toward its 12 px depth.
  drawkit::FillPolygon(img, std::vector<Vec2>{top + Vec2{-w / 2, 0}, top + Vec2{w / 2, 0}, top + Vec2{w / 2 - 3, h}, top + Vec2{-w / 2 + 3, h}},
                       [&c, top, w, h](int x, int y) -> uint8_t {
                         // u is the pixel's offset across the rim as a fraction of its width
                         // (about −0.5 .. 0.5), and v its depth as a fraction of the height (0 at
                         // the rim, 1 at the bottom).
                         const double u = (x + 0.5 - top.x) / w, v = (y + 0.5 - top.y) / h;
                         // Ninths of the width alternate with each other, and every quarter of the
                         // depth shifts them by half a ninth, giving a checkered weave.
                         const bool weave = (static_cast<int>(std::floor(u * 9 + (static_cast<int>(v * 4) % 2) * 0.5)) % 2) == 0;
                         // Darker toward the bottom and the right. Weave cells are lifted by 0.12
                         // and the others dropped by 0.08 before dithering.
                         return c.basket.Dither(0.75 - 0.45 * v - 0.2 * u + (weave ? 0.12 : -0.08), x, y);
                       });
  drawkit::ThickLine(img, top + Vec2{-w / 2 - 0.5, 0}, top + Vec2{w / 2 + 0.5, 0}, 2.0, drawkit::Solid(c.basket.At(4)));
  // The handle, arching over to the hand.
  std::vector<Vec2> arc;
  // Eleven points on half an ellipse: x goes from −0.42·w to +0.42·w as cos runs from 1 to −1, and
  // y rises up to 9 px above the rim.
  for (int i = 0; i <= 10; ++i) {
    double a = kPi * i / 10;
    arc.push_back(top + Vec2{-std::cos(a) * w * 0.42, -std::sin(a) * 9.0});
  }
  // Ten segments join the eleven points into the handle.
  for (size_t i = 0; i + 1 < arc.size(); ++i) drawkit::ThickLine(img, arc[i], arc[i + 1], 1.6, drawkit::Solid(c.basket.At(1)));
}

// A coin between the fingers, with a glint.
void Coin(Image& img, Vec2 at, bool glint) {
  const Colours& c = TheColours();
  // A gold disc of radius 2.6 with a slight sphere shade.
  drawkit::FillEllipse(img, at, 2.6, 2.6, drawkit::SphereShade(c.gold, at, 2.6, 2.6, {}, 0.15));
  // The glint is three short rays above the coin, in the gold ramp's lightest entry.
  if (glint) {
    drawkit::ThickLine(img, at + Vec2{-6, -6}, at + Vec2{-2.5, -2.5}, 1.0, drawkit::Solid(c.gold.At(4)));
    drawkit::ThickLine(img, at + Vec2{2.5, -5}, at + Vec2{5, -8}, 1.0, drawkit::Solid(c.gold.At(4)));
    drawkit::ThickLine(img, at + Vec2{0, -6}, at + Vec2{0, -9}, 1.0, drawkit::Solid(c.gold.At(4)));
  }
}

// A puff of breath or a sneeze, spreading forwards (to the left) from `at`.
void Puff(Image& img, Vec2 at, double size) {
  const Colours& c = TheColours();
  // The puff uses the main figure's trim ramp, whichever figure it comes from.
  const Ramp& t = c.main.colours.trim;
  // Five blobs trail off to the left. Their offsets are scaled by size/10 and their radii by
  // size/2, so at size 12 the farthest blob sits at (−22.8, 4.8) with a radius of 2.7.
  for (auto [dx, dy, r] : {std::tuple{-4.0, 0.0, 0.45}, {-9.0, -3.0, 0.6}, {-10.0, 3.5, 0.5}, {-15.0, -0.5, 0.7}, {-19.0, 4.0, 0.45}}) {
    Vec2 p = at + Vec2{dx, dy} * (size / 10.0);
    double rr = r * size * 0.5;
    drawkit::FillEllipse(img, p, rr, rr, drawkit::SphereShade(t, p, rr, rr, {}, 0.2));
  }
}

// Small lines that show a sound or a start.
void Marks(Image& img, Vec2 at, double size, uint8_t colour) {
  // Three rays: straight up (y grows downward) and 0.55 to either side. Each runs from 0.45·size
  // out to size from at.
  for (int k = -1; k <= 1; ++k) {
    const double a = -kPi / 2 + k * 0.55;
    const Vec2 d{std::cos(a), std::sin(a)};
    drawkit::ThickLine(img, at + d * (size * 0.45), at + d * size, 1.0, drawkit::Solid(colour));
  }
}

// ---------------------------------------------------------------- the main figure

// The counter the main figure serves at fills the lower half of her box; the
// till stands at its right end, towards the customers.
constexpr int kCounterTop = 40;
// The main figure is placed by her hips, at column 64 and row 50. That is below the counter top at
// row 40, so the counter drawn over her hides her from there down.
constexpr double kMainHipX = 64, kMainHipY = 50;

// The till's box sits in rows 20 .. 39 at x 82, right above the counter. The counter fills the box
// from row 40 to its bottom.
void CounterAndTill(Image& img) {
  const Colours& c = TheColours();
  drawkit::DrawTill(img, {82, 20, 20, kCounterTop - 20}, c.till, c.display, c.display, true);
  drawkit::DrawCounter(img, {0, kCounterTop, kCounterBox.width, kCounterBox.height - kCounterTop}, c.counterTop, c.wood, 3);
  // A tray of loaves on the counter at the left.
  for (auto [x, y, rx, ry, turn] : {std::tuple{14.0, -4.0, 6.0, 4.0, -0.2}, {25.0, -4.5, 6.5, 4.2, 0.15}, {19.5, -7.5, 5.5, 3.8, 0.0}})
    Loaf(img, {x, kCounterTop + y}, rx, ry, turn);
  // A 2 px brass tray under the loaves, with its top row in a lighter brass.
  img.FillRect({6, kCounterTop - 2, 28, 2}, c.brass.At(1));
  img.FillRect({6, kCounterTop - 2, 28, 1}, c.brass.At(3));
  // A little sign on the counter's front: a loaf.
  Loaf(img, {26, kCounterTop + 20.0}, 7, 4.5, -0.1);
}

// The ledger she writes in, lying on the counter in front of her.
void Ledger(Image& img) {
  // The page is drawn in the main figure's trim ramp.
  const Colours& c = TheColours();
  const Ramp& paper = c.main.colours.trim;
  // A 4 px-high page just above the counter top, slightly narrower along its far edge.
  drawkit::FillPolygon(img, std::vector<Vec2>{{62, kCounterTop - 0.5}, {84, kCounterTop - 0.5}, {82, kCounterTop - 4.0}, {64, kCounterTop - 4.0}},
                       drawkit::Solid(paper.At(4)));
  // A one-pixel dark line down the middle splits the book into two pages.
  img.FillRect({73, kCounterTop - 4, 1, 4}, paper.At(1));
}

// Both arms reach forward to the counter top. The main figure's poses change from here.
Pose AtCounter() {
  Pose p = Standing();
  p.armNear = {40, 70};
  p.armFar = {30, 70};
  return p;
}

// Frames 3 .. 7 have poses of their own. Every other number, including those below 3, goes to the
// writing branch.
Pose MainPose(int frame) {
  Pose p = AtCounter();
  switch (frame) {
    case 3:  // a deep bow
      p.lean = 30;
      p.headTilt = 10;
      p.eyes = Eyes::Closed;
      p.armNear = {8, 40};
      p.armFar = {6, 40};
      break;
    case 4:  // surprised
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.armNear = {60, 100};
      p.armFar = {54, 104};
      p.lean = -4;
      break;
    case 5:  // laughing, a hand to her mouth
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.armNear = {28, 128};
      p.lean = -3;
      p.headTilt = -4;
      p.hairSwing = 0.1;
      break;
    case 6:
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.armNear = {24, 132};
      p.lean = 4;
      p.headTilt = 6;
      p.hairSwing = -0.1;
      break;
    case 7:  // a nod, both hands together
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Smile;
      p.lean = 12;
      p.headTilt = 12;
      p.armNear = {24, 96};
      p.armFar = {20, 100};
      break;
    default: {  // 8 .. 10: writing, the pen moving across the page
      // The pen's sweep for frames 8, 9 and 10, indexed by frame − 8 clamped to 0 .. 2. A frame
      // below 8 takes the first entry and one above 10 the last, and the arm's upper angle is the
      // entry minus 10.
      static const double strokes[3] = {62, 70, 66};
      p.lean = 10;
      p.headTilt = 22;
      // Frame 9, the middle stroke, is a blink.
      p.eyes = frame == 9 ? Eyes::Closed : Eyes::Open;
      p.mouth = Mouth::Small;
      p.armNear = {strokes[std::clamp(frame - 8, 0, 2)] - 10, 70};
      p.armFar = {34, 76};
      break;
    }
  }
  return p;
}

Image MainAtCounter(int frame) {
  const Colours& c = TheColours();
  // A local copy, so the 0.86 scale does not change the shared style in TheColours.
  PuppetStyle style = c.main;
  style.scale = 0.86;
  Actor a{&style, MainPose(frame), true, nullptr, nullptr};
  // Frames 8 and above get the pen and the ledger, matching MainPose's writing branch for those
  // frames.
  if (frame >= 8) {
    a.front = [](Image& img, const PuppetJoints& j) {  // the pen
      const Colours& cc = TheColours();
      drawkit::ThickLine(img, j.hand[0] + Vec2{1, 1}, j.hand[0] + Vec2{3.5, -6}, 1.1, drawkit::Solid(cc.ink));
    };
  }
  // The figure is placed by her hips (kMainHipX, kMainHipY); the 0 ground is ignored because a hip
  // row is given.
  Image img = DrawActor(kCounterBox.width, kCounterBox.height, a, kMainHipX, 0, kMainHipY);
  // The counter is painted on its own image and laid over the figure afterwards, so it hides her
  // lower body.
  Image counter(kCounterBox.width, kCounterBox.height);
  // The ledger goes in first, so the till and counter drawn next cover any part of it they
  // overlap.
  if (frame >= 8) Ledger(counter);
  CounterAndTill(counter);
  img.Draw(counter, 0, 0);
  return img;
}

// The closing scene: by the shop's door, the sign turned, she waves goodbye.
Image MainClosing(int frame) {
  const Colours& c = TheColours();
  Image img(kClosingBox.width, kClosingBox.height);
  // The door fills most of the box, from x 14 and row 8 down to the bottom.
  const Box door{14, 8, 64, kClosingBox.height - 8};
  drawkit::DrawDoor(img, door, c.wood, c.sky, c.brass, true);
  // The shop's lamp over the door, and the sign hanging in the glass.
  const Vec2 sign{46, 40};
  // Two brass cords rise from the sign's upper corners and meet 15 px above its centre.
  drawkit::ThickLine(img, sign + Vec2{-8, -9}, sign + Vec2{0, -15}, 0.8, drawkit::Solid(c.brass.At(1)));
  drawkit::ThickLine(img, sign + Vec2{8, -9}, sign + Vec2{0, -15}, 0.8, drawkit::Solid(c.brass.At(1)));
  // A 28 × 12 wooden frame around a 26 × 10 face in the ribbon ramp's middle entry.
  img.FillRect({static_cast<int>(sign.x) - 14, static_cast<int>(sign.y) - 9, 28, 12}, c.wood.At(1));
  img.FillRect({static_cast<int>(sign.x) - 13, static_cast<int>(sign.y) - 8, 26, 10}, c.main.colours.ribbon.At(2));
  // "CLOSED" in small block letters.
  static const char* kLetters[6] = {"111100100100111", "100100100100111", "010101101101010", "111100111001111", "111100110100111",
                                    "110101101101110"};
  // Each letter string holds 5 rows of 3 bits, read row by row: bit k goes to column k % 3 and row
  // k / 3. The letters sit 4 px apart from 12 px left of the sign's centre, so six of them take 24
  // px and fit the 26 px face.
  for (int l = 0; l < 6; ++l)
    for (int k = 0; k < 15; ++k)
      if (kLetters[l][k] == '1') img.Set(static_cast<int>(sign.x) - 12 + l * 4 + k % 3, static_cast<int>(sign.y) - 6 + k / 3, c.white);
  Pose p = Standing();
  p.eyes = Eyes::Happy;
  p.mouth = Mouth::Open;
  static const double wave[3] = {124, 130, 136};
  static const double bend[3] = {20, 42, 64};
  // The wave and bend tables are indexed by frame clamped to 0 .. 2, but the head tilt and hair
  // swing below use frame unclamped. A frame outside 0 .. 2 keeps the end arm and goes on tilting.
  p.armNear = {wave[std::clamp(frame, 0, 2)], bend[std::clamp(frame, 0, 2)]};
  p.armFar = {-4, 12};
  p.headTilt = -4 + 3 * frame;
  p.hairSwing = 0.1 * (frame - 1);
  Actor a{&c.main, p, true, nullptr, nullptr};
  // The bag is drawn behind her, hanging from the far hand.
  a.behind = [](Image& im, const PuppetJoints& j) {  // her bag, in the far hand
    const Colours& cc = TheColours();
    drawkit::DrawBag(im, {static_cast<int>(j.hand[1].x) - 6, static_cast<int>(j.hand[1].y) - 2, 13, 15}, cc.paper);
  };
  // She stands at column 132 with her feet on the box's bottom row, drawn over the door.
  img.Draw(DrawActor(kClosingBox.width, kClosingBox.height, a, 132, kClosingBox.height - 1), 0, 0);
  return img;
}

// ---------------------------------------------------------------- the colleagues

constexpr double kColleagueHip = 26;  // hip column in act 1's box; acts 2 and 3 stand as far right on screen

// Act 1: with a feather duster in her near hand.
Props Duster(double plume = 18) {
  // The plume size is captured by value. The handle runs along the near forearm from 3 px behind
  // the hand to 5 px in front of it.
  return [plume](Image& img, const PuppetJoints& j) {
    const Colours& c = TheColours();
    const Vec2 d = Forearm(j, 0);
    drawkit::DrawDuster(img, j.hand[0] - d * 3, j.hand[0] + d * 5, plume, c.wood, c.feathers);
  };
}

// Carried hanging from the far hand.
Props FarDuster() {
  // The duster hangs almost straight down from the far hand, 2 px above it to 6 px below.
  return [](Image& img, const PuppetJoints& j) {
    const Colours& c = TheColours();
    drawkit::DrawDuster(img, j.hand[1] + Vec2{0, -2}, j.hand[1] + Vec2{-1, 6}, 16, c.wood, c.feathers);
  };
}

// One cycle of t sends the near hand round a loop: the upper angle swings 42 ± 24 and the lower 12
// ± 10 a quarter turn apart, while the lean rocks 12 ± 5.
Pose DustPose(double t) {
  Pose p = Standing();
  p.armNear = {42 + 24 * std::sin(t * 2 * kPi), 12 + 10 * std::cos(t * 2 * kPi)};
  p.armFar = {4, 14};
  p.lean = 12 + 5 * std::sin(t * 2 * kPi);
  p.headTilt = 10;
  p.hairSwing = 0.15 * std::sin(t * 2 * kPi);
  return p;
}

Image Act1(int frame) {
  const Colours& c = TheColours();
  // The 128-row height is what BoxOf gives act 1.
  const int w = kSecondBox.width, h = 128;
  // By default she faces right with the duster in her near hand. Each branch below changes only
  // what differs from that.
  Actor a{&c.duster, Standing(), true, nullptr, Duster()};
  // The eased position of the frame within the run given.
  auto t = [frame](Run r) { return Ease(frame - r.first, r.count); };
  // Only the left walk can match here. While walking she carries the duster in her far hand,
  // behind her.
  if (Walks(frame, {-1, 0}, frames::kA1WalkLeft, a)) {
    a.front = nullptr;
    a.behind = FarDuster();
  } else if (frames::kA1Loop.contains(frame)) {
    // The loop's phase goes up by a fifth each frame.
    a.pose = DustPose((frame - frames::kA1Loop.first) / 5.0);
  } else if (frames::kA1Dust.contains(frame)) {
    // The dusting moves an eighth a frame, starting a tenth into the cycle.
    a.pose = DustPose((frame - frames::kA1Dust.first) / 8.0 + 0.1);
    a.pose.headTilt = 6;
  } else if (frame == frames::kA1Resume) {
    a.pose = DustPose(0.25);
    a.pose.armNear = {140, 20};
    a.pose.eyes = Eyes::Closed;
    a.pose.mouth = Mouth::Small;
  } else if (frames::kA1Wave.contains(frame)) {
    const double i = frame - frames::kA1Wave.first;
    // fmod(i, 2) alternates between two arm positions, 0 and 1, frame by frame.
    a.pose.armNear = {140 + 8 * std::fmod(i, 2.0), 10 + 30 * std::fmod(i, 2.0)};
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
    a.pose.headTilt = -6;
    a.front = Duster(14);
  } else if (frames::kA1Stretch.contains(frame)) {
    // Both arms up, leaning back, a yawn; then down again.
    const int i = frame - frames::kA1Stretch.first;
    // The first four frames ease her up from 0 to 1. After that she eases back down only to 0.4:
    // offset 4 gives 1 and offset 7 gives 1 − 0.6 = 0.4.
    const double k = i < 4 ? Ease(i, 4) : 1.0 - Ease(i - 4, 4) * 0.6;
    Pose up = Standing();
    up.armNear = {172, 6};
    up.armFar = {168, 10};
    up.lean = -12;
    up.headTilt = -14;
    up.eyes = Eyes::Closed;
    up.mouth = Mouth::Open;
    // Mix takes the closed eyes and open mouth from the raised pose once k reaches 0.5.
    a.pose = Mix(Standing(), up, k);
    // Offsets 2 .. 5 keep the yawn's open mouth whatever Mix picked.
    if (i >= 2 && i <= 5) a.pose.mouth = Mouth::Open;
    a.front = Duster(14);
  } else if (frames::kA1Doze.contains(frame)) {
    const int i = frame - frames::kA1Doze.first;
    a.pose.eyes = Eyes::Closed;
    a.pose.mouth = Mouth::Small;
    // The head sinks and jerks back every three frames, with |sin(i·π/3)| as the depth. Offset 0
    // tilts 14 and offset 1 about 27.9.
    a.pose.headTilt = 14 + 16 * std::abs(std::sin(i * kPi / 3));
    a.pose.lean = 4 + 3 * std::abs(std::sin(i * kPi / 3));
    a.pose.armNear = {10, 30};
    a.front = Duster(14);
  } else if (frames::kA1Tickle.contains(frame)) {
    // The plume drifts up to her nose; her head goes back, "ah... ah...".
    const double k = t(frames::kA1Tickle);
    a.pose.armNear = {Lerp1(20, 52, k), Lerp1(40, 100, k)};
    a.pose.headTilt = Lerp1(6, -26, k);
    a.pose.lean = Lerp1(2, -10, k);
    // The eyes close past 0.4 and the mouth opens past 0.3, so the face changes before the arm
    // gets to her nose.
    a.pose.eyes = k > 0.4 ? Eyes::Closed : Eyes::Open;
    a.pose.mouth = k > 0.3 ? Mouth::Open : Mouth::Small;
    a.front = Duster(14);
  } else if (frame == frames::kA1Sneeze) {
    a.pose.armNear = {40, 90};
    a.pose.armFar = {20, 40};
    a.pose.headTilt = 30;
    a.pose.lean = 22;
    a.pose.eyes = Eyes::Closed;
    a.pose.mouth = Mouth::Open;
    a.pose.hairSwing = -0.6;
    a.pose.lift = 3;
    // The duster prop is copied into the new one, which draws it first and then the sneeze's puff
    // ahead of her face.
    const Props duster = Duster(14);
    a.front = [duster](Image& img, const PuppetJoints& j) {
      duster(img, j);
      Puff(img, j.head + Vec2{-12, 6}, 12);
    };
  } else if (frames::kA1Sorry.contains(frame)) {
    const double i = frame - frames::kA1Sorry.first;
    a.pose.armNear = {28 + 3 * i, 126 + 4 * i};  // a finger to her cheek
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Smile;
    a.pose.headTilt = 8 + 3 * i;
    a.pose.lean = 4;
    a.front = nullptr;
    a.behind = FarDuster();
  } else if (frames::kA1Clock.contains(frame)) {
    // She looks up at the clock and points: time to go.
    const double k = t(frames::kA1Clock);
    // Over the run she turns her head up by 28, and her arm rises from hanging to pointing up
    // (upper angle 10 to 158).
    a.pose.headTilt = Lerp1(0, -28, k);
    a.pose.armNear = {Lerp1(10, 158, k), Lerp1(20, 4, k)};
    a.pose.eyes = k > 0.7 ? Eyes::Wide : Eyes::Open;
    a.pose.mouth = k > 0.7 ? Mouth::Open : Mouth::Smile;
    a.front = Duster(14);
  } else if (frames::kA1Bye.contains(frame)) {
    const double i = frame - frames::kA1Bye.first;
    // The arm bends 12 more each frame of the goodbye.
    a.pose.armNear = {150, 10 + 12 * i};
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
    a.pose.headTilt = -4;
    a.pose.hairSwing = 0.05 * i;
    a.front = nullptr;
    a.behind = FarDuster();
  }
  // She stands on the picture's bottom row, at kColleagueHip.
  return DrawActor(w, h, a, kColleagueHip, h - 1);
}

// Act 2: a basket of bread on her far arm.
Image Act2(int frame) {
  const Colours& c = TheColours();
  // Act 2 uses the full kSecondBox, and her hips stand 8 px further right than act 1's.
  const int w = kSecondBox.width, h = kSecondBox.height;
  const double hip = kColleagueHip + 8;
  // The basket hangs from the far hand behind her. It stays there unless a branch changes behind.
  auto basket = [](Image& img, const PuppetJoints& j) { Basket(img, j.hand[1]); };
  auto loafInHand = [](Image& img, const PuppetJoints& j) { Loaf(img, j.hand[0] + Vec2{-1, -1}, 5, 3.4, -0.4); };
  Actor a{&c.baker, Standing(), true, basket, nullptr};
  a.pose.armFar = {30, 60};
  // The carrying pose, kept before any branch changes it, as the start of the bow.
  const Pose carry = a.pose;
  if (Walks(frame, frames::kA2WalkRight, frames::kA2WalkLeft, a)) {
    // Walks replaces the whole pose, so the far arm is bent round the basket again.
    a.pose.armFar = {30, 60};
  } else if (frames::kA2Turn.contains(frame) || frame == frames::kA2Bow || frames::kA2Rise.contains(frame)) {
    // A bow after the customer, hands together; then up again.
    Pose bow = carry;
    bow.lean = 38;
    bow.headTilt = 12;
    bow.eyes = Eyes::Closed;
    bow.armNear = {12, 40};
    double k = 1.0;
    // Over three frames the bow goes in at 1/3, 2/3 and 1, and comes up again at 2/3, 1/3 and 0.
    // The bow frame itself stays at 1.
    if (frames::kA2Turn.contains(frame)) k = (frame - frames::kA2Turn.first + 1) / 3.0;
    if (frames::kA2Rise.contains(frame)) k = 1.0 - (frame - frames::kA2Rise.first + 1) / 3.0;
    a.pose = Mix(carry, bow, k);
    // The eyes are set again here so they switch past 0.5 and show happy, not open, on the way
    // down and up.
    a.pose.eyes = k > 0.5 ? Eyes::Closed : Eyes::Happy;
  } else if (frames::kA2Wipe.contains(frame)) {
    const double i = frame - frames::kA2Wipe.first;
    // The hand waves near her face, the arm's angles changing by 3 and −4 each frame. The eyes and
    // mouth open at offset 3, the frame with the puff.
    a.pose.armNear = {36 + 3 * i, 126 - 4 * i};  // fanning her face
    a.pose.eyes = i < 3 ? Eyes::Closed : Eyes::Happy;
    a.pose.mouth = i < 3 ? Mouth::Small : Mouth::Smile;
    a.pose.headTilt = -6;
    if (i == 3) a.front = [](Image& img, const PuppetJoints& j) { Puff(img, j.head + Vec2{-10, 2}, 6); };
  } else if (frames::kA2Peek.contains(frame)) {
    // A loaf in her hand, she looks one way, then the other.
    a.right = frame == frames::kA2Peek.at(1);
    a.pose.armNear = {30, 90};
    a.pose.eyes = Eyes::Open;
    a.pose.mouth = Mouth::Small;
    a.pose.lean = 8;
    a.front = loafInHand;
  } else if (frame == frames::kA2Bite) {
    a.pose.armNear = {28, 132};
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
    a.pose.headTilt = 6;
    a.front = loafInHand;
  } else if (frames::kA2Munch.contains(frame)) {
    const int i = frame - frames::kA2Munch.first;
    // Odd frames lift the hand by 10 and drop the head, chewing.
    a.pose.armNear = {24, 100.0 + 10 * (i % 2)};
    a.pose.eyes = i == 1 ? Eyes::Closed : Eyes::Happy;
    a.pose.mouth = i == 1 ? Mouth::Small : Mouth::Smile;
    a.pose.headTilt = 4 - 4 * (i % 2);
    a.pose.lean = -2;
    a.front = [](Image& img, const PuppetJoints& j) { Loaf(img, j.hand[0] + Vec2{-1, -1}, 4, 3.0, -0.4); };
  } else if (frames::kA2Caught.contains(frame)) {
    // Startled: the loaf goes behind her back; then a sheepish grin.
    const int i = frame - frames::kA2Caught.first;
    a.pose.eyes = i < 2 ? Eyes::Wide : Eyes::Happy;
    a.pose.mouth = i < 2 ? Mouth::Open : Mouth::Smile;
    // For the first two frames her hand goes behind her (upper angle −30). After that it comes up
    // to the back of her head.
    a.pose.armNear = i < 2 ? Limb{-30, 20} : Limb{150, 120};
    a.pose.lean = i < 2 ? -8 : 4;
    a.pose.lift = i == 0 ? 4 : 0;
    a.pose.hairSwing = i == 0 ? -0.5 : 0;
    // The start marks show only on the first frame, above her head, along with the small hop.
    if (i == 0) a.front = [](Image& img, const PuppetJoints& j) { Marks(img, j.head + Vec2{0, -14}, 8, TheColours().ink); };
  } else if (frames::kA2Share.contains(frame)) {
    // She breaks the loaf and holds out half.
    const int i = frame - frames::kA2Share.first;
    // Over four frames (i from 0 to 3) the arm stretches out to offer the half loaf.
    a.pose.armNear = {Lerp1(30, 84, i / 3.0), Lerp1(80, 6, i / 3.0)};
    a.pose.eyes = i == 3 ? Eyes::Happy : Eyes::Open;
    a.pose.mouth = Mouth::Smile;
    a.front = [](Image& img, const PuppetJoints& j) { Loaf(img, j.hand[0] + Vec2{-2, -1}, 4, 3.0, -0.2); };
  } else if (frames::kA2Arrange.contains(frame)) {
    // A loaf from the basket, out in front, set down, and back.
    const int i = frame - frames::kA2Arrange.first;
    // The reach table is indexed without a clamp, so the arrange run must not have more than four
    // frames.
    static const Limb reach[4] = {{-10, 40}, {30, 100}, {70, 20}, {40, 40}};
    a.pose.armNear = reach[i];
    a.pose.lean = i == 2 ? 12 : 4;
    a.pose.headTilt = i == 0 ? 16 : 6;
    if (i == 1 || i == 2) a.front = loafInHand;
  } else if (frames::kA2Stretch.contains(frame)) {
    const int i = frame - frames::kA2Stretch.first;
    // Each frame raises the arm further and leans her further back.
    a.pose.armNear = {150.0 + 20 * i, 20.0 - 10 * i};
    a.pose.lean = -4 - 6 * i;
    a.pose.eyes = Eyes::Closed;
    a.pose.mouth = i ? Mouth::Open : Mouth::Smile;
  } else if (frames::kA2Bye.contains(frame)) {
    const int i = frame - frames::kA2Bye.first;
    a.pose.armNear = {150, 14.0 + 28 * i};
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
  }
  return DrawActor(w, h, a, hip, h - 1);
}

// Act 3: a broom, held upright in the far hand.
Props FarBroom() {
  return [](Image& img, const PuppetJoints& j) {
    const Colours& c = TheColours();
    drawkit::DrawBroom(img, j.hand[1] + Vec2{2, -40}, j.hand[1] + Vec2{4, 22}, 12, c.wood, c.straw);
  };
}

// Act 3: a broom.
Image Act3(int frame) {
  const Colours& c = TheColours();
  // The 120-row height is what BoxOf gives act 3.
  const int w = kSecondBox.width, h = 120;
  // The sweeper's hips stand 16 px right of act 1's.
  const double hip = kColleagueHip + 16;
  const double ground = h - 1;
  Actor a{&c.sweeper, Standing(), true, nullptr, nullptr};
  // Carried upright in the near hand.
  auto upright = [](Image& img, const PuppetJoints& j) {
    const Colours& cc = TheColours();
    drawkit::DrawBroom(img, j.hand[0] + Vec2{-2, -44}, j.hand[0] + Vec2{0, 26}, 14, cc.wood, cc.straw);
  };
  a.pose.armNear = {20, 50};
  a.front = upright;
  if (Walks(frame, frames::kA3WalkRight, frames::kA3WalkLeft, a)) {
    // The near arm is bent round the broom again after Walks has replaced the pose.
    a.pose.armNear = {20, 50};
  } else if (frames::kA3Sweep.contains(frame)) {
    // Both hands on the handle, the bristles swept to and fro on the floor ahead.
    const double s = std::sin((frame - frames::kA3Sweep.first) / 6.0 * 2 * kPi);
    a.pose.lean = 14;
    a.pose.headTilt = 10;
    a.pose.armNear = {34 + 16 * s, 30};
    a.pose.armFar = {60 + 12 * s, 40};
    a.pose.hairSwing = -0.1 * s;
    a.front = [ground](Image& img, const PuppetJoints& j) {
      const Colours& cc = TheColours();
      // along points from the upper hand, hand[1], toward the lower one, hand[0].
      const Vec2 along = (j.hand[0] - j.hand[1]).Normalized();
      // From the upper hand down through the lower one to the floor.
      const double k = (ground - 8 - j.hand[0].y) / std::max(0.3, along.y);
      // The handle starts 8 px beyond the upper hand, so the broom runs through both hands down to
      // the floor.
      drawkit::DrawBroom(img, j.hand[1] - along * 8, j.hand[0] + along * k, 16, cc.wood, cc.straw);
    };
  } else if (frames::kA3Look.contains(frame)) {
    // Hands on top of the broom, she looks round the shop.
    const int i = frame - frames::kA3Look.first;
    // She looks right on offsets 0, 1, 4 and 5 and left on 2 and 3. On offset 5 she closes her
    // eyes and smiles.
    a.right = i < 2 || i > 3;
    a.pose.armNear = {40, 80};
    a.pose.armFar = {36, 86};
    a.pose.lean = 8;
    a.pose.headTilt = i == 5 ? 10 : 0;
    a.pose.eyes = i == 5 ? Eyes::Closed : Eyes::Open;
    a.pose.mouth = i == 5 ? Mouth::Smile : Mouth::Small;
    a.front = [](Image& img, const PuppetJoints& j) {
      const Colours& cc = TheColours();
      drawkit::DrawBroom(img, j.hand[0] + Vec2{-1, -6}, j.hand[0] + Vec2{-4, 58}, 14, cc.wood, cc.straw);
    };
  } else if (frames::kA3Wave.contains(frame)) {
    const int i = frame - frames::kA3Wave.first;
    // The near arm alternates frame by frame between two bends (14 and 40) while the broom waits
    // in the far hand.
    a.pose.armNear = {140, 14.0 + 26 * (i % 2)};
    a.pose.armFar = {14, 30};
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
    a.pose.headTilt = -4;
    a.front = nullptr;
    a.behind = FarBroom();
  } else if (frames::kA3Find.contains(frame)) {
    // She spots a coin, crouches, picks it up and rises with it.
    const int i = frame - frames::kA3Find.first;
    // The crouch depth for each of eight frames, with no clamp: down over offsets 2 .. 4, then
    // back up while she holds the coin.
    static const double crouch[8] = {0, 0, 0.35, 0.8, 1, 1, 0.6, 0.2};
    Pose down = Standing();
    down.legNear = {70, 120};
    down.legFar = {60, 120};
    down.lean = 34;
    down.headTilt = 18;
    down.armNear = {50, 10};
    Pose up = Standing();
    up.armNear = {20, 50};
    // Mix blends from standing to crouched, and the eyes and mouth set next override the face Mix
    // picked.
    a.pose = Mix(up, down, crouch[i]);
    a.pose.eyes = i == 1 ? Eyes::Wide : Eyes::Open;
    a.pose.mouth = i == 1 ? Mouth::Open : Mouth::Small;
    a.front = nullptr;
    a.behind = FarBroom();
    // The coin lies on the floor 26 px ahead of her hips until offset 5. From then on it is in her
    // hand, without the glint.
    if (i < 5) {
      a.front = [ground](Image& img, const PuppetJoints& j) { Coin(img, {j.hip.x - 26, ground - 2}, true); };
    } else {
      a.front = [](Image& img, const PuppetJoints& j) { Coin(img, j.hand[0] + Vec2{-1, -2}, false); };
    }
    // On the spotting frame the coin prop is wrapped so the start marks are drawn above her head
    // as well.
    if (i == 1) {
      const Props coin = a.front;
      a.front = [coin](Image& img, const PuppetJoints& j) {
        coin(img, j);
        Marks(img, j.head + Vec2{-2, -14}, 8, TheColours().ink);
      };
    }
  } else if (frames::kA3Show.contains(frame)) {
    // Turned to the counter, the coin held high; she hops for joy.
    const int i = frame - frames::kA3Show.first;
    // The arm rises over the first three frames and stays high.
    a.pose.armNear = {Lerp1(60, 160, std::min(1.0, i / 3.0)), 10};
    a.pose.eyes = i >= 3 ? Eyes::Happy : Eyes::Open;
    a.pose.mouth = Mouth::Open;
    // From offset 4 she hops, lifted by 6·|sin((i − 4)·π/2.5)|: 0, about 5.7, then about 3.5 and
    // 3.5.
    a.pose.lift = i >= 4 ? 6 * std::abs(std::sin((i - 4) * kPi / 2.5)) : 0;
    // Only a lift above 2 px tucks the legs and swings the hair.
    if (a.pose.lift > 2) {
      a.pose.legNear = {20, 40};
      a.pose.legFar = {-10, 50};
    }
    a.pose.hairSwing = a.pose.lift > 2 ? -0.4 : 0;
    // The coin glints from offset 3, when it is held up.
    a.front = [i](Image& img, const PuppetJoints& j) { Coin(img, j.hand[0] + Vec2{-1, -2}, i >= 3); };
    a.behind = FarBroom();
  }
  return DrawActor(w, h, a, hip, ground);
}

// ---------------------------------------------------------------- the customer

constexpr double kCustomerHip = 96;

Image Customer(int frame) {
  const Colours& c = TheColours();
  const int w = kWalkerBox.width, h = kWalkerBox.height;
  // The customer faces left unless a branch turns her.
  Actor a{&c.customer, Standing(), false, nullptr, nullptr};
  // Makes a prop that draws a paper bag with a loaf in the given hand: 0 for the near hand, 1 for
  // the far.
  auto bagIn = [](int arm) {
    return [arm](Image& img, const PuppetJoints& j) {
      drawkit::DrawBag(img, {static_cast<int>(j.hand[arm].x) - 7, static_cast<int>(j.hand[arm].y) - 3, 15, 17}, TheColours().paper);
      Loaf(img, j.hand[arm] + Vec2{-2, -3}, 4.5, 3, -1.0);
    };
  };
  if (frames::kWalkerOut.contains(frame)) {
    // Five steps out of a six-step cycle, missing phase 1/2. The table is indexed without a clamp,
    // so the run must stay within five frames.
    static const double phase[5] = {0, 1 / 6.0, 2 / 6.0, 4 / 6.0, 5 / 6.0};
    // On the way out she faces right with the bag in her near hand.
    a.right = true;
    a.pose = Walking(phase[frame - frames::kWalkerOut.first], 0.9);
    a.pose.armNear = {8, 20};
    a.front = bagIn(0);
  } else if (frames::kWalkerIn.contains(frame)) {
    static const double phase[5] = {0, 1 / 6.0, 2 / 6.0, 4 / 6.0, 5 / 6.0};
    a.pose = Walking(phase[frame - frames::kWalkerIn.first], 0.9);
  } else if (frame == frames::kWalkerPoint) {
    a.pose.armNear = {96, 0};
    a.pose.lean = 6;
    a.pose.mouth = Mouth::Open;
  } else if (frame == frames::kWalkerPay) {
    a.pose.armNear = {76, 10};
    a.pose.lean = 8;
    a.pose.eyes = Eyes::Happy;
    a.front = [](Image& img, const PuppetJoints& j) { Coin(img, j.hand[0] + Vec2{-1, -1}, false); };
  } else if (frame == frames::kWalkerTake) {
    a.pose.armNear = {70, 14};
    a.pose.lean = 6;
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
    a.front = bagIn(0);
  } else if (frame == frames::kWalkerWave) {
    a.pose.armNear = {150, 30};
    a.pose.armFar = {6, 16};
    a.pose.eyes = Eyes::Happy;
    a.pose.mouth = Mouth::Open;
    // While waving she holds the bag in her far hand, drawn behind her.
    a.behind = bagIn(1);
  }
  return DrawActor(w, h, a, kCustomerHip, h - 1);
}

// The closing scene's runner: act 1's colleague in her coat.
Image Runner(int frame) {
  const Colours& c = TheColours();
  // The running phase goes up by one over the run, so it loops back to its first step.
  Actor a{&c.runner, Running((frame - frames::kRunner.first) / static_cast<double>(frames::kRunner.count)), false, nullptr, nullptr};
  return DrawActor(kWalkerBox.width, kWalkerBox.height, a, kCustomerHip, kWalkerBox.height - 1);
}

// ---------------------------------------------------------------- above

// Act 1: the shop's clock at nine, its pendulum swinging (left, middle, right).
Image Clock(int i) {
  const Colours& c = TheColours();
  Image img(kTopBox.width, kTopBox.height);
  // The dial's centre. The wall clock is drawn there last, over the top of the case.
  const Vec2 centre{60, 34};
  // The case: a wooden body under the dial, with a window for the pendulum.
  const Box body{44, 52, 32, 56};
  // The case narrows by 2 px on each side toward the bottom. It is shaded from 0.75 at its left
  // edge (x 44) down to 0.25 at its right (x 76).
  drawkit::FillPolygon(img, std::vector<Vec2>{{double(body.x), double(body.y)}, {double(body.Right()), double(body.y)},
                                                {double(body.Right()) - 2, double(body.Bottom())}, {double(body.x) + 2, double(body.Bottom())}},
                       drawkit::Shaded(c.wood, [](double x, double) { return 0.75 - 0.5 * (x - 44) / 32; }));
  // The dark window the pendulum shows through.
  img.FillRect({body.x + 5, body.y + 6, body.width - 10, body.height - 14}, c.wood.At(0));
  static const double swing[3] = {-0.32, 0, 0.32};
  // The pendulum is drawn on a full picture of its own, then cut to the window's rectangle and set
  // back in the same place. Only the part inside the window shows.
  Image pendulum(kTopBox.width, kTopBox.height);
  // Frames outside 0 .. 2 keep the end swing.
  drawkit::DrawPendulum(pendulum, {60, 54}, 40, swing[std::clamp(i, 0, 2)], 5.5, c.brass);
  img.Draw(pendulum.Crop({body.x + 5, body.y + 6, body.width - 10, body.height - 14}), body.x + 5, body.y + 6);
  // A lighter plinth 4 px high, 2 px wider on each side than the case.
  img.FillRect({body.x - 2, body.Bottom() - 4, body.width + 4, 4}, c.wood.At(2));
  drawkit::DrawWallClock(img, centre, 26, 9, 0, {c.wood, c.main.colours.trim, c.ink});
  return img;
}

// Act 2: a window on a sunny day, a sparrow on its sill.
Image Window(int i) {
  const Colours& c = TheColours();
  Image img(kTopBox.width, kTopBox.height);
  drawkit::DrawWindow(img, {16, 8, 88, 84}, 6, 2, 2, c.wood, c.sky);
  // A sparrow on the sill: looking, pecking, chirping.
  const Vec2 at{74, 84};
  // On frame 1 the bird pecks: the body tips further and the head drops 6 px.
  const double peck = i == 1 ? 1 : 0;
  drawkit::FillEllipse(img, at + Vec2{0, -6}, 8, 6, drawkit::SphereShade(c.bird, at + Vec2{0, -6}, 8, 6), -0.25 + 0.3 * peck);
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{6, -7}, at + Vec2{15, -11}, at + Vec2{14, -6}}, drawkit::Solid(c.bird.At(1)));  // tail
  const Vec2 head = at + Vec2{-7, -12 + 6 * peck};
  drawkit::FillEllipse(img, head, 5, 4.6, drawkit::SphereShade(c.bird, head, 5, 4.6, {}, 0.1));
  // A single ink pixel for the eye.
  img.Set(static_cast<int>(head.x) - 1, static_cast<int>(head.y) - 1, c.ink);
  // On frame 2 the beak opens: the upper tip rises, a lower beak is added and chirp marks appear.
  const bool open = i == 2;
  drawkit::FillPolygon(img, std::vector<Vec2>{head + Vec2{-4, -1}, head + Vec2{-8, open ? -2.5 : 0}, head + Vec2{-4, 1}},
                       drawkit::Solid(c.gold.At(2)));
  if (open) drawkit::FillPolygon(img, std::vector<Vec2>{head + Vec2{-4, 1}, head + Vec2{-7.5, 2.5}, head + Vec2{-4, 2}}, drawkit::Solid(c.gold.At(1)));
  drawkit::FillEllipse(img, at + Vec2{1, -5}, 4.5, 3, drawkit::Solid(c.bird.At(3)), -0.2);  // the wing's pale edge
  drawkit::ThickLine(img, at + Vec2{-1, 0}, at + Vec2{-2, 3}, 0.8, drawkit::Solid(c.bird.At(0)));
  drawkit::ThickLine(img, at + Vec2{2, 0}, at + Vec2{2, 3}, 0.8, drawkit::Solid(c.bird.At(0)));
  if (open) Marks(img, head + Vec2{-10, -6}, 7, c.starlight.At(2));
  return img;
}

// Act 3: a shelf of jars and a pot plant, a cat asleep on it, its tail swinging.
Image Shelf(int i) {
  const Colours& c = TheColours();
  Image img(kTopBox.width, kTopBox.height);
  drawkit::DrawShelf(img, {4, 70, 112, 6}, c.wood);
  // Jars of jam and a plant.
  for (int k = 0; k < 2; ++k) {
    const double x = 14 + k * 16;
    drawkit::FillPolygon(img, std::vector<Vec2>{{x, 52}, {x + 12, 52}, {x + 12, 70}, {x, 70}},
                         drawkit::GradientShade(k ? c.pot : c.main.colours.ribbon, {x + 12, 70}, {x, 52}));
    img.FillRect({static_cast<int>(x) - 1, 49, 14, 4}, c.brass.At(2));
    img.FillRect({static_cast<int>(x) + 2, 58, 8, 6}, c.main.colours.trim.At(4));
  }
  drawkit::FillPolygon(img, std::vector<Vec2>{{94, 56}, {108, 56}, {105, 70}, {97, 70}}, drawkit::GradientShade(c.pot, {104, 70}, {95, 56}));
  // Five leaves fanned round straight up, 0.45 apart, each an ellipse centred halfway from the
  // pot's rim to its tip.
  for (int k = 0; k < 5; ++k) {
    double a = -kPi / 2 + (k - 2) * 0.45;
    Vec2 base{101, 56}, tip = base + Vec2{std::cos(a), std::sin(a)} * 16;
    drawkit::FillEllipse(img, (base + tip) * 0.5, 8, 3, drawkit::SphereShade(c.leaf, (base + tip) * 0.5, 8, 3), a);
  }
  // The cat, curled up, breathing; its tail hangs over the edge and swings.
  const Vec2 body{66, 62};
  // On frame 1 the body is 0.8 px taller, while the shade keeps a fixed 9.5 radius.
  const double breath = i == 1 ? 0.8 : 0;
  drawkit::FillEllipse(img, body, 17, 8.5 + breath, drawkit::SphereShade(c.cat, body, 17, 9.5));
  for (int k = -1; k <= 1; ++k) img.FillRect({static_cast<int>(body.x) + k * 7 - 1, static_cast<int>(body.y) - 6, 3, 2}, c.cat.At(1));  // stripes
  const Vec2 head{50, 62};
  drawkit::FillEllipse(img, head, 8, 7, drawkit::SphereShade(c.cat, head, 8, 7, {}, 0.08));
  for (int s : {-1, 1}) {
    const Vec2 ear = head + Vec2{s * 4.5, -5};
    drawkit::FillPolygon(img, std::vector<Vec2>{ear + Vec2{-3, 1}, ear + Vec2{3, 1}, ear + Vec2{s * 0.5, -5}}, drawkit::Solid(c.cat.At(2)));
  }
  img.FillRect({static_cast<int>(head.x) - 4, static_cast<int>(head.y), 3, 1}, c.cat.At(0));  // closed eyes
  img.FillRect({static_cast<int>(head.x) + 2, static_cast<int>(head.y), 3, 1}, c.cat.At(0));
  // The tail is eight 4 px segments hanging down from the root. Each one turns a little more, in
  // proportion to k/8, so the tip curls most: on frame 2 the last segment is turned 0.4·2.2 = 0.88
  // off straight down.
  static const double tail[3] = {-0.35, 0.05, 0.4};
  const Vec2 root{82, 68};
  Vec2 prev = root;
  for (int k = 1; k <= 8; ++k) {
    double a = kPi / 2 + tail[std::clamp(i, 0, 2)] * k / 8.0 * 2.2;
    Vec2 next = prev + Vec2{std::cos(a), std::sin(a)} * 4.0;
    // The tip segment is drawn in the cat ramp's lightest entry.
    drawkit::FillCapsule(img, prev, next, 2.6, 2.4, drawkit::Solid(k == 8 ? c.cat.At(4) : c.cat.At(2)));
    prev = next;
  }
  // The zzz shows only on the breathing frame.
  if (i == 1) {  // zzz
    const Vec2 z = head + Vec2{-6, -16};
    drawkit::ThickLine(img, z, z + Vec2{4, 0}, 0.8, drawkit::Solid(c.starlight.At(2)));
    drawkit::ThickLine(img, z + Vec2{4, 0}, z + Vec2{0, 4}, 0.8, drawkit::Solid(c.starlight.At(2)));
    drawkit::ThickLine(img, z + Vec2{0, 4}, z + Vec2{4, 4}, 0.8, drawkit::Solid(c.starlight.At(2)));
  }
  return img;
}

// The closing scene's sky: the moon over the roofs of the town, stars
// twinkling, a shooting star.
void Twinkle(Image& img, Vec2 at, double r) {
  const Colours& c = TheColours();
  // A star this small is a single pixel in the starlight ramp's entry 1.
  if (r <= 0.6) {
    img.Set(static_cast<int>(at.x), static_cast<int>(at.y), c.starlight.At(1));
    return;
  }
  // Otherwise it is two crossed diamonds of half-length r and half-width 0.22·r (at least 0.8).
  // Their glow fades from the centre as 1.2 − distance/r, and the middle pixel is white.
  const double w = std::max(0.8, r * 0.22);
  drawkit::Paint glow = drawkit::Shaded(c.starlight, [at, r](double x, double y) { return 1.2 - (Vec2{x, y} - at).Length() / r; });
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{-r, 0}, at + Vec2{0, -w}, at + Vec2{r, 0}, at + Vec2{0, w}}, glow);
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{0, -r}, at + Vec2{w, 0}, at + Vec2{0, r}, at + Vec2{-w, 0}}, glow);
  img.Set(static_cast<int>(at.x), static_cast<int>(at.y), c.white);
}

Image NightSky(int i) {
  const Colours& c = TheColours();
  const int w = kClosingTopBox.width, h = kClosingTopBox.height;
  Image img(w, h);
  // The moon: a crescent, its dark side cut away.
  const Vec2 moon{246, 24};
  drawkit::FillEllipse(img, moon, 15, 15, [&](int x, int y) -> uint8_t {
    const Vec2 p{x + 0.5, y + 0.5};
    // Pixels within 13.5 of a point up and to the left of the centre get entry 0, cutting the disc
    // into a crescent.
    if ((p - (moon + Vec2{-7, -4})).Length() < 13.5) return 0;
    return c.moon.Dither(0.9 - 0.3 * (p - moon).Length() / 15, x, y);
  });
  struct Star {
    double x, y;
    int phase;
  };
  // Twelve stars, each with a phase offset so they do not twinkle together.
  static const Star stars[] = {{18, 14, 0}, {52, 30, 2}, {84, 10, 4}, {120, 26, 1}, {150, 8, 3}, {184, 34, 5},
                               {206, 12, 2}, {282, 46, 0}, {36, 44, 3}, {104, 44, 5}, {170, 50, 1}, {292, 10, 4}};
  for (const Star& s : stars) {
    // Over a six-frame cycle, k = 0 gives the largest star, 1 and 5 smaller ones, and the rest a
    // single pixel. A star with phase 2 is largest on frame 4.
    const int k = (i + s.phase) % 6;
    const double r = k == 0 ? 4.5 : k == 1 ? 3.0 : k == 5 ? 2.2 : 0.5;
    Twinkle(img, {s.x, s.y}, r);
  }
  // A shooting star crossing during frames 2 .. 4.
  if (i >= 2 && i <= 4) {
    // The head moves (22, 9) a frame from (110, 8). Its capsule tail reaches back (18, 7.5),
    // thinning and fading over 20 px.
    const Vec2 head = Vec2{110, 8} + Vec2{22, 9} * (i - 2);
    drawkit::FillCapsule(img, head - Vec2{18, 7.5}, head, 0.3, 1.3, drawkit::Shaded(c.starlight, [head](double x, double) {
                           return 1.0 - (head.x - x) / 20;
                         }));
  }
  // The roofs of the town along the bottom, a few windows lit.
  struct House {
    double x, w, wall, roof;
  };
  // Nine houses along the bottom. Each one is its x, width, wall height and roof height.
  static const House houses[] = {{0, 34, 16, 10}, {30, 40, 22, 14}, {66, 30, 12, 10}, {92, 46, 18, 16}, {134, 28, 26, 9},
                                 {158, 44, 14, 13}, {198, 36, 20, 12}, {230, 42, 12, 14}, {268, 36, 18, 11}};
  for (const House& hs : houses) {
    // Each house stands on the picture's bottom edge, with its gable peak above the middle of its
    // width.
    const double base = h, top = h - hs.wall;
    drawkit::FillPolygon(img, std::vector<Vec2>{{hs.x, base}, {hs.x + hs.w, base}, {hs.x + hs.w, top}, {hs.x + hs.w / 2, top - hs.roof}, {hs.x, top}},
                         drawkit::Shaded(c.roof, [&](double x, double y) { return 0.55 - 0.3 * (x - hs.x) / hs.w - 0.2 * (y - top + hs.roof) / (hs.wall + hs.roof); }));
    // Window slots every 9 px, starting 5 px in and kept clear of the right side.
    for (double wx = hs.x + 5; wx + 4 < hs.x + hs.w - 3; wx += 9) {
      // Whether a slot is lit comes from its column and the wall height: 0 leaves it dark, and 1
      // and 2 pick the two lamp shades. House 2's first slot, at x 71, gives (497 + 12) % 3 = 2,
      // the brighter shade.
      const int lit = static_cast<int>(wx * 7 + hs.wall) % 3;
      if (lit == 0) continue;
      img.FillRect({static_cast<int>(wx), static_cast<int>(top) + 4, 4, 5}, c.lamp.At(lit == 1 ? 1 : 2));
    }
  }
  return img;
}

// ---------------------------------------------------------------- the preview

// The main figure small at her counter, under a clock whose hand goes round:
// writing, a look up, a smile, a bow, a wave.
Image PreviewScene(int step) {
  const Colours& c = TheColours();
  Image img(kPreviewBox.width, kPreviewBox.height);
  // The clock's fifth argument goes up by 5 each step; the full-screen clock passes 0 there.
  drawkit::DrawWallClock(img, {12, 11}, 9, 9, step * 5.0, {c.wood, c.main.colours.trim, c.ink});
  PuppetStyle style = c.main;
  // A smaller figure without an outline, on a copy of the main style.
  style.scale = 0.62;
  style.outline = false;
  Pose p = AtCounter();
  // Steps 0 .. 2 are the writing frames 8 .. 10, step 3 a look up, and 4 .. 5 the laughing frames
  // 5 and 6. Steps 6 .. 8 are the bow with its lean going 18, 34, 18, and every later step waves
  // with step % 3.
  switch (step) {
    case 0: case 1: case 2:
      p = MainPose(8 + step);
      break;
    case 3:
      p.eyes = Eyes::Open;
      p.headTilt = -6;
      break;
    case 4: case 5:
      p = MainPose(5 + (step - 4));
      break;
    case 6: case 7: case 8:
      p = MainPose(3);
      p.lean = step == 7 ? 34 : 18;
      p.eyes = Eyes::Happy;
      break;
    default:
      p.armNear = {124.0 + 6 * (step % 3), 20.0 + 22 * (step % 3)};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
  }
  Actor a{&style, p, true, nullptr, nullptr};
  // Placed by her hips at (38, 47), facing right; the 0 ground is ignored.
  img.Draw(DrawActor(kPreviewBox.width, kPreviewBox.height, a, 38, 0, 47), 0, 0);
  // The counter is drawn after her, so it hides her from row 42 down.
  drawkit::DrawCounter(img, {4, 42, 56, 22}, c.counterTop, c.wood, 2);
  Loaf(img, {16, 40}, 5, 3.2);
  Loaf(img, {24, 40.5}, 4, 2.8, 0.3);
  return img;
}

}  // namespace

const Colours& TheColours() {
  // Built on the first call and kept for the rest of the program. Every drawing helper calls this,
  // so the references they take stay valid.
  static const Colours c = MakeColours();
  return c;
}

// Each test checks only an upper bound, so the order of the tests is what keeps the ranges apart.
// Anything past the closing sky gets kWalkerBox, the runner's box.
Nominal BoxOf(int pattern) {
  using namespace frames;
  if (pattern <= kClosingWave.last()) return kClosingBox;
  if (pattern <= kCounterWrite.last()) return kCounterBox;
  // 128 and 120 are the heights Act1 and Act3 draw at.
  if (pattern <= kA1Sorry.last()) return {kSecondBox.width, 128};
  if (pattern <= kA2Bye.last()) return kSecondBox;
  if (pattern <= kA3Show.last()) return {kSecondBox.width, 120};
  if (pattern <= kTopShelf.last()) return kTopBox;
  if (pattern <= kWalkerWave) return kWalkerBox;
  if (pattern <= kPreviewSpare.last()) return kPreviewBox;
  if (pattern <= kClosingTop.last()) return kClosingTopBox;
  return kWalkerBox;
}

Image Frame(int pattern) {
  using namespace frames;
  if (pattern <= kClosingWave.last()) return MainClosing(pattern);
  if (pattern <= kCounterWrite.last()) return MainAtCounter(pattern);
  if (pattern <= kA1Sorry.last()) return Act1(pattern);
  if (pattern <= kA2Bye.last()) return Act2(pattern);
  if (pattern <= kA3Show.last()) return Act3(pattern);
  // The top loops get their offset within their own run, while the figures get the pattern number
  // itself.
  if (pattern <= kTopClock.last()) return Clock(pattern - kTopClock.first);
  if (pattern <= kTopWindow.last()) return Window(pattern - kTopWindow.first);
  if (pattern <= kTopShelf.last()) return Shelf(pattern - kTopShelf.first);
  if (pattern <= kWalkerWave) return Customer(pattern);
  // From here on the tests check membership, so a pattern in none of the runs, such as a preview
  // pattern, gets an empty Image.
  if (kClosingTop.contains(pattern)) return NightSky(pattern - kClosingTop.first);
  if (kRunner.contains(pattern)) return Runner(pattern);
  return {};
}

Image PreviewFrame(int pattern) {
  using namespace frames;
  if (kPreviewLoop.contains(pattern)) return PreviewScene(pattern - kPreviewLoop.first);
  // The still is step 4 of the loop, the laugh.
  if (pattern == kPreviewStill) return PreviewScene(4);
  Image img(kPreviewBox.width, kPreviewBox.height);
  // Spares: a basket of bread, a loaf.
  if (pattern == kPreviewSpare.first) {
    Basket(img, {32, 24});
  } else {
    Loaf(img, {32, 40}, 14, 9, -0.1);
  }
  return img;
}

// The same boundaries as BoxOf, in the same order, so a pattern's label matches its box.
const char* NameOf(int pattern) {
  using namespace frames;
  if (pattern <= kClosingWave.last()) return "main figure closing";
  if (pattern <= kCounterWrite.last()) return "main figure";
  if (pattern <= kA1Sorry.last()) return "act 1 colleague";
  if (pattern <= kA2Bye.last()) return "act 2 colleague";
  if (pattern <= kA3Show.last()) return "act 3 colleague";
  if (pattern <= kTopShelf.last()) return "top loop";
  if (pattern <= kWalkerWave) return "customer";
  if (pattern <= kPreviewSpare.last()) return "preview";
  if (pattern <= kClosingTop.last()) return "night sky";
  return "runner";
}

}  // namespace worktime::art
