#include "content/skill/art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/skill/skill_content.h"
#include "tools/drawkit/shapes.h"
#include "tools/drawkit/stage.h"

namespace skill::art {
namespace {

using drawkit::Box;
using drawkit::Mirrored;
using drawkit::Stage;
using drawkit::Eyes;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::PuppetJoints;
using drawkit::Vec2;

constexpr double kPi = 3.14159265358979323846;
constexpr double kFloor = 126;  // where her soles rest in her frames

Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  drawkit::PuppetColours& g = c.player.colours;
  g.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  g.hair = p.AddRamp(8, {{14, 10, 22}, {40, 30, 56}, {76, 56, 92}, {122, 96, 140}, {176, 150, 196}});
  g.dress = p.AddRamp(8, {{54, 6, 18}, {140, 16, 36}, {214, 44, 56}, {250, 112, 104}, {255, 196, 186}});
  g.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  g.hat = p.AddRamp(5, {{120, 80, 0}, {220, 170, 20}, {255, 226, 90}, {255, 250, 190}});
  g.ribbon = g.hat;
  g.shoes = p.AddRamp(5, {{40, 44, 60}, {110, 116, 140}, {190, 196, 214}, {250, 250, 255}});
  g.iris = p.AddRamp(4, {{20, 30, 40}, {40, 90, 110}, {80, 160, 170}, {170, 230, 230}});
  g.eyeDark = p.AddRamp(1, {{24, 14, 24}}).first;
  g.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  g.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  g.blush = p.AddRamp(1, {{255, 156, 160}}).first;
  c.white = g.eyeWhite;
  c.player.hair = drawkit::HairStyle::Ponytail;
  c.player.hairLength = 1.3;
  c.player.bow = false;
  c.player.outfit = drawkit::Outfit::Sports;
  c.player.sleeves = false;
  c.player.socks = 0.7;
  c.player.headwear = drawkit::Headwear::Headband;
  c.ball.body = p.AddRamp(8, {{70, 22, 6}, {150, 58, 14}, {214, 104, 34}, {246, 152, 72}, {255, 206, 150}});
  c.ball.seam = p.AddRamp(1, {{34, 16, 10}}).first;
  c.hoop.board = p.AddRamp(6, {{120, 132, 156}, {196, 208, 226}, {244, 248, 255}});
  c.hoop.edge = p.AddRamp(5, {{80, 10, 14}, {180, 30, 34}, {240, 90, 70}, {255, 170, 150}});
  c.hoop.ring = p.AddRamp(5, {{110, 30, 0}, {214, 76, 10}, {255, 138, 40}, {255, 204, 130}});
  c.hoop.steel = p.AddRamp(6, {{26, 32, 46}, {66, 76, 98}, {124, 136, 158}, {196, 204, 218}});
  c.hoop.net = p.AddRamp(1, {{236, 236, 240}}).first;
  c.hoop.netShade = p.AddRamp(1, {{156, 160, 176}}).first;
  c.star = p.AddRamp(5, {{150, 110, 0}, {240, 200, 30}, {255, 246, 150}});
  c.dust = p.AddRamp(5, {{70, 62, 56}, {130, 118, 104}, {190, 180, 164}, {226, 220, 208}});
  c.spark = p.AddRamp(4, {{90, 150, 220}, {170, 220, 255}, {240, 250, 255}});
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// --- small things ---

const drawkit::HoopLayout& Layout() {
  static const drawkit::HoopLayout l;
  return l;
}

void Ball(Image& img, Vec2 centre, double spin, double scale = 1.0) {
  drawkit::DrawBall(img, drawkit::BallKind::Basket, TheColours().ball, centre, kBallRadius * scale, spin);
}

// Ball centres in the actor's coordinates of a ball frame, for a ball whose
// position is (x, y): where the ball slot draws it.
Vec2 BallAt(double x, double y) { return {x + kBallCentreX, y + kBallCentreY}; }

void Star(Image& img, Vec2 at, double r, const drawkit::Ramp& ramp) {
  drawkit::Paint glow = drawkit::Shaded(ramp, [at, r](double x, double y) { return 1.2 - (Vec2{x, y} - at).Length() / r; });
  std::vector<Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    double a = -kPi / 2 + kPi * i / 5, rr = i % 2 ? r * 0.45 : r;
    pts.push_back(at + Vec2{std::cos(a), std::sin(a)} * rr);
  }
  drawkit::FillPolygon(img, pts, glow);
}

// Stars circling over a dizzy head.
void Dizzy(Image& img, Vec2 head, double phase) {
  const Colours& c = TheColours();
  for (int k = 0; k < 3; ++k) {
    double a = phase + 2 * kPi * k / 3;
    Vec2 at = head + Vec2{std::cos(a) * 13, -16 + std::sin(a) * 3.5};
    Star(img, at, std::sin(a) > 0 ? 3.6 : 2.8, c.star);
  }
}

void Dust(Image& img, Vec2 at, double spread, int seed) {
  const Colours& c = TheColours();
  for (int k = 0; k < 5; ++k) {
    double side = (k % 2 ? 1 : -1) * (0.3 + 0.18 * k), r = 3.5 + (k * 7 + seed) % 3;
    Vec2 p = at + Vec2{side * spread, -r * 0.6 - (k % 3)};
    drawkit::FillEllipse(img, p, r * 1.3, r, drawkit::SphereShade(c.dust, p, r * 1.3, r, {}, -0.05));
  }
}

// Short lines that show a quick movement.
void Swish(Image& img, Vec2 from, Vec2 dir, int lines, double length) {
  const Colours& c = TheColours();
  Vec2 across = dir.Perp();
  for (int k = 0; k < lines; ++k) {
    Vec2 a = from + across * ((k - (lines - 1) / 2.0) * 5.0) - dir * (k % 2 ? 3.0 : 0.0);
    drawkit::FillCapsule(img, a, a + dir * length, 0.6, 0.4, drawkit::Solid(c.spark.At(2 - k % 2)));
  }
}

// --- the player ---

Pose Standing() {
  Pose p;
  p.armNear = {8, 14};
  p.armFar = {4, 16};
  return p;
}

// Her joints for a pose with her soles on `ground`.
PuppetJoints JointsAt(const Pose& pose, Vec2 ground) { return drawkit::PoseJoints(TheColours().player, pose, ground); }

// The ground that puts her near hand (or the middle of both) on `target`.
Vec2 GroundForHands(const Pose& pose, Vec2 target, bool both = true) {
  PuppetJoints j = JointsAt(pose, {0, 0});
  Vec2 hand = both ? Lerp(j.hand[0], j.hand[1], 0.5) : j.hand[0];
  return target - hand;
}

void Player(Stage& st, const Pose& pose, Vec2 ground, const drawkit::Props& props = {}) {
  drawkit::DrawPuppet(st.img, TheColours().palette, TheColours().player, pose, st.P(ground), props);
}

// The ball held in both hands, a little in front of them.
drawkit::Props Holding(double spin = 0.4, Vec2 nudge = {-4, 0}) {
  drawkit::Props props;
  props.held = [spin, nudge](Image& img, const PuppetJoints& j) { Ball(img, Lerp(j.hand[0], j.hand[1], 0.5) + nudge, spin); };
  return props;
}

// The ball at a fixed place of the stage (image coordinates), held or not.
drawkit::Props BallThere(Vec2 at, double spin, bool behind = false) {
  drawkit::Props props;
  auto draw = [at, spin](Image& img, const PuppetJoints&) { Ball(img, at, spin); };
  (behind ? props.behind : props.held) = draw;
  return props;
}

Frame StandingFrame(Pose pose, double hipX, const drawkit::Props& props = {}) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  Player(st, pose, {hipX, kFloor}, props);
  return st.Done();
}

