#include "content/batting/art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/batting/batting_content.h"
#include "tools/drawkit/shapes.h"
#include "tools/drawkit/stage.h"

namespace batting::art {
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
constexpr double kBatterFloor = 150;   // her soles, in her frames
constexpr double kFielderFloor = 86;   // a fielder's soles, in hers
constexpr double kBatLength = 52;

drawkit::PuppetColours Person(const drawkit::PuppetColours& shared, drawkit::Ramp hair, drawkit::Ramp uniform, drawkit::Ramp hat) {
  drawkit::PuppetColours c = shared;
  c.hair = hair;
  c.dress = uniform;
  c.shorts = uniform;
  c.hat = hat;
  c.ribbon = hat;
  return c;
}

Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  drawkit::PuppetColours shared;
  shared.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  shared.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  shared.shoes = p.AddRamp(5, {{30, 26, 30}, {80, 70, 76}, {150, 140, 146}, {220, 214, 218}});
  shared.iris = p.AddRamp(4, {{28, 20, 50}, {70, 56, 130}, {130, 110, 200}, {196, 180, 250}});
  shared.eyeDark = p.AddRamp(1, {{34, 16, 24}}).first;
  shared.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  shared.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  shared.blush = p.AddRamp(1, {{255, 156, 160}}).first;
  shared.glove = p.AddRamp(6, {{60, 26, 8}, {130, 66, 24}, {196, 120, 56}, {236, 180, 110}});
  // The batter: red and white, a red helmet, dark hair in a ponytail.
  const drawkit::Ramp batterHair = p.AddRamp(7, {{24, 12, 10}, {70, 36, 24}, {130, 72, 40}, {190, 130, 80}});
  const drawkit::Ramp red = p.AddRamp(8, {{60, 6, 16}, {150, 18, 34}, {222, 50, 58}, {252, 130, 120}, {255, 210, 200}});
  const drawkit::Ramp helmet = p.AddRamp(6, {{70, 6, 14}, {170, 24, 36}, {236, 80, 80}, {255, 190, 180}});
  // Fielder A in blue with light brown hair; fielder B in green with black hair.
  const drawkit::Ramp hairA = p.AddRamp(7, {{50, 26, 10}, {120, 70, 30}, {190, 130, 60}, {240, 200, 120}});
  const drawkit::Ramp blue = p.AddRamp(8, {{14, 24, 70}, {30, 70, 160}, {70, 130, 220}, {150, 200, 250}, {220, 240, 255}});
  const drawkit::Ramp blueCap = p.AddRamp(5, {{10, 20, 60}, {30, 60, 150}, {90, 140, 230}, {180, 210, 255}});
  const drawkit::Ramp hairB = p.AddRamp(7, {{10, 10, 16}, {34, 32, 48}, {70, 66, 90}, {130, 126, 150}});
  const drawkit::Ramp green = p.AddRamp(8, {{8, 44, 20}, {20, 110, 50}, {60, 180, 80}, {150, 230, 150}, {220, 255, 220}});
  const drawkit::Ramp greenCap = p.AddRamp(5, {{6, 40, 16}, {20, 100, 44}, {80, 180, 90}, {180, 240, 180}});
  c.batter.colours = Person(shared, batterHair, red, helmet);
  c.fielder[kFielderA].colours = Person(shared, hairA, blue, blueCap);
  c.fielder[kFielderB].colours = Person(shared, hairB, green, greenCap);
  for (drawkit::PuppetStyle* s : {&c.batter, &c.fielder[0], &c.fielder[1]}) {
    s->outfit = drawkit::Outfit::Sports;
    s->sleeves = true;
    s->socks = 0.12;
    s->bow = false;
    s->hair = drawkit::HairStyle::Ponytail;
  }
  c.batter.headwear = drawkit::Headwear::Helmet;
  c.batter.scale = 1.05;
  c.batter.hairLength = 0.9;
  for (int f : {0, 1}) {
    c.fielder[f].headwear = drawkit::Headwear::Cap;
    c.fielder[f].mitt = true;
    c.fielder[f].scale = 0.66;
  }
  c.fielder[kFielderB].hair = drawkit::HairStyle::Bob;
  c.ball.body = p.AddRamp(5, {{150, 146, 130}, {214, 210, 196}, {248, 246, 236}, {255, 255, 255}});
  c.ball.seam = p.AddRamp(1, {{210, 40, 50}}).first;
  c.bat = p.AddRamp(6, {{60, 64, 80}, {130, 136, 156}, {200, 206, 220}, {250, 252, 255}});
  c.grip = p.AddRamp(3, {{16, 14, 20}, {50, 46, 60}, {100, 94, 110}});
  c.dust = p.AddRamp(4, {{90, 76, 60}, {150, 132, 110}, {210, 196, 176}});
  c.spark = p.AddRamp(4, {{200, 150, 20}, {255, 220, 80}, {255, 255, 220}});
  // Entry 1, the fill, is a dark colour of the picture's own (the mask's palette has black there).
  p.Set(1, {kPictureFill[0], kPictureFill[1], kPictureFill[2]});
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

Vec2 Dir(double degrees) { return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; }
// A bat's direction as she faces (left): 0 forwards, 90 up, 180 back, 270 down.
Vec2 BatDir(double angle) { return Dir(180 + angle); }

void Spark(Image& img, Vec2 at, double r) {
  const Colours& c = TheColours();
  drawkit::Paint glow = drawkit::Shaded(c.spark, [at, r](double x, double y) { return 1.2 - (Vec2{x, y} - at).Length() / r; });
  for (int k = 0; k < 4; ++k) {
    Vec2 d = Dir(45.0 * k + 22.5);
    drawkit::FillPolygon(img, std::vector<Vec2>{at - d * r, at + d.Perp() * (r * 0.2), at + d * r, at - d.Perp() * (r * 0.2)}, glow);
  }
}

void Ball(Image& img, Vec2 centre, double spin, double r = 4.0) {
  drawkit::DrawBall(img, drawkit::BallKind::Base, TheColours().ball, centre, r, spin);
}

// --- the batter, drawn facing left (the frames facing right are mirrored) ---

// The bat in both hands, its knob at the grip, pointing `angle` (BatDir);
// held back over her shoulder it passes behind her head.
drawkit::Props Bat(double angle, double length = kBatLength) {
  drawkit::Props props;
  auto draw = [angle, length](Image& img, const PuppetJoints& j) {
    const Vec2 grip = Lerp(j.hand[0], j.hand[1], 0.5);
    const Vec2 d = BatDir(angle);
    drawkit::DrawBat(img, TheColours().bat, TheColours().grip, grip - d * 4, grip + d * (length * j.scale));
  };
  (angle > 95 && angle < 265 ? props.behind : props.held) = draw;
  return props;
}

// The bat over her shoulder, the hands in front of her chest.
drawkit::Props BatOnShoulder() { return Bat(130); }

Frame BatterFrame(const Pose& pose, double hipX, const drawkit::Props& props, std::function<void(Stage&)> extra = {}) {
  Stage st({0, 0, kBatterWidth, kBatterHeight});
  drawkit::DrawPuppet(st.img, TheColours().palette, TheColours().batter, pose, st.P(hipX, kBatterFloor), props);
  if (extra) extra(st);
  return st.Done();
}

struct Step {
  double nearThigh, nearKnee, farThigh, farKnee;
};
constexpr Step kWalk[8] = {{4, 10, 0, 36},   {14, 12, -10, 28}, {22, 8, -18, 24}, {26, 4, -22, 30},
                           {0, 36, 4, 10},   {-10, 28, 14, 12}, {-18, 24, 22, 8}, {-22, 30, 26, 4}};

Frame BatterWalk(int i) {
  const Step& s = kWalk[i];
  Pose p;
  p.lean = 4;
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armNear = {36, 96};
  p.armFar = {30, 100};
  p.hairSwing = 0.3 + (i % 2) * 0.1;
  return BatterFrame(p, 80, BatOnShoulder());
}

// The swing's poses: the stance, the ball tossed up, the bat drawn back, the
// stride and the swing up to the corner where the ball leaves the bat; and
// loosening-up poses for the second variant.
Frame SwingPose(int i) {
  Pose p;
  p.legNear = {16, 22};
  p.legFar = {-14, 20};
  p.headTilt = -6;
  switch (i) {
    case 0:  // stance, the bat up behind her head
      p.armNear = {60, 110};
      p.armFar = {54, 116};
      return BatterFrame(p, 82, Bat(110));
    case 1:  // waggle
      p.armNear = {64, 106};
      p.armFar = {58, 112};
      return BatterFrame(p, 82, Bat(95));
    case 2: {  // tossing the ball up with her far hand, the bat in the near one
      p.armFar = {150, 20};
      p.armNear = {20, 60};
      p.headTilt = -24;
      drawkit::Props props;
      props.held = [](Image& img, const PuppetJoints& j) {
        const Vec2 d = BatDir(240);
        drawkit::DrawBat(img, TheColours().bat, TheColours().grip, j.hand[0] - d * 4, j.hand[0] + d * (kBatLength * j.scale));
      };
      Frame f = BatterFrame(p, 82, props, [&](Stage& st) {
        const PuppetJoints j = drawkit::PoseJoints(TheColours().batter, p, {82, kBatterFloor});
        Ball(st.img, st.P(j.hand[1] + Vec2{-2, -9}), 0.3);
      });
      return f;
    }
    case 3: {  // the ball up high, both hands back on the bat
      p.armNear = {66, 116};
      p.armFar = {60, 122};
      p.headTilt = -30;
      Frame f = BatterFrame(p, 84, Bat(120));
      Ball(f.image, {44, 14}, 1.1);
      return f;
    }
    case 4: {  // stride, the bat back, the ball coming down
      p.legNear = {34, 24};
      p.legFar = {-22, 14};
      p.lean = 8;
      p.armNear = {40, 110};
      p.armFar = {34, 116};
      p.headTilt = -26;
      Frame f = BatterFrame(p, 86, Bat(165));
      Ball(f.image, {38, 22}, 1.9);
      return f;
    }
    case 5: {  // swinging through, the bat level
      p.legNear = {32, 20};
      p.legFar = {-20, 10};
      p.lean = 2;
      p.armNear = {86, 20};
      p.armFar = {80, 26};
      p.headTilt = -20;
      Frame f = BatterFrame(p, 84, Bat(10));
      Ball(f.image, {30, 30}, 2.5);
      return f;
    }
    case 6: {  // up to the corner: the ball leaves the bat there
      p.legNear = {30, 12};
      p.legFar = {-26, 8, 60};
      p.lean = -14;
      p.armNear = {158, 4};
      p.armFar = {152, 10};
      p.headTilt = -28;
      p.mouth = Mouth::Open;
      Stage st({0, 0, kBatterWidth, kBatterHeight});
      const Vec2 tip{12, 12};
      const double hipX = 64;
      const PuppetJoints j = drawkit::PoseJoints(TheColours().batter, p, {hipX, kBatterFloor});
      const Vec2 grip = Lerp(j.hand[0], j.hand[1], 0.5);
      const double angle = std::atan2(tip.y - grip.y, tip.x - grip.x) * 180 / kPi - 180;
      drawkit::DrawPuppet(st.img, TheColours().palette, TheColours().batter, p, st.P(hipX, kBatterFloor),
                          Bat(angle, (tip - grip).Length() / j.scale));
      Spark(st.img, {6, 6}, 6);
      return st.Done();
    }
    case 7:  // watching the ball fly, the bat resting on her shoulder
      p.armNear = {40, 96};
      p.armFar = {150, 100};
      p.headTilt = -30;
      p.eyes = Eyes::Happy;
      return BatterFrame(p, 82, Bat(130));
    case 8:  // a stretch, the bat held up across
      p.armNear = {170, 10};
      p.armFar = {166, 14};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      return BatterFrame(p, 82, Bat(0, 44));
    case 9:  // pointing the bat at the far field
      p.armNear = {140, 0};
      p.armFar = {20, 30};
      p.headTilt = -16;
      p.mouth = Mouth::Open;
      return BatterFrame(p, 82, Bat(30));
    case 10:  // a practice swing, bat back
      p.legNear = {28, 18};
      p.legFar = {-18, 12};
      p.armNear = {30, 120};
      p.armFar = {24, 126};
      return BatterFrame(p, 86, Bat(170));
    case 11:  // a practice swing, through
      p.armNear = {100, 10};
      p.armFar = {94, 16};
      p.eyes = Eyes::Happy;
      return BatterFrame(p, 84, Bat(-10));
    case 12:  // tapping the plate
      p.lean = 20;
      p.armNear = {50, 4};
      p.armFar = {44, 8};
      p.headTilt = 10;
      return BatterFrame(p, 84, Bat(300));
    default:  // ready again, a grin
      p.armNear = {60, 110};
      p.armFar = {54, 116};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      return BatterFrame(p, 82, Bat(110));
  }
}

// Turning about: looking over her shoulder, then facing the other way.
Frame Turn(int i) {
  Pose p;
  p.armNear = {30, 96};
  p.armFar = {26, 100};
  p.headTilt = i == 0 ? -4 : 4;
  p.legNear = i == 0 ? Limb{8, 10} : Limb{-4, 8};
  p.legFar = i == 0 ? Limb{-6, 12} : Limb{6, 6};
  p.eyes = i == 0 ? Eyes::Open : Eyes::Happy;
  return BatterFrame(p, 78, Bat(130));
}

// --- the fielders, drawn facing left (right is mirrored) ---

Frame FielderFrame(int f, const Pose& pose, double hipX, const drawkit::Props& props = {}, Box box = {0, 0, kFielderSize, kFielderSize},
                   double floor = kFielderFloor) {
  Stage st(box);
  drawkit::DrawPuppet(st.img, TheColours().palette, TheColours().fielder[f], pose, st.P(hipX, floor), props);
  return st.Done();
}

constexpr Step kRun[4] = {{40, 60, -30, 60}, {10, 90, 10, 20}, {-30, 60, 40, 60}, {10, 20, 10, 90}};

Pose Running(int i) {
  const Step& s = kRun[i];
  Pose p;
  p.lean = 14;
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armNear = {i < 2 ? 50.0 : -30.0, 70};
  p.armFar = {i < 2 ? -30.0 : 50.0, 70};
  p.hairSwing = 0.6;
  p.lift = i % 2 ? 2 : 0;
  return p;
}

Frame Run(int f, int i) { return FielderFrame(f, Running(i), 46); }

// A catch: the rising ball met with the mitt in front of her chest, inside
// the catching area (16 to 48 below the top of her frame), then looked at,
// shown off and cheered.
Frame Catch(int f, int i) {
  Pose p;
  p.headTilt = 10;
  p.legNear = {10, 14};
  p.legFar = {-8, 12};
  p.armFar = {20, 40};
  drawkit::Props props;
  const double spin[6] = {0, 0.5, 1.2, 1.8, 2.4, 3.0};
  auto inMitt = [&, i] {
    props.front = [i, spin](Image& img, const PuppetJoints& j) { Ball(img, j.hand[0] + Vec2{-2, -2}, spin[i], 3.2); };
  };
  switch (i) {
    case 0:  // reaching down for it
      p.armNear = {96, 20};
      p.lean = 10;
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      break;
    case 1:  // got it, at her chest
      p.armNear = {80, 60};
      p.lean = -6;
      p.legNear = {20, 30};
      p.eyes = Eyes::Closed;
      inMitt();
      break;
    case 2:
      p.armNear = {110, 50};
      p.eyes = Eyes::Wide;
      inMitt();
      break;
    case 3:  // a look into the mitt
      p.armNear = {70, 80};
      p.headTilt = 24;
      p.eyes = Eyes::Open;
      inMitt();
      break;
    case 4:  // showing it
      p.armNear = {170, 20};
      p.armFar = {-10, 20};
      p.headTilt = -6;
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      inMitt();
      break;
    default:  // a cheer
      p.armNear = {160, 30};
      p.armFar = {150, 40};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.lift = 3;
      inMitt();
      break;
  }
  return FielderFrame(f, p, 48, props);
}

// Watching the other one catch it.
Frame Look(int f, int i) {
  Pose p;
  p.headTilt = i == 0 ? -26 : 6;
  p.armNear = i == 0 ? Limb{120, 40} : Limb{10, 30};
  p.armFar = i == 0 ? Limb{20, 30} : Limb{-10, 30};
  p.eyes = i == 0 ? Eyes::Wide : Eyes::Closed;
  p.mouth = i == 0 ? Mouth::Open : Mouth::Small;
  return FielderFrame(f, p, 46);
}

// Trotting in, towards the batter.
Frame Descend(int f, int i) {
  Pose p = Running(i);
  p.lean = 6;
  p.armNear = {60, 80};
  p.armFar = {20, 60};
  p.eyes = Eyes::Happy;
  return FielderFrame(f, p, 46);
}

Pose Holding() {
  Pose p;
  p.armNear = {150, 36};  // the mitt up with the ball in it
  p.armFar = {-6, 20};
  p.eyes = Eyes::Happy;
  p.mouth = Mouth::Open;
  p.headTilt = -6;
  return p;
}

drawkit::Props BallInMitt() {
  drawkit::Props props;
  props.front = [](Image& img, const PuppetJoints& j) { Ball(img, j.hand[0] + Vec2{-2, -3}, 0.9, 3.2); };
  return props;
}

Frame Hold(int f) { return FielderFrame(f, Holding(), 46, BallInMitt()); }

// Landing from the last hop in, then the hold pose.
Frame Stand(int f, int i) {
  if (i == 1) return Hold(f);
  Pose p = Holding();
  p.lift = 0;
  p.legNear = {30, 60};
  p.legFar = {-10, 40};
  p.armFar = {60, 40};
  return FielderFrame(f, p, 46, BallInMitt(), NominalBox(StandFrame(f)), kFielderFloor - 48);
}

// --- the exchange: the batter (facing right) and the catcher beside her ---

Frame Exchange(int f, int i) {
  const Colours& c = TheColours();
  Stage st({0, 0, kBatterWidth, kBatterHeight});
  // The batter, drawn facing left and turned, on the left of the frame.
  Stage her({0, 0, kBatterWidth, kBatterHeight});
  Pose p;
  p.legNear = {6, 8};
  p.legFar = {-6, 10};
  p.headTilt = 4;
  drawkit::Props props;
  switch (i) {
    case 0:
    case 1:
      p.armNear = {20, 60};
      p.armFar = {10, 40};
      props = Bat(130);
      break;
    case 2:  // taking the ball
      p.armNear = {80, 30};
      p.armFar = {10, 40};
      props.front = [](Image& img, const PuppetJoints& j) { Ball(img, j.hand[0] + Vec2{-3, 0}, 0.4, 4.0); };
      break;
    case 3:  // a high five
      p.armNear = {160, 10};
      p.armFar = {20, 40};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    default:  // waving her off
      p.armNear = {i == 4 ? 150.0 : 130.0, 30};
      p.armFar = {10, 30};
      p.eyes = Eyes::Happy;
      props.front = [](Image& img, const PuppetJoints& j) { Ball(img, j.hand[1] + Vec2{0, 3}, 0.4, 4.0); };
      break;
  }
  drawkit::DrawPuppet(her.img, c.palette, c.batter, p, her.P(kBatterWidth - 44, kBatterFloor), props);
  st.img.Draw(her.img.MirrorX(), 0, 0);
  // The catcher at (32, 64): first exactly as she stands (her hold pose,
  // covering every pixel of her own frame), then handing over and going.
  Frame catcher;
  if (i == 0) {
    catcher = Hold(f);
  } else {
    Pose q = Holding();
    switch (i) {
      case 1:
        q.armNear = {70, 20};  // holding out the ball
        break;
      case 2:
        q.armNear = {60, 40};
        q.eyes = Eyes::Open;
        q.mouth = Mouth::Smile;
        break;
      case 3:
        q.armNear = {164, 10};
        break;
      case 4:
        q.armNear = {10, 20};
        q.lean = 20;  // a little bow
        q.headTilt = 16;
        q.eyes = Eyes::Closed;
        q.mouth = Mouth::Small;
        break;
      default:
        q = Running(0);
        q.lean = 6;
        q.eyes = Eyes::Happy;
        break;
    }
    catcher = FielderFrame(f, q, 46, i == 1 ? BallInMitt() : drawkit::Props{});
    if (i == 5) catcher = Mirrored(catcher);  // off to the right
  }
  st.img.Draw(catcher.image, kCatcherX, kCatcherY);
  return st.Done();
}

Frame Rest() {
  Pose p;
  p.armNear = {20, 40};
  p.armFar = {-10, 20};
  p.eyes = Eyes::Happy;
  p.headTilt = -4;
  Frame f = BatterFrame(p, 70, drawkit::Props{}, [&](Stage& st) {
    const PuppetJoints j = drawkit::PoseJoints(TheColours().batter, p, {70, kBatterFloor});
    Ball(st.img, st.P(j.hand[0] + Vec2{-3, 0}), 0.2);
  });
  // The bat leaning against her leg.
  drawkit::DrawBat(f.image, TheColours().bat, TheColours().grip, {58, 112}, {44, 150});
  return Mirrored(f);
}

// --- the preview: a small batter hits, the ball goes up and a small fielder catches it ---

Image PreviewFrame(int frame) {
  // Twenty pictures, each shown for two steps of the loop.
  const int step = frame / 2;
  const Colours& c = TheColours();
  Image img(kPreviewWidth, kPreviewHeight);
  // The fielder up at the left, running right then left, catching at the top.
  drawkit::PuppetStyle fs = c.fielder[kFielderA];
  fs.scale = 0.28;
  fs.outline = false;
  drawkit::PuppetStyle bs = c.batter;
  bs.scale = 0.42;
  bs.outline = false;
  const int n = kPreviewSteps / 2;
  const double t = static_cast<double>(step) / n;
  // Batter: swings at steps 8 .. 11, watches, then ready again.
  Pose b;
  b.armNear = {60, 110};
  b.armFar = {54, 116};
  double batAngle = 110;
  if (step == 4) {
    b.armNear = {40, 110};
    b.armFar = {34, 116};
    batAngle = 165;
  } else if (step >= 5 && step < 12) {
    b.armNear = {150, 10};
    b.armFar = {144, 16};
    b.headTilt = -28;
    batAngle = 60;
  }
  drawkit::Props bat;
  bat.held = [batAngle](Image& i, const PuppetJoints& j) {
    const Vec2 grip = Lerp(j.hand[0], j.hand[1], 0.5);
    const Vec2 d = BatDir(batAngle);
    drawkit::DrawBat(i, TheColours().bat, TheColours().grip, grip - d * 2, grip + d * (kBatLength * j.scale));
  };
  Image batter(kPreviewWidth, kPreviewHeight);
  drawkit::DrawPuppet(batter, c.palette, bs, b, {kPreviewWidth - 24.0, kPreviewHeight - 1.0}, bat);
  // Fielder: trots along the top, catches the ball at step 18, holds it up.
  Pose f = Running(step % 4);
  double fx = 14 + 10 * std::sin(t * 2 * kPi);
  if (step >= 8 && step < 15) {
    f = Pose{};
    f.armNear = {165, 20};
    f.headTilt = -20;
    f.eyes = step >= 9 ? Eyes::Happy : Eyes::Open;
    fx = 16;
  }
  Image fielder(kPreviewWidth, kPreviewHeight);
  drawkit::DrawPuppet(fielder, c.palette, fs, f, {fx, 34}, drawkit::Props{});
  img.Draw(fielder, 0, 0);
  img.Draw(batter, 0, 0);
  // The ball: in the batter's toss, up in an arc, into the fielder's mitt.
  Vec2 ball{-10, -10};
  if (step >= 5 && step < 9) {
    const double u = (step - 5) / 4.0;
    ball = Lerp(Vec2{30, 38}, Vec2{20, 8}, u) + Vec2{0, -std::sin(u * kPi) * 6};
  } else if (step >= 9 && step < 15) {
    ball = {18.5, 10};
  }
  if (ball.x > 0) Ball(img, ball, step * 0.7, 2.0);
  return img;
}

}  // namespace

