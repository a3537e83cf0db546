/*
 * Draws the running content's art from one shared set of colours: scenery pieces, the two girls'
 * animation frames, small effects, and little preview frames. MakeColours fills one palette and
 * names its ramps once, and TheColours keeps the result. Every public function draws from that
 * same palette, so all the images share one set of colour indices. For a figure frame, PoseOf
 * chooses the girl, pose, facing and hip position, and Figure draws her with DrawPuppet, adding
 * any props before mirroring. Piece and Effect turn a pattern number into one of the drawing
 * functions below. Each effect is a Staged value: an image plus two placement offsets.
 */
#include "content/running/art.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "content/running/running_content.h"
#include "tools/drawkit/font.h"
#include "tools/drawkit/scenery.h"
#include "tools/drawkit/shapes.h"

namespace running::art {
namespace {

using drawkit::Box;
using drawkit::Eyes;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Paint;
using drawkit::Pose;
using drawkit::Ramp;
using drawkit::Vec2;

// Angles in this file are in radians. Image y grows downward: roofs sit at small y and plinths at
// large y.
constexpr double kPi = 3.14159265358979323846;

// Fills the palette by asking for ramps one after another. AddRamp takes a level count and a few
// key colours, and returns a Ramp with a first index and a count (GardenWall reads these). For
// example, the hair ramp spreads five key colours over eight levels.
Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  // The fill (index 1) is the sky at the horizon.
  p.Set(1, {196, 226, 246});
  // Six levels, so SkyColour's band runs from 0 to 5.
  c.sky = p.AddRamp(6, {{92, 150, 222}, {140, 190, 240}, {184, 220, 246}});
  c.grass = p.AddRamp(5, {{40, 96, 30}, {92, 158, 56}, {150, 206, 92}});
  c.road = p.AddRamp(5, {{120, 112, 108}, {170, 162, 152}, {204, 196, 184}});
  drawkit::PuppetColours& h = c.heroine.colours;
  // Skin and face entries go into the heroine's colours before the companion copies them, so both
  // girls share them.
  drawkit::AddSkinAndFace(p, h);
  h.hair = p.AddRamp(8, {{28, 12, 8}, {80, 38, 20}, {136, 70, 36}, {190, 118, 64}, {232, 178, 118}});
  h.dress = p.AddRamp(7, {{110, 16, 30}, {210, 50, 60}, {250, 110, 100}, {255, 196, 180}});
  h.shorts = p.AddRamp(6, {{14, 18, 52}, {36, 52, 120}, {80, 104, 190}, {150, 170, 236}});
  h.trim = p.AddRamp(5, {{96, 100, 120}, {190, 194, 210}, {246, 248, 252}});
  h.ribbon = p.AddRamp(5, {{120, 70, 0}, {230, 160, 20}, {255, 226, 120}});
  h.shoes = p.AddRamp(5, {{10, 40, 80}, {30, 110, 200}, {120, 196, 250}});
  h.iris = p.AddRamp(4, {{40, 22, 10}, {110, 60, 30}, {180, 120, 70}, {236, 196, 140}});
  c.heroine.hair = drawkit::HairStyle::Ponytail;
  c.heroine.outfit = drawkit::Outfit::Running;
  c.heroine.bow = false;
  c.heroine.hairLength = 1.1;
  drawkit::PuppetColours& m = c.companion.colours;
  // The companion starts as a full copy of the heroine's colours, including skin, face and trim.
  // Only the ramps set below are replaced.
  m = h;
  m.hair = p.AddRamp(7, {{8, 10, 24}, {30, 36, 70}, {70, 80, 130}, {140, 150, 200}});
  m.dress = p.AddRamp(7, {{16, 70, 50}, {50, 150, 110}, {120, 210, 170}, {210, 250, 230}});
  // An empty Ramp: the companion is given the Dress outfit, not shorts.
  m.shorts = {};
  m.ribbon = p.AddRamp(4, {{150, 90, 0}, {250, 200, 40}, {255, 246, 170}});
  m.shoes = p.AddRamp(4, {{40, 16, 8}, {110, 56, 30}, {190, 120, 80}});
  m.iris = p.AddRamp(4, {{20, 30, 60}, {50, 90, 150}, {100, 150, 210}, {190, 220, 250}});
  c.companion.hair = drawkit::HairStyle::Bob;
  c.companion.outfit = drawkit::Outfit::Dress;
  c.leaf = p.AddRamp(8, {{12, 42, 20}, {30, 88, 36}, {66, 144, 50}, {132, 196, 76}, {204, 236, 140}});
  c.bark = p.AddRamp(6, {{40, 22, 12}, {90, 56, 32}, {146, 100, 62}, {196, 156, 110}});
  c.brick = p.AddRamp(6, {{90, 30, 20}, {160, 66, 44}, {206, 110, 80}, {236, 170, 140}});
  c.stone = p.AddRamp(6, {{70, 70, 76}, {130, 128, 130}, {186, 182, 178}, {236, 232, 224}});
  c.roof = p.AddRamp(6, {{40, 40, 70}, {70, 80, 130}, {110, 130, 180}, {170, 190, 226}});
  c.wall = p.AddRamp(6, {{150, 126, 96}, {214, 194, 160}, {246, 234, 206}, {255, 250, 236}});
  c.wood = p.AddRamp(6, {{70, 40, 16}, {140, 90, 44}, {200, 146, 84}, {236, 200, 140}});
  c.glass = p.AddRamp(5, {{50, 80, 120}, {110, 160, 210}, {200, 232, 250}});
  c.water = p.AddRamp(6, {{30, 80, 160}, {80, 150, 220}, {170, 220, 250}, {240, 252, 255}});
  c.metal = p.AddRamp(5, {{50, 52, 60}, {120, 124, 136}, {200, 204, 214}});
  c.gold = p.AddRamp(6, {{110, 70, 0}, {200, 140, 10}, {250, 210, 60}, {255, 248, 190}});
  c.pink = p.AddRamp(5, {{140, 30, 80}, {230, 90, 150}, {255, 190, 220}});
  c.yellow = p.AddRamp(5, {{160, 110, 0}, {250, 210, 30}, {255, 250, 180}});
  c.violet = p.AddRamp(5, {{60, 30, 110}, {130, 90, 210}, {210, 190, 255}});
  c.red = p.AddRamp(5, {{110, 10, 16}, {220, 40, 40}, {255, 150, 130}});
  c.white = p.AddRamp(4, {{170, 172, 186}, {236, 238, 244}, {255, 255, 255}});
  c.awning = p.AddRamp(5, {{110, 20, 30}, {210, 60, 60}, {250, 140, 120}});
  c.balloonBlue = p.AddRamp(5, {{20, 50, 130}, {60, 130, 230}, {170, 220, 255}});
  // A one-level ramp used only for its first index. Ink, mortar and curtain are single palette
  // indices, passed straight to Solid or BrickPaint.
  c.ink = p.AddRamp(1, {{40, 30, 30}}).first;
  c.mortar = p.AddRamp(1, {{200, 190, 176}}).first;
  c.curtain = p.AddRamp(1, {{250, 236, 200}}).first;
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// Angle 0 points along +x. Because y grows downward, a positive angle turns clockwise on screen.
Vec2 Polar(double angle, double r) { return {std::cos(angle) * r, std::sin(angle) * r}; }

// Parts drawn with outlines over what lies behind them.
template <typename Draw>
void Outlined(Image& img, const Colours& c, Draw draw) {
  // The lambda draws into a layer `l`. Shapes separated by l.NextTag() calls become separate
  // tagged parts for DrawOutlined.
  drawkit::DrawOutlined(img, c.palette, 2, draw);
}

// A flat front lit as a rounded column: light at its left, shade at its right.
Paint Box3D(const Ramp& r, double x0, double x1, double bias = 0) {
  // The cylinder's axis is the vertical line through the middle, from (mid, 0) to (mid, 1). That
  // segment only sets a direction, so the shade changes with x alone. For example, Box3D(c.wall,
  // 16, 240) gives mid 128 and radius 112.
  const double mid = (x0 + x1) / 2;
  return drawkit::CylinderShade(r, {mid, 0}, {mid, 1}, (x1 - x0) / 2, {}, bias);
}

void Rect(Image& img, double x, double y, double w, double h, const Paint& p) {
  // x, y is the top-left corner. Fractional values pass straight through to FillPolygon.
  std::vector<Vec2> pts = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  drawkit::FillPolygon(img, pts, p);
}

// A shaded vertical beam (post, trunk, pole) from (x, top) to (x, bottom).
void Post(Image& img, const Ramp& r, double x, double top, double bottom, double width, double bias = 0) {
  Vec2 a{x, top}, b{x, bottom};
  // Both capsule radii are width / 2, so the rounded ends reach that far past top and bottom.
  // NoticeBoard's posts use width 8, which gives radius 4.
  drawkit::FillCapsule(img, a, b, width / 2, width / 2, drawkit::CylinderShade(r, a, b, width / 2, {}, bias));
}

// A small flower head: petals round a centre.
void Blossom(Image& img, const Ramp& petal, const Ramp& heart, Vec2 at, double r, double turn = 0) {
  // Five petals spaced 2π/5 apart, starting at `turn`. Each ellipse sits 0.55 r out from the
  // centre and is rotated by its own angle, so its long axis points outward. All petals share one
  // SphereShade centred on the flower, so the light falls the same way on all of them. The heart
  // is drawn last, over the petal bases.
  for (int k = 0; k < 5; ++k) {
    double a = turn + 2 * kPi * k / 5;
    drawkit::FillEllipse(img, at + Polar(a, r * 0.55), r * 0.5, r * 0.32, drawkit::SphereShade(petal, at, r, r), a);
  }
  drawkit::FillEllipse(img, at, r * 0.3, r * 0.3, drawkit::SphereShade(heart, at, r * 0.3, r * 0.3, {}, 0.15));
}

void Tulip(Image& img, const Colours& c, const Ramp& petal, Vec2 base, double height) {
  // The stem rises from base to top, where top is `height` pixels up. A leaf leans off the stem at
  // 30% of the height. The cup and crown sit above the top.
  Vec2 top = base - Vec2{0, height};
  drawkit::ThickLine(img, base, top, 1.6, drawkit::Solid(c.leaf.At(3)));
  drawkit::FillEllipse(img, base - Vec2{3, height * 0.3}, 1.8, height * 0.3, drawkit::Solid(c.leaf.At(2)), 0.3);
  drawkit::FillEllipse(img, top - Vec2{0, 3}, 3.4, 4.4, drawkit::SphereShade(petal, top - Vec2{0, 4}, 4, 5));
  // The crown has two points at y − 9 with a dip at y − 5 between them.
  drawkit::FillPolygon(img, std::vector<Vec2>{top + Vec2{-3.5, -4}, top + Vec2{-2, -9}, top + Vec2{0, -5}, top + Vec2{2, -9}, top + Vec2{3.5, -4}},
                       drawkit::SphereShade(petal, top - Vec2{0, 5}, 4, 6, {}, 0.1));
}

// A window with a frame, glass lit from the upper left, a sill and curtains.
void Window(Image& img, const Colours& c, double x, double y, double w, double h, bool curtains = true) {
  // The frame is 2 px larger on every side, so it shows as a white border around the glass.
  Rect(img, x - 2, y - 2, w + 4, h + 4, drawkit::Solid(c.white.At(1)));
  // The shade value is 0.85 at the top-left corner and falls to 0.85 − 0.6 · 2 / 2 = 0.25 at the
  // bottom-right corner.
  Rect(img, x, y, w, h, drawkit::Shaded(c.glass, [=](double px, double py) { return 0.85 - 0.6 * ((px - x) / w + (py - y) / h) / 2; }));
  // Reflections.
  drawkit::ThickLine(img, {x + w * 0.2, y + h * 0.55}, {x + w * 0.55, y + h * 0.15}, 1.2, drawkit::Solid(c.glass.At(4)));
  if (curtains) {
    // Each curtain covers 30% of the width at the top and narrows to 12% at 60% of the height,
    // hanging from its own top corner.
    drawkit::FillPolygon(img, std::vector<Vec2>{{x, y}, {x + w * 0.3, y}, {x + w * 0.12, y + h * 0.6}, {x, y + h * 0.7}},
                         drawkit::Solid(c.curtain));
    drawkit::FillPolygon(img, std::vector<Vec2>{{x + w, y}, {x + w * 0.7, y}, {x + w * 0.88, y + h * 0.6}, {x + w, y + h * 0.7}},
                         drawkit::Solid(c.curtain));
  }
  // The glazing bars are drawn after the curtains, so they cross over them.
  Rect(img, x + w / 2 - 1, y, 2, h, drawkit::Solid(c.white.At(2)));
  Rect(img, x, y + h / 2 - 1, w, 2, drawkit::Solid(c.white.At(2)));
  // The sill starts at y + h + 2, the frame's lower edge, and sticks out 4 px on each side.
  Rect(img, x - 4, y + h + 2, w + 8, 4, Box3D(c.stone, x - 4, x + w + 4, 0.1));
}

// A round bush of foliage with a few blossoms.
void Bush(Image& img, const Colours& c, Vec2 centre, double rx, double ry, uint32_t seed, const Ramp* flowers = nullptr) {
  // The blossom count is rx · ry / 120, truncated. House's 20 × 20 bush gets 3; Bouquet passes no
  // flowers and gets plain foliage.
  drawkit::Foliage(img, centre, rx, ry, c.leaf, seed, 5.0);
  if (!flowers) return;
  for (int k = 0; k < static_cast<int>(rx * ry / 120); ++k) {
    // The angle steps by 2.399 radians per blossom. The distance fraction d is the square root of
    // a fractional part in [0, 1), which pushes blossoms toward the rim.
    double a = (seed * 7 + k * 2.399) , d = std::sqrt(std::fmod(k * 0.618 + seed * 0.1, 1.0));
    Vec2 at = centre + Vec2{std::cos(a) * rx * 0.8 * d, std::sin(a) * ry * 0.75 * d};
    // A blossom is placed only where the pixel is already non-zero, so flowers land on drawn
    // foliage and not on empty space. Every heart is yellow.
    if (img.At(static_cast<int>(at.x), static_cast<int>(at.y))) Blossom(img, *flowers, c.yellow, at, 2.6, a);
  }
}

// --- figures ---

struct FigurePose {
  // hipX is the hip's horizontal position in the left-facing pose the puppet is drawn in; Figure
  // converts it for mirrored frames. `heroine` chooses which style is drawn, and facesRight asks
  // for a mirror.
  Pose pose;
  double hipX = 64;
  bool heroine = true;
  bool facesRight = true;
};

// The run, in six frames: legs and arms in opposite swing, leaning into it.
Pose RunPose(int k) {
  // Frames 3 to 5 are frames 0 to 2 with the near and far legs swapped and the arm angles swapped,
  // so the other foot leads. k is taken modulo 6 and must not be negative.
  struct Stride {
    double nearThigh, nearKnee, farThigh, farKnee, nearArm, farArm, lift;
  };
  static const Stride s[6] = {
      {46, 34, -22, 92, -38, 44, 4}, {26, 18, -4, 108, -22, 26, 0}, {-6, 26, 30, 78, 12, -12, 3},
      {-22, 92, 46, 34, 44, -38, 4}, {-4, 108, 26, 18, 26, -22, 0}, {30, 78, -6, 26, -12, 12, 3},
  };
  const Stride& t = s[k % 6];
  Pose p;
  p.lean = 14;
  p.headTilt = -10;
  p.legNear = {t.nearThigh, t.nearKnee, 80};
  p.legFar = {t.farThigh, t.farKnee, 80};
  p.armNear = {t.nearArm, 96};
  p.armFar = {t.farArm, 96};
  p.lift = t.lift;
  // Hair swing alternates 0.6 and 0.75 by parity. The mouth is open on frames 0 and 3 and smiling
  // on the rest.
  p.hairSwing = 0.6 + 0.15 * (k % 2);
  p.mouth = k % 3 == 0 ? Mouth::Open : Mouth::Smile;
  return p;
}

// The arm defaults are set first, so any case that leaves the arms alone keeps them. Run frames
// replace the whole pose with RunPose, including these arms, and return early with hipX 62.
FigurePose PoseOf(int frame) {
  FigurePose f;
  Pose& p = f.pose;
  p.armNear = {4, 12};
  p.armFar = {2, 14};
  if (frame >= kRunFirst && frame <= kRunLast) {
    p = RunPose(frame - kRunFirst);
    f.hipX = 62;
    return f;
  }
  // Every frame up to kCompanionHushLeft, and every frame from kCompanionWalkLeft to
  // kCompanionGiggle, is the companion; all other frames are the heroine. This test depends on how
  // those constants are numbered.
  const bool companion = frame <= kCompanionHushLeft || (frame >= kCompanionWalkLeft && frame <= kCompanionGiggle);
  f.heroine = !companion;
  // No heroine case sets facesRight, so every heroine frame keeps the default true and is
  // mirrored. The companion faces left except in PeekRight, HushRight and WalkRight.
  switch (frame) {
    case kCompanionStand:  // hands behind her back, looking
      p.armNear = {-22, 20};
      p.armFar = {-26, 22};
      f.facesRight = false;
      break;
    case kCompanionWave:
      p.armNear = {150, 30};
      p.armFar = {-6, 16};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      f.facesRight = false;
      break;
    case kCompanionPeekRight:
    case kCompanionPeekLeft:  // leaning out, a hand on the edge
      p.lean = 22;
      p.headTilt = -14;
      p.armNear = {44, 86};
      p.armFar = {36, 96};
      p.legNear = {-4, 8};
      p.legFar = {-10, 10};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Small;
      f.facesRight = frame == kCompanionPeekRight;
      // This is 6 px right of the default 64 in the left-facing layout. Figure mirrors that
      // position for PeekRight.
      f.hipX = 70;
      break;
    case kCompanionHushRight:  // finger on her lips
      p.lean = 10;
      p.armNear = {30, 140};
      p.armFar = {-10, 20};
      p.mouth = Mouth::Small;
      p.eyes = Eyes::Closed;
      f.facesRight = true;
      break;
    case kCompanionHushLeft:  // giggling behind her hand
      p.lean = 16;
      p.headTilt = 6;
      p.armNear = {36, 132};
      p.armFar = {20, 110};
      p.eyes = Eyes::Happy;
      f.facesRight = false;
      break;
    case kCompanionWalkLeft:
    case kCompanionWalkRight:
      p.lean = 6;
      p.legNear = {22, 10};
      p.legFar = {-18, 26};
      p.armNear = {-18, 16};
      p.armFar = {20, 18};
      p.hairSwing = 0.3;
      p.eyes = Eyes::Happy;
      f.facesRight = frame == kCompanionWalkRight;
      break;
    case kCompanionOffer:  // holding out a bottle
      p.armNear = {70, 20};
      p.armFar = {10, 60};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      f.facesRight = false;
      break;
    case kCompanionCheer:
      p.armNear = {160, 20};
      p.armFar = {150, 26};
      p.legNear = {10, 24};
      p.legFar = {0, 30};
      p.lift = 4;
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.3;
      f.facesRight = false;
      break;
    case kCompanionGiggle:
      p.armNear = {30, 140};
      p.armFar = {24, 120};
      p.headTilt = 10;
      p.eyes = Eyes::Happy;
      f.facesRight = false;
      break;
    case kHeroineStand:
      p.armNear = {2, 14};
      p.armFar = {-2, 16};
      break;
    case kHeroineLast:  // both arms up
    case kHeroineCheer:
      p.armNear = {164, 14};
      p.armFar = {154, 20};
      p.headTilt = -12;
      // Both frames share one pose. Only the eyes differ, and only the cheer frame also lifts off
      // the ground by 5.
      p.eyes = frame == kHeroineLast ? Eyes::Happy : Eyes::Closed;
      p.mouth = Mouth::Open;
      p.legNear = {8, 12};
      p.legFar = {-6, 14};
      if (frame == kHeroineCheer) p.lift = 5;
      break;
    case kHeroineStartled:
      p.lean = -8;
      p.armNear = {60, 40};
      p.armFar = {50, 50};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.4;
      break;
    case kHeroineLaugh:
      p.lean = 8;
      p.armNear = {20, 100};
      p.armFar = {16, 90};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case kHeroineSheepish:  // a hand behind her head
      p.headTilt = 8;
      p.armNear = {150, 120};
      p.armFar = {0, 18};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Small;
      break;
    case kHeroineDrink:
      p.headTilt = -16;
      p.armNear = {96, 120};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      break;
    case kStopFirst:  // braking, leaning back
      p.lean = -6;
      p.legNear = {30, 10, 70};
      p.legFar = {-14, 30};
      p.armNear = {30, 60};
      p.armFar = {10, 70};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.3;
      break;
    case kStopFirst + 1:  // a hand over her eyes, looking ahead
      p.armNear = {120, 110};
      p.armFar = {-4, 18};
      p.headTilt = -6;
      break;
    case kStopFirst + 2:  // looking up and around
      p.headTilt = -20;
      p.armNear = {-14, 24};
      p.armFar = {-20, 24};
      p.mouth = Mouth::Small;
      break;
    case kBreathFirst:  // hands on her knees, panting
    case kBreathFirst + 1:
    case kBreathFirst + 2: {
      // b runs from 0 to 2. The lean eases from 46 to 38 to 30 and the head tilt from −30 to −18.
      // The arm angles follow the lean, at 62/56, then 54/48, then 46/40.
      const int b = frame - kBreathFirst;
      p.lean = 46 - 8 * b;
      p.headTilt = -30 + 6 * b;
      p.legNear = {10, 14};
      p.legFar = {4, 16};
      p.armNear = {p.lean + 16, 10};
      p.armFar = {p.lean + 10, 12};
      // Her eyes close only on the middle breath frame.
      p.eyes = b == 1 ? Eyes::Closed : Eyes::Open;
      p.mouth = Mouth::Open;
      f.hipX = 70;
      break;
    }
    case kHeroineFixed:  // wiping her brow
      p.armNear = {140, 150};
      p.armFar = {2, 16};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Smile;
      break;
    case kReactFirst:  // jumping in surprise
      p.lean = -10;
      p.armNear = {150, 10};
      p.armFar = {140, 20};
      p.legNear = {20, 40};
      p.legFar = {-10, 50};
      p.lift = 8;
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.6;
      break;
    case kReactFirst + 1:  // laughing, a hand on her tummy
      p.lean = 10;
      p.armNear = {30, 90};
      p.armFar = {110, 110};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case kReactFirst + 2:  // pointing: found you
      p.armNear = {88, 4};
      p.armFar = {10, 30};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.lean = 6;
      break;
    default:
      break;
  }
  return f;
}

// --- pieces ---

Image House(const Colours& c) {
  // The order of drawing sets what covers what. The chimney comes first so the roof hides its
  // base, and the windows and door come after the walls so they sit on them.
  const int W = 256, H = 304;
  Image img(W, H);
  // Chimney behind the roof.
  Rect(img, 182, 20, 24, 60, drawkit::BrickPaint(c.brick, c.mortar, 8, 5, {182, 20}));
  Rect(img, 178, 16, 32, 6, Box3D(c.stone, 178, 210, 0.1));
  // Walls.
  Outlined(img, c, [&](Image& l) {
    Rect(l, 16, 104, 224, 200, Box3D(c.wall, 16, 240, 0.05));
    // Starts a new part, so the plinth is tagged apart from the wall.
    l.NextTag();
    // A brick plinth.
    Rect(l, 16, 268, 224, 36, drawkit::BrickPaint(c.brick, c.mortar, 12, 6, {16, 268}));
  });
  // The roof: a gable with an overhang, tiles in rows.
  std::vector<Vec2> roof = {{0, 112}, {128, 8}, {256, 112}, {248, 120}, {128, 24}, {8, 120}};
  // roofFace is the triangle that receives tiles. `roof` is the chevron band between the outer
  // gable (apex at y 8) and an inner one (apex at y 24). It is filled after the tiles, with a
  // constant shade of 0, as a 16 px edge over them.
  std::vector<Vec2> roofFace = {{2, 112}, {128, 8}, {254, 112}};
  drawkit::TiledRoof(img, roofFace, c.roof, 112, 7, 10);
  drawkit::FillPolygon(img, roof, drawkit::Shaded(c.roof, [](double, double) { return 0.0; }));
  // A wooden fascia strip, 6 px tall, along the eaves.
  drawkit::FillPolygon(img, std::vector<Vec2>{{8, 112}, {248, 112}, {248, 118}, {8, 118}}, drawkit::Solid(c.wood.At(1)));
  // A round attic window in the gable.
  drawkit::FillEllipse(img, {128, 74}, 15, 15, drawkit::Solid(c.white.At(1)));
  drawkit::FillEllipse(img, {128, 74}, 12, 12, drawkit::SphereShade(c.glass, {124, 70}, 14, 14));
  drawkit::ThickLine(img, {116, 74}, {140, 74}, 1.6, drawkit::Solid(c.white.At(2)));
  drawkit::ThickLine(img, {128, 62}, {128, 86}, 1.6, drawkit::Solid(c.white.At(2)));
  // Upstairs windows.
  Window(img, c, 40, 130, 44, 40);
  Window(img, c, 172, 130, 44, 40);
  // Downstairs: a window and the door under a small porch roof.
  Window(img, c, 34, 196, 52, 52);
  Window(img, c, 176, 196, 44, 44);
  Rect(img, 104, 196, 50, 80, drawkit::Solid(c.stone.At(2)));
  Rect(img, 108, 200, 42, 76, Box3D(c.wood, 108, 150, 0.0));
  // Three door panels, 16 px tall, at y 206, 228 and 250, each with a constant 0.45 shade.
  for (int i = 0; i < 3; ++i) Rect(img, 113 + 0, 206 + i * 22, 32, 16, drawkit::Shaded(c.wood, [](double, double) { return 0.45; }));
  drawkit::FillEllipse(img, {142, 240}, 2.5, 2.5, drawkit::SphereShade(c.gold, {141, 239}, 3, 3));
  // The porch roof's shade is 0 at its apex (y 178) and rises to 0.75 at its base (y 196).
  drawkit::FillPolygon(img, std::vector<Vec2>{{96, 196}, {129, 178}, {162, 196}}, drawkit::Shaded(c.roof, [](double, double y) { return (y - 178) / 24; }));
  Rect(img, 98, 276, 62, 8, Box3D(c.stone, 98, 160, 0.1));
  Rect(img, 92, 284, 74, 20, Box3D(c.stone, 92, 166, 0.0));
  // Flower boxes under the downstairs windows, bushes at the corners.
  Rect(img, 30, 254, 60, 10, Box3D(c.wood, 30, 90));
  // Six blossoms 10 px apart. Even ones are red, odd ones pink.
  for (int i = 0; i < 6; ++i) Blossom(img, i % 2 ? c.pink : c.red, c.yellow, {36.0 + i * 10, 252}, 4.5, i);
  Bush(img, c, {14, 286}, 20, 20, 3, &c.pink);
  Bush(img, c, {238, 284}, 22, 22, 5, &c.yellow);
  return img;
}

Image Hedge(const Colours& c) {
  const int W = 480, H = 168;
  Image img(W, H);
  // A white picket fence behind a clipped hedge in three blocks.
  for (int x = 4; x < W; x += 16) {
    Rect(img, x, 60, 10, 100, Box3D(c.white, x, x + 10, 0.1));
    drawkit::FillPolygon(img, std::vector<Vec2>{{static_cast<double>(x), 60}, {x + 5.0, 52}, {x + 10.0, 60}}, drawkit::Solid(c.white.At(2)));
  }
  Rect(img, 0, 76, W, 7, Box3D(c.white, 0, W));
  // Three hedge blocks, each 156 px wide, with 6 px gaps between them. The middle block starts 4
  // px higher.
  drawkit::HedgeBlock(img, {0, 92, 156, 76}, c.leaf, 11, 14, 5);
  drawkit::HedgeBlock(img, {162, 88, 156, 80}, c.leaf, 12, 14, 5);
  drawkit::HedgeBlock(img, {324, 92, 156, 76}, c.leaf, 13, 14, 5);
  // The flowers step 34 px across. Their y values wrap through 108 to 157 by (i · 29) mod 50.
  // Every third one, from i = 0, is white; the rest are pink.
  for (int i = 0; i < 14; ++i) Blossom(img, i % 3 ? c.pink : c.white, c.yellow, {12.0 + i * 34.0, 108.0 + (i * 29) % 50}, 3.4, i);
  return img;
}

Image BigTree(const Colours& c) {
  const int W = 304, H = 264;
  Image img(W, H);
  // An old tree behind a clipped hedge: trunk and boughs, a wide crown.
  drawkit::FillPolygon(img, std::vector<Vec2>{{132, 200}, {142, 120}, {146, 84}, {166, 84}, {170, 120}, {180, 200}},
                       drawkit::CylinderShade(c.bark, {156, 0}, {156, 1}, 20));
  // The boughs narrow from radius 7 at the trunk to 4 at their ends.
  drawkit::FillCapsule(img, {150, 118}, {96, 76}, 7, 4, drawkit::CylinderShade(c.bark, {150, 118}, {96, 76}, 7));
  drawkit::FillCapsule(img, {162, 108}, {214, 70}, 7, 4, drawkit::CylinderShade(c.bark, {162, 108}, {214, 70}, 7));
  drawkit::Foliage(img, {92, 70}, 84, 56, c.leaf, 1, 7);
  drawkit::Foliage(img, {214, 72}, 84, 58, c.leaf, 2, 7);
  // The middle crown is drawn last, so it lies over the two side crowns.
  drawkit::Foliage(img, {154, 52}, 100, 50, c.leaf, 3, 7);
  // The hedge, tall enough to hide a girl, with a few flowers.
  drawkit::HedgeBlock(img, {4, 126, 296, 138}, c.leaf, 21, 16, 5);
  for (int i = 0; i < 16; ++i) {
    // Positions wrap by modulo to stay within x 16 to 287 and y 140 to 249.
    Vec2 at{16.0 + (i * 71) % 272, 140.0 + (i * 37) % 110};
    Blossom(img, i % 2 ? c.violet : c.white, c.yellow, at, 3.2, i);
  }
  return img;
}

Image Filler(const Colours& c) {
  const int W = 136, H = 272;
  Image img(W, H);
  // A slim young tree on a stake, in a round planter.
  Post(img, c.bark, 68, 90, 236, 8);
  // A thin stake beside the trunk, tied to it at y 200 by the line below.
  Post(img, c.wood, 80, 150, 236, 3);
  drawkit::ThickLine(img, {68, 200}, {80, 200}, 2, drawkit::Solid(c.wood.At(1)));
  drawkit::Foliage(img, {68, 78}, 52, 78, c.leaf, 9, 6);
  drawkit::Foliage(img, {62, 56}, 36, 44, c.leaf, 10, 5);
  // The planter's lower edge is the image's bottom row, y 272.
  drawkit::FillPolygon(img, std::vector<Vec2>{{34, 232}, {102, 232}, {96, 272}, {40, 272}}, Box3D(c.stone, 34, 102, 0.05));
  Rect(img, 30, 228, 76, 7, Box3D(c.stone, 30, 106, 0.15));
  for (int i = 0; i < 5; ++i) Blossom(img, c.yellow, c.red, {42.0 + i * 13, 226}, 4, i);
  return img;
}

Image GardenWall(const Colours& c) {
  const int W = 296, H = 264;
  Image img(W, H);
  // A tree behind the wall.
  drawkit::FillPolygon(img, std::vector<Vec2>{{196, 140}, {204, 70}, {214, 70}, {222, 140}}, drawkit::CylinderShade(c.bark, {209, 0}, {209, 1}, 12));
  drawkit::Foliage(img, {204, 62}, 86, 60, c.leaf, 31, 7);
  // The wall with a stone coping and a gate pillar carrying a lamp.
  Outlined(img, c, [&](Image& l) {
    Rect(l, 0, 112, 296, 152, drawkit::BrickPaint(c.brick, c.mortar, 16, 8, {0, 112}));
    l.NextTag();
    Rect(l, 0, 104, 296, 10, Box3D(c.stone, 0, 296, 0.1));
    l.NextTag();
    Rect(l, 226, 88, 46, 176, drawkit::BrickPaint(c.stone, c.mortar, 23, 11, {226, 88}, 0.6));
    l.NextTag();
    Rect(l, 220, 80, 58, 10, Box3D(c.stone, 220, 278, 0.15));
  });
  // The lamp's post stands on the pillar's cap, whose top is at y 80.
  Post(img, c.metal, 249, 56, 80, 3);
  drawkit::FillPolygon(img, std::vector<Vec2>{{239, 56}, {259, 56}, {255, 40}, {243, 40}}, drawkit::SphereShade(c.yellow, {249, 46}, 10, 10, {}, 0.2));
  drawkit::FillPolygon(img, std::vector<Vec2>{{236, 40}, {262, 40}, {249, 32}}, drawkit::Solid(c.metal.At(1)));
  // A climbing rose over the top of the wall, some strands hanging down.
  drawkit::Foliage(img, {92, 112}, 84, 12, c.leaf, 33, 4);
  const double strands[][3] = {{20, 150, 3.5}, {46, 176, 4}, {84, 140, 3.5}, {118, 162, 4}, {150, 132, 3}};
  for (int i = 0; i < 5; ++i) {
    const double x = strands[i][0], bottom = strands[i][1];
    // Each strands row holds x, lowest y and a width. The foliage is centred halfway between the
    // wall top (112) and that lowest y. For {46, 176, 4} that gives centre y 144, vertical radius
    // 32 and horizontal radius 7.
    drawkit::Foliage(img, {x, (112 + bottom) / 2}, strands[i][2] + 3, (bottom - 112) / 2, c.leaf, 40 + i, 3);
  }
  for (int i = 0; i < 18; ++i) {
    const Vec2 at{14.0 + (i * 47) % 160, 106.0 + (i * 31) % 56};
    // A rose is placed only on a leaf pixel: one that is non-zero and lies in [leaf.first,
    // leaf.first + leaf.count). This keeps roses off the bricks and the coping.
    if (img.At(static_cast<int>(at.x), static_cast<int>(at.y)) && c.leaf.first <= img.At(static_cast<int>(at.x), static_cast<int>(at.y)) &&
        img.At(static_cast<int>(at.x), static_cast<int>(at.y)) < c.leaf.first + c.leaf.count)
      Blossom(img, i % 3 ? c.red : c.pink, c.yellow, at, 4.2, i);
  }
  return img;
}

Image Finish(const Colours& c) {
  const int W = 408, H = 232;
  Image img(W, H);
  // Two striped poles, a banner across the top with bunting, the tape.
  auto pole = [&](double x) {
    // The stripes are 16 px tall from y 30 down. (y / 16) mod 2 picks the colour: y 30 gives 1,
    // which is red, and y 46 gives 0, which is white.
    for (int y = 30; y < H; y += 16)
      Rect(img, x - 6, y, 12, 16, Box3D((y / 16) % 2 ? c.red : c.white, x - 6, x + 6, 0.1));
    drawkit::FillEllipse(img, {x, 28}, 9, 9, drawkit::SphereShade(c.gold, {x - 3, 25}, 9, 9));
  };
  pole(16);
  pole(392);
  Outlined(img, c, [&](Image& l) {
    // The banner's shade falls from 1 at its top (y 36) to about 0.49 at its bottom (y 92).
    Rect(l, 28, 36, 352, 56, drawkit::Shaded(c.white, [](double, double y) { return 1.0 - (y - 36) / 110; }));
    l.NextTag();
    Rect(l, 28, 36, 352, 6, drawkit::Solid(c.red.At(2)));
    Rect(l, 28, 86, 352, 6, drawkit::Solid(c.red.At(2)));
  });
  // "GOAL" in big letters on the banner.
  Image text(W, H);
  // The text is stamped into its own image with index 1 and then copied. Each set pixel takes red
  // level 1 + (y − 44) / 14: rows 44 to 57 get level 1, rows 58 to 71 get level 2, and so on.
  drawkit::StampText(text, 120, 44, "GOAL", 1, 9);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (text.At(x, y)) img.Set(x, y, c.red.At(1 + (y - 44) / 14));
  // Bunting between the poles.
  for (int i = 0; i < 17; ++i) {
    // Seventeen flags from x 30, 21.5 px apart. The sag is 10 · sin(π (x − 16) / 376), which is 0
    // at the poles (16 and 392) and 10 midway at x 204.
    double x = 30 + i * 21.5, sag = 10 * std::sin(kPi * (x - 16) / 376);
    // The flag colours cycle yellow, blue, pink.
    const Ramp& flag = i % 3 == 0 ? c.yellow : i % 3 == 1 ? c.balloonBlue : c.pink;
    drawkit::FillPolygon(img, std::vector<Vec2>{{x - 8, 100 + sag}, {x + 8, 100 + sag}, {x, 116 + sag}}, drawkit::SphereShade(flag, {x, 104 + sag}, 10, 10));
  }
  drawkit::ThickLine(img, {20, 100}, {388, 100}, 1.2, drawkit::Solid(c.ink));
  // The tape at chest height.
  for (int x = 22; x < 386; ++x) {
    // The tape is filled one column at a time along a sine curve that sags 6 px at the middle. It
    // switches between red and white every 10 px.
    double y = 170 + 6 * std::sin(kPi * (x - 22) / 364);
    drawkit::FillEllipse(img, {x + 0.5, y}, 0.8, 2.2, drawkit::Solid(x % 20 < 10 ? c.red.At(2) : c.white.At(2)));
  }
  return img;
}

Image NoticeBoard(const Colours& c) {
  const int W = 96, H = 184;
  Image img(W, H);
  // The posts run the full image height, so they reach the ground line.
  Post(img, c.wood, 12, 20, H, 8);
  Post(img, c.wood, 84, 20, H, 8);
  Outlined(img, c, [&](Image& l) {
    // A little roof, then the board with notices pinned on.
    drawkit::FillPolygon(l, std::vector<Vec2>{{0, 24}, {48, 2}, {96, 24}, {96, 30}, {0, 30}}, drawkit::Shaded(c.roof, [](double, double y) { return y / 34; }));
    l.NextTag();
    Rect(l, 4, 30, 88, 100, Box3D(c.wood, 4, 92, -0.05));
    l.NextTag();
    Rect(l, 10, 36, 76, 88, drawkit::Shaded(c.wood, [](double, double) { return 0.8; }));
  });
  struct Note {
    int x, y, w, h;
    const Ramp* r;
  };
  const Note notes[] = {{14, 40, 30, 38, &c.white}, {48, 44, 34, 26, &c.yellow}, {16, 84, 26, 34, &c.pink}, {50, 76, 32, 42, &c.white}};
  for (const Note& n : notes) {
    Rect(img, n.x, n.y, n.w, n.h, drawkit::Shaded(*n.r, [](double, double) { return 0.85; }));
    // Text lines every 5 px, from 8 px below the note's top to 3 px above its bottom. Each line is
    // shortened by (y mod 3) · 3, so lengths differ by 0, 3 or 6 px.
    for (int y = n.y + 8; y < n.y + n.h - 3; y += 5) Rect(img, n.x + 4, y, n.w - 8 - (y % 3) * 3, 1, drawkit::Solid(c.ink));
    // A red pin at the top middle of each note.
    drawkit::FillEllipse(img, {n.x + n.w / 2.0, n.y + 3.0}, 2, 2, drawkit::SphereShade(c.red, {n.x + n.w / 2.0 - 1, n.y + 2.0}, 2, 2));
  }
  // Grass at the feet of the posts.
  for (int x : {4, 12, 20, 76, 84, 92})
    drawkit::FillPolygon(img, std::vector<Vec2>{{x - 3.0, 184}, {x + 3.0, 184}, {x + 1.0, 172}}, drawkit::Solid(c.leaf.At(3)));
  return img;
}

Image FlowerBed(const Colours& c) {
  const int W = 320, H = 104;
  Image img(W, H);
  drawkit::Foliage(img, {160, 62}, 150, 26, c.leaf, 41, 5);
  const Ramp* colours[] = {&c.red, &c.yellow, &c.pink, &c.violet, &c.white};
  // 26 tulips, 11.6 px apart. Their bases cycle through y 76, 73 and 70, and their heights run
  // from 24 to 35 by (i · 7) mod 12. Their colours cycle through five ramps.
  for (int i = 0; i < 26; ++i) Tulip(img, c, *colours[i % 5], {14.0 + i * 11.6, 76.0 - (i % 3) * 3}, 24 + (i * 7) % 12);
  // The brick front is drawn after the tulips, so it covers their stems below y 72. The coping
  // then lies over the seam.
  Outlined(img, c, [&](Image& l) { Rect(l, 0, 72, 320, 32, drawkit::BrickPaint(c.brick, c.mortar, 20, 8, {0, 72}, 0.6)); });
  Rect(img, 0, 70, 320, 5, Box3D(c.stone, 0, 320, 0.2));
  return img;
}

Image Fountain(const Colours& c) {
  const int W = 392, H = 200;
  Image img(W, H);
  // Jets and the falling water, then the column and the basins.
  for (int s : {-1, 1})
    for (int j = 0; j < 3; ++j) {
      double spread = 40 + j * 34;
      std::vector<Vec2> arc;
      for (int t = 0; t <= 20; ++t) {
        double u = t / 20.0;
        // x spreads out from the centre line at 196. y = 40 − 80u(1 − u) + 90u²: at u = 0 it is
        // 40, at 0.5 it is 42.5, and at 1 it is 130. The jet hangs level at first and then falls
        // into the basin.
        arc.push_back({196 + s * spread * u, 40 - 50 * u * (1 - u) * 1.6 + 90 * u * u});
      }
      // The inner jets are thickest: 3.2, 2.6 and 2.0 px. The middle jet uses water level 2, the
      // other two level 3.
      for (size_t t = 0; t + 1 < arc.size(); ++t) drawkit::ThickLine(img, arc[t], arc[t + 1], 3.2 - j * 0.6, drawkit::Solid(c.water.At(3 - j % 2)));
    }
  drawkit::FillEllipse(img, {196, 30}, 10, 18, drawkit::SphereShade(c.water, {192, 24}, 10, 18, {}, 0.2));
  // The column is drawn after the jets, so it covers where they leave it. The upper bowl and its
  // water are drawn next, on top of it.
  Post(img, c.stone, 196, 48, 150, 16, 0.05);
  drawkit::FillEllipse(img, {196, 56}, 34, 9, drawkit::SphereShade(c.stone, {190, 52}, 34, 9));
  drawkit::FillEllipse(img, {196, 52}, 28, 6, drawkit::Shaded(c.water, [](double, double) { return 0.6; }));
  Outlined(img, c, [&](Image& l) {
    drawkit::FillPolygon(l, std::vector<Vec2>{{8, 140}, {384, 140}, {372, 200}, {20, 200}}, Box3D(c.stone, 8, 384, 0.02));
    l.NextTag();
    drawkit::FillEllipse(l, {196, 140}, 190, 16, drawkit::SphereShade(c.stone, {190, 134}, 190, 16, {}, 0.1));
  });
  // The basin water's shade ripples between 0.2 and 0.7 as sin(0.2x) changes along the width.
  drawkit::FillEllipse(img, {196, 138}, 176, 10, drawkit::Shaded(c.water, [](double x, double) { return 0.45 + 0.25 * std::sin(x * 0.2); }));
  for (int i = 0; i < 9; ++i) {
    double x = 40 + i * 39;
    // Nine dark recessed panels, 39 px apart, on the basin's front.
    Rect(img, x, 160, 22, 26, drawkit::Shaded(c.stone, [](double, double) { return 0.35; }));
  }
  return img;
}

Image Shop(const Colours& c) {
  const int W = 448, H = 240;
  Image img(W, H);
  // A drink stand: a striped awning over an open front, a counter below.
  Outlined(img, c, [&](Image& l) {
    Rect(l, 8, 40, 36, 200, Box3D(c.wall, 8, 44));
    Rect(l, 404, 40, 36, 200, Box3D(c.wall, 404, 440));
    l.NextTag();
    Rect(l, 0, 22, 448, 24, Box3D(c.wood, 0, 448, 0.05));
  });
  // The sign over the awning.
  Rect(img, 124, 0, 200, 24, drawkit::Shaded(c.yellow, [](double, double y) { return 0.9 - y / 60; }));
  drawkit::StampText(img, 146, 4, "JUICE", c.red.At(1), 3);
  // The awning: scallops in red and white.
  for (int i = 0; i < 14; ++i) {
    // Fourteen stripes 32 px wide from x 4. Even stripes use the awning ramp, odd ones white. A
    // half-ellipse scallop under each one has a flat 0.5 shade.
    double x = 4 + i * 32;
    const Ramp& r = i % 2 ? c.white : c.awning;
    drawkit::FillPolygon(img, std::vector<Vec2>{{x, 46}, {x + 32, 46}, {x + 32, 74}, {x, 74}}, drawkit::Shaded(r, [](double, double y) { return 0.95 - (y - 46) / 60; }));
    drawkit::FillEllipse(img, {x + 16, 74}, 16, 9, drawkit::Shaded(r, [](double, double) { return 0.5; }));
  }
  // Shelves with bottles at the back, seen through the open front: they are
  // drawn only at the sides, so that whoever stands inside shows.
  for (double x : {54.0, 330.0})
    for (int row = 0; row < 2; ++row) {
      Rect(img, x, 110 + row * 40, 64, 4, drawkit::Solid(c.wood.At(2)));
      for (int b = 0; b < 5; ++b) {
        // The bottle colours cycle red, yellow, green.
        const Ramp& r = b % 3 == 0 ? c.red : b % 3 == 1 ? c.yellow : c.grass;
        Rect(img, x + 4 + b * 12, 90 + row * 40, 7, 20, drawkit::SphereShade(r, {x + 6 + b * 12, 96.0 + row * 40}, 6, 12));
        Rect(img, x + 6 + b * 12, 86 + row * 40, 3, 5, drawkit::Solid(c.metal.At(2)));
      }
    }
  // The counter.
  Outlined(img, c, [&](Image& l) {
    Rect(l, 44, 172, 360, 68, Box3D(c.wood, 44, 404, 0.05));
    l.NextTag();
    Rect(l, 38, 164, 372, 10, Box3D(c.white, 38, 410, 0.15));
  });
  // Six counter panels, 58 px apart. Their shade rises from 0.3 at the top toward the bottom.
  for (int i = 0; i < 6; ++i) Rect(img, 60 + i * 58, 184, 40, 44, drawkit::Shaded(c.wood, [](double, double y) { return 0.3 + (y - 184) / 120; }));
  // Glasses of juice and a lemon on the counter.
  for (int i = 0; i < 3; ++i) {
    double x = 300 + i * 22;
    Rect(img, x, 148, 12, 16, drawkit::Shaded(c.glass, [](double, double) { return 0.9; }));
    // The middle glass holds red juice and the other two yellow.
    Rect(img, x + 1, 154, 10, 10, drawkit::SphereShade(i == 1 ? c.red : c.yellow, {x + 5, 156}, 6, 8));
  }
  drawkit::FillEllipse(img, {90, 158}, 8, 6, drawkit::SphereShade(c.yellow, {87, 155}, 8, 6));
  Bush(img, c, {16, 222}, 20, 18, 51, &c.red);
  Bush(img, c, {434, 222}, 18, 18, 52, &c.yellow);
  return img;
}

// --- effects and the tableau ---

Staged Exclaim(const Colours& c) {
  Image img(22, 40);
  Outlined(img, c, [&](Image& l) {
    // Two tagged parts: the bar of the mark, then its dot.
    drawkit::FillPolygon(l, std::vector<Vec2>{{4, 2}, {18, 2}, {14, 26}, {8, 26}}, drawkit::SphereShade(c.yellow, {9, 8}, 10, 20, {}, 0.1));
    l.NextTag();
    drawkit::FillEllipse(l, {11, 33}, 5, 5, drawkit::SphereShade(c.yellow, {9, 31}, 5, 5, {}, 0.1));
  });
  // After that, a red outline is drawn around the whole mark.
  drawkit::OutlineOutside(img, c.red.At(0));
  // At the heroine's frame: up and to the front of her head.
  return {img, -88, 2};
}

Staged Sweat(const Colours& c) {
  Image img(30, 26);
  // Three drops. Each is a triangle rising 2.2 r above a round bottom of radius r.
  for (auto [x, y, r] : {std::tuple{6.0, 14.0, 4.0}, {16.0, 6.0, 3.5}, {24.0, 18.0, 3.0}}) {
    drawkit::FillPolygon(img, std::vector<Vec2>{{x - r, y}, {x, y - r * 2.2}, {x + r, y}}, drawkit::SphereShade(c.water, {x - 1, y}, r, r * 2));
    drawkit::FillEllipse(img, {x, y}, r, r, drawkit::SphereShade(c.water, {x - 1, y - 1}, r, r, {}, 0.1));
  }
  return {img, -52, -4};
}

void Note(Image& img, const Colours& c, Vec2 at, double s) {
  // s scales the whole note. The head is tilted by −0.4 radians, and the stem stands at its right
  // side, 16 s tall, with a flag.
  drawkit::FillEllipse(img, at, 4.2 * s, 3.2 * s, drawkit::SphereShade(c.violet, at, 4 * s, 3 * s), -0.4);
  drawkit::ThickLine(img, at + Vec2{3.4 * s, -1 * s}, at + Vec2{3.4 * s, -16 * s}, 1.6 * s, drawkit::Solid(c.violet.At(1)));
  drawkit::FillPolygon(img, std::vector<Vec2>{at + Vec2{3.4 * s, -16 * s}, at + Vec2{9 * s, -11 * s}, at + Vec2{3.4 * s, -12 * s}}, drawkit::Solid(c.violet.At(1)));
}

Staged Notes(const Colours& c) {
  Image img(44, 38);
  Note(img, c, {10, 30}, 1.0);
  Note(img, c, {28, 20}, 0.8);
  // A heart.
  Vec2 h{36, 30};
  // Two circles and a downward triangle, all shaded from the heart's centre, together make the
  // heart shape.
  drawkit::FillEllipse(img, h + Vec2{-2.5, -2}, 3, 3, drawkit::SphereShade(c.pink, h, 5, 5));
  drawkit::FillEllipse(img, h + Vec2{2.5, -2}, 3, 3, drawkit::SphereShade(c.pink, h, 5, 5));
  drawkit::FillPolygon(img, std::vector<Vec2>{h + Vec2{-5.4, -1}, h + Vec2{5.4, -1}, h + Vec2{0, 6}}, drawkit::SphereShade(c.pink, h, 5, 5));
  return {img, -4, 8};
}

Staged Balloons(const Colours& c) {
  Image img(56, 176);
  const Ramp* colours[] = {&c.red, &c.balloonBlue, &c.yellow};
  const Vec2 knot{28, 152};
  const Vec2 at[] = {{15, 44}, {31, 22}, {41, 58}};
  // The strings run from one shared knot to 20 px below each balloon's centre, just past the
  // ellipse's bottom edge at 17 px.
  for (const Vec2& a : at) drawkit::ThickLine(img, knot, a + Vec2{0, 20}, 1.0, drawkit::Solid(c.white.At(0)));
  for (int i = 0; i < 3; ++i) {
    drawkit::FillEllipse(img, at[i], 14, 17, drawkit::SphereShade(*colours[i], at[i] + Vec2{-4, -5}, 14, 17, {}, 0.05));
    // A highlight in the top level of each ramp (count − 1), tilted up and to the left of centre.
    drawkit::FillEllipse(img, at[i] + Vec2{-5, -7}, 2.5, 4, drawkit::Solid(colours[i]->At(colours[i]->count - 1)), -0.4);
    drawkit::FillPolygon(img, std::vector<Vec2>{at[i] + Vec2{-3, 19}, at[i] + Vec2{3, 19}, at[i] + Vec2{0, 15}}, drawkit::Solid(colours[i]->At(1)));
  }
  // A weight on the ground.
  drawkit::FillPolygon(img, std::vector<Vec2>{{19, 176}, {37, 176}, {33, 158}, {23, 158}}, Box3D(c.metal, 19, 37, 0.1));
  return {img, 28, 176};  // stands on the ground at its middle
}

Staged Trophy(const Colours& c) {
  // Its anchor, {44, 136}, is the image's bottom middle, the same as Balloons and Bouquet.
  Image img(88, 136);
  Outlined(img, c, [&](Image& l) {
    Rect(l, 4, 96, 80, 40, Box3D(c.white, 4, 84, 0.05));
    l.NextTag();
    Rect(l, 4, 92, 80, 6, drawkit::Solid(c.red.At(2)));
  });
  drawkit::StampText(img, 38, 104, "1", c.red.At(1), 5);
  // The cup: bowl, handles, stem, base.
  Outlined(img, c, [&](Image& l) {
    drawkit::FillPolygon(l, std::vector<Vec2>{{30, 78}, {58, 78}, {54, 92}, {34, 92}}, Box3D(c.gold, 30, 58));
    l.NextTag();
    drawkit::FillCapsule(l, {44, 76}, {44, 60}, 3, 3, Box3D(c.gold, 40, 48));
    l.NextTag();
    for (int sgn : {-1, 1}) {
      const Vec2 h{44 + sgn * 22.0, 34};
      // This paint returns 0 for pixels whose centre lies inside an inner ellipse of half-axes 4.5
      // by 7, and gold level 2 elsewhere, so each handle is a ring. For the right handle at (66,
      // 34), pixel (66, 34) gives dx ≈ 0.11 and dy ≈ 0.07, which is inside, so it returns 0.
      drawkit::FillEllipse(l, h, 8, 11, [&, h](int x, int y) -> uint8_t {
        const double dx = (x + 0.5 - h.x) / 4.5, dy = (y + 0.5 - h.y) / 7;
        return dx * dx + dy * dy <= 1 ? 0 : c.gold.At(2);
      });
    }
    l.NextTag();
    // The bowl is drawn after the handles and the stem, so it covers their inner ends.
    drawkit::FillPolygon(l, std::vector<Vec2>{{20, 14}, {68, 14}, {64, 40}, {52, 58}, {36, 58}, {24, 40}},
                         drawkit::SphereShade(c.gold, {36, 26}, 30, 34, {}, 0.1));
  });
  // A highlight in gold level 5, the top of its six levels.
  drawkit::ThickLine(img, {32, 22}, {36, 44}, 2, drawkit::Solid(c.gold.At(5)));
  return {img, 44, 136};
}

Staged Bouquet(const Colours& c) {
  Image img(56, 112);
  // A basket of flowers on a little stand.
  Post(img, c.wood, 16, 70, 112, 4);
  Post(img, c.wood, 40, 70, 112, 4);
  // No flower ramp is passed, so this is plain foliage. The blossoms below are placed by fixed
  // offsets instead.
  Bush(img, c, {28, 50}, 24, 22, 61);
  const Ramp* colours[] = {&c.red, &c.pink, &c.yellow, &c.violet, &c.white};
  for (int i = 0; i < 8; ++i) Blossom(img, *colours[i % 5], c.yellow, {10.0 + (i * 23) % 38, 34.0 + (i * 13) % 24}, 5.5, i);
  Outlined(img, c, [&](Image& l) {
    // BrickPaint with the wood ramp and its darkest level as the mortar gives the basket a woven
    // look.
    drawkit::FillPolygon(l, std::vector<Vec2>{{4, 62}, {52, 62}, {46, 88}, {10, 88}}, drawkit::BrickPaint(c.wood, c.wood.At(0), 8, 5, {4, 62}, 0.6));
  });
  return {img, 28, 112};
}

}  // namespace

const Colours& TheColours() {
  // Built on first use and kept for the program's life. C++ makes this function-local static
  // initialization thread-safe.
  static const Colours c = MakeColours();
  return c;
}

uint8_t SkyColour(int band) { return TheColours().sky.At(band); }

// `below` picks a band. Values 0 to 2 give grass level 2 and 3 to 5 grass level 3. Values 6 to 8
// give stone level 4 and 9 to 11 stone level 2. After that comes road: level 3 below 40, level 2
// below 120, and level 1 beyond. Any negative value falls in the first band.
uint8_t GroundColour(int below) {
  const Colours& c = TheColours();
  if (below < 6) return c.grass.At(2 + (below >= 3));
  if (below < 9) return c.stone.At(4);
  if (below < 12) return c.stone.At(2);
  return c.road.At(below < 40 ? 3 : below < 120 ? 2 : 1);
}

Image Figure(int frame) {
  const Colours& c = TheColours();
  FigurePose fp = PoseOf(frame);
  Image img(kFigureSize, kFigureSize);
  // Posed facing left, the puppet's way; mirrored to face right.
  const double hip = fp.facesRight ? kFigureSize - fp.hipX : fp.hipX;
  drawkit::DrawPuppet(img, c.palette, fp.heroine ? c.heroine : c.companion, fp.pose, {hip, kFigureSize - 2.0});
  if (frame == kHeroineDrink) {
    // A bottle at her lips (the hand is up near her face).
    Box b = img.Bounds();
    Rect(img, b.x - 6, b.y + 16, 8, 14, drawkit::SphereShade(c.balloonBlue, {b.x - 3.0, b.y + 20.0}, 5, 9));
  }
  if (frame == kCompanionOffer) {
    Box b = img.Bounds();
    Rect(img, b.x - 2, b.y + 40, 8, 16, drawkit::SphereShade(c.yellow, {b.x + 1.0, b.y + 44.0}, 5, 10));
  }
  // A mirrored copy is returned for right-facing frames; the image is returned as drawn otherwise.
  return fp.facesRight ? img.MirrorX() : img;
}

Image Piece(int pattern) {
  const Colours& c = TheColours();
  switch (pattern) {
    case kHouse:
      return House(c);
    case kHedge:
      return Hedge(c);
    case kBigTree:
      return BigTree(c);
    case kFiller:
      return Filler(c);
    case kGardenWall:
      return GardenWall(c);
    case kFinish:
      return Finish(c);
    case kNoticeBoard:
      return NoticeBoard(c);
    case kFlowerBed:
      return FlowerBed(c);
    case kFountain:
      return Fountain(c);
    case kShop:
      return Shop(c);
    default:
      // An unknown pattern gives a default-constructed Image.
      return {};
  }
}

Staged Effect(int pattern) {
  const Colours& c = TheColours();
  switch (pattern) {
    case kExclaim:
      return Exclaim(c);
    case kSweat:
      return Sweat(c);
    case kNotes:
      return Notes(c);
    case kBalloons:
      return Balloons(c);
    case kTrophy:
      return Trophy(c);
    case kBouquet:
      return Bouquet(c);
    default:
      // An unknown pattern gives a default-constructed Staged.
      return {};
  }
}

Image PreviewFrame(int pattern) {
  const Colours& c = TheColours();
  drawkit::PuppetStyle heroine = c.heroine, companion = c.companion;
  // Both styles are copied here, so the shared colours stay at full scale with outlines.
  heroine.scale = companion.scale = 0.46;
  heroine.outline = companion.outline = false;
  // Pattern 12 is the peek. Every pattern above 12 draws the giggle. Both are drawn in a 28 × 60
  // image with her feet at (14, 59).
  if (pattern >= 12) {
    // The companion peeking in, then giggling.
    Image img(28, 60);
    Pose p;
    if (pattern == 12) {
      p.lean = 20;
      p.armNear = {70, 40};
      p.eyes = Eyes::Wide;
    } else {
      p.armNear = {36, 132};
      p.eyes = Eyes::Happy;
    }
    drawkit::DrawPuppet(img, c.palette, companion, p, {14, 59});
    return img;
  }
  Image img(64, 64);
  // A strip of road and verge under her; it moves with the run.
  for (int y = 54; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.Set(x, y, GroundColour(y - 54 + (y >= 56 ? 8 : 0)));
  if (pattern < kPreviewRunFrames) {
    for (int k = 0; k < 3; ++k) {
      // The tufts shift 11 px left per frame. Pattern 0 puts them at 60, 37 and 14; pattern 1 at
      // 49, 26 and 3. The modulo 70 lets a tuft reach x −9, past the left edge.
      int x = 60 - ((pattern * 11 + k * 23) % 70);
      drawkit::FillPolygon(img, std::vector<Vec2>{{x - 3.0, 55}, {x + 3.0, 55}, {x + 1.0, 48}}, drawkit::Solid(c.grass.At(3)));
    }
  }
  Pose p;
  switch (pattern) {
    case 6:
      p.lean = -8;
      p.armNear = {60, 40};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      break;
    case 7:
      p.lean = 8;
      p.armNear = {30, 100};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case 8:
    case 9:
      p.lean = pattern == 8 ? 44 : 36;
      p.headTilt = -26;
      p.armNear = {p.lean + 16, 10};
      p.armFar = {p.lean + 10, 12};
      p.mouth = Mouth::Open;
      p.eyes = pattern == 9 ? Eyes::Closed : Eyes::Open;
      break;
    case 10:
      p.armNear = {150, 30};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case 11:
      break;
    default:
      // Every pattern below 12 other than 6 to 11 takes the matching run stride. Pattern 11 uses
      // the default Pose.
      p = RunPose(pattern);
      break;
  }
  Image fig(64, 64);
  // The figure is drawn into its own image, with her hip at x 32 and feet at y 56, 2 px into the
  // ground strip. It is mirrored to face right and then drawn over the ground.
  drawkit::DrawPuppet(fig, c.palette, heroine, p, {32, 56});
  img.Draw(fig.MirrorX(), 0, 0);
  return img;
}

}  // namespace running::art
