// The palette, the girl fishing in the boat, and the boat.
#include "content/fishing/art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/fishing/art_parts.h"
#include "content/fishing/fishing_content.h"

namespace fishing::art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Vec2;

Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  // The backdrop's ramps stand where the scene expects them; the rest follow.
  p = drawkit::Palette(kSeaFirst + kSeaCount, kEndArtColour);
  c.sky = p.RampAt(kSkyFirst, kSkyCount, {{40, 96, 190}, {96, 156, 226}, {170, 212, 244}, {232, 244, 252}});
  c.sea = p.RampAt(kSeaFirst, kSeaCount, {{8, 44, 96}, {20, 86, 150}, {52, 136, 196}, {150, 210, 236}});
  p.Set(1, {36, 110, 172});  // the fill: the sea
  drawkit::PuppetColours& g = c.heroine.colours;
  drawkit::AddSkinAndFace(p, g);
  g.hair = p.AddRamp(7, {{16, 8, 10}, {48, 24, 24}, {90, 48, 40}, {140, 84, 64}});
  g.dress = p.AddRamp(8, {{90, 16, 12}, {190, 52, 36}, {246, 110, 72}, {255, 178, 140}, {255, 232, 214}});
  g.trim = p.AddRamp(6, {{84, 90, 112}, {176, 182, 204}, {236, 240, 248}, {255, 255, 255}});
  g.ribbon = p.AddRamp(6, {{10, 16, 60}, {30, 50, 130}, {70, 100, 200}, {150, 176, 250}});
  g.shoes = p.AddRamp(5, {{36, 16, 10}, {100, 50, 24}, {170, 100, 50}, {220, 160, 100}});
  g.iris = p.AddRamp(4, {{40, 16, 10}, {110, 50, 30}, {180, 100, 60}, {236, 170, 120}});
  g.hat = p.AddRamp(6, {{110, 70, 20}, {196, 150, 70}, {240, 210, 130}, {255, 244, 200}});
  c.heroine.hair = drawkit::HairStyle::Bob;
  c.heroine.headwear = drawkit::Headwear::Straw;
  c.heroine.scale = 1.5;
  c.heroine.skirtLength = 0.9;
  c.white = g.trim;
  c.foam = g.eyeWhite;
  c.black = g.eyeDark;

  c.companion = c.heroine;
  drawkit::PuppetColours& k = c.companion.colours;
  k.hair = p.AddRamp(6, {{110, 50, 10}, {200, 120, 30}, {250, 190, 80}, {255, 236, 170}});
  k.dress = p.AddRamp(6, {{120, 20, 70}, {220, 80, 150}, {255, 160, 200}, {255, 226, 240}});
  k.ribbon = p.AddRamp(5, {{110, 0, 20}, {220, 30, 50}, {255, 110, 120}, {255, 190, 190}});
  k.hat = {};
  c.companion.headwear = drawkit::Headwear::None;
  c.companion.hair = drawkit::HairStyle::Bob;
  c.companion.scale = 0.5;
  c.companion.skirtFlare = 1.3;

  c.thrower = c.heroine;
  drawkit::PuppetColours& t = c.thrower.colours;
  t.hair = p.AddRamp(6, {{40, 20, 70}, {90, 50, 140}, {150, 100, 200}, {210, 180, 240}});
  t.dress = p.AddRamp(6, {{10, 60, 30}, {30, 130, 70}, {90, 200, 110}, {200, 250, 200}});
  t.hat = {};
  c.thrower.headwear = drawkit::Headwear::None;
  c.thrower.hair = drawkit::HairStyle::Ponytail;
  c.thrower.scale = 0.62;

  c.boat.hull = p.AddRamp(7, {{50, 26, 12}, {110, 62, 30}, {170, 110, 60}, {220, 170, 110}, {245, 214, 160}});
  c.boat.band = p.AddRamp(5, {{10, 40, 90}, {30, 90, 170}, {80, 150, 220}, {170, 210, 250}});
  c.boat.inside = p.AddRamp(4, {{40, 22, 12}, {90, 52, 28}, {140, 90, 50}, {180, 130, 80}});
  c.boat.rail = p.AddRamp(5, {{30, 18, 10}, {90, 60, 30}, {180, 140, 90}, {250, 230, 190}});
  c.rod = p.AddRamp(4, {{20, 14, 10}, {60, 40, 30}, {120, 90, 60}, {190, 160, 120}});
  c.line = p.AddRamp(1, {{236, 236, 226}}).first;
  c.floatRed = p.AddRamp(5, {{110, 0, 0}, {210, 30, 20}, {255, 100, 70}, {255, 190, 170}});
  c.silver = p.AddRamp(7, {{40, 50, 70}, {100, 116, 140}, {170, 186, 206}, {230, 238, 248}, {255, 255, 255}});
  c.redFish = p.AddRamp(6, {{110, 10, 20}, {200, 50, 60}, {250, 120, 110}, {255, 200, 180}});
  c.blueFish = p.AddRamp(5, {{10, 40, 60}, {30, 100, 120}, {70, 160, 170}, {160, 220, 220}});
  c.yellow = p.AddRamp(6, {{130, 80, 0}, {220, 160, 10}, {255, 220, 60}, {255, 248, 180}});
  c.orange = p.AddRamp(6, {{120, 40, 0}, {220, 100, 10}, {255, 160, 50}, {255, 220, 150}});
  c.brown = p.AddRamp(6, {{40, 20, 10}, {90, 50, 24}, {150, 96, 50}, {210, 160, 100}});
  c.metal = p.AddRamp(5, {{50, 54, 60}, {110, 116, 124}, {180, 186, 194}, {240, 244, 248}});
  c.green = p.AddRamp(7, {{10, 40, 14}, {30, 100, 34}, {80, 160, 60}, {160, 220, 110}, {230, 250, 190}});
  c.purple = p.AddRamp(5, {{50, 10, 60}, {120, 40, 140}, {190, 100, 210}, {240, 190, 250}});
  c.pink = p.AddRamp(5, {{140, 40, 70}, {220, 110, 140}, {255, 180, 200}, {255, 236, 242}});
  c.grey = p.AddRamp(5, {{60, 64, 72}, {110, 116, 128}, {170, 176, 188}, {220, 224, 232}});
  c.beak = p.AddRamp(3, {{200, 120, 0}, {250, 190, 40}, {255, 236, 140}});
  c.balloonRed = p.AddRamp(6, {{100, 0, 20}, {200, 30, 50}, {250, 90, 90}, {255, 180, 170}});
  c.balloonYellow = p.AddRamp(6, {{140, 90, 0}, {230, 170, 20}, {255, 226, 90}, {255, 250, 200}});
  c.wicker = p.AddRamp(5, {{60, 36, 14}, {130, 90, 40}, {200, 150, 80}, {240, 210, 150}});
  c.dark = p.AddRamp(4, {{12, 12, 18}, {40, 40, 52}, {80, 80, 96}, {130, 130, 146}});
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// --- the girl ---