// Her stance facing the target: hips over x = 44 of her frame.
constexpr double kStanceX = 44;

Frame Ready(int i) {
  Pose p = Standing();
  p.headTilt = -12;
  switch (i) {
    case 0:  // the ball at her waist, looking up at the hoop
      p.armNear = {24, 62};
      p.armFar = {20, 66};
      return StandingFrame(p, kStanceX, Holding(0.2));
    case 1: {  // a bounce
      p.armNear = {42, 8};
      p.armFar = {-10, 20};
      p.legNear = {14, 20};
      p.legFar = {-6, 18};
      p.headTilt = 6;
      Stage st({0, 0, kPlayerSize, kPlayerSize});
      PuppetJoints j = JointsAt(p, {kStanceX, kFloor});
      Player(st, p, {kStanceX, kFloor}, BallThere(st.P(j.hand[0].x - 3, kFloor - kBallRadius), 1.3));
      return st.Done();
    }
    case 2:  // caught again at her chest
      p.armNear = {56, 84};
      p.armFar = {52, 88};
      p.headTilt = -16;
      return StandingFrame(p, kStanceX, Holding(2.1, {-5, -2}));
    default:  // set to shoot, knees bending
      p.armNear = {128, 52};
      p.armFar = {124, 56};
      p.legNear = {16, 26};
      p.legFar = {6, 24};
      p.headTilt = -20;
      return StandingFrame(p, kStanceX, Holding(2.6, {-3, -4}));
  }
}

