/*
 * Draws a front-facing figure into a scratch image with tags enabled and then copies it onto the
 * frame. Each part is painted under its own tag, in back-to-front order, so an optional outline
 * can separate the parts. A Pen turns body units (y up, x = 0 midway between the feet) into frame
 * pixels using the style's scale and the pose's lift. Head supplies a tilted frame for placing the
 * face and hair. The joints are worked out before anything is drawn, so art can use them even when
 * `parts` asks only for the body or only for the arms.
 */
#include "tools/drawkit/puppet_holding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

// Used only to turn the head tilt from degrees into radians.
constexpr double kPi = 3.14159265358979323846;

// Body measures in units above the ground (y up) and from the middle (x to
// the viewer's right), about 112 units from soles to the top of the hair.
constexpr double kKnee = 29, kHip = 52, kWaist = 62, kShoulder = 84, kNeckTop = 90, kHeadCentre = 100;
// Head half-width and half-height in body units; the head is a little taller than it is wide.
constexpr double kHeadRx = 10.5, kHeadRy = 11.5;
// Elbow limits the shoulder-to-hand reach to between |15 - 14| + 0.5 = 1.5 and 15 + 14 - 0.05 =
// 28.95 units.
constexpr double kUpperArm = 15, kForearm = 14;

// Parts in drawing order; a later part outlines itself over the earlier ones.
enum Tag : uint16_t { kBackHair = 1, kLegs, kSkirt, kTorso, kNeck, kHead, kHairFront, kBow, kArms };

// Holds references to the image, palette and style, so it must not outlive them; every draw helper
// reads its colours and style flags through it.
class Pen {
 public:
  // A non-positive scale falls back to 1, which keeps the divisions in Body away from zero.
  Pen(Image& img, const Palette& pal, const PuppetStyle& st, Vec2 ground, double lift)
      : img(img), pal(pal), st(st), c(st.colours), s(st.scale > 0 ? st.scale : 1.0), ground(ground), lift(lift) {}
  // Body units (x right, y up) to the frame's pixels.
  Vec2 P(double x, double y) const { return {ground.x + x * s, ground.y - (y + lift) * s}; }
  // Example: ground (100, 200), s = 2, lift = 3, so P(4, 10) = (108, 200 - 13 * 2) = (108, 174);
  // Body((108, 174)) gives back (4, 10).
  Vec2 P(Vec2 b) const { return P(b.x, b.y); }
  // Radii are only scaled; lift moves positions, not sizes.
  double R(double r) const { return r * s; }
  // Frame pixels back to body units.
  Vec2 Body(Vec2 p) const { return {(p.x - ground.x) / s, (ground.y - p.y) / s - lift}; }

  // Shades the capsule as one cylinder along its axis, using the larger end radius for the shading
  // width.
  void Capsule(Vec2 a, Vec2 b, double ra, double rb, const Ramp& ramp, double bias = 0) {
    FillCapsule(img, P(a), P(b), R(ra), R(rb), CylinderShade(ramp, P(a), P(b), R(std::max(ra, rb)), {}, bias));
  }
  // Ramp version: builds a sphere shading centred on the ellipse itself.
  void Ellipse(Vec2 c0, double rx, double ry, const Ramp& ramp, double bias = 0, double angle = 0) {
    FillEllipse(img, P(c0), R(rx), R(ry), SphereShade(ramp, P(c0), R(rx), R(ry), {}, bias), angle);
  }
  // Ready-Paint version, used where several shapes share one shading, such as the torso or the
  // face.
  void Ellipse(Vec2 c0, double rx, double ry, const Paint& paint, double angle = 0) { FillEllipse(img, P(c0), R(rx), R(ry), paint, angle); }
  void Polygon(std::initializer_list<Vec2> body, const Paint& paint) {
    std::vector<Vec2> p;
    for (Vec2 v : body) p.push_back(P(v));
    FillPolygon(img, p, paint);
  }
  // A block of whole pixels centred on a body point, at least one pixel each way.
  void Block(Vec2 centre, double w, double h, uint8_t index) {
    Vec2 p = P(centre);
    // Width and height are rounded to whole pixels with a floor of 1, so thin details such as
    // lashes never vanish at small scales.
    int pw = std::max(1, static_cast<int>(std::lround(w * s))), ph = std::max(1, static_cast<int>(std::lround(h * s)));
    // Centres the block on the point. Example: p.x = 10.3 and w * s = 3.2 give pw = 3 and left
    // edge floor(9.3) = 9, covering pixels 9 to 11. It writes a palette index directly, with no
    // shading.
    img.FillRect({static_cast<int>(std::floor(p.x - pw / 2.0 + 0.5)), static_cast<int>(std::floor(p.y - ph / 2.0 + 0.5)), pw, ph}, index);
  }

