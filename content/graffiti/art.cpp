#include "content/graffiti/art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/graffiti/graffiti_content.h"
#include "tools/drawkit/front_figure.h"
#include "tools/drawkit/shapes.h"
#include "tools/drawkit/spray.h"

namespace graffiti::art {
namespace {

using drawkit::Eyes;
using drawkit::FrontPose;
using drawkit::Image;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Ramp;
using drawkit::Rgb;
using drawkit::Vec2;

constexpr double kPi = 3.14159265358979323846;

// Her clothes and the paints differ between the sets; the entries do not.
Colours MakeColours(int set) {
  Colours c;
  drawkit::Palette& p = c.palette;
  p.RampAt(kWall, 1, {{214, 206, 190}});  // the bare wall, a pale concrete
  drawkit::PuppetColours& g = c.girl.colours;
  g.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  g.hair = set == 0 ? p.AddRamp(8, {{20, 12, 30}, {60, 34, 70}, {112, 64, 110}, {170, 110, 160}, {220, 170, 210}})
                    : p.AddRamp(8, {{40, 16, 6}, {110, 50, 16}, {180, 96, 30}, {230, 150, 60}, {255, 210, 130}});
  g.dress = set == 0 ? p.AddRamp(8, {{60, 10, 10}, {150, 30, 26}, {220, 70, 50}, {250, 140, 110}, {255, 214, 196}})
                     : p.AddRamp(8, {{6, 40, 40}, {20, 110, 100}, {50, 170, 150}, {130, 220, 200}, {210, 250, 240}});
  g.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  g.ribbon = set == 0 ? p.AddRamp(6, {{10, 30, 90}, {30, 80, 200}, {90, 150, 255}, {180, 220, 255}})
                      : p.AddRamp(6, {{90, 10, 40}, {200, 40, 100}, {255, 110, 160}, {255, 200, 220}});
  g.shoes = p.AddRamp(5, {{20, 20, 26}, {60, 60, 70}, {120, 120, 130}, {190, 190, 200}});
  g.iris = p.AddRamp(4, {{28, 20, 50}, {70, 56, 130}, {130, 110, 200}, {196, 180, 250}});
  g.eyeDark = p.AddRamp(1, {{34, 16, 24}}).first;
  g.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  g.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  g.blush = p.AddRamp(1, {{255, 156, 160}}).first;
  c.girl.hair = drawkit::HairStyle::Ponytail;
  c.girl.scale = 0.92;
  c.metal = p.AddRamp(5, {{50, 54, 64}, {120, 126, 140}, {196, 202, 214}, {250, 252, 255}});
  c.cap = set == 0 ? p.AddRamp(4, {{120, 10, 10}, {230, 40, 30}, {255, 140, 120}})
                   : p.AddRamp(4, {{10, 60, 120}, {30, 130, 230}, {140, 200, 255}});
  // Eight spray paints, each from its dark edge to a bright sheen.
  const std::vector<std::vector<Rgb>> paints[2] = {
      {{{100, 0, 10}, {210, 20, 30}, {255, 90, 80}, {255, 190, 170}},
       {{0, 20, 90}, {20, 80, 210}, {80, 160, 255}, {200, 230, 255}},
       {{140, 80, 0}, {240, 180, 0}, {255, 230, 60}, {255, 250, 190}},
       {{0, 70, 20}, {20, 150, 50}, {90, 210, 90}, {200, 250, 190}},
       {{60, 0, 90}, {130, 30, 180}, {190, 100, 240}, {235, 200, 255}},
       {{10, 10, 16}, {34, 34, 44}, {70, 70, 86}, {130, 130, 150}},
       {{140, 50, 0}, {240, 110, 10}, {255, 170, 70}, {255, 220, 170}},
       {{140, 20, 80}, {230, 60, 140}, {255, 140, 200}, {255, 220, 240}}},
      {{{120, 0, 70}, {230, 30, 130}, {255, 110, 190}, {255, 210, 235}},
       {{0, 70, 90}, {0, 160, 200}, {70, 220, 250}, {200, 250, 255}},
       {{150, 60, 0}, {250, 140, 0}, {255, 200, 60}, {255, 240, 180}},
       {{40, 80, 0}, {110, 170, 10}, {180, 230, 60}, {230, 255, 180}},
       {{20, 10, 100}, {70, 50, 200}, {140, 120, 255}, {210, 200, 255}},
       {{16, 20, 50}, {40, 46, 90}, {80, 90, 140}, {150, 160, 200}},
       {{120, 20, 0}, {220, 60, 20}, {255, 120, 80}, {255, 200, 170}},
       {{0, 80, 60}, {10, 160, 120}, {80, 220, 180}, {200, 255, 235}}},
  };
  for (int i = 0; i < kPaints; ++i) {
    const auto& s = paints[set][i];
    c.paint[i] = p.AddRamp(6, {s[0], s[1], s[2], s[3]});
  }
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// --- her frames ---

enum class View { Front, Back, Left, Right };

View ViewOf(int direction) {
  switch (direction) {
    case kUp:
      return View::Back;
    case kDown:
      return View::Front;
    case kUpRight:
    case kRight:
    case kDownRight:
      return View::Right;
    default:
      return View::Left;
  }
}

// The can, held at `hand` with its nozzle towards `aim`.
void Can(Image& img, const Colours& c, Vec2 hand, Vec2 aim) {
  Vec2 u = (aim - hand).Normalized();
  const Vec2 bottom = hand - u * 5.5, top = hand + u * 5.0;
  drawkit::FillCapsule(img, bottom, top, 2.6, 2.6, drawkit::CylinderShade(c.metal, bottom, top, 2.6));
  const Vec2 band0 = hand - u * 1.5, band1 = hand + u * 0.5;
  drawkit::FillCapsule(img, band0, band1, 2.7, 2.7, drawkit::CylinderShade(c.paint[0], band0, band1, 2.7));
  const Vec2 capEnd = top + u * 2.5;
  drawkit::FillCapsule(img, top, capEnd, 1.8, 1.2, drawkit::CylinderShade(c.cap, top, capEnd, 1.8));
}

// The centre of the spray's swath in her frame.
Vec2 NozzleCentre(int direction) {
  const NozzleRect& n = kNozzle[direction];
  return {n.x + n.width / 2.0, std::min(n.y + n.height / 2.0, 125.0)};
}

// Where the near hand of a side-view pose lands.
Vec2 NearHand(const drawkit::PuppetStyle& style, const Pose& pose, Vec2 ground) { return drawkit::PoseJoints(style, pose, ground).hand[0]; }

constexpr double kGround = 125;

// A side view (facing left; mirrored for right) walking at phase 0 .. 4 of
// the cycle, spraying or not.
Image SideFrame(const Colours& c, int direction, int phase, bool spraying) {
  const View v = ViewOf(direction);
  const double a = 2 * kPi * phase / kFramesPerDirection;
  Pose pose;
  pose.legNear = {22 * std::sin(a), 6 + 26 * std::max(0.0, -std::sin(a))};
  pose.legFar = {-22 * std::sin(a), 6 + 26 * std::max(0.0, std::sin(a))};
  pose.armFar = {-16 * std::sin(a), 14};
  pose.armNear = spraying ? drawkit::Limb{38, 12} : drawkit::Limb{16 * std::sin(a), 14};
  pose.lean = 4;
  pose.lift = 1.5 * std::abs(std::cos(a));
  pose.hairSwing = 0.4 + 0.2 * std::cos(a);
  pose.headTilt = direction == kUpLeft || direction == kUpRight ? -6 : direction == kDownLeft || direction == kDownRight ? 8 : 0;
  if (spraying) pose.mouth = Mouth::Small;
  Image img(kHeroineSize, kHeroineSize);
  drawkit::DrawPuppet(img, c.palette, c.girl, pose, {64, kGround});
  const bool mirror = v == View::Right;
  // The can in the near hand; while spraying its mist reaches the wall where
  // the paint lands.
  const Vec2 hand = NearHand(c.girl, pose, {64, kGround});
  Vec2 spot = NozzleCentre(direction);
  if (mirror) spot.x = kHeroineSize - spot.x;  // drawn facing left, then turned
  const Vec2 aim = spraying ? spot : hand + Vec2{-3, 10};
  Can(img, c, hand, aim);
  if (spraying) drawkit::SprayMist(img, hand + (aim - hand).Normalized() * 8, spot, 14, c.girl.colours.trim, 17u + phase);
  return mirror ? img.MirrorX() : img;
}

// The front or back view, walking at phase 0 .. 4, spraying or not; the can
// in her right hand (on the picture's left from the front).
Image FrontFrame(const Colours& c, int direction, int phase, bool spraying) {
  const bool back = ViewOf(direction) == View::Back;
  const double a = 2 * kPi * phase / kFramesPerDirection;
  FrontPose pose;
  pose.back = back;
  pose.stepLeft = std::max(0.0, std::sin(a));
  pose.stepRight = std::max(0.0, -std::sin(a));
  pose.lift = 1.2 * std::abs(std::cos(a));
  const double swing = 10 * std::sin(a);
  drawkit::Limb canArm = spraying ? drawkit::Limb{24, 40} : drawkit::Limb{14 + swing, 10};
  drawkit::Limb freeArm{12 - swing, 8};
  // From behind her right hand is on the picture's right.
  (back ? pose.armRight : pose.armLeft) = canArm;
  (back ? pose.armLeft : pose.armRight) = freeArm;
  if (spraying) pose.mouth = Mouth::Small;
  Image img(kHeroineSize, kHeroineSize);
  const drawkit::FrontHands hands = drawkit::DrawFrontFigure(img, c.palette, c.girl, pose, {64, kGround});
  const Vec2 hand = back ? hands.right : hands.left;
  const Vec2 spot = NozzleCentre(direction);
  const Vec2 aim = spraying ? spot : hand + Vec2{0, 10};
  Can(img, c, hand, aim);
  if (spraying) drawkit::SprayMist(img, hand + (aim - hand).Normalized() * 8, spot, 14, c.girl.colours.trim, 29u + phase);
  return img;
}

Image Walking(const Colours& c, int direction, int phase, bool spraying) {
  const View v = ViewOf(direction);
  return v == View::Front || v == View::Back ? FrontFrame(c, direction, phase, spraying) : SideFrame(c, direction, phase, spraying);
}

// Poses from the front: the can in her right hand.
Image FrontPoseFrame(const Colours& c, FrontPose pose, bool canUp, bool shake = false) {
  Image img(kHeroineSize, kHeroineSize);
  const drawkit::FrontHands hands = drawkit::DrawFrontFigure(img, c.palette, c.girl, pose, {64, kGround});
  const Vec2 aim = canUp ? hands.left + Vec2{0, -10} : hands.left + Vec2{0, 10};
  Can(img, c, hands.left, aim);
  if (shake) {
    // Shaking lines beside the can.
    const uint8_t ink = c.girl.colours.eyeDark;
    for (int k = 0; k < 3; ++k) {
      const Vec2 at = hands.left + Vec2{-9.0 - 2 * k, -6.0 + 5 * k};
      drawkit::ThickLine(img, at, at + Vec2{-4, 0}, 1.0, drawkit::Solid(ink));
      const Vec2 right = hands.left + Vec2{8.0 + 2 * k, -6.0 + 5 * k};
      drawkit::ThickLine(img, right, right + Vec2{4, 0}, 1.0, drawkit::Solid(ink));
    }
  }
  return img;
}

Image PoseFrame(const Colours& c, int frame) {
  FrontPose p;
  switch (frame) {
    case 0:  // hello: standing, the can at her side
      p.armLeft = {12, 6};
      p.armRight = {10, 4};
      return FrontPoseFrame(c, p, false);
    case 1:  // waving the can
      p.armLeft = {130, 30};
      p.armRight = {10, 4};
      p.mouth = Mouth::Open;
      return FrontPoseFrame(c, p, true);
    case 2:  // the can held high, a wink of both eyes
      p.armLeft = {165, 10};
      p.armRight = {40, 95};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.lift = 2;
      return FrontPoseFrame(c, p, true);
    case kFrameShake:
      p.armLeft = {55, 110};
      p.armRight = {12, 6};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      return FrontPoseFrame(c, p, true, true);
    case kFramePoseA:  // both arms up
      p.armLeft = {150, 20};
      p.armRight = {150, 20};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.lift = 3;
      return FrontPoseFrame(c, p, true);
    case kFramePoseB:  // a hand on her hip, the can pointed at the wall
      p.armLeft = {95, 10};
      p.armRight = {40, 95};
      p.mouth = Mouth::Smile;
      return FrontPoseFrame(c, p, true);
    case kFrameStand:
      p.armLeft = {12, 6};
      p.armRight = {12, 8};
      return FrontPoseFrame(c, p, false);
    case kFramePoseUpper:  // pointing up to the drawing above
      p.armLeft = {10, 4};
      p.armRight = {155, 0};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      return FrontPoseFrame(c, p, false);
    case kFramePoseLower:  // pointing down and aside to the drawing below
      p.armLeft = {10, 4};
      p.armRight = {60, 0};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      return FrontPoseFrame(c, p, false);
    default:
      break;
  }
  // At the right edge of her finished drawing: turned to it, the can raised.
  Pose pose;
  pose.armNear = {130, 20};
  pose.armFar = {20, 30};
  pose.eyes = Eyes::Happy;
  pose.mouth = Mouth::Open;
  pose.headTilt = -4;
  Image img(kHeroineSize, kHeroineSize);
  drawkit::DrawPuppet(img, c.palette, c.girl, pose, {64, kGround});
  const Vec2 hand = NearHand(c.girl, pose, {64, kGround});
  Can(img, c, hand, hand + Vec2{-4, -10});
  return img;
}

// --- the drawings ---

// Which paint each stroke of a drawing uses.
const std::vector<int> kStrokePaint[kDrawings] = {
    {0, 5, 5, 5, 1, 2},                                  // a red car: dark wheels, blue windows, a yellow lamp
    {6, 3, 5, 2, 1, 1, 0, 1, 3, 1},                      // a house: ground, a bird, the sun, windows, a red door
    {4, 3, 3, 0, 7, 7, 7, 2, 2, 2, 4, 5, 5, 5, 5},       // a cat's face
    {1, 5, 1},                                           // a fish
    {3, 7, 5, 6, 7, 6, 3, 3},                            // a snail
    {2, 5, 5, 0, 1, 1, 1, 1, 1, 6},                      // the sun and a shower
    {7, 5, 5, 0, 0, 5, 5, 5, 5, 3, 7, 7, 3, 7, 7, 6, 6, 6},  // a rabbit with a carrot
};
constexpr double kLineWidth = 16;

std::vector<Vec2> Points(Stroke s, Vec2 shift = {}) {
  std::vector<Vec2> out;
  for (const StrokePoint& p : s) out.push_back(Vec2{p.x + 0.0, p.y + 0.0} + shift);
  return out;
}

void Spray(Image& img, const Colours& c, const std::vector<Vec2>& pts, int paint, uint32_t seed, double width = kLineWidth) {
  drawkit::SprayLine(img, pts, width, c.paint[paint], seed);
}

std::vector<Vec2> Circle(Vec2 centre, double r, int n = 12) {
  std::vector<Vec2> out;
  for (int i = 0; i <= n; ++i) out.push_back(centre + Vec2{std::cos(2 * kPi * i / n) * r, std::sin(2 * kPi * i / n) * r});
  return out;
}

// The second frame: a small change that makes the drawing come alive.
void Alive(Image& img, const Colours& c, int j, std::vector<std::vector<Vec2>>& strokes) {
  const uint32_t seed = 900 + j;
  switch (j) {
    case 0:  // the car hops on its wheels and puffs smoke
      for (size_t k : {0, 3, 4, 5})
        for (Vec2& p : strokes[k]) p.y -= 6;
      Spray(img, c, Circle({486, 244}, 8), 5, seed, 6);
      Spray(img, c, Circle({506, 228}, 5), 5, seed + 1, 5);
      break;
    case 1:  // smoke rises from the chimney, the bird beats its wings
      strokes[2] = {{124, 56}, {146, 40}, {170, 58}};
      Spray(img, c, Circle({318, 30}, 9), 5, seed, 6);
      Spray(img, c, Circle({342, 18}, 6), 5, seed + 1, 5);
      break;
    case 2:  // the cat winks
      strokes[2] = {{234, 218}, {258, 200}, {282, 218}};
      break;
    case 3:  // the fish blows bubbles
      Spray(img, c, Circle({26, 120}, 8), 1, seed, 5);
      Spray(img, c, Circle({36, 84}, 6), 1, seed + 1, 5);
      Spray(img, c, Circle({22, 56}, 5), 1, seed + 2, 4);
      break;
    case 4:  // the snail waves its feelers
      for (size_t k : {6, 7})
        for (size_t i = 2; i < strokes[k].size(); ++i) strokes[k][i].x += k == 6 ? -10 : 10;
      break;
    case 5:  // the sun winks and the rain falls on
      strokes[2] = {{176, 140}, {190, 130}, {204, 140}};
      for (size_t k : {5, 6, 7, 8})
        for (Vec2& p : strokes[k]) p.y += 8;
      break;
    case 6:  // the rabbit winks and one ear flops
      strokes[2] = {{232, 222}, {246, 212}, {260, 222}};
      for (size_t i = 5; i < strokes[14].size(); ++i) strokes[14][i] = strokes[14][i] + Vec2{10, 8};
      break;
    default:
      break;
  }
}

}  // namespace

const Colours& TheColours(int set) {
  static const Colours sets[2] = {MakeColours(0), MakeColours(1)};
  return sets[set & 1];
}

bool IsHeroineFrame(int frame) {
  return (frame >= 0 && frame <= 2) || frame == kFrameShake || frame == kFramePoseA || frame == kFramePoseB ||
         (frame >= WalkFrame(0, 0) && frame <= SprayFrame(kDirections - 1, kFramesPerDirection - 1)) || frame == kFrameStand ||
         frame == kFramePoseUpper || frame == kFramePoseLower || frame == kFramePoseDone;
}

Image Heroine(int frame) {
  const Colours& c = TheColours(0);
  if (frame >= WalkFrame(0, 0) && frame < SprayFrame(0, 0)) {
    const int n = frame - WalkFrame(0, 0);
    return Walking(c, n / kFramesPerDirection, n % kFramesPerDirection, false);
  }
  if (frame >= SprayFrame(0, 0) && frame <= SprayFrame(kDirections - 1, kFramesPerDirection - 1)) {
    const int n = frame - SprayFrame(0, 0);
    return Walking(c, n / kFramesPerDirection, n % kFramesPerDirection, true);
  }
  return PoseFrame(c, frame);
}

Image DrawingFrame(int j, bool second) {
  const Colours& c = TheColours(0);
  const Drawing& d = kDrawingTable[j];
  Image img(d.width, d.height, kWall);
  std::vector<std::vector<Vec2>> strokes;
  for (Stroke s : d.strokes) strokes.push_back(Points(s));
  if (second) Alive(img, c, j, strokes);
  for (size_t k = 0; k < strokes.size(); ++k) Spray(img, c, strokes[k], kStrokePaint[j][k], static_cast<uint32_t>(j * 100 + k));
  return img;
}

Image PreviewFrame(int step) {
  const Colours& c = TheColours(0);
  Image img(152, 112, kWall);
  // A heart sprayed in six steps, then shown whole while she cheers.
  std::vector<Vec2> heart;
  for (int i = 0; i <= 32; ++i) {
    const double t = 2 * kPi * i / 32;
    heart.push_back({52 + 2.2 * 16 * std::pow(std::sin(t), 3), 52 - 2.2 * (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t))});
  }
  const int shown = std::min(33, 1 + step * 32 / 5);
  std::vector<Vec2> part(heart.begin(), heart.begin() + shown);
  Spray(img, c, part, 0, 7, 9);
  drawkit::PuppetStyle small = c.girl;
  small.scale = 0.52;
  if (step < 6) {
    const Vec2 at = part.back();
    Pose pose;
    pose.armNear = {40, 10};
    const double a = 2 * kPi * step / 3;
    pose.legNear = {18 * std::sin(a), 10};
    pose.legFar = {-18 * std::sin(a), 10};
    Image fig(152, 112);
    drawkit::DrawPuppet(fig, c.palette, small, pose, {at.x + 14, at.y + 6});
    const Vec2 hand = NearHand(small, pose, {at.x + 14, at.y + 6});
    drawkit::SprayMist(fig, hand, at, 6, c.paint[0], 5u + step);
    img.Draw(fig, 0, 0);
  } else {
    FrontPose pose;
    pose.armLeft = {150, 20};
    pose.armRight = {step == 6 ? 150.0 : 40.0, step == 6 ? 20.0 : 95.0};
    pose.eyes = Eyes::Happy;
    pose.mouth = Mouth::Open;
    pose.lift = step == 6 ? 3 : 0;
    drawkit::DrawFrontFigure(img, c.palette, small, pose, {122, 104});
  }
  return img;
}

}  // namespace graffiti::art