Frame Throw(int i) {
  Pose p = Standing();
  p.headTilt = -22;
  if (i == 0) {  // wind-up: knees deep, the ball over her forehead
    p.legNear = {30, 54};
    p.legFar = {18, 52};
    p.lean = 6;
    p.armNear = {146, 56};
    p.armFar = {140, 60};
    return StandingFrame(p, kStanceX + 2, Holding(3.0, {-3, -5}));
  }
  if (i == 1) {  // release: up on her toes, arms stretched after the ball
    p.lift = 4;
    p.legNear = {2, 4, 40};
    p.legFar = {-8, 6, 40};
    p.armNear = {150, 6};
    p.armFar = {146, 10};
    p.hairSwing = -0.2;
    Stage st({0, 0, kPlayerSize, kPlayerSize});
    Player(st, p, {kStanceX + 2, kFloor});
    Swish(st.img, st.P(10, 16), Vec2{-0.7, -0.7}, 3, 6);
    return st.Done();
  }
  // Following through, wrists bent, watching it fly.
  p.armNear = {132, 52};
  p.armFar = {124, 58};
  p.headTilt = -26;
  p.eyes = Eyes::Wide;
  p.mouth = Mouth::Small;
  return StandingFrame(p, kStanceX, {});
}

Frame Catch(int i) {
  Pose p = Standing();
  p.legNear = {18, 30};
  p.legFar = {6, 26};
  if (i == 0) {  // hands out for the ball
    p.armNear = {84, 14};
    p.armFar = {80, 18};
    p.eyes = Eyes::Wide;
    p.mouth = Mouth::Open;
    return StandingFrame(p, kStanceX, {});
  }
  p.armNear = {58, 86};
  p.armFar = {54, 90};
  p.eyes = Eyes::Happy;
  return StandingFrame(p, kStanceX, Holding(0.8, {-5, -1}));
}

Frame LongShot(int i) {
  if (i <= 2) return Ready(i);
  Pose p = Standing();
  p.headTilt = -14;
  if (i == 3) {  // a step back, the ball to her chest
    p.legNear = {20, 10};
    p.legFar = {-22, 14};
    p.armNear = {60, 84};
    p.armFar = {56, 88};
    return StandingFrame(p, kStanceX + 4, Holding(1.7, {-5, -2}));
  }
  if (i == 4) {  // gathering, deep
    p.legNear = {52, 96};
    p.legFar = {40, 92};
    p.lean = 16;
    p.armNear = {100, 60};
    p.armFar = {96, 64};
    return StandingFrame(p, kStanceX + 6, Holding(2.2, {-4, -4}));
  }
  // The jump shot: high in the air, the ball leaving her fingertips at the
  // ball's start, 32 above where she shoots from standing.
  Stage st(NominalBox(kFrameLongShot + 5));
  p.lift = 0;
  p.legNear = {30, 70, 50};
  p.legFar = {8, 50, 50};
  p.armNear = {156, 4};
  p.armFar = {150, 8};
  p.hairSwing = -0.5;
  Vec2 ground = GroundForHands(p, {kBallCentreX + 8, kBallCentreY - 32 + 8});
  Player(st, p, ground);
  Swish(st.img, st.P(8, -20), Vec2{-0.75, -0.66}, 3, 6);
  return st.Done();
}

Frame ShotLand(int i) {
  Pose p = Standing();
  p.headTilt = -20;
  if (i == 0) {  // coming down
    p.lift = 14;
    p.legNear = {20, 40, 60};
    p.legFar = {4, 30, 60};
    p.armNear = {110, 20};
    p.armFar = {100, 24};
    p.hairSwing = 0.6;
    return StandingFrame(p, kStanceX + 2, {});
  }
  p.legNear = {34, 62};
  p.legFar = {22, 58};
  p.lean = 12;
  p.armNear = {70, 30};
  p.armFar = {60, 34};
  p.eyes = Eyes::Wide;
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  Player(st, p, {kStanceX + 2, kFloor});
  Dust(st.img, st.P(kStanceX + 2, kFloor - 1), 16, i);
  return st.Done();
}

// The walk: the near leg stepping out (1, 2), the far one (3, 4), passing (0).
struct Step {
  double nearThigh, nearKnee, farThigh, farKnee, farArm;
};
constexpr Step kSteps[6] = {
    {4, 10, 0, 36, -2}, {20, 10, -16, 22, 18}, {27, 4, -22, 30, 26}, {0, 36, 4, 10, 2}, {-16, 22, 20, 10, -18}, {-22, 30, 27, 4, -26},
};