const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

Box NominalBox(int n) {
  if (n < kFrameBall) return {0, 0, kBatterWidth, kBatterHeight};
  if (n < kFrameRun) return {0, 0, kBallSize, kBallSize};
  if (n >= kFrameStand && n < kFrameStand + 4 && (n - kFrameStand) % 2 == 0) return {0, -56, kFielderSize, kFielderSize};
  if (n < kFirstPreviewFrame) return {0, 0, kFielderSize, kFielderSize};
  return {kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight};
}

Frame Draw(int n) {
  if (n < kFrameWalk + 8) return Mirrored(BatterWalk(n - kFrameWalk));
  if (n < kFrameWalk + 16) return BatterWalk(n - kFrameWalk - 8);
  if (n == kFrameTurn) return Mirrored(Turn(0));
  if (n == kFrameTurn + 1) return Turn(1);
  if (n == kFrameTurn + 2) return Turn(0);
  if (n == kFrameTurn + 3) return Mirrored(Turn(1));
  if (n < kFrameSwing + kSwingPoses) return Mirrored(SwingPose(n - kFrameSwing));
  if (n < kFrameSwing + 2 * kSwingPoses) return SwingPose(n - kFrameSwing - kSwingPoses);
  if (n < kFrameExchange + 12) return Exchange((n - kFrameExchange) / 6, (n - kFrameExchange) % 6);
  if (n == kFrameRest) return Rest();
  if (n < kFrameRun) {
    Stage st({0, 0, kBallSize, kBallSize});
    Ball(st.img, {kBallBox / 2.0, kBallBox / 2.0}, (n - kFrameBall) * kPi / 4);
    return st.Done();
  }
  auto facing = [](Frame f, int facing) { return facing == kFacingRight ? Mirrored(f) : f; };
  if (n < kFrameCatch) {
    const int k = n - kFrameRun;
    return facing(Run(k / 8, k % 4), (k / 4) % 2);
  }
  if (n < kFrameLook) {
    const int k = n - kFrameCatch;
    return facing(Catch(k / 12, k % 6), (k / 6) % 2);
  }
  if (n < kFrameDescend) {
    const int k = n - kFrameLook;
    return facing(Look(k / 4, k % 2), (k / 2) % 2);
  }
  if (n < kFrameStand) {
    const int k = n - kFrameDescend;
    return Descend(k / 4, k % 4);
  }
  if (n < kFrameHold) {
    const int k = n - kFrameStand;
    return Stand(k / 2, k % 2);
  }
  return Hold(n - kFrameHold);
}

Image Preview(int step) { return PreviewFrame(step); }

}  // namespace batting::art