// Her frame holds the boat's frame at (152, 24); she stands amidships.
constexpr double kBoatInFrameX = -kHeroineFromBoatX, kBoatInFrameY = -kHeroineFromBoatY;
constexpr double kStandX = 224;  // her hips
constexpr double kFloorY = 212;  // the bottom of the boat under her feet (hidden by its side)

// What each of her frames shows: the pose, the rod (angle in degrees up from
// pointing forwards, its bend under a pull) and where the line runs to.
struct Shot {
  Pose pose;
  double rod = 30;       // < -900: no rod in her hands
  double bend = 0;       // pixels, towards the line
  Vec2 lineTo{-1, -1};   // x < 0: the line hangs from the tip
  double sag = 0;        // pixels the line hangs down in its middle
  double lean = 0;
  bool splash = false;   // water thrown up where the line comes out
  bool rodFar = false;   // the rod in the far hand (the near one is busy)
  bool handLine = false; // the catch hangs from her near hand, shown
};

constexpr Vec2 kFloatPoint{kFloatFromHeroineX + kFloatWidth / 2.0, kFloatFromHeroineY + 3};
constexpr double kNoRod = -1000;

Pose Holding(double upperNear, double lowerNear) {
  Pose p;
  p.armNear = {upperNear, lowerNear};
  p.armFar = {upperNear - 14, lowerNear + 24};
  p.legNear = {2, 0};
  p.legFar = {-2, 0};
  return p;
}

