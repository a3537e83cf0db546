// The palette, the two figures and the street.
#include "content/kindness/art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/kindness/kindness_content.h"
#include "tools/drawkit/shapes.h"

namespace kindness::art {
namespace {

using drawkit::Eyes;
using drawkit::FacingPose;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Vec2;

Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  p = drawkit::Palette(kFirstArtColour, kEndArtColour);
  // The street's colours, where the scene lays them from.
  p.Set(kAsphalt, {92, 94, 100});
  p.Set(kPavement, {184, 176, 164});
  p.Set(kPavementJoint, {150, 142, 130});
  p.Set(kKerbTop, {214, 212, 204});
  p.Set(kKerbFace, {116, 114, 110});
  p.Set(kLineWhite, {236, 236, 228});
  p.Set(kLineYellow, {236, 186, 40});
  drawkit::PuppetColours& g = c.heroine.colours;
  drawkit::AddSkinAndFace(p, g);
  g.hair = p.AddRamp(8, {{14, 12, 40}, {36, 30, 88}, {70, 60, 140}, {120, 110, 200}, {180, 170, 240}});
  g.dress = p.AddRamp(8, {{8, 12, 36}, {20, 32, 80}, {44, 66, 140}, {100, 130, 200}, {180, 200, 240}});
  g.trim = p.AddRamp(6, {{84, 90, 112}, {176, 182, 204}, {236, 240, 248}, {255, 255, 255}});
  g.ribbon = p.AddRamp(6, {{86, 8, 30}, {196, 30, 64}, {250, 96, 120}, {255, 176, 190}});
  g.shoes = p.AddRamp(5, {{30, 16, 12}, {80, 40, 24}, {140, 80, 50}, {200, 140, 100}});
  g.iris = p.AddRamp(4, {{20, 20, 60}, {50, 60, 150}, {100, 120, 220}, {180, 200, 250}});
  c.heroine.hair = drawkit::HairStyle::Long;
  c.heroine.hairLength = 1.1;
  c.heroine.scale = 0.82;
  c.companion = c.heroine;
  drawkit::PuppetColours& k = c.companion.colours;
  k.hair = p.AddRamp(6, {{110, 50, 10}, {200, 120, 30}, {250, 190, 80}, {255, 236, 170}});
  k.dress = p.AddRamp(6, {{120, 20, 70}, {220, 80, 150}, {255, 160, 200}, {255, 226, 240}});
  k.ribbon = p.AddRamp(5, {{110, 0, 20}, {220, 30, 50}, {255, 110, 120}, {255, 190, 190}});
  c.companion.hair = drawkit::HairStyle::Bob;
  c.companion.scale = 0.56;
  c.companion.skirtFlare = 1.3;
  // What every car shares.
  c.car.glass = p.AddRamp(5, {{20, 40, 70}, {90, 140, 190}, {200, 230, 250}});
  c.car.chrome = p.AddRamp(4, {{50, 52, 60}, {140, 144, 152}, {250, 250, 255}});
  c.car.tyre = p.AddRamp(4, {{12, 12, 14}, {40, 40, 44}, {90, 90, 96}});
  c.car.headlight = p.AddRamp(1, {{255, 250, 206}}).first;
  c.car.taillight = p.AddRamp(1, {{240, 30, 30}}).first;
  c.car.shadow = p.AddRamp(1, {{60, 62, 66}}).first;
  AddCarColours(c);
  c.zebra = p.AddRamp(3, {{200, 200, 196}, {236, 236, 228}, {248, 248, 244}});
  c.tactile = p.AddRamp(4, {{150, 110, 0}, {220, 170, 20}, {250, 210, 60}, {255, 240, 150}});
  c.sign = p.AddRamp(3, {{10, 50, 140}, {30, 100, 210}, {120, 170, 250}});
  c.pole = p.AddRamp(4, {{70, 74, 80}, {140, 144, 150}, {200, 204, 210}, {240, 242, 246}});
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

constexpr double kFigureX = 60;  // where a figure stands in its frame
const Vec2 kGround{kFigureX, kFigureFeet};

// A side-view figure at kGround, turned to the right when asked.
Image Side(const drawkit::PuppetStyle& style, const Pose& pose, bool facingRight, int width = kFigureWidth) {
  const Colours& c = TheColours();
  Image img(width, kFigureHeight);
  if (!facingRight) {
    drawkit::DrawPuppet(img, c.palette, style, pose, kGround);
    return img;
  }
  // Mirrored about kFigureX.
  Image wide(2 * static_cast<int>(kFigureX), kFigureHeight);
  drawkit::DrawPuppet(wide, c.palette, style, pose, kGround);
  img.Draw(wide.MirrorX(), 0, 0);
  return img;
}

// The walk of the side-view figures, in four steps.
Pose Walking(int step) {
  Pose p;
  drawkit::WalkStep(p, step);
  return p;
}

// The two together from the front, hand in hand: she on the left, the little
// one 40 pixels to her right; their free arms and the joined hands meet.
struct Pair {
  FacingPose her, kid;
};

Pair Together(double look, double herStep, double kidStep, double lift) {
  const Colours& c = TheColours();
  Pair p;
  p.her.look = p.kid.look = look;
  p.her.step = herStep;
  p.kid.step = kidStep;
  p.her.lift = p.kid.lift = lift;
  p.her.armLeft = {6, 4};
  p.kid.armRight = {8, 4};
  // The arms that hold hands: the pair of angles that brings the hands closest.
  const Vec2 kidGround{kFigureX + kCompanionBeside, kFigureFeet};
  double best = 1e9;
  for (double a = 5; a <= 70; a += 1)
    for (double b = 10; b <= 110; b += 1) {
      FacingPose her = p.her, kid = p.kid;
      her.armRight = {a, 8};
      kid.armLeft = {b, 8};
      const Vec2 h = drawkit::FrontJoints(c.heroine, her, kGround).hand[0];
      const Vec2 k = drawkit::FrontJoints(c.companion, kid, kidGround).hand[1];
      const double d = (h - k).Length() + std::abs(a - 30) * 0.02;
      if (d < best) {
        best = d;
        p.her.armRight = her.armRight;
        p.kid.armLeft = kid.armLeft;
      }
    }
  return p;
}

Image DrawPair(const Pair& p) {
  const Colours& c = TheColours();
  Image img(kFigureWidth, kFigureHeight);
  drawkit::DrawPuppetFront(img, c.palette, c.companion, p.kid, {kFigureX + kCompanionBeside, kFigureFeet});
  drawkit::DrawPuppetFront(img, c.palette, c.heroine, p.her, kGround);
  return img;
}

}  // namespace

const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

bool IsFigureFrame(int f) {
  return (f >= 0 && f <= 5) || (f >= 54 && f <= 56) || (f >= 66 && f <= 73) || (f >= 78 && f <= 88);
}

Image Figure(int frame) {
  const Colours& c = TheColours();
  switch (frame) {
    case kFrameWaiting:
    case kFrameWaitingBlink: {
      // At the kerb, hands behind her back, looking along the street.
      Pose p;
      p.armNear = {-24, 20};
      p.armFar = {-28, 22};
      p.eyes = frame == kFrameWaiting ? Eyes::Open : Eyes::Closed;
      return Side(c.heroine, p, false);
    }
    case kFirstLooking:
    case kFirstLooking + 1:
    case kFirstLooking + 2:
      return DrawPair(Together(frame - kFirstLooking - 1.0, 0, 0, 0));
    case kFrameSteppingOut:
      return DrawPair(Together(0, 0.6, 0.6, 0));
    case kFrameHandInHand: {
      Pair p = Together(0.3, 0, 0, 0);
      p.her.eyes = p.kid.eyes = Eyes::Happy;
      return DrawPair(p);
    }
    case kFrameWorried: {
      // The little one stops at the edge and looks at the cars, a hand to her mouth.
      Pose p;
      p.headTilt = 14;
      p.armNear = {60, 120};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Small;
      return Side(c.companion, p, true);
    }
    case kFrameLowering: {
      // She bows to the heroine, asking to be taken across.
      Pose p;
      p.lean = 38;
      p.headTilt = 16;
      p.armNear = {20, 30};
      p.armFar = {16, 34};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      return Side(c.companion, p, false, kLoweringWidth);
    }
    case kFrameThanks: {
      FacingPose p;
      p.armRight = {150, 20};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      Image img(kFigureWidth, kFigureHeight);
      drawkit::DrawPuppetFront(img, c.palette, c.companion, p, kGround);
      return img;
    }
    case kFrameStanding:
    case kFirstAnswer + 3: {
      FacingPose p;
      p.armLeft = {10, 6};
      p.armRight = {10, 6};
      p.eyes = frame == kFrameStanding ? Eyes::Open : Eyes::Closed;
      Image img(kFigureWidth, kFigureHeight);
      drawkit::DrawPuppetFront(img, c.palette, c.heroine, p, kGround);
      return img;
    }
    default:
      break;
  }
  if (frame >= kFirstWalkingDown && frame < kFirstWalkingDown + 4) {
    // Down the crossing: their steps in turn, a little bob.
    static constexpr double kSteps[4] = {1, 0, -1, 0};
    const int i = frame - kFirstWalkingDown;
    return DrawPair(Together(0, kSteps[i], -kSteps[i], i % 2 ? 1.0 : 0.0));
  }
  if (frame >= kFirstCompanionWalk && frame < kFirstCompanionWalk + 4) return Side(c.companion, Walking(frame - kFirstCompanionWalk), true);
  if (frame == kFirstWalkingOff || frame == kFirstWalkingOff + 1) {
    // Away to the right, waving back over her shoulder.
    Pose p = Walking(frame == kFirstWalkingOff ? 0 : 2);
    p.armFar = {150, frame == kFirstWalkingOff ? 30.0 : 10.0};
    p.eyes = Eyes::Happy;
    return Side(c.companion, p, true);
  }
  if (frame >= kFirstWave && frame < kFirstWave + 3) {
    FacingPose p;
    p.armRight = {130 + 15.0 * (frame - kFirstWave), 30 - 12.0 * (frame - kFirstWave)};
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Open;
    p.hairSwing = 0.2;
    Image img(kFigureWidth, kFigureHeight);
    drawkit::DrawPuppetFront(img, c.palette, c.heroine, p, kGround);
    return img;
  }
  // Her answer: she turns to the little one, smiles, and offers her hand.
  Pose p;
  const int step = frame - kFirstAnswer;
  p.headTilt = step == 0 ? -6 : 8;
  p.eyes = step == 0 ? Eyes::Wide : Eyes::Happy;
  p.mouth = step == 0 ? Mouth::Small : Mouth::Open;
  p.armNear = step == 0 ? Limb{6, 12} : Limb{step == 1 ? 48.0 : 60.0, 16};
  p.lean = step == 0 ? 0 : 8;
  return Side(c.heroine, p, true);
}

Image Crossing() {
  const Colours& c = TheColours();
  Image img(kCrossingWidth, kCrossingHeight, kAsphalt);
  // Zebra bars across the road, their paint a little worn.
  for (int k = 0; k < 7; ++k) {
    const int top = 16 + 36 * k;
    for (int y = top; y < top + 20; ++y)
      for (int x = 18; x < kCrossingWidth - 18; ++x) {
        const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
        img.Set(x, y, h % 29 == 0 ? kAsphalt : c.zebra.At(static_cast<int>(h % 7 == 0 ? 0 : h % 5 == 0 ? 2 : 1)));
      }
  }
  return img;
}

Image Kerb() {
  const Colours& c = TheColours();
  Image img(kKerbWidth, kKerbHeight);
  for (int y = 0; y < kKerbHeight; ++y)
    for (int x = 0; x < kKerbWidth; ++x) img.Set(x, y, StreetColour(y, kKerbHeight, 2));
  // Yellow guiding blocks at the crossing, their dots lit from above.
  const int top = kKerbHeight - 7 - 26;
  for (int y = top; y < kKerbHeight - 7; ++y)
    for (int x = 30; x < 146; ++x) {
      const int bx = (x - 30) % 12, by = (y - top) % 13;
      uint8_t v = c.tactile.At(2);
      if (bx == 11 || by == 12) v = c.tactile.At(0);
      else if ((bx % 4 == 1 || bx % 4 == 2) && (by % 4 == 1 || by % 4 == 2)) v = by % 4 == 1 ? c.tactile.At(3) : c.tactile.At(1);
      img.Set(x, y, v);
    }
  // The crossing's sign on its pole at the far corner.
  drawkit::FillCapsule(img, {166, 18}, {166, 118}, 1.8, 1.8, drawkit::CylinderShade(c.pole, {164, 60}, {168, 60}, 2));
  drawkit::FillPolygon(img, std::vector<Vec2>{{152, 2}, {176, 2}, {176, 26}, {152, 26}}, drawkit::GradientShade(c.sign, {152, 26}, {176, 2}));
  drawkit::FillPolygon(img, std::vector<Vec2>{{164, 5}, {174, 22}, {154, 22}}, drawkit::Solid(c.pole.At(3)));
  drawkit::FillEllipse(img, {164, 12}, 1.6, 1.6, drawkit::Solid(c.sign.At(0)));
  drawkit::ThickLine(img, {164, 14}, {162, 20}, 1.4, drawkit::Solid(c.sign.At(0)));
  return img;
}

}  // namespace kindness::art
