/*
 * Draws the figure into a scratch image the size of the frame, with tags enabled, and then draws
 * that image's non-zero pixels onto the frame. The lambda P maps body space (x to the right, y up
 * from the soles, unscaled) to picture pixels: it applies the scale and the hop, flips y, and
 * shears every point above the hip line by the lean. Parts are painted back to front, each under
 * its own tag so that the outline pass can tell them apart. The hand positions found while drawing
 * the arms are returned.
 */
#include "tools/drawkit/front_figure.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Converts degrees to radians, for the lean and the arm angles.
double Rad(double d) { return d * kPi / 180.0; }

// Body measures at scale 1, upwards from the soles.
constexpr double kHipY = 50, kWaistY = 57, kShoulderY = 77, kHeadY = 93;
constexpr double kHipHalf = 5, kShoulderHalf = 10.5, kUpperArm = 15, kForearm = 13;

// The tag values run upwards from 1 in the order the parts are painted.
enum Tag : uint16_t { kHairBack = 1, kLegs, kSkirt, kTorso, kArms, kHead, kHairFront, kBow, kArmsFront };

}  // namespace

FrontHands DrawFrontFigure(Image& frame, const Palette& palette, const PuppetStyle& style, const FrontPose& pose, Vec2 ground) {
  const PuppetColours& c = style.colours;
  // A scale of zero or less is treated as 1.
  const double s = style.scale > 0 ? style.scale : 1.0;
  // Body space: x to the right, y upwards from the soles, in unscaled pixels.
  const Vec2 base{ground.x, ground.y - pose.lift};
  const double lean = Rad(pose.lean);
  // Shears only points above kHipY, so the legs stay planted while the upper body leans. For
  // example, with lean 10 the head centre (y 93, dy 43) moves 43 × sin 10° ≈ 7.5 unscaled pixels
  // to the right.
  auto P = [&](double x, double y) {
    // The upper body turns about the hips.
    if (y > kHipY) {
      const double dy = y - kHipY;
      x += dy * std::sin(lean);
    }
    return Vec2{base.x + x * s, base.y - y * s};
  };
  // Scales lengths and radii only. The lean does not affect them.
  auto R = [&](double r) { return r * s; };
  // Drawing on a separate image keeps the tags and the outline confined to the figure and away
  // from whatever the frame already holds.
  Image img(frame.width(), frame.height());
  img.EnableTags();

  const Vec2 head = P(0, kHeadY);
  // Long hair behind the body.
  img.SetTag(kHairBack);
  // From the front, the ponytail is drawn here, behind the body. From behind, it is drawn later in
  // the front-hair layer so it lies over the back.
  const bool tail = style.hair == HairStyle::Ponytail;
  if (tail && !pose.back) {
    // The tail shows beside her head, tied high at the back.
    const Vec2 root = P(9, kHeadY + 6), mid = P(15, kHeadY - 6), end = P(14, kHeadY - 22 * style.hairLength);
    FillCapsule(img, root, mid, R(3.6), R(4.0), CylinderShade(c.hair, root, mid, R(4.0), {}, -0.1));
    FillCapsule(img, mid, end, R(4.0), R(1.2), CylinderShade(c.hair, mid, end, R(4.0), {}, -0.1));
  } else if (!pose.back && style.hair == HairStyle::Long) {
    std::vector<Vec2> mass = {P(-12, kHeadY + 8), P(12, kHeadY + 8), P(14, kHeadY - 14), P(15, kShoulderY - 14),
                              P(-15, kShoulderY - 14), P(-14, kHeadY - 14)};
    FillPolygon(img, mass, CylinderShade(c.hair, P(0, kHeadY), P(0, kShoulderY - 14), R(15), {}, -0.15));
  }

  // Legs: a lifted foot rises and its knee comes forward (the shin looks shorter).
  img.SetTag(kLegs);
  const double steps[2] = {pose.stepLeft, pose.stepRight};
  for (int i = 0; i < 2; ++i) {
    const double side = i == 0 ? -1 : 1;
    // The step is clamped to 0..1, so a foot rises at most 7 units. The hip stays put, so the leg
    // shortens. At step 0.5 the ankle sits at y 7.5 and the shoe at 5.7.
    const double up = 7.0 * std::clamp(steps[i], 0.0, 1.0);
    Vec2 hip = P(side * kHipHalf, kHipY), ankle = P(side * (kHipHalf - 0.5), 4 + up);
    FillCapsule(img, hip, ankle, R(3.4), R(2.3), CylinderShade(c.skin, hip, ankle, R(3.4)));
    Vec2 sockTop = P(side * (kHipHalf - 0.3), 15 + up);
    FillCapsule(img, sockTop, ankle, R(2.7), R(2.5), CylinderShade(c.trim, sockTop, ankle, R(2.7)));
    Vec2 shoe = P(side * (kHipHalf - 0.2), 2.2 + up);
    FillEllipse(img, shoe, R(3.6), R(2.6), SphereShade(c.shoes, shoe, R(3.6), R(2.6)));
    // Gives the second leg a tag different from the first, so the outline pass can separate the
    // two legs.
    img.NextTag();
  }

  // Skirt: flared, with a band of trim at the hem.
  img.SetTag(kSkirt);
  // With skirtLength 1 the hem lies at y 32; with skirtFlare 1 it is 17 units wide on each side of
  // the centre line.
  const double hemY = kHipY - 18 * style.skirtLength;
  const double flare = 17 * style.skirtFlare;
  std::vector<Vec2> skirt = {P(-8.5, kWaistY), P(8.5, kWaistY), P(flare, hemY + 2), P(flare * 0.5, hemY - 0.5),
                             P(0, hemY + 0.5), P(-flare * 0.5, hemY - 0.5), P(-flare, hemY + 2)};
  FillPolygon(img, skirt, SphereShade(c.dress, P(-3, kWaistY - 2), R(22), R(24), {}, 0.05));
  // Places one trim pixel every half unit across the hem, curving up towards the sides: at the
  // centre it sits 1.2 units above hemY, near the edges about 2.7. With flare 0 the loop bounds
  // cross, so t never divides by zero.
  for (double x = -flare + 1; x <= flare - 1; x += 0.5) {
    const double t = std::abs(x) / flare;
    const double y = hemY + 0.5 + 1.5 * t * t;
    Vec2 a = P(x, y + 0.7);
    img.Set(static_cast<int>(a.x), static_cast<int>(a.y), c.trim.At(c.trim.count - 2));
  }

  // Torso with the sailor collar (a V in front, a square flap behind) and its ribbon.
  img.SetTag(kTorso);
  std::vector<Vec2> torso = {P(-kShoulderHalf + 1, kShoulderY), P(kShoulderHalf - 1, kShoulderY), P(8.5, kWaistY + 1),
                             P(-8.5, kWaistY + 1)};
  FillPolygon(img, torso, CylinderShade(c.dress, P(0, kShoulderY), P(0, kWaistY), R(11)));
  Paint trim = Solid(c.trim.At(c.trim.count - 2));
  // From behind, the collar is a square flap with a stripe of dress colour across it. From the
  // front, it is a V, with a ribbon knot below it.
  if (pose.back) {
    FillPolygon(img, std::vector<Vec2>{P(-9, kShoulderY + 1), P(9, kShoulderY + 1), P(8, kShoulderY - 9), P(-8, kShoulderY - 9)},
                trim);
    FillPolygon(img, std::vector<Vec2>{P(-6.5, kShoulderY - 6.5), P(6.5, kShoulderY - 6.5), P(6.5, kShoulderY - 7.7), P(-6.5, kShoulderY - 7.7)},
                Solid(c.dress.At(1)));
  } else {
    FillPolygon(img, std::vector<Vec2>{P(-9, kShoulderY + 1), P(-4, kShoulderY + 1), P(0, kShoulderY - 7), P(4, kShoulderY + 1),
                                       P(9, kShoulderY + 1), P(0, kShoulderY - 11)},
                trim);
    Vec2 knot = P(0, kShoulderY - 10);
    Paint ribbon = SphereShade(c.ribbon, knot, R(5), R(4));
    // The two loops of the ribbon are tilted by ±0.35 rad. The two tails hang down from the knot,
    // because picture y grows downwards.
    FillEllipse(img, knot + Vec2{-R(2.6), 0}, R(2.8), R(1.9), ribbon, 0.35);
    FillEllipse(img, knot + Vec2{R(2.6), 0}, R(2.8), R(1.9), ribbon, -0.35);
    FillCapsule(img, knot, knot + Vec2{-R(1.5), R(5)}, R(1.0), R(0.8), ribbon);
    FillCapsule(img, knot, knot + Vec2{R(1.5), R(5)}, R(1.0), R(0.8), ribbon);
  }
  // Neck.
  Vec2 neckA = P(0, kShoulderY - 1), neckB = P(0, kHeadY - 8);
  FillCapsule(img, neckA, neckB, R(2.6), R(2.4), CylinderShade(c.skin, neckA, neckB, R(2.6), {}, -0.2));

  // Arms: upper arm from the shoulder, forearm bent towards the middle, a puffed sleeve.
  FrontHands hands;
  // Index 0 is the arm on the picture's left. side = -1 mirrors its x offsets.
  const Limb* arms[2] = {&pose.armLeft, &pose.armRight};
  auto drawArm = [&](int i) {
    const double side = i == 0 ? -1 : 1;
    const Vec2 shoulder = P(side * kShoulderHalf, kShoulderY - 2);
    // The forearm's angle is upper minus lower, so a positive bend turns it back towards the
    // body's middle.
    const double a1 = Rad(arms[i]->upper), a2 = Rad(arms[i]->upper - arms[i]->lower);
    // The directions are built directly in picture space. At 0° an arm points straight down, at
    // 90° straight out and at 180° straight up. The lean moves the shoulder but does not turn the
    // arm.
    const Vec2 d1{side * std::sin(a1), std::cos(a1)}, d2{side * std::sin(a2), std::cos(a2)};
    const Vec2 elbow = shoulder + d1 * R(kUpperArm), wrist = elbow + d2 * R(kForearm);
    FillCapsule(img, shoulder, elbow, R(2.4), R(2.1), CylinderShade(c.skin, shoulder, elbow, R(2.4)));
    FillCapsule(img, elbow, wrist, R(2.1), R(1.9), CylinderShade(c.skin, elbow, wrist, R(2.1)));
    // The hand's centre lies 1.6 units past the wrist, along the forearm.
    const Vec2 hand = wrist + d2 * R(1.6);
    FillEllipse(img, hand, R(2.4), R(2.4), SphereShade(c.skin, hand, R(2.4), R(2.4)));
    const Vec2 sleeve = shoulder + d1 * R(2.5);
    // The puffed sleeve is rotated by the upper arm's angle, mirrored per side, so it follows the
    // arm.
    FillEllipse(img, sleeve, R(4.2), R(3.6), SphereShade(c.dress, sleeve, R(4.2), R(3.6)), a1 * side);
    (i == 0 ? hands.left : hands.right) = hand;
  };
  // An arm raised above the shoulder is drawn over the head.
  img.SetTag(kArms);
  // Arms up to 100° are painted before the head, so the head and hair cover them. The loop at the
  // end paints the others. The two conditions are complementary, so each arm is drawn once.
  for (int i = 0; i < 2; ++i)
    if (arms[i]->upper <= 100) drawArm(i);

  // Head.
  img.SetTag(kHead);
  // The light centre of the shading is offset up and to the left of the head.
  FillEllipse(img, head, R(11.5), R(12.2), SphereShade(c.skin, head + Vec2{-R(2), -R(2)}, R(12), R(13), {}, 0.08));
  if (!pose.back) {
    // Eyes.
    for (int i = 0; i < 2; ++i) {
      const double side = i == 0 ? -1 : 1;
      const Vec2 e = P(side * 4.6, kHeadY - 2.2);
      const int ex = static_cast<int>(std::lround(e.x - R(1.7))), ey = static_cast<int>(std::lround(e.y - R(2.6)));
      // The eye box is at least 2 × 3 pixels, so it survives small scales. At scale 1 it is 3 × 5.
      const int ew = std::max(2, static_cast<int>(std::lround(R(3.4)))), eh = std::max(3, static_cast<int>(std::lround(R(5.2))));
      switch (pose.eyes) {
        case Eyes::Open:
        case Eyes::Wide:
          img.FillRect({ex, ey, ew, eh}, c.eyeWhite);
          img.FillRect({ex, ey + 1, ew, eh - 1}, c.iris.At(1));
          img.FillRect({ex, ey + eh - 2, ew, 1}, c.iris.At(c.iris.count - 1));
          // Only Open draws a dark pupil line. Wide shows the iris without it.
          if (pose.eyes == Eyes::Open) img.FillRect({ex + ew / 2, ey + 1, 1, eh - 3}, c.eyeDark);
          img.FillRect({ex - 1, ey - 1, ew + 2, 1}, c.eyeDark);
          // A single white pixel makes the eye's highlight.
          img.Set(ex, ey + 1, c.eyeWhite);
          break;
        case Eyes::Closed:
          img.FillRect({ex - 1, ey + eh - 2, ew + 2, 1}, c.eyeDark);
          break;
        case Eyes::Happy:
          // The lid line is one pixel below the top. Its ends drop one pixel more, which makes a
          // curved, happy eye.
          img.FillRect({ex, ey + 1, ew, 1}, c.eyeDark);
          img.Set(ex - 1, ey + 2, c.eyeDark);
          img.Set(ex + ew, ey + 2, c.eyeDark);
          break;
      }
      const Vec2 b = P(side * 6.8, kHeadY - 6.5);
      // A 3-pixel blush dash, centred below each eye.
      img.FillRect({static_cast<int>(b.x) - 1, static_cast<int>(b.y), 3, 1}, c.blush);
    }
    const Vec2 m = P(0, kHeadY - 8.2);
    const int mx = static_cast<int>(std::lround(m.x)), my = static_cast<int>(std::lround(m.y));
    switch (pose.mouth) {
      case Mouth::Smile:
        img.FillRect({mx - 1, my, 3, 1}, c.mouth);
        // The corners of the smile sit one pixel above its middle.
        img.Set(mx - 2, my - 1, c.mouth);
        img.Set(mx + 2, my - 1, c.mouth);
        break;
      case Mouth::Open:
        img.FillRect({mx - 1, my - 1, 3, 3}, c.mouth);
        break;
      case Mouth::Small:
        img.FillRect({mx, my, 2, 1}, c.mouth);
        break;
    }
  }

  // Hair: a cap over the top (the whole head from behind) with a fringe.
  img.SetTag(kHairFront);
  Paint hair = SphereShade(c.hair, head + Vec2{-R(3), -R(4)}, R(13), R(14), {}, 0.05);
  if (pose.back) {
    // From behind, an ellipse covering the whole head stands for the hair.
    FillEllipse(img, head + Vec2{0, -R(0.5)}, R(12.4), R(12.8), hair);
    if (tail) {
      // The tail down her back from a knot high on the head.
      const Vec2 root = P(0, kHeadY + 4), mid = P(1, kHeadY - 10), end = P(0, kHeadY - 10 - 18 * style.hairLength);
      FillCapsule(img, root, mid, R(4.0), R(4.6), CylinderShade(c.hair, root, mid, R(4.6), {}, -0.1));
      FillCapsule(img, mid, end, R(4.6), R(1.4), CylinderShade(c.hair, mid, end, R(4.6), {}, -0.1));
    } else if (style.hair == HairStyle::Long) {
      std::vector<Vec2> mass = {P(-11, kHeadY), P(11, kHeadY), P(12, kShoulderY - 14), P(6, kShoulderY - 16), P(0, kShoulderY - 15),
                                P(-6, kShoulderY - 16), P(-12, kShoulderY - 14)};
      FillPolygon(img, mass, CylinderShade(c.hair, P(0, kHeadY), P(0, kShoulderY - 14), R(12), {}, -0.05));
    }
  } else {
    const Vec2 hc = head;
    const double rs = s;
    // The hair paint works in unscaled units measured from the head centre, where dy grows
    // downwards. It returns index 0 for face pixels within 9.5 units of the centre line and below
    // a wavy fringe. At dx 0 the face starts 3 units above the centre; near dx 3.5, cos turns
    // negative, and the face reaches up to about 6 units above it.
    FillEllipse(img, head + Vec2{0, -R(1)}, R(12.6), R(13), [hair, hc, rs](int x, int y) -> uint8_t {
      const double dy = (y + 0.5 - hc.y) / rs, dx = (x + 0.5 - hc.x) / rs;
      // The face shows below the fringe and between the side locks.
      if (dy > -4.5 + 1.5 * std::cos(dx * 0.9) && std::abs(dx) < 9.5) return 0;
      return hair(x, y);
    });
    // Side locks framing the face.
    for (int side = -1; side <= 1; side += 2) {
      Vec2 top = P(side * 10, kHeadY + 2), end = P(side * 11, kHeadY - 12);
      FillCapsule(img, top, end, R(2.8), R(1.4), CylinderShade(c.hair, top, end, R(2.8)));
    }
  }
  if (style.bow) {
    img.SetTag(kBow);
    // With a ponytail the bow sits on the tail's knot; otherwise it sits above the head, to the
    // picture's right.
    Vec2 knot = tail ? P(pose.back ? 0 : 9, kHeadY + 7) : P(7.5, kHeadY + 10);
    Paint ribbon = SphereShade(c.ribbon, knot, R(6), R(4));
    FillEllipse(img, knot + Vec2{-R(2.8), -R(0.6)}, R(3.2), R(2.1), ribbon, 0.5);
    FillEllipse(img, knot + Vec2{R(2.8), -R(0.6)}, R(3.2), R(2.1), ribbon, -0.5);
    FillEllipse(img, knot, R(1.5), R(1.5), SphereShade(c.ribbon, knot, R(1.5), R(1.5), {}, 0.15));
  }
  img.SetTag(kArmsFront);
  for (int i = 0; i < 2; ++i)
    if (arms[i]->upper > 100) drawArm(i);

  // OutlineTags reads the tags recorded above, so it must run on the scratch image before that
  // image is drawn onto the frame.
  if (style.outline) OutlineTags(img, palette, 2);
  // Draw copies only non-zero pixels, so the frame shows through around the figure.
  frame.Draw(img, 0, 0);
  return hands;
}

}  // namespace drawkit
