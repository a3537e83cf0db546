// The puppet seen from the front: the same measures, colours and style as
// the side view, for figures that walk towards the viewer or face it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/drawkit/puppet.h"

namespace drawkit {
namespace {

// Every angle in FacingPose is in degrees; Rad converts one for std::sin, std::cos and the ellipse
// rotations.
constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) { return degrees * kPi / 180.0; }

// Body measures at scale 1, y upwards from the soles (negative in the picture).
constexpr double kHipY = -50, kWaistY = -57, kShoulderY = -74.5, kNeckY = -78, kHeadY = -91;
// Half-widths from the centre line: each hip joint sits 4.6 units to the side, each shoulder 10.2.
constexpr double kHipX = 4.6, kShoulderX = 10.2;
constexpr double kUpperArm = 16, kForearm = 14, kThigh = 24, kShin = 23;

// Each part is drawn under one of these tags, set just before it is drawn, so that OutlineTags can
// tell the parts apart. The tags start at 1, and the straw hat reuses kBow.
enum Tag : uint16_t { kBackHair = 1, kLegs, kSkirt, kArmsBehind, kTorso, kNeck, kHead, kHair, kBow, kArms };

// Joint positions in body units, before scaling and placing. Face() offsets a point on the head by
// look but ignores the head's tilt.
struct FrontBody {
  Vec2 hip[2], knee[2], ankle[2];
  Vec2 shoulder[2], elbow[2], wrist[2], hand[2];  // 0 left, 1 right
  Vec2 head;
  Vec2 Face(double x, double y, double look) const { return head + Vec2{x + look * 2.6, y}; }
};

FrontBody Build(const FacingPose& p) {
  FrontBody b;
  for (int i = 0; i < 2; ++i) {
    const double side = i == 0 ? -1 : 1;
    // A lifted leg: the knee comes forwards, so the leg looks shorter and its foot rises.
    const double lifted = std::max(0.0, side * p.step);
    b.hip[i] = {side * kHipX, kHipY};
    b.knee[i] = b.hip[i] + Vec2{side * 0.6, kThigh * (1 - 0.22 * lifted)};
    b.ankle[i] = b.knee[i] + Vec2{side * 0.3, kShin * (1 - 0.3 * lifted)};
    const Limb& arm = i == 0 ? p.armLeft : p.armRight;
    b.shoulder[i] = {side * kShoulderX, kShoulderY + 1.5};
    // The forearm's angle is upper minus lower, so a positive lower angle folds the forearm back
    // towards the body. At angle 0 a segment points straight down (+y); side × sin pushes it
    // outwards on each side.
    const double up = Rad(arm.upper), low = Rad(arm.upper - arm.lower);
    b.elbow[i] = b.shoulder[i] + Vec2{side * std::sin(up), std::cos(up)} * kUpperArm;
    b.wrist[i] = b.elbow[i] + Vec2{side * std::sin(low), std::cos(low)} * kForearm;
    // The hand's centre lies two units past the wrist, along the forearm.
    b.hand[i] = b.wrist[i] + Vec2{side * std::sin(low), std::cos(low)} * 2.0;
  }
  b.head = {0, kHeadY};
  return b;
}

// Finds the largest y of the figure, that is, the lowest point in the picture. 4.2 is the shoe's
// bottom below the ankle (offset 1.8 plus radius 2.4), and 2.4 is the hand's radius. Standing, the
// ankle is at -50 + 24 + 23 = -3, so the lowest point is 1.2.
double Lowest(const FrontBody& b) {
  double lowest = -1e9;
  for (int i = 0; i < 2; ++i) lowest = std::max({lowest, b.ankle[i].y + 4.2, b.hand[i].y + 2.4});
  return lowest;
}

// Draws in body units: (0, 0) between the soles, scaled and placed.
class FrontPen {
 public:
  // A non-positive scale falls back to 1, as in OriginOf and FrontJoints. c refers to the style's
  // colours, so the style must outlive the pen.
  FrontPen(Image& img, const PuppetStyle& st, Vec2 origin, double tilt)
      : img(img), c(st.colours), s(st.scale > 0 ? st.scale : 1.0), origin(origin), tilt(tilt) {}
  Vec2 P(Vec2 v) const { return origin + v * s; }
  double R(double r) const { return r * s; }
  void Capsule(Vec2 a, Vec2 b, double ra, double rb, const Ramp& ramp, double bias = 0) {
    FillCapsule(img, P(a), P(b), R(ra), R(rb), CylinderShade(ramp, P(a), P(b), R(std::max(ra, rb)), {}, bias));
  }
  void Ellipse(Vec2 at, double rx, double ry, const Ramp& ramp, double bias = 0, double angle = 0) {
    FillEllipse(img, P(at), R(rx), R(ry), SphereShade(ramp, P(at), R(rx), R(ry), {}, bias), angle);
  }
  void Polygon(const std::vector<Vec2>& body, const Paint& paint) {
    std::vector<Vec2> p;
    for (Vec2 v : body) p.push_back(P(v));
    FillPolygon(img, p, paint);
  }
  // A whole-pixel block centred on a body point, at least one pixel.
  void Block(Vec2 centre, double w, double h, uint8_t index) {
    Vec2 p = P(centre);
    // Width and height are rounded to whole pixels, and each is at least one pixel. For example, w
    // 3.8 at scale 1 gives 4 pixels, and the left edge is floor(p.x - 2 + 0.5), so the block snaps
    // to the pixel grid.
    int pw = std::max(1, static_cast<int>(std::lround(w * s))), ph = std::max(1, static_cast<int>(std::lround(h * s)));
    img.FillRect({static_cast<int>(std::floor(p.x - pw / 2.0 + 0.5)), static_cast<int>(std::floor(p.y - ph / 2.0 + 0.5)), pw, ph}, index);
  }
  // A point on the head, turned with its tilt.
  Vec2 HeadPoint(const FrontBody& b, Vec2 local) const {
    // Rotates the head-local point about the head centre. Because y points down, a positive tilt
    // carries the crown (local y < 0) towards the picture's right. The result is in body units, so
    // callers still pass it through P.
    const double a = Rad(tilt);
    return b.head + Vec2{local.x * std::cos(a) - local.y * std::sin(a), local.x * std::sin(a) + local.y * std::cos(a)};
  }