// Walking left and bouncing the ball in front of her: down on the first
// frame of three, on the floor on the second, back in her hand on the third.
Frame WalkDribbling(int i) {
  const Step& s = kSteps[i];
  Pose p;
  p.lean = 5;
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armFar = {s.farArm, 16};
  p.hairSwing = 0.35 + (i % 2) * 0.1;
  const int phase = i % 3;
  p.armNear = phase == 0 ? Limb{36, 30} : phase == 1 ? Limb{30, 10} : Limb{40, 36};
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  const double hipX = 56;
  PuppetJoints j = JointsAt(p, {hipX, kFloor});
  const double ballY = phase == 0 ? j.hand[0].y + kBallRadius + 1 : phase == 1 ? kFloor - kBallRadius : j.hand[0].y + kBallRadius + 6;
  Player(st, p, {hipX, kFloor}, BallThere(st.P(j.hand[0].x - 2, ballY), i * 0.9));
  return st.Done();
}

Frame TakeOff(int i) {
  Pose p;
  p.headTilt = -16;
  p.hairSwing = 0.5;
  switch (i) {
    case 0:  // running in, the ball at her chest
      p.lean = 12;
      p.legNear = {34, 30};
      p.legFar = {-26, 40};
      p.armNear = {62, 86};
      p.armFar = {58, 90};
      return StandingFrame(p, 56, Holding(0.3, {-5, -1}));
    case 1:  // the last step, planting
      p.lean = 16;
      p.legNear = {36, 60};
      p.legFar = {-10, 50};
      p.armNear = {70, 80};
      p.armFar = {66, 84};
      return StandingFrame(p, 56, Holding(1.1, {-5, -1}));
    case 2:  // springing up, knee driving
      p.lean = 4;
      p.lift = 6;
      p.legNear = {86, 96, 60};
      p.legFar = {-14, 4, 30};
      p.armNear = {120, 40};
      p.armFar = {116, 44};
      return StandingFrame(p, 52, Holding(1.9, {-4, -3}));
    default: {  // off the floor, the ball up and forward where the flight holds it
      p.lean = -4;
      p.lift = 14;
      p.legNear = {70, 90, 60};
      p.legFar = {-24, 20, 30};
      p.armNear = {150, 10};
      p.armFar = {146, 14};
      Stage st({0, 0, kPlayerSize, kPlayerSize});
      Vec2 ball{kBallCentreX + 2, kBallCentreY + 6};
      Vec2 ground = GroundForHands(p, ball + Vec2{7, 6});
      Player(st, p, ground, BallThere(st.P(ball), 2.6));
      return st.Done();
    }
  }
}

// Flying to the ring with the ball held up in front of her at the ball's
// throwing place, legs running in the air.
Frame Jump(int i) {
  Pose p;
  p.lean = -6;
  p.headTilt = -14;
  p.armNear = {156, 6};
  p.armFar = {150, 10};
  p.hairSwing = 0.9;
  p.mouth = i % 3 == 0 ? Mouth::Open : Mouth::Smile;
  const double kick = std::sin(2 * kPi * i / 6);
  p.legNear = {40 + 40 * kick, 50 - 30 * kick, 60};
  p.legFar = {40 - 40 * kick, 50 + 30 * kick, 60};
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  Vec2 ball{kBallCentreX, kBallCentreY};
  Vec2 ground = GroundForHands(p, ball + Vec2{7, 6});
  Player(st, p, ground, BallThere(st.P(ball), i * 1.05));
  if (i % 2 == 0) Swish(st.img, st.P(96, 70), Vec2{1, 0.55}, 3, 8);
  return st.Done();
}

// Hanging from the ring: her hands on its near rim, knees up, swinging.
// `ring` is the ring's centre in her frame.
void Hanging(Stage& st, Vec2 ring, double swing, Eyes eyes, Mouth mouth, double pull = 0, const drawkit::Props& props = {}) {
  Pose p;
  p.lean = swing;
  p.headTilt = -18 + pull * 10;
  p.armNear = {176 - swing, -10 - 90 * pull};
  p.armFar = {172 - swing, -6 - 90 * pull};
  p.legNear = {64 - swing, 76, 50};
  p.legFar = {52 - swing, 70, 50};
  p.eyes = eyes;
  p.mouth = mouth;
  p.hairSwing = -swing / 20;
  Vec2 grip = ring + Vec2{9, 1};
  Player(st, p, GroundForHands(p, grip), props);
}

Frame Hang(int i) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  // The ring in her frame, and the ball going down through the net.
  const Vec2 ring = Layout().ring - Vec2{kHangX, kHangY};
  const Vec2 ball[4] = {{0, 2}, {0, 20}, {-2, 40}, {-3, 60}};
  const double swings[4] = {-14, 10, -6, 2};
  drawkit::Props props = BallThere(st.P(ring + ball[i]), i * 0.8, true);
  Hanging(st, ring, swings[i], i == 3 ? Eyes::Happy : Eyes::Open, i == 0 ? Mouth::Open : Mouth::Smile, 0, props);
  return st.Done();
}

// --- the hoop ---

