// The three heroines' frames (45 .. 156). Each faces the pins (left) unless
// she walks down to the ball return or off to the right. Frames are drawn at
// the actor's position without offsets, so a heroine stands at the same
// place in each of her frames: where the scene puts her release point and
// the ball return, her hands meet the ball.
#include <algorithm>
#include <cmath>

#include "content/bowling/art_kit.h"
#include "content/bowling/bowling_content.h"

namespace bowling::art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::PuppetStyle;
using drawkit::Vec2;

enum class Hold { None, Near, Both, At };

// One figure in a frame.
struct Figure {
  Pose pose;
  double hipX = 0;     // in the frame
  bool right = false;  // facing right (mirrored)
  Hold hold = Hold::None;
  Vec2 at{};           // Hold::At: the ball's centre in the frame
};

struct Size {
  int width, height;
  double ground;  // the floor line in the frame
};
// Heroine 0, heroine 1, heroine 2 herself, her little sister, the two walking in.
constexpr Size kSize0{168, 128, 126}, kSize1{200, 136, 134}, kSize2{152, 152, 118}, kSizeSecond{152, 152, 134},
    kSizePair{184, 152, 134};
constexpr double kBallR = 12.5;

// Where each heroine releases the ball: its centre in her frames (the ball
// actor's frame centre at her release point).
constexpr Vec2 kRelease[3] = {{16, 96 + 18.5}, {16, 102 + 18.5}, {16, 86 + 18.5}};
// Where the ball rests on the return, in her frames once she stands beside
// it: heroine 0 stops 96 rows above the ball's top with the return under her
// left edge, heroine 1 104 rows above it with the return 32 to her right.
constexpr Vec2 kRack[2] = {{kRestX + 16, 96 + 16.5}, {kRestX + 32 + 16, 104 + 16.5}};

Pose Base() {
  Pose p;
  p.armNear = {6, 14};
  p.armFar = {2, 16};
  return p;
}

Pose HoldingAtChest(Pose p) {
  p.armNear = {28, 112};
  p.armFar = {20, 118};
  return p;
}

// A step of a walk cycle, 0 .. 3 (0 and 2 passing, 1 and 3 striding).
Pose Walking(int step, bool carrying) {
  Pose p = Base();
  static const double kStride[4][4] = {{6, 10, -4, 30}, {24, 8, -18, 22}, {-4, 30, 6, 10}, {-18, 22, 24, 8}};
  const double* s = kStride[step % 4];
  p.legNear = {s[0], s[1]};
  p.legFar = {s[2], s[3]};
  p.lean = 5;
  p.armNear = {-s[0] * 0.8, 16};
  p.armFar = {-s[2] * 0.8, 16};
  p.hairSwing = 0.3 + 0.1 * (step % 2);
  if (carrying) p = HoldingAtChest(p);
  return p;
}

// The throw, in six steps: the ball pushed out, down, back, forward in the
// slide, and released low in front (the last step); then the follow-through.
Pose Throwing(int step) {
  Pose p = Base();
  p.eyes = Eyes::Open;
  switch (step) {
    case 0:  // push-away
      p = HoldingAtChest(p);
      p.armNear = {62, 40};
      p.legNear = {14, 12};
      p.legFar = {-10, 18};
      p.lean = 8;
      break;
    case 1:  // downswing
      p.armNear = {4, 4};
      p.armFar = {36, 20};
      p.legNear = {-14, 24};
      p.legFar = {18, 10};
      p.lean = 14;
      break;
    case 2:  // backswing
      p.armNear = {-74, 8};
      p.armFar = {58, 24};
      p.legNear = {24, 14};
      p.legFar = {-22, 28};
      p.lean = 24;
      p.hairSwing = 0.4;
      break;
    case 3:  // forward swing
      p.armNear = {-26, 6};
      p.armFar = {68, 20};
      p.legNear = {38, 52};
      p.legFar = {-40, 16};
      p.lean = 34;
      p.hairSwing = 0.5;
      break;
    case 4:  // the slide
      p.armNear = {12, 4};
      p.armFar = {78, 16};
      p.legNear = {52, 84, 80};
      p.legFar = {-56, 8, 70};
      p.lean = 42;
      p.hairSwing = 0.6;
      break;
    case 5:  // release
      p.armNear = {38, 2};
      p.armFar = {84, 12};
      p.legNear = {54, 90, 80};
      p.legFar = {-60, 6, 60};
      p.lean = 46;
      p.hairSwing = 0.6;
      p.mouth = Mouth::Small;
      break;
    default:  // follow-through: the arm high in front
      p.armNear = {150, 14};
      p.armFar = {70, 30};
      p.legNear = {40, 60, 80};
      p.legFar = {-48, 10, 60};
      p.lean = 26;
      p.headTilt = -8;
      p.hairSwing = 0.2;
      break;
  }
  return p;
}