  Image& img;
  const PuppetColours& c;
  double s;
  Vec2 origin;
  double tilt;
};

void BackHair(FrontPen& pen, const FrontBody& b, const PuppetStyle& st, const FacingPose& p) {
  const auto& c = pen.c;
  auto H = [&](double x, double y) { return pen.HeadPoint(b, {x, y}); };
  if (st.hair == HairStyle::Long) {
    // At hairLength 1 the hair ends at -91 + 30 = -61. Only the ear-level corners follow the tilt;
    // the bottom corners are placed in body units, and all four lower corners shift sideways by
    // six units per unit of swing.
    const double len = 30 * st.hairLength, sw = p.hairSwing * 6;
    pen.Polygon({H(-12.5, -4), H(12.5, -4), H(14.5, 8) + Vec2{sw, 0}, Vec2{14.5 + sw, kHeadY + len}, Vec2{-14.5 + sw, kHeadY + len},
                 H(-14.5, 8) + Vec2{sw, 0}},
                CylinderShade(c.hair, pen.P({-15, kHeadY}), pen.P({15, kHeadY}), pen.R(15), {}, -0.2));
  } else if (st.hair == HairStyle::Ponytail) {
    // The ponytail's root is on the right of the crown. It hangs 22 units per unit of hairLength
    // and trails five units sideways, plus five more per unit of swing.
    const Vec2 root = H(9.5, -8), end = root + Vec2{5 + p.hairSwing * 5, 22 * st.hairLength};
    pen.Capsule(root, end, 3.8, 1.2, c.hair, -0.1);
  }
  // Behind the head: the back of the hair, down to the nape.
  const double nape = st.hair == HairStyle::Bob ? 6.5 : 4;
  // A bob brings the back of the head lower: its centre is at 1.5 below the head centre, against
  // -1 for the other styles.
  pen.Ellipse(H(0, nape - 5), 12.8, 13.5, c.hair, -0.15);
}

void Legs(FrontPen& pen, const FrontBody& b) {
  const auto& c = pen.c;
  for (int i = 0; i < 2; ++i) {
    pen.Capsule(b.hip[i], b.knee[i], 4.0, 3.1, c.skin, i == 0 ? -0.1 : 0);
    pen.Capsule(b.knee[i], b.ankle[i], 3.0, 2.2, c.skin, i == 0 ? -0.1 : 0);
    // Socks begin 60% of the way from knee to ankle. The shoe ellipse's bottom is the ankle + 4.2
    // that Lowest allows for.
    const Vec2 sock = Lerp(b.knee[i], b.ankle[i], 0.6);
    pen.Capsule(sock, b.ankle[i], 2.5, 2.3, c.trim);
    pen.Ellipse(b.ankle[i] + Vec2{0, 1.8}, 3.2, 2.4, c.shoes, 0.1);
  }
}

void Skirt(FrontPen& pen, const PuppetStyle& st) {
  const auto& c = pen.c;
  // At skirtLength 1 the hem sits at -57 + 21 = -36. Its half-width is 12.5 × flare, against 7 at
  // the waist.
  const double hem = kWaistY + 21 * st.skirtLength, w = 12.5 * st.skirtFlare;
  std::vector<Vec2> pts = {{-7, kWaistY}, {7, kWaistY}};
  for (int k = 0; k <= 8; ++k) {
    const double t = k / 8.0;
    // The nine hem points run from +w back to -w, so the polygon closes without crossing itself.
    // sin(t·4π) gives two full waves of amplitude 1.2.
    pts.push_back({w - 2 * w * t, hem + 1.2 * std::sin(t * kPi * 4)});  // a gently waving hem
  }
  const Vec2 top = pen.P({0, kWaistY});
  const double s = pen.s;
  Paint body = CylinderShade(c.dress, pen.P({-w, hem}), pen.P({w, hem}), pen.R(w));
  // The paint captures pen by reference and calls pen.P for every pixel, so it must not outlive
  // this call.
  pen.Polygon(pts, [&, body, top, s, hem](int x, int y) -> uint8_t {
    const Vec2 q{x + 0.5, y + 0.5};
    // Pixels below hem - 2.4 are lace. Because the hem waves by ±1.2, the lace band is between
    // about 1.2 and 3.6 units deep.
    if (q.y > pen.P({0, hem - 2.4}).y) return c.trim.Dither(0.85, x, y);  // lace along the hem
    uint8_t v = body(x, y);
    // The angle is measured from straight down, about a point ten units above the waist's centre,
    // so the pleats fan outwards. One stripe in every 1/9 radian (about 6.4°) drops one index in
    // the dress ramp, but never below its first entry.
    const double a = std::atan2(q.x - top.x, q.y - top.y + 10 * s);
    if (std::fmod(std::abs(a) * 9.0 + 0.3, 1.0) < 0.18) v = v > c.dress.first ? static_cast<uint8_t>(v - 1) : v;  // pleats
    return v;
  });
}

void Torso(FrontPen& pen) {
  const auto& c = pen.c;
  pen.Polygon({{-10.5, kShoulderY + 0.5}, {10.5, kShoulderY + 0.5}, {7, kWaistY}, {-7, kWaistY}},
              CylinderShade(c.dress, pen.P({-10, kWaistY}), pen.P({10, kWaistY}), pen.R(10)));
  pen.Ellipse({0, kShoulderY + 1}, 10.5, 2.6, c.dress);
  // The sash, the sailor collar and its bow.
  pen.Polygon({{-7.2, kWaistY - 2.4}, {7.2, kWaistY - 2.4}, {7.1, kWaistY + 0.4}, {-7.1, kWaistY + 0.4}},
              CylinderShade(c.ribbon, pen.P({0, kWaistY - 2}), pen.P({0, kWaistY + 1}), pen.R(2)));
  // The trim triangle is the collar. The smaller skin triangle drawn over it leaves a V neckline
  // inside a trim border.
  pen.Polygon({{-9.5, kShoulderY}, {9.5, kShoulderY}, {0, kShoulderY + 8.5}}, CylinderShade(c.trim, pen.P({-9, kShoulderY}), pen.P({9, kShoulderY}), pen.R(9)));
  pen.Polygon({{-4.2, kShoulderY}, {4.2, kShoulderY}, {0, kShoulderY + 5.5}}, CylinderShade(c.skin, pen.P({-4, kShoulderY}), pen.P({4, kShoulderY}), pen.R(4)));
  const Vec2 knot{0, kShoulderY + 8};
  pen.Ellipse(knot + Vec2{-2.3, 0.4}, 2.4, 1.6, c.ribbon, 0.1, 0.4);
  pen.Ellipse(knot + Vec2{2.3, 0.4}, 2.4, 1.6, c.ribbon, 0.1, -0.4);
  pen.Ellipse(knot, 1.2, 1.2, c.ribbon, 0.2);
}

void Arm(FrontPen& pen, const FrontBody& b, int i) {
  const auto& c = pen.c;
  pen.Capsule(b.shoulder[i], b.elbow[i], 2.4, 2.0, c.skin);
  pen.Capsule(b.elbow[i], b.wrist[i], 2.0, 1.7, c.skin);
  pen.Ellipse(b.hand[i], 2.4, 2.4, c.skin, 0.1);
  // A puffed short sleeve with a white cuff.
  const Vec2 d = (b.elbow[i] - b.shoulder[i]).Normalized();
  // The sleeve ellipse is turned by the arm's direction minus 90°, so its long axis (4.6) lies
  // along the upper arm. Hanging straight down, d is (0, 1) and the angle is 0.
  pen.Ellipse(b.shoulder[i] + d * 2.5, 4.2, 4.6, c.dress, 0.05, std::atan2(d.y, d.x) - kPi / 2);
  const Vec2 cuff = b.shoulder[i] + d * 6.6;
  // The cuff is a bar six units long, across the arm, 6.6 units below the shoulder.
  pen.Capsule(cuff - d.Perp() * 3.0, cuff + d.Perp() * 3.0, 1.1, 1.1, c.trim);
}

void Face(FrontPen& pen, const FrontBody& b, const FacingPose& p) {
  const auto& c = pen.c;
  // Features shift by look × 2.6 before the tilt, more than the head circle's 0.8, so they slide
  // towards where she looks.
  auto H = [&](double x, double y) { return pen.HeadPoint(b, {x + p.look * 2.6, y}); };
  pen.Ellipse(pen.HeadPoint(b, {p.look * 0.8, 0.5}), 10.8, 10.8, c.skin, 0.05);
  pen.Ellipse(pen.HeadPoint(b, {p.look * 1.2, 4.5}), 8.2, 6.5, c.skin, 0.1);  // cheeks and chin
  for (int side : {-1, 1}) {
    // The eye on the side she turns from looks narrower.
    const double w = 3.8 - 0.9 * std::max(0.0, -side * p.look);
    const Vec2 at = H(side * 4.9, 2.2);
    switch (p.eyes) {
      case Eyes::Open:
      case Eyes::Wide: {
        const double h = p.eyes == Eyes::Wide ? 6.0 : 5.2;
        // Order matters, since each block overwrites the last: white, then iris, then the iris's
        // last ramp entry as a lower band, then a pupil (Open only), then the lash line across the
        // top, then a one-pixel highlight.
        pen.Block(at, w, h, c.eyeWhite);
        pen.Block(at + Vec2{p.look * 0.6, 0.3}, w * 0.72, h - 0.8, c.iris.At(1));
        pen.Block(at + Vec2{p.look * 0.6, 1.1}, w * 0.72, 1.2, c.iris.At(c.iris.count - 1));
        if (p.eyes == Eyes::Open) pen.Block(at + Vec2{p.look * 0.6, 0}, 1, 1.4, c.eyeDark);
        pen.Block(at + Vec2{0, -h / 2}, w + 1.0, 1.0, c.eyeDark);
        pen.Block(at + Vec2{-0.6 + p.look * 0.6, -0.9}, 1, 1, c.eyeWhite);
        break;
      }
      case Eyes::Closed:
        pen.Block(at + Vec2{0, 1.0}, w + 0.6, 1.0, c.eyeDark);
        break;
      case Eyes::Happy:
        // A bar with two pixels set lower at its ends draws an upturned arc.
        pen.Block(at + Vec2{0, -0.4}, w - 0.6, 1.0, c.eyeDark);
        pen.Block(at + Vec2{-w * 0.5, 0.6}, 1, 1, c.eyeDark);
        pen.Block(at + Vec2{w * 0.5, 0.6}, 1, 1, c.eyeDark);
        break;
    }
    pen.Block(H(side * 6.4, 5.0), 1.8, 1.0, c.blush);
  }
  switch (p.mouth) {
    case Mouth::Smile:
      pen.Block(H(0, 7.6), 2.6, 1.0, c.mouth);
      break;
    case Mouth::Open:
      pen.Block(H(0, 7.8), 2.4, 2.2, c.mouth);
      break;
    case Mouth::Small:
      pen.Block(H(0, 7.8), 1.2, 1.0, c.mouth);
      break;
  }
}

void FrontHair(FrontPen& pen, const FrontBody& b, const PuppetStyle& st, const FacingPose& p) {
  const auto& c = pen.c;
  auto H = [&](double x, double y) { return pen.HeadPoint(b, {x, y}); };
  // The fringe's bases shift by look × 2.5 and its tips by 0.6 of that, so the locks slant towards
  // where she looks.
  const double part = p.look * 2.5;
  // The cap over the top of the head, its lower edge the fringe's line.
  pen.img.SetTag(kHair);
  const Vec2 capCentre = pen.P(H(0, -3.5));
  Paint hair = SphereShade(c.hair, pen.P(H(-2, -8)), pen.R(13), pen.R(12), {}, 0.05);
  const double s = pen.s;
  const Vec2 headCentre = pen.P(b.head);
  // The cap returns index 0 for pixels lower than 4.2 units above the head centre. The test uses
  // only the untilted y, so the fringe's lower edge stays level when the head tilts.
  FillEllipse(pen.img, capCentre, pen.R(12.2), pen.R(9.4), [=](int x, int y) -> uint8_t {
    return (y + 0.5 - headCentre.y) / s > -4.2 ? 0 : hair(x, y);
  });
  // Fringe locks, and the locks that frame the face.
  for (double x : {-8.0, -4.0, 0.0, 4.0, 8.0}) pen.Polygon({H(x - 2.8 + part, -8), H(x + 2.8 + part, -8), H(x + part * 0.6, -2.6 + (x == 0 ? 1 : 0))}, hair);
  // A bob's face-framing locks end at 7.5 units below the head centre, the other styles' at 11.5.
  const double side = st.hair == HairStyle::Bob ? 7.5 : 11.5;
  for (int k : {-1, 1}) pen.Capsule(H(k * 10.4, -5), H(k * 10.8 + p.hairSwing * 2, side), 2.6, 1.2, c.hair, 0.05);
  // Without a valid hat ramp, a Straw headwear falls through to the bow, and then only if bow is
  // set.
  if (st.headwear == Headwear::Straw && c.hat.Valid()) {
    pen.img.SetTag(kBow);
    // The brim and crown turn with the head's tilt as well as following its points.
    pen.Ellipse(H(0, -8.5), 19, 5.0, c.hat, 0.1, Rad(p.tilt));
    pen.Ellipse(H(0, -13.5), 10, 7, c.hat, 0.15, Rad(p.tilt));
    pen.Capsule(H(-9.5, -10.5), H(9.5, -10.5), 1.4, 1.4, c.ribbon);
  } else if (st.bow) {
    pen.img.SetTag(kBow);
    const Vec2 knot = H(7.5, -10.5);
    pen.Ellipse(knot + Vec2{-3, -1}, 3.4, 2.2, c.ribbon, 0.1, 0.5);
    pen.Ellipse(knot + Vec2{3, 1}, 3.4, 2.2, c.ribbon, 0.1, 0.5);
    pen.Ellipse(knot, 1.5, 1.5, c.ribbon, 0.2);
  }
}

Vec2 OriginOf(const FrontBody& b, const PuppetStyle& st, const FacingPose& p, Vec2 ground) {
  const double s = st.scale > 0 ? st.scale : 1.0;
  // For example, standing at scale 1 with no lift, Lowest is 1.2 and the origin is at ground.y -
  // 1.2, so the shoe's bottom lands on ground.y. A lift moves the whole figure up by lift × scale
  // pixels.
  return {ground.x, ground.y - (Lowest(b) + p.lift) * s};
}

}  // namespace