void Hoop(Stage& st, const drawkit::HoopPose& pose, Vec2 at = {0, 0}) {
  drawkit::DrawHoop(st.img, TheColours().hoop, Layout(), pose, st.P(at));
}

Frame TargetRest() {
  Stage st({0, 0, kTargetWidth, kTargetHeight});
  Hoop(st, {});
  return st.Done();
}

// The ball through the net: in the ring, in the net, out of the bottom,
// falling towards where the ball actor takes over.
Frame TargetHit(int i) {
  Stage st({0, 0, kTargetWidth, kTargetHeight});
  const Vec2 ring = Layout().ring, out = BallAt(kNetDropX, kNetDropY);
  const Vec2 path[4] = {ring + Vec2{0, 4}, ring + Vec2{-1, 22}, Lerp(ring + Vec2{-1, 22}, out, 0.45), Lerp(ring, out, 0.86)};
  const double stretch[4] = {0.25, 0.9, 0.35, 0.0}, sway[4] = {0, -1, 3, -2};
  drawkit::HoopPose pose;
  pose.netStretch = stretch[i];
  pose.netSway = sway[i];
  const Vec2 ball = st.P(path[i]);
  if (i < 2) {
    pose.inside = [ball, i](Image& img) { Ball(img, ball, 0.7 * i); };
    Hoop(st, pose);
  } else {
    Hoop(st, pose);
    Ball(st.img, ball, 0.7 * i);
  }
  if (i == 0) Swish(st.img, st.P(ring + Vec2{24, -4}), Vec2{1, -0.2}, 3, 5);
  return st.Done();
}

// Bolts leaving the wall plate.
void Bolts(Stage& st, const drawkit::HoopPose& pose, double out) {
  const Colours& c = TheColours();
  const drawkit::HoopLayout& L = Layout();
  for (double y : {L.plateTop + 5, L.plateBottom - 5}) {
    Vec2 at = st.P(drawkit::HoopPoint(L, pose, {L.plateX + L.plateWidth / 2, y}) + Vec2{-out, -out * 0.4});
    drawkit::FillEllipse(st.img, at, 1.6, 1.6, drawkit::Solid(c.hoop.steel.At(4)));
    Star(st.img, at + Vec2{-3, -2}, 2.5, c.spark);
  }
}

constexpr double kSwingTilt[4] = {0.10, 0.17, 0.12, 0.21};

Frame TargetSwing(int i) {
  Stage st({0, 0, kTargetWidth, kTargetHeight});
  drawkit::HoopPose pose;
  pose.tilt = kSwingTilt[i];
  pose.netSway = i % 2 ? -3 : 3;
  pose.bend = 1.0 * i;
  Hoop(st, pose);
  if (i >= 2) Bolts(st, pose, 3.0 * (i - 1));
  return st.Done();
}

// The hoop drawn into a roomy picture, so that a frame can place it by its
// lowest point and its left edge.
Image HoopPicture(const drawkit::HoopPose& pose) {
  Stage st({-120, -120, 400, 400});
  Hoop(st, pose);
  return st.img.Crop(st.img.Bounds());
}

// Falling through the air, turning (the heavy plate going down first).
Frame TargetTumble(int i) {
  Stage st(NominalBox(kFrameTumble + i));
  drawkit::HoopPose pose;
  pose.tilt = -0.25 - 0.28 * i;
  pose.bend = 4;
  Image hoop = HoopPicture(pose);
  const int x = (kTargetWidth - hoop.width()) / 2, bottom = st.box.Bottom() - 2;
  st.img.Draw(hoop, x, bottom - st.box.y - hoop.height());
  return st.Done();
}

// On the floor: landing on the plate's end, toppling and lying flat with the
// ring up. The floor is 96 below the hoop's position.
Frame TargetFall(int i) {
  struct Step {
    double tilt, lift;
    bool bracket;
  };
  const Step steps[8] = {{-1.40, 0, true}, {-1.52, 3, true}, {-1.62, 0, false}, {-1.66, 4, false},
                         {-1.56, 0, false}, {-1.60, 2, false}, {-1.57, 0, false}, {-1.59, 1, false}};
  const Step& s = steps[i];
  Stage st(NominalBox(kFrameFall + i));
  drawkit::HoopPose pose;
  pose.tilt = s.tilt;
  pose.plate = s.bracket;
  pose.bracket = s.bracket;
  pose.netSway = i % 2 ? 2 : -2;
  Image hoop = HoopPicture(pose);
  const int floor = 96 - st.box.y;
  // Lying, it keeps to the left of its box, clear of where she sits.
  const int x = i < 2 ? (st.box.width - hoop.width()) / 2 : 0;
  st.img.Draw(hoop, x, floor - static_cast<int>(s.lift) - hoop.height());
  if (i == 0 || i == 3) Dust(st.img, {st.box.width / 2.0, static_cast<double>(floor)}, 40, i);
  return st.Done();
}

