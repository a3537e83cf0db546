/*
 * Draws a side-on dog into a scratch image the size of the frame, then draws that image onto the
 * frame. Body space (x forwards, y up, unscaled) is mapped to picture pixels by P and R. Parts are
 * laid back to front: far legs, tail, body, near legs, neck, then head with snout, nose, mouth,
 * eye and collar, and the ear last. NextTag starts a new tag between these groups, so each group
 * carries its own tag when OutlineTags runs over the scratch image before it is drawn onto the
 * frame.
 */
#include "tools/drawkit/animal.h"

#include <cmath>
#include <vector>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

void DrawAnimal(Image& frame, const Palette& palette, const AnimalStyle& style, const AnimalPose& pose, Vec2 ground) {
  // A zero or negative scale falls back to 1 so the sizes below never collapse or flip.
  const double s = style.scale > 0 ? style.scale : 1.0;
  // Body space: x forwards (right), y up from the ground, unscaled pixels.
  const Vec2 base{ground.x, ground.y - pose.lift};
  // Flips y and scales about the lifted ground point: with scale 2, ground (100, 200) and no lift,
  // P(-13, 22) is (74, 156).
  auto P = [&](double x, double y) { return Vec2{base.x + x * s, base.y - y * s}; };
  auto R = [&](double r) { return r * s; };
  Image img(frame.width(), frame.height());
  img.EnableTags();
  img.SetTag(1);

  const double legLen = 14;
  const double bodyY = pose.sitting ? 14 : legLen + 8;
  const double tilt = pose.sitting ? 0.5 : 0;  // radians, the chest up
  // Standing, the hip and chest sit level at body height 22 (legs 14 plus 8); sitting, the chest
  // rises to 24 above the ground while the hip drops to 10.
  const Vec2 hip = pose.sitting ? P(-10, 10) : P(-13, bodyY), chest = pose.sitting ? P(6, 24) : P(12, bodyY + 1);

  // Far legs first, then the body, then the near legs.
  auto leg = [&](Vec2 top, double swing, bool front) {
    // Hind legs take the swing negated, so with the same value a front leg and a hind leg swing to
    // opposite sides.
    const double a = swing * (front ? 1 : -1);
    // A sitting hind leg ignores `top` and the swing and is drawn at fixed places, so the far and
    // near calls both draw the same folded shape.
    if (pose.sitting && !front) {
      // Folded hind leg: the thigh along the ground, the paw in front.
      FillEllipse(img, P(-8, 6), R(9), R(6), SphereShade(style.fur, P(-8, 8), R(9), R(7)));
      FillEllipse(img, P(-1, 2), R(4.5), R(2.4), SphereShade(style.fur, P(-1, 3), R(4.5), R(2.5)));
      return;
    }
    // Picture y grows downwards, so a zero angle hangs the thigh straight down; the thigh is 0.55
    // of the leg length (7.7 unscaled) and the shin 0.5.
    const Vec2 knee = top + Vec2{std::sin(a) * R(legLen * 0.55), std::cos(a) * R(legLen * 0.55)};
    // The shin bends back on front legs and forwards on hind legs, more as the stride grows; at
    // stride 0 the leg stays straight.
    const double lower = a + (front ? -0.35 : 0.35) * pose.stride;
    Vec2 paw = knee + Vec2{std::sin(lower) * R(legLen * 0.5), std::cos(lower) * R(legLen * 0.5)};
    // A sitting front leg plants its paw just in front of its top and 1.5 units above the ground.
    if (pose.sitting) paw = Vec2{top.x + R(2), base.y - R(1.5)};
    FillCapsule(img, top, knee, R(3.6), R(2.6), CylinderShade(style.fur, top, knee, R(3.6)));
    FillCapsule(img, knee, paw, R(2.6), R(2.3), CylinderShade(style.fur, knee, paw, R(2.6)));
    FillEllipse(img, paw + Vec2{R(1.2), 0}, R(3.2), R(2.0), SphereShade(style.fur, paw, R(3.2), R(2.2)));
  };
  const double swing = 0.7 * pose.stride * std::sin(2 * kPi * pose.phase);
  // Hind legs run a quarter turn out of step with the front legs: at phase 0 and stride 1 the
  // front swing is 0 and the hind swing 0.7 radians.
  const double swing2 = 0.7 * pose.stride * std::sin(2 * kPi * pose.phase + kPi * 0.5);
  leg(hip + Vec2{R(2), R(2)}, -swing2, false);
  leg(chest + Vec2{R(-1), R(3)}, -swing, true);
  img.NextTag();

  // Tail.
  const double ta = kPi * (0.15 + 0.55 * pose.tail);
  const Vec2 tailRoot = hip + Vec2{-R(7), -R(3)};
  const Vec2 tailMid = tailRoot + Vec2{-std::cos(ta) * R(8), -std::sin(ta) * R(8)};
  // The tip segment turns 0.5 radians from the first one, curving the tail.
  const Vec2 tailEnd = tailMid + Vec2{-std::cos(ta - 0.5) * R(7), -std::sin(ta - 0.5) * R(7)};
  FillCapsule(img, tailRoot, tailMid, R(2.6), R(2.0), CylinderShade(style.fur, tailRoot, tailMid, R(2.6)));
  FillCapsule(img, tailMid, tailEnd, R(2.0), R(1.6), CylinderShade(style.patch, tailMid, tailEnd, R(2.0)));
  img.NextTag();

  // Body: hips and chest joined.
  FillCapsule(img, hip, chest, R(10), R(11), SphereShade(style.fur, Lerp(hip, chest, 0.55) + Vec2{0, -R(4)}, R(18), R(13), {}, 0.05));
  (void)tilt;
  img.NextTag();
  leg(hip + Vec2{R(-2), R(3)}, swing2, false);
  leg(chest + Vec2{R(3), R(4)}, swing, true);
  img.NextTag();

  // Head with a snout, an ear, eye and nose.
  const double hu = pose.headUp * kPi / 180;
  const Vec2 neck = chest + Vec2{R(5), -R(8)};
  // At headUp 0 the head sits at angle -0.9 from the neck, up and forwards since picture y grows
  // downwards; raising headUp turns it further up.
  const Vec2 head = neck + Vec2{std::cos(-0.9 - hu) * R(10), std::sin(-0.9 - hu) * R(10)};
  FillCapsule(img, chest + Vec2{R(2), -R(3)}, head, R(7), R(6), CylinderShade(style.fur, chest, head, R(7)));
  img.NextTag();
  FillEllipse(img, head, R(9.5), R(8.5), SphereShade(style.fur, head + Vec2{-R(2), -R(3)}, R(10), R(9), {}, 0.08));
  // The snout follows only 0.7 of the head's turn, so a raised head does not point the snout
  // straight up.
  const Vec2 dirF{std::cos(-hu * 0.7), std::sin(-hu * 0.7)};
  const Vec2 snout = head + dirF * R(9) + Vec2{0, R(2.5)};
  FillEllipse(img, snout, R(6.5), R(4.6), SphereShade(style.fur, snout + Vec2{-R(1), -R(2)}, R(7), R(5), {}, 0.12));
  const Vec2 nose = snout + dirF * R(5.2) + Vec2{0, -R(1.2)};
  FillEllipse(img, nose, R(2.3), R(1.9), Solid(style.dark));
  if (pose.mouthOpen) {
    const Vec2 m = snout + Vec2{R(1), R(4)};
    FillEllipse(img, m, R(3.5), R(2.4), Solid(style.dark));
    FillEllipse(img, m + Vec2{R(0.5), R(1.2)}, R(2.2), R(1.4), Solid(style.tongue));
  }
  const Vec2 eye = head + Vec2{R(3), -R(2.5)};
  FillEllipse(img, eye, R(1.9), R(2.3), Solid(style.dark));
  // One pixel just above the eye's centre takes the fur ramp's last entry shifted by -1 through
  // the palette.
  img.Set(static_cast<int>(eye.x), static_cast<int>(eye.y - R(1)), palette.Shift(style.fur.At(style.fur.count - 1), -1));
  // An index of 0 means no collar.
  if (style.collar) {
    const Vec2 c0 = chest + Vec2{R(1), -R(6)}, c1 = chest + Vec2{R(7), -R(3)};
    ThickLine(img, c0, c1, R(2.6), Solid(style.collar));
  }
  img.NextTag();
  // The ear hangs from the back of the head.
  const Vec2 earTop = head + Vec2{-R(3), -R(6.5)}, earEnd = head + Vec2{-R(6.5), R(4.5)};
  FillCapsule(img, earTop, earEnd, R(3.6), R(3.0), CylinderShade(style.patch, earTop, earEnd, R(3.6)));

  OutlineTags(img, palette, 2);
  frame.Draw(img, 0, 0);
}

}  // namespace drawkit