  Image& img;
  const Palette& pal;
  const PuppetStyle& st;
  const PuppetColours& c;
  // Pixels per body unit.
  double s;
  Vec2 ground;
  // Added to body y before scaling, so the hop height scales with the figure.
  double lift;
};

// The head's own frame: a to the viewer's right, b downwards, both turning
// with the tilt; (0, 0) is the head's centre.
struct Head {
  // centre is in body units; right and down are unit vectors in body space.
  Vec2 centre, right, down;
  Head(double tilt) {
    const double t = tilt * kPi / 180;
    // The head pivots about a point 4 units below the neck top.
    const Vec2 neck{0, kNeckTop - 4};
    const Vec2 up{std::sin(t), std::cos(t)};
    // With tilt 0: up = (0, 1), so centre = (0, 86) + (0, 14) = (0, 100), which is kHeadCentre. A
    // positive tilt swings the centre towards the viewer's right.
    centre = neck + up * (kHeadCentre - kNeckTop + 4);
    right = {std::cos(t), -std::sin(t)};
    down = {-up.x, -up.y};
  }
  // Maps head coordinates to body units; positive b runs towards the chin, so h(0, 7.6) is the
  // mouth.
  Vec2 operator()(double a, double b) const { return centre + right * a + down * b; }
};

// Drawn first, so the legs, body and face paint over it.
void DrawBackHair(Pen& pen, const Head& h, const HoldingPose& pose) {
  const PuppetStyle& st = pen.st;
  const Ramp& hair = pen.c.hair;
  switch (st.hair) {
    case HairStyle::Long: {
      // With hairSwing 0 and hairLength 1: flare = 2.5 and the hem lies 40 units below the head
      // centre along the head's down axis.
      const double length = 32 * st.hairLength, flare = 2.5 + pose.hairSwing * 3;
      pen.Polygon({h(-10.5, -4), h(10.5, -4), h(12.5 + flare, 8), h(11 + flare, 8 + length), h(-11 - flare, 8 + length), h(-12.5 - flare, 8)},
                  CylinderShade(hair, pen.P(h(0, 0)), pen.P(h(0, 1)), pen.R(13), {}, -0.15));
      break;
    }
    case HairStyle::Ponytail: {
      // Tied high at the back; the tail shows beside the head on the viewer's right.
      const Vec2 root = h(7, -8), mid = root + Vec2{6 + pose.hairSwing * 5, -8}, end = mid + Vec2{1 + pose.hairSwing * 6, -14 * st.hairLength};
      pen.Capsule(root, mid, 3.8, 4.2, hair, -0.1);
      pen.Capsule(mid, end, 4.2, 1.2, hair, -0.1);
      break;
    }
    case HairStyle::Bob:
      pen.Polygon({h(-11.5, -4), h(11.5, -4), h(12.5, 9), h(-12.5, 9)},
                  CylinderShade(hair, pen.P(h(0, 0)), pen.P(h(0, 1)), pen.R(13), {}, -0.15));
      break;
  }
}