Pose Joy(int step) {
  Pose p = Base();
  p.eyes = Eyes::Happy;
  p.mouth = Mouth::Open;
  if (step == 0) {  // a jump, both arms up
    p.armNear = {164, 10};
    p.armFar = {150, 14};
    p.legNear = {30, 70};
    p.legFar = {10, 60};
    p.lift = 7;
    p.hairSwing = -0.4;
  } else {  // a V: one arm up, the other on her hip
    p.armNear = {140, 40};
    p.armFar = {24, 100};
    p.headTilt = -6;
  }
  return p;
}

Pose Dismay(int step) {
  Pose p = Base();
  switch (step) {
    case 0:  // hands to her head
      p.armNear = {150, 120};
      p.armFar = {140, 126};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.headTilt = -10;
      break;
    case 1:
      p.armNear = {146, 124};
      p.armFar = {136, 128};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Open;
      p.lean = -6;
      p.headTilt = -16;
      break;
    case 2:  // a stamp: knee up, fists down
      p.armNear = {-12, 24};
      p.armFar = {-8, 30};
      p.legNear = {60, 90};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      p.lean = 6;
      break;
    default:
      p.armNear = {-10, 30};
      p.armFar = {-6, 34};
      p.legNear = {10, 20};
      p.legFar = {-6, 16};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      p.lean = 10;
      p.headTilt = 14;
      break;
  }
  return p;
}

// Bending to the ball on the rack (facing right), lifting it, holding it.
Pose PickingUp(int step) {
  Pose p = Base();
  if (step == 0) {
    p.lean = 62;
    p.armNear = {64, 6};
    p.armFar = {58, 10};
    p.legNear = {20, 40};
    p.legFar = {8, 30};
    p.headTilt = -20;
  } else if (step == 1) {
    p.lean = 30;
    p.armNear = {40, 40};
    p.armFar = {34, 46};
    p.legNear = {16, 24};
    p.legFar = {4, 20};
  } else {
    p = HoldingAtChest(p);
    p.eyes = Eyes::Happy;
  }
  return p;
}

// Where the hips go so that the near hand (or the hands) lands at x, drawn
// facing left.
double HipFor(const PuppetStyle& style, const Pose& pose, double x, double ground, bool both) {
  drawkit::PuppetJoints j = drawkit::PoseJoints(style, pose, {0, ground});
  Vec2 hand = both ? Lerp(j.hand[0], j.hand[1], 0.5) : j.hand[0];
  return x - hand.x;
}

Image Render(const PuppetStyle& style, const Figure& f, const Size& size, int heroine) {
  Image img(size.width, size.height);
  const double x = f.right ? size.width - f.hipX : f.hipX;
  drawkit::DrawPuppet(img, TheColours().palette, style, f.pose, {x, size.ground});
  if (f.hold != Hold::None) {
    Vec2 at = f.at;
    const double r = kBallR * (style.scale > 0 ? style.scale : 1.0);
    if (f.hold != Hold::At) {
      drawkit::PuppetJoints j = drawkit::PoseJoints(style, f.pose, {x, size.ground});
      at = f.hold == Hold::Near ? j.hand[0] + Vec2{-3, 5} : Lerp(j.hand[0], j.hand[1], 0.5) + Vec2{-5, 2};
    } else if (f.right) {
      at.x = size.width - at.x;
    }
    Image ball(size.width, size.height);
    Outlined(ball, [&](Image& l) { DrawBall(l, TheColours().ball[heroine], at, r, 0.4); }, 1);
    img.Draw(ball, 0, 0);
  }
  return f.right ? img.MirrorX() : img;
}