// --- the player and the hoop together ---

// Climbing: pulling up on the ring, the bracket starting to give, the ball
// falling out under the net.
Frame Climb(int i) {
  Stage st({0, 0, kClimbSize, kClimbSize});
  drawkit::HoopPose pose;
  pose.tilt = 0.02 + 0.03 * i;
  pose.netSway = i - 1;
  Hoop(st, pose);
  if (i == 2) Bolts(st, pose, 1.5);
  const Vec2 ring = drawkit::HoopPoint(Layout(), pose, Layout().ring);
  const Vec2 hangAt{kHangX, kHangY};
  // Her frame stands at the hang position; the climb lifts her.
  Stage her({0, 0, kPlayerSize, kPlayerSize});
  const double pulls[3] = {0.35, 0.7, 0.15};
  Hanging(her, ring - hangAt, 6 - 6 * i, i == 2 ? Eyes::Wide : Eyes::Happy, i == 2 ? Mouth::Open : Mouth::Smile, pulls[i]);
  st.img.Draw(her.img, static_cast<int>(hangAt.x), static_cast<int>(hangAt.y));
  const Vec2 ballPath[3] = {{74, 138}, {71, 158}, BallAt(kDunkDropX, kDunkDropY)};
  Ball(st.img, st.P(ballPath[i]), 2.0 + i);
  return st.Done();
}

Frame Drop(int i) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  if (i == 0) {  // holding on as the hoop gives way
    drawkit::HoopPose pose;
    pose.tilt = kSwingTilt[1];
    pose.bend = 1;
    const Vec2 ring = drawkit::HoopPoint(Layout(), pose, Layout().ring) - Vec2{kHoldX, kHoldY};
    Hanging(st, ring, -4, Eyes::Wide, Mouth::Open);
    return st.Done();
  }
  // Falling, arms up, legs everywhere.
  Pose p;
  p.armNear = {160, 30};
  p.armFar = {200, 20};
  p.legNear = {50, 70, 40};
  p.legFar = {-10, 40, 40};
  p.eyes = Eyes::Wide;
  p.mouth = Mouth::Open;
  p.hairSwing = -1.0;
  p.lift = 20;
  Player(st, p, {56, kFloor});
  Swish(st.img, st.P(40, 14), Vec2{0, -1}, 4, 7);
  return st.Done();
}

Pose Sitting() {
  Pose p;
  p.legNear = {88, 10, 70};
  p.legFar = {80, 16, 70};
  p.lean = -8;
  p.armNear = {-30, 10};
  p.armFar = {-36, 8};
  return p;
}

Frame Land(int i) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  if (i == 0) {  // landing hard, knees deep
    Pose p;
    p.legNear = {48, 96};
    p.legFar = {36, 92};
    p.lean = 24;
    p.armNear = {100, 20};
    p.armFar = {130, 20};
    p.eyes = Eyes::Closed;
    p.mouth = Mouth::Open;
    Player(st, p, {58, kFloor});
    Dust(st.img, st.P(58, kFloor - 1), 22, 1);
    return st.Done();
  }
  Pose p = Sitting();
  p.eyes = i == 1 ? Eyes::Closed : Eyes::Wide;
  p.mouth = Mouth::Open;
  p.headTilt = i == 1 ? 10 : -4;
  Player(st, p, {62, kFloor});
  if (i == 1) Dust(st.img, st.P(62, kFloor - 1), 26, 2);
  if (i == 2) Dizzy(st.img, st.P(JointsAt(p, {62, kFloor}).head), 0.3);
  return st.Done();
}

// Sitting on the floor, rubbing her head, looking at the hoop.
Frame Sit(int i) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  Pose p = Sitting();
  p.armFar = {150, 118};  // rubbing the back of her head
  p.eyes = i == 0 ? Eyes::Closed : Eyes::Open;
  p.mouth = i == 0 ? Mouth::Small : Mouth::Open;
  p.headTilt = i == 0 ? 12 : -2;
  Player(st, p, {62, kFloor});
  return st.Done();
}

Frame Dazed(int i) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  Pose p = Sitting();
  p.armFar = {146, 122};
  p.eyes = Eyes::Closed;
  p.mouth = Mouth::Small;
  p.headTilt = i == 1 ? 10 : -6 + 4 * i;
  p.lean = -8 + 3 * i;
  Player(st, p, {62, kFloor});
  Dizzy(st.img, st.P(JointsAt(p, {62, kFloor}).head), 0.3 + 2.1 * i);
  return st.Done();
}