// Each leg is a straight line from hip to ankle with the knee at its midpoint. Example: legSpread
// 4 gives footX = ±6 and knee x = ±5.
void DrawLegs(Pen& pen, const HoldingPose& pose) {
  const auto& c = pen.c;
  const bool sport = pen.st.outfit == Outfit::Running;
  for (int side : {-1, 1}) {
    const double hipX = side * 4.0, footX = side * (4.0 + pose.legSpread / 2);
    const Vec2 hip{hipX, kHip}, knee{(hipX + footX) / 2, kKnee}, ankle{footX, 5};
    pen.Capsule(hip, knee, 3.6, 3.0, c.skin, side * 0.05);
    pen.Capsule(knee, ankle, 3.0, 2.2, c.skin, side * 0.05);
    // Socks and shoes.
    const Vec2 sockTop{footX, sport ? 8.0 : 14.0};
    pen.Capsule(sockTop, ankle, 2.5, 2.3, c.trim);
    pen.Ellipse({footX + side * 0.6, 2.2}, 3.2, 2.4, c.shoes, 0.1);
    // A one-unit sole strip in the last entry of the trim ramp.
    if (sport) pen.Block({footX + side * 0.6, 0.4}, 6, 1, c.trim.At(c.trim.count - 1));
  }
}

void DrawSkirt(Pen& pen, const HoldingPose& pose) {
  const auto& c = pen.c;
  const PuppetStyle& st = pen.st;
  if (st.outfit == Outfit::Running) {
    // Falls back to the dress ramp when no shorts ramp is valid.
    const Ramp& cloth = c.shorts.Valid() ? c.shorts : c.dress;
    for (int side : {-1, 1}) pen.Capsule({side * 3.6, kHip + 2}, {side * (4.6 + pose.legSpread / 8), kHip - 8}, 4.6, 4.4, cloth);
    pen.Polygon({{-7.5, kWaist}, {7.5, kWaist}, {8.5, kHip - 2}, {-8.5, kHip - 2}},
                CylinderShade(cloth, pen.P(0, 0), pen.P(0, 1), pen.R(9)));
    return;
  }
  // Example: skirtLength 0.5, skirtFlare 1, legSpread 0 give hem = 62 - 15 = 47 and half = 12.
  const double hem = kWaist - 30 * st.skirtLength, half = 12 * st.skirtFlare + pose.legSpread / 4;
  const Vec2 top = pen.P(0, kWaist);
  const double s = pen.s;
  Paint body = CylinderShade(c.dress, pen.P(0, 0), pen.P(0, 1), pen.R(half));
  // The outline is built in pixels here because the custom Paint below also works in pixel space.
  std::vector<Vec2> outline = {pen.P(-6.5, kWaist), pen.P(6.5, kWaist), pen.P(half, hem + 1), pen.P(half - 2, hem - 0.5),
                               pen.P(0, hem - 1.5), pen.P(-half + 2, hem - 0.5), pen.P(-half, hem + 1)};
  const double hemY = pen.P(0, hem).y;
  // pen and c are captured by reference, so the Paint is only valid during this FillPolygon call.
  FillPolygon(pen.img, outline, [&, body, top, s, hemY](int x, int y) -> uint8_t {
    // A lace band along the hem, soft pleats from the waist.
    if (y + 0.5 > hemY - 2.2 * s) return c.trim.Dither(0.85, x, y);
    uint8_t v = body(x, y);
    // Pleats are radial stripes fanning out from a point 14 units above the waist.
    const double a = std::atan2(x + 0.5 - top.x, y + 0.5 - top.y + 14 * s);
    // About 16% of each angular period gets the palette shift, and only from 5 units below the
    // waist downwards.
    if (std::fmod(std::abs(a) * 11.0 + 0.35, 1.0) < 0.16 && y + 0.5 - top.y > 5 * s) v = pen.pal.Shift(v, 1);
    return v;
  });
}