// Her hands free of the rod.
Shot EmptyHanded(Limb nearArm, Limb farArm, Eyes eyes, Mouth mouth, double lean = 0, double tilt = 0, double swing = 0) {
  Shot s;
  s.pose = Holding(nearArm.upper, nearArm.lower);
  s.pose.armFar = farArm;
  s.pose.eyes = eyes;
  s.pose.mouth = mouth;
  s.pose.lean = lean;
  s.pose.headTilt = tilt;
  s.pose.hairSwing = swing;
  s.rod = kNoRod;
  return s;
}

Shot ShotOf(int frame) {
  Shot s;
  switch (frame) {
    // The cast: ready, the rod swung back over her shoulder, forwards, out.
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: {
      struct Swing {
        double upper, lower, lean, tilt, rod, bend;
      };
      static constexpr Swing kSwings[7] = {{46, 38, 0, 0, 40, 0},     {84, 52, 0, -8, 78, 0},   {120, 50, -6, -10, 112, 0},
                                           {150, 40, -10, -6, 150, 0}, {140, 30, -2, 0, 118, -8}, {118, 20, 6, 0, 84, -6},
                                           {92, 14, 12, 0, 54, 0}};
      const Swing& w = kSwings[frame];
      s.pose = Holding(w.upper, w.lower);
      s.pose.lean = w.lean;
      s.pose.headTilt = w.tilt;
      s.pose.mouth = frame == 3 ? Mouth::Small : Mouth::Smile;
      s.pose.eyes = frame == 6 ? Eyes::Happy : Eyes::Open;
      s.rod = w.rod;
      s.bend = w.bend;
      return s;
    }
    case 7:
      s.pose = Holding(70, 12);
      s.pose.lean = 14;
      s.pose.mouth = Mouth::Open;
      s.rod = 30;
      s.lineTo = {40, 150};
      s.sag = -26;  // the line flies out in an arc
      return s;
    case 8:
    case kFrameHold:
      s.pose = Holding(56, 26);
      s.pose.lean = 6;
      s.rod = 24;
      s.lineTo = kFloatPoint;
      s.sag = 8;
      return s;
    // Waiting for a bite: watching, a yawn, nodding off.
    case 80:
      s.pose = Holding(48, 36);
      s.rod = 22;
      s.lineTo = kFloatPoint;
      s.sag = 9;
      return s;
    case 81:
      s.pose = Holding(48, 36);
      s.pose.armFar = {150, 30};
      s.pose.headTilt = -10;
      s.pose.eyes = Eyes::Closed;
      s.pose.mouth = Mouth::Open;
      s.rod = 22;
      s.lineTo = kFloatPoint;
      s.sag = 9;
      return s;
    case 82:
      s.pose = Holding(44, 40);
      s.pose.headTilt = 18;
      s.pose.lean = 4;
      s.pose.eyes = Eyes::Closed;
      s.pose.mouth = Mouth::Small;
      s.rod = 16;
      s.lineTo = kFloatPoint;
      s.sag = 12;
      return s;
    // The strike: the rod snaps up and bends; the catch comes out and swings over.
    case kFrameStrikeJerk:
      s.pose = Holding(100, 30);
      s.pose.lean = -8;
      s.pose.eyes = Eyes::Wide;
      s.pose.mouth = Mouth::Open;
      s.pose.hairSwing = -0.3;
      s.rod = 70;
      s.bend = 10;
      s.lineTo = {kFloatPoint.x, kFloatPoint.y + 2};
      s.splash = true;
      return s;
    case 142:
    case 143:
    case 144:
    case 145: {
      const int i = frame - 142;
      static const double rods[4] = {74, 80, 62, 86}, arms[4] = {104, 110, 92, 118}, leans[4] = {-10, -14, -6, -16};
      s.pose = Holding(arms[i], 28);
      s.pose.lean = leans[i];
      s.pose.eyes = i == 2 ? Eyes::Closed : Eyes::Wide;
      s.pose.mouth = Mouth::Open;
      s.rod = rods[i];
      s.bend = 16 - 2 * i;
      s.lineTo = {kFloatPoint.x + 2 + 4 * i, kFloatPoint.y - 2 - 5 * i};
      s.splash = i == 3;
      return s;
    }
    default:
      break;
  }
  // The frames that carry the catch: the line ends where the scene hangs it.
  for (const CatchPlace& p : kCatchPath) {
    if (p.frame != frame) continue;
    const double t = (frame - 146) / 9.0;
    s.pose = Holding(110 + 30 * t, 24);
    s.pose.lean = -10 + 4 * t;
    s.pose.eyes = frame == 148 ? Eyes::Wide : Eyes::Happy;
    s.pose.mouth = Mouth::Open;
    s.rod = frame == 146 ? 92 : frame == 147 ? 104 : frame == 148 ? 118 : 128;
    s.bend = frame <= 147 ? 10 : 4;
    s.lineTo = {static_cast<double>(p.x), static_cast<double>(p.y)};
    s.splash = frame == 146;
    if (frame == 149 || frame == 154 || frame == 155) {
      // She takes the catch in her free hand.
      s.pose.armNear = {frame == 154 ? 120.0 : 74.0, frame == 154 ? 10.0 : 40.0};
      s.rodFar = true;
      s.rod = 120;
      s.bend = 0;
      s.sag = 3;
    }
    return s;
  }
  switch (frame) {
    case 151:
    case 152:
    case 153:
      // The catch in her hand over the boat: she looks at it, pleased.
      s.pose = Holding(74, 40);
      s.pose.armFar = {40, 60};
      s.rodFar = true;
      s.pose.headTilt = frame == 152 ? 14 : 6;
      s.pose.eyes = frame == 153 ? Eyes::Happy : Eyes::Open;
      s.pose.mouth = frame == 151 ? Mouth::Open : Mouth::Smile;
      s.rod = 122;
      s.lineTo = {218, 112};
      s.sag = 4;
      return s;
    case kFrameShow:
    case kFrameShow + 1:
      // Held out for everyone to see by its line, the rod under her arm.
      s.pose = Holding(frame == kFrameShow ? 96 : 88, 4);
      s.pose.lean = 22;
      s.pose.armFar = {-20, 40};
      s.rodFar = true;
      s.pose.eyes = Eyes::Happy;
      s.pose.mouth = frame == kFrameShow ? Mouth::Open : Mouth::Smile;
      s.pose.hairSwing = 0.2;
      s.rod = 150;
      s.lineTo = {-2, -2};
      s.handLine = true;
      return s;
    case kFrameReel:
    case kFrameReel + 1:
      s.pose = Holding(frame == kFrameReel ? 72 : 40, 30);
      s.pose.armFar = {20, 90};
      s.rod = frame == kFrameReel ? 64 : 10;
      s.sag = 0;
      return s;
    case kFrameHandPick:
      return EmptyHanded({20, 10}, {14, 16}, Eyes::Open, Mouth::Smile, 34, 10);
    case kFrameHandGive:
      return EmptyHanded({136, 12}, {10, 30}, Eyes::Happy, Mouth::Open, 2, -10);
    case kFrameContent:  // a stretch: done
      return EmptyHanded({160, 30}, {170, 30}, Eyes::Closed, Mouth::Open);
    case kFrameFarewell:
      return EmptyHanded({150, 40}, {6, 20}, Eyes::Happy, Mouth::Open, 0, 0, 0.2);
    default:
      return ShotOf(kFrameHold);
  }
}