// --- heroine 0: patient, until she is not ---

Figure Heroine0(int frame) {
  const double hip = 66;
  const PuppetStyle& st = TheColours().heroine[0];
  Figure f{Base(), hip};
  switch (frame) {
    case 46:  // ready, the ball at her chest
      f.pose = HoldingAtChest(Base());
      f.hold = Hold::Both;
      return f;
    case 47:  // a sigh
      f.pose = HoldingAtChest(Base());
      f.pose.eyes = Eyes::Closed;
      f.pose.mouth = Mouth::Open;
      f.pose.headTilt = 10;
      f.hold = Hold::Both;
      return f;
    case 48:  // looks round
      f.pose = HoldingAtChest(Base());
      f.pose.headTilt = -6;
      f.right = true;
      f.hold = Hold::Both;
      return f;
    case 49:  // "back in a moment"
      f.pose = Base();
      f.pose.armNear = {120, 60};
      f.pose.armFar = {20, 110};
      f.pose.eyes = Eyes::Happy;
      f.pose.mouth = Mouth::Open;
      f.right = true;
      f.hold = Hold::None;
      return f;
    case 50: case 51: case 52: case 53:
      f.pose = Walking(frame - 50, false);
      f.right = true;
      return f;
    case 54: case 55: case 56: case 57: case 58: case 59: {
      const int step = frame - 54;
      f.pose = Throwing(step);
      f.hold = step == 0 ? Hold::Both : Hold::Near;
      if (step == 5) {
        f.hold = Hold::At;
        f.at = kRelease[0];
        f.hipX = HipFor(st, f.pose, f.at.x + 4, kSize0.ground, false);
      }
      return f;
    }
    case 60:
      f.pose = Throwing(6);
      f.hipX = hip - 10;
      return f;
    case 61: case 62: case 63:  // back up from the return, the ball held
      f.pose = Walking(frame - 61, true);
      f.hold = Hold::Both;
      return f;
    case 64: case 65: case 66:  // down to the return
      f.pose = Walking(frame - 64, false);
      f.right = true;
      return f;
    case 67:  // a breath on the ball
      f.pose = HoldingAtChest(Base());
      f.pose.armNear = {60, 100};
      f.pose.armFar = {50, 106};
      f.pose.eyes = Eyes::Closed;
      f.pose.mouth = Mouth::Small;
      f.hold = Hold::Both;
      return f;
    case 68:  // aiming
      f.pose = HoldingAtChest(Base());
      f.pose.lean = 12;
      f.pose.eyes = Eyes::Wide;
      f.pose.mouth = Mouth::Small;
      f.hold = Hold::Both;
      return f;
    case 69: case 70:
      f.pose = Dismay(frame - 69);
      return f;
    case 71: case 72: case 73:
      f.pose = PickingUp(frame - 71);
      f.right = true;
      f.hold = Hold::Both;
      if (frame == 71) {
        f.hold = Hold::At;
        f.at = kRack[0];
        f.hipX = kSize0.width - HipFor(st, f.pose, kSize0.width - kRack[0].x, kSize0.ground, true);
      }
      return f;
    case 74:  // standing, watching
      f.pose = Base();
      f.pose.armNear = {-10, 20};
      f.pose.armFar = {-14, 24};
      return f;
    case 75: case 76:
      f.pose = Dismay(frame - 73);
      return f;
    case 77: case 78: case 79: case 80: case 81: case 82:  // off to the right, the ball under her arm
      f.pose = Walking(frame - 77, true);
      f.right = true;
      f.hold = Hold::Both;
      return f;
    case 83: case 84:
      f.pose = Joy(frame - 83);
      return f;
    default:
      return f;
  }
}

// --- heroine 1: strong; her ball runs fast and sometimes flies ---