PuppetJoints FrontJoints(const PuppetStyle& style, const FacingPose& pose, Vec2 ground) {
  const FrontBody b = Build(pose);
  const double s = style.scale > 0 ? style.scale : 1.0;
  const Vec2 o = OriginOf(b, style, pose, ground);
  auto at = [&](Vec2 v) { return o + v * s; };
  PuppetJoints j;
  j.hip = at({0, kHipY});
  j.shoulder = at({0, kShoulderY + 1.5});
  j.neck = at({0, kNeckY});
  j.head = at(b.head);
  for (int i = 0; i < 2; ++i) {
    // Near (0) reads body index 1, the picture's right. The toes repeat the ankles, because this
    // view has no feet pointing anywhere.
    const int side = 1 - i;  // 0 near: the picture's right
    j.elbow[i] = at(b.elbow[side]);
    j.hand[i] = at(b.hand[side]);
    j.knee[i] = at(b.knee[side]);
    j.ankle[i] = at(b.ankle[side]);
    j.toe[i] = at(b.ankle[side]);
  }
  j.scale = s;
  return j;
}

void DrawPuppetFront(Image& frame, const Palette& palette, const PuppetStyle& style, const FacingPose& pose, Vec2 ground) {
  const FrontBody b = Build(pose);
  // Everything is drawn into a tagged layer of the frame's size, outlined there, and only then
  // composited, so outlines darken only the figure's own parts.
  Image img(frame.width(), frame.height());
  img.EnableTags();
  FrontPen pen(img, style, OriginOf(b, style, pose, ground), pose.tilt);
  // Arms swung back behind the body are drawn before it, the others after.
  auto behind = [&](int i) { return (i == 0 ? pose.armLeft : pose.armRight).upper < 0; };
  img.SetTag(kBackHair);
  BackHair(pen, b, style, pose);
  img.SetTag(kLegs);
  Legs(pen, b);
  img.SetTag(kArmsBehind);
  for (int i = 0; i < 2; ++i)
    if (behind(i)) Arm(pen, b, i);
  img.SetTag(kSkirt);
  Skirt(pen, style);
  img.SetTag(kTorso);
  Torso(pen);
  img.SetTag(kNeck);
  // The neck runs from below the shoulder line to three units above kNeckY. It is drawn before the
  // face so the head covers its top.
  pen.Capsule({0, kShoulderY + 1}, {0, kNeckY - 3}, 2.4, 2.2, style.colours.skin, -0.2);
  img.SetTag(kHead);
  Face(pen, b, pose);
  // FrontHair switches the tag to kHair and kBow itself, which is why kArms is set again
  // afterwards.
  FrontHair(pen, b, style, pose);
  img.SetTag(kArms);
  for (int i = 0; i < 2; ++i)
    if (!behind(i)) Arm(pen, b, i);
  if (style.outline) OutlineTags(img, palette, 2);
  frame.Draw(img, 0, 0);
}

}  // namespace drawkit