void DrawTorso(Pen& pen) {
  const auto& c = pen.c;
  Paint shade = CylinderShade(c.dress, pen.P(0, 0), pen.P(0, 1), pen.R(9), {}, 0.05);
  // The trapezoid and the shoulder ellipse share one shading, so no seam shows between them.
  pen.Polygon({{-9.5, kShoulder - 1}, {9.5, kShoulder - 1}, {7.5, kWaist - 1}, {-7.5, kWaist - 1}}, shade);
  pen.Ellipse({0, kShoulder - 2}, 10, 3.2, shade);
  if (pen.st.outfit == Outfit::Running) {
    // A chest band between body heights 71.5 and 74, then a short trim bar at the neckline.
    pen.Polygon({{-8.8, 74}, {8.8, 74}, {8.6, 71.5}, {-8.6, 71.5}}, CylinderShade(c.trim, pen.P(0, 0), pen.P(0, 1), pen.R(9)));
    pen.Capsule({-2.6, kShoulder + 0.4}, {2.6, kShoulder + 0.4}, 0.8, 0.8, c.trim);
    return;
  }
  // Sash at the waist, sailor collar and its ribbon.
  pen.Capsule({-7.6, kWaist + 0.5}, {7.6, kWaist + 0.5}, 1.4, 1.4, c.ribbon);
  Paint collar = CylinderShade(c.trim, pen.P(0, 0), pen.P(0, 1), pen.R(10));
  // The two collar flaps meet at a point 7 units below the shoulders, where the ribbon sits.
  pen.Polygon({{-9.5, kShoulder - 0.5}, {-3, kShoulder + 1}, {0, kShoulder - 7}}, collar);
  pen.Polygon({{9.5, kShoulder - 0.5}, {3, kShoulder + 1}, {0, kShoulder - 7}}, collar);
  pen.Polygon({{-2.4, kShoulder - 6}, {2.4, kShoulder - 6}, {3.2, kShoulder - 11}, {0, kShoulder - 9}, {-3.2, kShoulder - 11}},
              SphereShade(c.ribbon, pen.P(0, kShoulder - 8), pen.R(3), pen.R(3)));
  pen.Ellipse({0, kShoulder - 6.2}, 1.5, 1.3, c.ribbon, 0.15);
}

// The eyes are stacked blocks, and later blocks overwrite earlier ones, so their order sets the
// look.
void DrawFace(Pen& pen, const Head& h, const HoldingPose& pose) {
  const auto& c = pen.c;
  Paint skin = SphereShade(c.skin, pen.P(h(-1.5, -1)), pen.R(11.5), pen.R(12.5), {}, 0.1);
  pen.Ellipse(h(0, 0), kHeadRx, kHeadRy, skin);
  pen.Ellipse(h(0, 4.5), 8.2, 6.5, skin);  // cheeks and chin
  for (int side : {-1, 1}) {
    // Block offsets added to `at` are in body units, so the eye details stay upright while the
    // eyes themselves follow the tilt.
    const Vec2 at = h(side * 4.3, 1.5);
    switch (pose.eyes) {
      case Eyes::Open:
      case Eyes::Wide: {
        const double eh = pose.eyes == Eyes::Wide ? 5.4 : 4.6;
        pen.Block(at, 3.2, eh, c.eyeWhite);
        pen.Block(at + Vec2{0, -0.3}, 2.4, eh - 0.8, c.iris.At(1));
        pen.Block(at + Vec2{0, -1.1}, 2.4, 1.2, c.iris.At(c.iris.count - 1));
        // Only Open eyes get a pupil; Wide eyes show the iris alone.
        if (pose.eyes == Eyes::Open) pen.Block(at, 1, 1.4, c.eyeDark);
        // At +eh/2, the lashes sit on the eye's top edge.
        pen.Block(at + Vec2{side * 0.3, eh / 2}, 4.2, 1.0, c.eyeDark);  // lashes
        pen.Block(at + Vec2{-0.8, 0.9}, 1, 1, c.eyeWhite);              // catch light
        break;
      }
      case Eyes::Closed:
        pen.Block(at + Vec2{0, -1.0}, 3.8, 1.0, c.eyeDark);
        break;
      case Eyes::Happy:
        pen.Block(at + Vec2{0, 0.4}, 2.6, 1.0, c.eyeDark);
        pen.Block(at + Vec2{-1.6, -0.6}, 1, 1, c.eyeDark);
        pen.Block(at + Vec2{1.6, -0.6}, 1, 1, c.eyeDark);
        break;
    }
    pen.Block(h(side * 6.4, 5.2), 2.4, 1.0, c.blush);
  }
  switch (pose.mouth) {
    case Mouth::Smile:
      pen.Block(h(0, 7.6), 2.8, 1.0, c.mouth);
      pen.Block(h(-1.8, 7.0), 1.0, 1.0, c.mouth);
      pen.Block(h(1.8, 7.0), 1.0, 1.0, c.mouth);
      break;
    case Mouth::Open:
      pen.Block(h(0, 7.8), 2.6, 2.2, c.mouth);
      break;
    case Mouth::Small:
      pen.Block(h(0, 7.8), 1.4, 1.0, c.mouth);
      break;
  }
}