Frame Closing(int i) {
  Stage st({0, 0, kPlayerSize, kPlayerSize});
  Pose p = Standing();
  if (i == 0) {  // up on one knee
    p.legNear = {80, 96, 10};
    p.legFar = {36, 126, 10};
    p.lean = 14;
    p.armNear = {40, 30};
    p.armFar = {30, 40};
    p.eyes = Eyes::Closed;
  } else if (i == 1) {  // on her feet, a hand behind her head, laughing it off
    p.armFar = {170, 110};
    p.armNear = {10, 14};
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Open;
    p.headTilt = 8;
  } else {  // a little bow: sorry!
    p.lean = 30;
    p.headTilt = 10;
    p.armNear = {-20, 10};
    p.armFar = {-26, 12};
    p.eyes = Eyes::Closed;
    p.mouth = Mouth::Small;
  }
  Player(st, p, {60, kFloor});
  return st.Done();
}

Frame Exit(int i) {
  static const int order[4] = {1, 2, 4, 5};
  const Step& s = kSteps[order[i]];
  Pose p;
  p.lean = 4;
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armNear = {-s.farArm, 14};
  p.armFar = {s.farArm, 14};
  p.hairSwing = 0.35 + (i % 2) * 0.1;
  p.eyes = Eyes::Happy;
  return StandingFrame(p, 62, {});
}

// Walking right, bent over, pushing the fallen hoop in front of her.
Frame Push(int i) {
  const Step& s = kSteps[i];
  Pose p;
  p.lean = 38;
  p.headTilt = -30;
  p.legNear = {s.nearThigh + 14, s.nearKnee + 10};
  p.legFar = {s.farThigh + 14, s.farKnee + 10};
  p.armNear = {64, 10};
  p.armFar = {60, 12};
  p.mouth = Mouth::Small;
  Frame f = StandingFrame(p, 62, {});
  return Mirrored(f);
}

// --- the preview: a small player shooting into a small hoop, over and over ---

Image PreviewFrame(int step) {
  const Colours& c = TheColours();
  Image img(kPreviewWidth, kPreviewHeight);
  // The hoop, small, at the top left.
  const double s = 0.27;
  drawkit::HoopLayout small = Layout();
  small.ring = small.ring * s;
  small.ringRadius *= s * 1.1;
  small.netDepth *= s;
  small.boardX *= s;
  small.boardWidth = 4;
  small.boardTop *= s;
  small.boardBottom *= s;
  small.plateWidth = 2;
  small.plateTop *= s;
  small.plateBottom *= s;
  small.pivot = small.pivot * s;
  const Vec2 origin{1, 3};
  // The player on the right: her pose by step (set, shooting, watching,
  // catching), and where her hands are.
  drawkit::PuppetStyle style = c.player;
  style.scale = 0.42;
  style.outline = false;
  Pose p;
  p.headTilt = -16;
  if (step < 4) {
    p.armNear = {120, 50};
    p.armFar = {114, 54};
    p.legNear = {12, 20};
    p.legFar = {4, 18};
  } else if (step < 6) {
    p.armNear = {152, 8};
    p.armFar = {146, 12};
    p.lift = 2;
  } else if (step < 17) {
    p.armNear = {60, 40};
    p.armFar = {50, 44};
    p.eyes = step >= 11 && step < 15 ? Eyes::Happy : Eyes::Open;
    p.mouth = step >= 11 && step < 15 ? Mouth::Open : Mouth::Smile;
  } else {
    p.armNear = {80, 24};
    p.armFar = {74, 28};
    p.eyes = Eyes::Wide;
  }
  const Vec2 ground{41, 63};
  const PuppetJoints j = drawkit::PoseJoints(style, p, ground);
  const Vec2 hands = Lerp(j.hand[0], j.hand[1], 0.5) + Vec2{-2.5, -2};
  // The ball's path: from her hands up in an arc into the ring, down through
  // the net, bouncing on the floor and back into her hands.
  const Vec2 ring = origin + small.ring + Vec2{0, 1.5}, floor{22, 60}, catchAt{31, 40};
  Vec2 ball;
  bool inNet = false;
  double stretch = 0;
  if (step < 5) {
    ball = hands;
  } else if (step < 11) {
    const double t = (step - 4) / 6.0;
    ball = Lerp(hands, ring, t) + Vec2{0, -std::sin(t * kPi) * 12};
  } else if (step < 13) {
    ball = ring + Vec2{0, (step - 10) * 3.0};
    inNet = true;
    stretch = 0.8;
  } else if (step < 17) {
    const double t = (step - 12) / 4.0;
    ball = Lerp(ring + Vec2{0, 9}, floor, t * t);
  } else {
    const double t = (step - 16) / 4.0;
    ball = Lerp(floor, catchAt, t) - Vec2{0, std::sin(t * kPi) * 10};
  }
  drawkit::HoopPose pose;
  pose.netStretch = stretch;
  const double radius = 3.2;
  if (inNet) pose.inside = [&](Image& i) { drawkit::DrawBall(i, drawkit::BallKind::Basket, c.ball, ball, radius, step); };
  drawkit::DrawHoop(img, c.hoop, small, pose, origin);
  drawkit::DrawPuppet(img, c.palette, style, p, ground);
  if (!inNet) drawkit::DrawBall(img, drawkit::BallKind::Basket, c.ball, ball, radius, step);
  return img;
}

}  // namespace