Figure Heroine1(int frame) {
  const double hip = 84;
  const PuppetStyle& st = TheColours().heroine[1];
  Figure f{Base(), hip};
  switch (frame) {
    case 85:
      f.pose = Dismay(0);
      return f;
    case 86:
      f.pose = Base();
      f.pose.lean = 30;
      f.pose.headTilt = 20;
      f.pose.armNear = {30, 0};
      f.pose.armFar = {26, 0};
      f.pose.eyes = Eyes::Closed;
      f.pose.mouth = Mouth::Small;
      return f;
    case 87:  // hands on her hips, shaking her head
      f.pose = Base();
      f.pose.armNear = {-30, 100};
      f.pose.armFar = {-34, 104};
      f.pose.eyes = Eyes::Closed;
      f.pose.headTilt = 6;
      return f;
    case 88:  // the ball at her hip, ready
      f.pose = Base();
      f.pose.armNear = {10, 70};
      f.hold = Hold::Near;
      return f;
    case 89:  // waiting for her ball, hands on her hips
      f.pose = Base();
      f.pose.armNear = {-30, 100};
      f.pose.armFar = {-34, 104};
      f.pose.eyes = Eyes::Happy;
      return f;
    case 90: case 91: case 92: case 93: case 94: case 95: {
      const int step = frame - 90;
      f.pose = Throwing(step);
      if (step == 2) f.pose.armNear = {-110, 10};  // a higher backswing
      f.hold = step == 0 ? Hold::Both : Hold::Near;
      if (step == 5) {
        f.hold = Hold::At;
        f.at = kRelease[1];
        f.hipX = HipFor(st, f.pose, f.at.x + 4, kSize1.ground, false);
      }
      return f;
    }
    case 96:
      f.pose = Throwing(6);
      f.pose.armNear = {166, 8};
      f.hipX = hip - 14;
      return f;
    case 97:
      f.pose = Throwing(6);
      f.pose.armNear = {140, 30};
      f.pose.eyes = Eyes::Happy;
      f.hipX = hip - 14;
      return f;
    case 98: case 99: case 100:
      f.pose = Walking(frame - 98, false);
      f.pose.armNear = {10, 70};
      f.hold = Hold::Near;
      return f;
    case 101: case 102: case 103:
      f.pose = Walking(frame - 101, false);
      f.right = true;
      return f;
    case 104:  // winding up: the ball high behind her
      f.pose = Base();
      f.pose.armNear = {-150, 20};
      f.pose.armFar = {60, 40};
      f.pose.lean = -8;
      f.pose.legNear = {20, 10};
      f.pose.legFar = {-14, 10};
      f.hold = Hold::Near;
      return f;
    case 105:  // the spin: facing away for a moment
      f.pose = HoldingAtChest(Base());
      f.pose.legNear = {30, 40};
      f.pose.lift = 4;
      f.right = true;
      f.hold = Hold::Both;
      return f;
    case 106:  // the ball over her head
      f.pose = Base();
      f.pose.armNear = {168, 30};
      f.pose.armFar = {160, 36};
      f.pose.eyes = Eyes::Wide;
      f.pose.mouth = Mouth::Open;
      f.hold = Hold::Both;
      return f;
    case 107:  // where did it go?
      f.pose = Base();
      f.pose.armNear = {70, 40};
      f.pose.armFar = {60, 46};
      f.pose.eyes = Eyes::Wide;
      f.pose.mouth = Mouth::Open;
      f.pose.headTilt = -10;
      return f;
    case 108: case 109:  // laughing it off, a hand behind her head
      f.pose = Base();
      f.pose.armNear = {150, 130};
      f.pose.armFar = {frame == 108 ? 10.0 : 20.0, 30};
      f.pose.eyes = Eyes::Happy;
      f.pose.mouth = frame == 108 ? Mouth::Open : Mouth::Smile;
      f.pose.headTilt = frame == 108 ? -6 : 4;
      return f;
    case 111: case 112:
      f.pose = PickingUp(frame - 111);
      f.right = true;
      f.hold = Hold::Both;
      if (frame == 111) {
        f.hold = Hold::At;
        f.at = kRack[1];
        f.hipX = kSize1.width - HipFor(st, f.pose, kSize1.width - kRack[1].x, kSize1.ground, true);
      }
      return f;
    case 113:  // a fist pulled down
      f.pose = Base();
      f.pose.armNear = {60, 120};
      f.pose.legNear = {30, 60};
      f.pose.eyes = Eyes::Happy;
      f.pose.mouth = Mouth::Open;
      return f;
    case 114:
      f.pose = Base();
      f.pose.armNear = {-30, 100};
      f.pose.armFar = {-34, 104};
      f.pose.eyes = Eyes::Happy;
      return f;
    case 115:
      f.pose = Joy(0);
      f.pose.armFar = {20, 110};
      return f;
    case 116:
      f.pose = Joy(1);
      f.pose.armNear = {80, 140};
      f.pose.legNear = {40, 70};
      return f;
    default:
      return f;
  }
}