void DrawHairFront(Pen& pen, const Head& h) {
  const PuppetStyle& st = pen.st;
  const Ramp& hair = pen.c.hair;
  Paint shade = SphereShade(hair, pen.P(h(-2, -4)), pen.R(12.5), pen.R(12.5), {}, 0.05);
  // The crown: the top of the head, down to the fringe.
  const Vec2 centre = pen.P(h(0, 0));
  // The head axes are copied so the Paint below can project pixels onto them.
  const Vec2 right = h.right, down = h.down;
  const double s = pen.s;
  FillEllipse(pen.img, pen.P(h(0, -1.5)), pen.R(11.6), pen.R(12.2), [=](int x, int y) -> uint8_t {
    // Pixel offset from the head centre in body units, with y flipped to point up.
    const Vec2 q{(x + 0.5 - centre.x) / s, -(y + 0.5 - centre.y) / s};  // body-unit offset, y up
    const double a = q.x * right.x + q.y * right.y, b = q.x * down.x + q.y * down.y;
    // The face shows below the fringe line, between the side locks.
    if (b > -4.5 + 0.04 * a * a && std::abs(a) < 8.5) return 0;
    return shade(x, y);
  });
  // Fringe locks.
  for (double a : {-6.5, -2.2, 2.2, 6.5}) pen.Polygon({h(a - 3, -5.2), h(a + 3, -5.2), h(a + 0.3, -1.5 + std::abs(a) * 0.12)}, shade);
  // Side locks framing the face.
  const double lock = st.hair == HairStyle::Bob ? 8 : 12;
  for (int side : {-1, 1}) pen.Capsule(h(side * 9.6, -3), h(side * 9.0, lock), 2.2, 1.2, hair);
  if (st.bow) {
    // The bow gets its own tag, so an outline can separate it from the hair.
    pen.img.SetTag(kBow);
    const Vec2 knot = h(7, -9.5);
    for (int side : {-1, 1}) pen.Ellipse(knot + Vec2{side * 2.8, 0.6}, 3.1, 2.0, pen.c.ribbon, 0, side * 0.45);
    pen.Ellipse(knot, 1.4, 1.4, pen.c.ribbon, 0.15);
  }
}

// The elbow of an arm from the shoulder to the hand, bent away from the body.
Vec2 Elbow(Vec2 shoulder, Vec2& hand, int side) {
  // Finds the elbow as the meeting point of two circles around the shoulder and the hand. hand is
  // also moved in place to the clamped reach. Example: reach 20 gives along = (225 - 196 + 400) /
  // 40 = 10.725 and out ≈ 10.49.
  Vec2 d = hand - shoulder;
  double len = d.Length();
  const double maxLen = kUpperArm + kForearm - 0.05, minLen = std::abs(kUpperArm - kForearm) + 0.5;
  // A hand exactly on the shoulder is treated as pointing straight down.
  if (len < 1e-6) d = {0, -1}, len = 1;
  const double reach = std::clamp(len, minLen, maxLen);
  hand = shoulder + d.Normalized() * reach;
  const double along = (kUpperArm * kUpperArm - kForearm * kForearm + reach * reach) / (2 * reach);
  const double out = std::sqrt(std::max(0.0, kUpperArm * kUpperArm - along * along));
  Vec2 u = d.Normalized(), n = u.Perp();
  // side is -1 for the viewer's left arm and +1 for the right, so the elbow bends outwards.
  if (n.x * side < 0) n = n * -1.0;  // outwards
  return shoulder + u * along + n * out;
}