// The boat's near gunwale in her frame, a little lowered: she is cut off
// below it, so no leg shows when the boat rocks.
double CutAt(double x) { return drawkit::GunwaleY(BoatShapeAt(0), x - kBoatInFrameX) + kBoatInFrameY + 3; }

}  // namespace

const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

drawkit::BoatShape BoatShapeAt(double tilt) {
  // bow, stern, gunwale amidships, rise at the bow and the stern, keel, waterline, inside strip, tilt
  return {6, 304, 130, 26, 12, 190, kWaterlineFromBoat, 6, tilt};
}

bool IsHeroineFrame(int f) {
  return (f >= 0 && f <= 20) || f == kFrameContent || f == kFrameHandPick || f == kFrameHandGive || (f >= 74 && f <= 77) ||
         (f >= 80 && f <= 82) || f == kFrameHold || (f >= kFirstCast && f <= 155);
}

int HeroineDrawing(int f) {
  if (f >= kFirstCast && f <= kFrameCastHold) return f - kFirstCast;  // the first cast draws what the second does
  if (f > kFrameCastHold && f < kFirstStrike) return kFrameSecondCastEnd;
  if (f >= 9 && f <= 19) return kFrameHold;
  return f;
}

Vec2 HandOutPoint() {
  const Colours& c = TheColours();
  Shot s = ShotOf(kFrameHandGive);
  return drawkit::PoseJoints(c.heroine, s.pose, {kStandX, kFloorY}).hand[0];
}