// --- heroine 2 and her little sister ---

constexpr double kHip2 = 70, kHipSecond = 60;

Pose Crouching(double armUp, double armLow) {
  Pose p = Base();
  p.lean = 48;
  p.legNear = {70, 120, 80};
  p.legFar = {60, 116, 80};
  p.armNear = {armUp, armLow};
  p.armFar = {armUp - 6, armLow + 4};
  return p;
}

Figure Heroine2(int frame) {
  const PuppetStyle& st = TheColours().heroine[2];
  Figure f{Base(), kHip2};
  switch (frame) {
    case 118: case 119: case 120:
      f.pose = Joy(frame == 119 ? 0 : 1);
      if (frame == 118) f.pose.armNear = {100, 120};
      if (frame == 120) f.pose.armFar = {40, 110};
      return f;
    case 121:  // standing, disappointed
      f.pose = Base();
      f.pose.headTilt = 18;
      f.pose.eyes = Eyes::Closed;
      f.pose.mouth = Mouth::Small;
      return f;
    case 133:
      f.pose = Base();
      f.pose.lean = 20;
      f.pose.headTilt = 20;
      f.pose.armNear = {20, 0};
      f.pose.armFar = {16, 0};
      f.pose.eyes = Eyes::Closed;
      f.pose.mouth = Mouth::Small;
      return f;
    case 134: case 135:  // squatting, arms round her knees
      f.pose = Crouching(40, 70);
      f.pose.lean = frame == 134 ? 30 : 40;
      f.pose.headTilt = 20;
      f.pose.eyes = Eyes::Closed;
      f.pose.mouth = Mouth::Small;
      return f;
    case 136:
      f.pose = HoldingAtChest(Base());
      f.hold = Hold::Both;
      return f;
    case 137:  // a look back at her sister
      f.pose = HoldingAtChest(Base());
      f.pose.eyes = Eyes::Happy;
      f.right = true;
      f.hold = Hold::Both;
      return f;
    case 138:
      f.pose = HoldingAtChest(Base());
      f.pose.eyes = Eyes::Closed;
      f.pose.headTilt = 12;
      f.hold = Hold::Both;
      return f;
    case 139: case 140:  // crouching, the ball between her hands
      f.pose = Crouching(frame == 139 ? 40 : 56, 20);
      f.hold = Hold::Both;
      f.pose.eyes = frame == 140 ? Eyes::Wide : Eyes::Open;
      return f;
    case 141: case 146: {  // the push: the ball leaves her hands low in front
      f.pose = Crouching(70, 4);
      f.pose.lean = 56;
      f.pose.headTilt = -24;
      f.hold = Hold::At;
      f.at = kRelease[2];
      f.hipX = HipFor(st, f.pose, f.at.x + 6, kSize2.ground, true);
      f.pose.eyes = frame == 146 ? Eyes::Closed : Eyes::Wide;
      return f;
    }
    case 142: case 147:
      f.pose = Crouching(80, 10);
      f.pose.lean = 40;
      f.pose.headTilt = -20;
      f.pose.mouth = Mouth::Open;
      return f;
    case 143:
      f.pose = Base();
      f.pose.armNear = {-6, 126};
      f.pose.armFar = {-2, 122};
      f.pose.lean = 10;
      return f;
    case 144:  // hands on her knees, watching
      f.pose = Base();
      f.pose.lean = 40;
      f.pose.headTilt = -30;
      f.pose.legNear = {16, 30};
      f.pose.legFar = {8, 26};
      f.pose.armNear = {56, 10};
      f.pose.armFar = {50, 12};
      return f;
    default:
      return f;
  }
}