// hand is taken by value, so the clamp done by Elbow stays local to this call.
void DrawArm(Pen& pen, Vec2 shoulder, Vec2 hand, int side) {
  const auto& c = pen.c;
  const Vec2 elbow = Elbow(shoulder, hand, side);
  pen.Capsule(shoulder, elbow, 2.3, 2.0, c.skin, side * 0.05);
  pen.Capsule(elbow, hand, 2.0, 1.6, c.skin, side * 0.05);
  pen.Ellipse(hand, 2.3, 2.2, c.skin, 0.1);
  const Vec2 d = (elbow - shoulder).Normalized();
  if (pen.st.outfit == Outfit::Running) {
    pen.Capsule(shoulder, shoulder + d * 6, 3.4, 2.9, c.dress);
    return;
  }
  // A puffed sleeve with a white cuff.
  pen.Ellipse(shoulder + d * 2.8, 4.2, 4.6, c.dress, 0, -std::atan2(d.x, d.y));
  const Vec2 cuff = shoulder + d * 6.6;
  // The cuff is a short bar across the arm, 6.6 units from the shoulder.
  pen.Capsule(cuff - d.Perp() * 2.8, cuff + d.Perp() * 2.8, 1.1, 1.1, c.trim);
}

}  // namespace

HoldingJoints DrawPuppetHolding(Image& frame, const Palette& palette, const PuppetStyle& style, const HoldingPose& pose, Vec2 ground,
                            int parts) {
  // A separate image keeps these tags and the outline pass apart from whatever the frame already
  // holds.
  Image img(frame.width(), frame.height());
  img.EnableTags();
  Pen pen(img, palette, style, ground, pose.lift);
  const Head head(pose.headTilt);
  HoldingJoints j;
  j.leftShoulder = pen.P(-9.0, kShoulder - 2.5);
  j.rightShoulder = pen.P(9.0, kShoulder - 2.5);
  j.headCentre = pen.P(head.centre);
  j.groundY = ground.y - pose.lift * pen.s;
  // Hands: where asked, else hanging a little away from the body.
  Vec2 left = pose.leftHand ? pen.Body(*pose.leftHand) : Vec2{-12.5, kShoulder - 28};
  Vec2 right = pose.rightHand ? pen.Body(*pose.rightHand) : Vec2{12.5, kShoulder - 28};
  const Vec2 ls{-9.0, kShoulder - 2.5}, rs{9.0, kShoulder - 2.5};
  // Called only for its clamping, so the returned hand joints match where the arms are actually
  // drawn.
  Elbow(ls, left, -1);
  Elbow(rs, right, 1);
  j.leftHand = pen.P(left);
  j.rightHand = pen.P(right);
  // The tags are set in drawing order, which is also the order the Tag enum lists them.
  if (parts & kHoldingBody) {
    img.SetTag(kBackHair);
    DrawBackHair(pen, head, pose);
    img.SetTag(kLegs);
    DrawLegs(pen, pose);
    img.SetTag(kSkirt);
    DrawSkirt(pen, pose);
    img.SetTag(kTorso);
    DrawTorso(pen);
    img.SetTag(kNeck);
    pen.Capsule({0, kShoulder - 1}, {0, kNeckTop}, 2.4, 2.2, style.colours.skin, -0.15);
    img.SetTag(kHead);
    DrawFace(pen, head, pose);
    img.SetTag(kHairFront);
    DrawHairFront(pen, head);
  }
  if (parts & kHoldingArms) {
    img.SetTag(kArms);
    DrawArm(pen, ls, left, -1);
    DrawArm(pen, rs, right, 1);
  }
  // The outline runs over every tag at once, after both parts, so arms and body outline each
  // other.
  if (style.outline) OutlineTags(img, palette, 2);
  frame.Draw(img, 0, 0);
  return j;
}

}  // namespace drawkit