Image Heroine(int frame) {
  const Colours& c = TheColours();
  const Shot s = ShotOf(HeroineDrawing(frame));
  Image img(kHeroineWidth, kHeroineHeight);
  // The rod behind her goes first when it points back over her shoulder.
  const drawkit::PuppetJoints at = drawkit::PoseJoints(c.heroine, s.pose, {kStandX, kFloorY});
  Image figure(kHeroineWidth, kHeroineHeight);
  drawkit::DrawPuppet(figure, c.palette, c.heroine, s.pose, {kStandX, kFloorY});
  for (int y = 0; y < kHeroineHeight; ++y)
    for (int x = 0; x < kHeroineWidth; ++x)
      if (y > CutAt(x + 0.5) && x >= kBoatInFrameX) figure.Set(x, y, 0);
  const bool rod = s.rod > kNoRod / 2;
  const Vec2 hand = at.hand[s.rodFar ? 1 : 0];
  Vec2 tip;
  Image rodLayer(kHeroineWidth, kHeroineHeight);
  if (rod) tip = parts::Rod(rodLayer, c, hand, s.rod, 170, s.bend);
  const bool behind = rod && s.rod > 100;
  if (behind) img.Draw(rodLayer, 0, 0);
  img.Draw(figure, 0, 0);
  if (rod && !behind) img.Draw(rodLayer, 0, 0);
  if (rod && s.lineTo.x >= 0) {
    parts::FishingLine(img, c, tip, s.lineTo, s.sag);
    if (s.splash) drawkit::DrawSplash(img, s.lineTo, {-30, -6}, 7, c.sea, static_cast<uint32_t>(frame));
  } else if (rod && s.lineTo.x == -1) {
    parts::FishingLine(img, c, tip, tip + Vec2{-2, 26}, 0);  // a short length with the hook
  }
  if (s.handLine) parts::FishingLine(img, c, at.hand[0], {kCatchShownX + 20.0, kCatchShownY + 2.0}, 0);
  return img;
}

}  // namespace fishing::art