Figure Second(int frame) {
  Figure f{Base(), kHipSecond};
  switch (frame) {
    case 122:  // "never mind"
      f.pose.armNear = {80, 30};
      f.pose.eyes = Eyes::Happy;
      return f;
    case 123:
      f.pose.armNear = {100, 40};
      f.pose.headTilt = 10;
      return f;
    case 124:
      f.pose.armNear = {-6, 126};
      f.pose.armFar = {-2, 122};
      f.pose.eyes = Eyes::Happy;
      return f;
    case 125:  // one more go!
      f.pose = Joy(0);
      return f;
    case 126:  // pointing at the pins
      f.pose.armNear = {92, 4};
      f.pose.mouth = Mouth::Open;
      return f;
    case 127:  // a fist up
      f.pose.armNear = {150, 60};
      f.pose.legNear = {30, 50};
      f.pose.mouth = Mouth::Open;
      f.pose.eyes = Eyes::Happy;
      return f;
    case 128:  // hands to her mouth, calling
      f.pose.armNear = {70, 130};
      f.pose.armFar = {64, 134};
      f.pose.headTilt = -10;
      f.pose.mouth = Mouth::Open;
      return f;
    case 129:
      f.pose.armNear = {100, 80};
      f.pose.eyes = Eyes::Happy;
      return f;
    case 130: case 131:  // clapping
      f.pose.armNear = {frame == 130 ? 50.0 : 62.0, frame == 130 ? 70.0 : 100.0};
      f.pose.armFar = {frame == 130 ? 30.0 : 56.0, frame == 130 ? 60.0 : 104.0};
      f.pose.lift = frame == 130 ? 4 : 0;
      f.pose.eyes = Eyes::Happy;
      f.pose.mouth = Mouth::Open;
      return f;
    default:  // 132: standing, hands clasped
      f.pose.armNear = {-6, 126};
      f.pose.armFar = {-2, 122};
      return f;
  }
}

// The two walking in side by side; 152 stopping, 153 where they part.
Image Pair(int frame) {
  const Colours& c = TheColours();
  Image img(kSizePair.width, kSizePair.height);
  const int step = frame - 148;
  Figure sister{frame >= 152 ? Pose() : Walking(step + 1, false), kHipSecond + 32};
  if (frame >= 152) {
    sister.pose = Base();
    sister.pose.armNear = {-6, 126};
    sister.pose.armFar = {-2, 122};
  }
  Figure her{frame >= 152 ? HoldingAtChest(Base()) : Walking(step, true), kHip2 - 40, false, Hold::Both};
  if (frame == 153) her.pose.eyes = Eyes::Happy;
  img.Draw(Render(c.second, sister, kSizePair, 2), 0, 0);
  img.Draw(Render(c.heroine[2], her, kSizePair, 2), 0, 0);
  return img;
}

}  // namespace

bool IsSpareFrame(int frame) {
  return frame == 45 || frame == 110 || frame == 117 || frame == 145 || frame >= 154;
}

Image HeroineFrame(int frame) {
  const Colours& c = TheColours();
  if (IsSpareFrame(frame)) return Image();
  switch (HeroineOfFrame(frame)) {
    case 0:
      return Render(c.heroine[0], Heroine0(frame), kSize0, 0);
    case 1:
      return Render(c.heroine[1], Heroine1(frame), kSize1, 1);
    case 2:
      if (frame >= 148) return Pair(frame);
      if (frame >= 122 && frame <= 132) return Render(c.second, Second(frame), kSizeSecond, 2);
      return Render(c.heroine[2], Heroine2(frame), kSize2, 2);
    default:
      return Image();
  }
}

}  // namespace bowling::art