const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

Box NominalBox(int n) {
  if (n == kFrameLongShot + 5) return {0, -40, kPlayerSize, kPlayerSize};
  if (n >= kFrameClimb && n < kFrameClimb + 3) return {0, 0, kClimbSize, kClimbSize};
  if (n >= kFrameBall && n < kFrameBall + 6) return {0, 0, kBallSize, kBallSize};
  if (n >= kFrameTumble && n < kFrameTumble + 4) return {0, -40, kTargetWidth, 136};
  if (n >= kFrameFall && n < kFrameFall + 2) return {kFallenShift, -32, kTargetWidth, 128};
  if (n >= kFrameFall + 2 && n < kFrameFall + 8) return {16, -8, 224, 104};
  if (n < kFrameTumble || n == 9 || (n >= kFrameSwing && n < kFrameSwing + 4)) return {0, 0, kTargetWidth, kTargetHeight};
  if (n >= kFirstPreviewFrame) return {kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight};
  return {0, 0, kPlayerSize, kPlayerSize};
}

int ShareOf(int n) {
  if (n == 9) return kFrameTargetRest;
  if (n == 35) return kFrameThrow + 2;
  if (n >= 74 && n <= 82) return kFrameExit + (n - 74) % 4;
  return -1;
}

Frame Draw(int n) {
  if (n == kFrameTargetRest) return TargetRest();
  if (n >= kFrameHit && n < kFrameHit + 4) return TargetHit(n - kFrameHit);
  if (n >= kFrameTumble && n < kFrameTumble + 4) return TargetTumble(n - kFrameTumble);
  if (n >= kFrameFall && n < kFrameFall + 8) return TargetFall(n - kFrameFall);
  if (n >= kFrameSwing && n < kFrameSwing + 4) return TargetSwing(n - kFrameSwing);
  if (n >= kFrameBall && n < kFrameBall + 6) {
    Stage st({0, 0, kBallSize, kBallSize});
    Ball(st.img, {kBallCentreX, kBallCentreY}, (n - kFrameBall) * kPi / 6);
    return st.Done();
  }
  if (n >= kFrameReady && n < kFrameReady + 4) return Ready(n - kFrameReady);
  if (n >= kFrameThrow && n < kFrameThrow + 3) return Throw(n - kFrameThrow);
  if (n >= kFrameHang && n < kFrameHang + 4) return Hang(n - kFrameHang);
  if (n >= kFrameWalkLeft && n < kFrameWalkLeft + 6) return WalkDribbling(n - kFrameWalkLeft);
  if (n >= kFrameWalkRight && n < kFrameWalkRight + 6) return Mirrored(WalkDribbling(n - kFrameWalkRight));
  if (n >= kFrameLongShot && n < kFrameLongShot + 6) return LongShot(n - kFrameLongShot);
  if (n >= kFrameShotLand && n < kFrameShotLand + 2) return ShotLand(n - kFrameShotLand);
  if (n >= kFrameTakeOff && n < kFrameTakeOff + 4) return TakeOff(n - kFrameTakeOff);
  if (n >= kFramePush && n < kFramePush + 6) return Push(n - kFramePush);
  if (n >= kFrameSit && n < kFrameSit + 2) return Sit(n - kFrameSit);
  if (n >= kFrameCatch && n < kFrameCatch + 2) return Catch(n - kFrameCatch);
  if (n >= kFrameExit && n < kFrameExit + 4) return Exit(n - kFrameExit);
  if (n >= kFrameDrop && n < kFrameDrop + 2) return Drop(n - kFrameDrop);
  if (n >= kFrameLand && n < kFrameLand + 3) return Land(n - kFrameLand);
  if (n >= kFrameJump && n < kFrameJump + 6) return Jump(n - kFrameJump);
  if (n >= kFrameClimb && n < kFrameClimb + 3) return Climb(n - kFrameClimb);
  if (n >= kFrameDazed && n < kFrameDazed + 3) return Dazed(n - kFrameDazed);
  if (n >= kFrameClosing && n < kFrameClosing + 3) return Closing(n - kFrameClosing);
  return {};
}

Image Preview(int step) { return PreviewFrame(step); }

}  // namespace skill::art
