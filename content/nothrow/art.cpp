/*
 * Builds the nothrow saver's art with the drawing kit: three room palettes, the room background,
 * the figures' frames, the toys of the pile, floating bubbles, a wind-up mouse and the preview's
 * small frames. MakeColours appends every ramp to one palette per look, and TheColours builds all
 * three looks once. Frame sends a pattern number to the drawer for its range: Heroine, Companion,
 * Puppy, Thing, Bubbles or Mouse. The figures are drawn through Side or Front into square images
 * with their feet on kGround. The toys and the mouse go through Outlined, where each NextTag call
 * starts a separately outlined part. PreviewFrame draws miniature figures, or a shrunken copy of
 * Room, and returns each with the offset at which it is placed.
 */
#include "content/nothrow/art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "content/nothrow/nothrow_content.h"
#include "tools/drawkit/front_figure.h"
#include "tools/drawkit/shapes.h"
#include "tools/drawkit/spray.h"

namespace nothrow::art {
namespace {

using drawkit::Eyes;
using drawkit::FrontPose;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Paint;
using drawkit::Pose;
using drawkit::Ramp;
using drawkit::Rgb;
using drawkit::Vec2;

constexpr double kPi = 3.14159265358979323846;

// The room's colours by look: a sunny day, a warm evening, a moonlit night.
struct Look {
  // Each field lists the colour stops of one room ramp; Add accepts either three stops or two, and
  // every entry below gives three.
  std::vector<Rgb> wall, stripe, floor, wood, glass, curtain, rug, frame;
};
// Indexed by look % 3 in MakeColours. Each inner list fills the Look fields in declaration order:
// wall, stripe, floor, wood, glass, curtain, rug, frame.
const Look kLooks[3] = {
    {{{150, 130, 100}, {230, 214, 180}, {252, 244, 222}},
     {{170, 150, 120}, {236, 222, 190}, {255, 250, 232}},
     {{110, 70, 36}, {190, 132, 76}, {236, 188, 124}},
     {{60, 34, 16}, {130, 80, 40}, {196, 140, 80}},
     {{90, 150, 220}, {150, 200, 250}, {230, 246, 255}},
     {{120, 30, 40}, {200, 70, 80}, {250, 150, 150}},
     {{40, 80, 120}, {80, 140, 190}, {170, 210, 240}},
     {{120, 90, 30}, {210, 170, 70}, {250, 230, 150}}},
    {{{140, 90, 70}, {220, 160, 120}, {250, 214, 170}},
     {{150, 100, 80}, {228, 172, 132}, {255, 224, 184}},
     {{90, 46, 26}, {160, 96, 56}, {214, 150, 96}},
     {{50, 24, 12}, {110, 60, 30}, {170, 110, 60}},
     {{150, 60, 80}, {240, 130, 80}, {255, 220, 140}},
     {{60, 60, 110}, {110, 110, 180}, {180, 180, 240}},
     {{110, 40, 30}, {180, 80, 50}, {240, 160, 100}},
     {{100, 70, 40}, {180, 140, 90}, {240, 210, 150}}},
    {{{50, 60, 90}, {100, 116, 160}, {150, 170, 210}},
     {{56, 66, 100}, {110, 126, 172}, {166, 184, 224}},
     {{40, 36, 60}, {86, 80, 116}, {140, 130, 170}},
     {{26, 20, 40}, {60, 50, 80}, {110, 96, 140}},
     {{10, 16, 50}, {30, 50, 110}, {220, 220, 160}},
     {{40, 60, 70}, {80, 120, 130}, {150, 200, 200}},
     {{70, 40, 90}, {120, 80, 150}, {190, 150, 220}},
     {{110, 110, 130}, {180, 180, 200}, {240, 240, 250}}},
};

// Chooses the three-stop or the two-stop form of AddRamp by the number of stops given. Any count
// other than three takes only the first two stops.
Ramp Add(drawkit::Palette& p, int count, const std::vector<Rgb>& stops) {
  return stops.size() == 3 ? p.AddRamp(count, {stops[0], stops[1], stops[2]}) : p.AddRamp(count, {stops[0], stops[1]});
}

// The palette hands out entries in the order of the AddRamp calls, so reordering these lines moves
// every colour index. The figure, toy and puppy ramps are the same in every look. Only the eight
// room ramps, added last, come from kLooks. The palette's tail is then filled at a fixed place
// rather than appended.
Colours MakeColours(int look) {
  Colours c;
  drawkit::Palette& p = c.palette;
  drawkit::PuppetColours& g = c.girl.colours;
  // Five stops spread over eight entries: count is the number of palette entries, not the number
  // of stops.
  g.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  g.hair = p.AddRamp(8, {{34, 16, 8}, {96, 50, 24}, {156, 92, 46}, {210, 150, 90}, {245, 210, 150}});
  g.dress = p.AddRamp(8, {{100, 70, 0}, {200, 150, 10}, {250, 210, 60}, {255, 240, 160}, {255, 252, 230}});
  g.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  g.ribbon = p.AddRamp(6, {{10, 60, 30}, {30, 150, 70}, {100, 220, 130}, {200, 255, 210}});
  g.shoes = p.AddRamp(5, {{40, 14, 10}, {110, 40, 30}, {180, 90, 70}, {230, 150, 130}});
  g.iris = p.AddRamp(4, {{20, 30, 20}, {50, 110, 60}, {110, 180, 110}, {190, 240, 190}});
  // A one-entry ramp whose first index is kept, so this field names a single palette colour rather
  // than a ramp.
  g.eyeDark = p.AddRamp(1, {{34, 16, 24}}).first;
  g.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  g.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  g.blush = p.AddRamp(1, {{255, 156, 160}}).first;
  c.girl.hair = drawkit::HairStyle::Long;
  c.girl.scale = 0.95;
  // The friend starts as a copy of the girl's whole style. She keeps the girl's skin, trim, shoes,
  // iris, eye, mouth and blush colours and her scale of 0.95. Below, only her hair, dress, ribbon
  // and hair style are replaced, so these ramps must be added after the copy.
  c.friendStyle = c.girl;
  drawkit::PuppetColours& f = c.friendStyle.colours;
  f.hair = p.AddRamp(7, {{10, 10, 20}, {36, 36, 60}, {80, 80, 120}, {150, 150, 200}});
  f.dress = p.AddRamp(8, {{100, 20, 60}, {200, 60, 120}, {250, 140, 190}, {255, 220, 240}});
  f.ribbon = p.AddRamp(5, {{20, 20, 90}, {60, 80, 200}, {150, 180, 255}});
  c.friendStyle.hair = drawkit::HairStyle::Bob;
  c.puppy.fur = p.AddRamp(7, {{120, 100, 80}, {220, 206, 186}, {255, 250, 240}});
  c.puppy.patch = p.AddRamp(5, {{60, 30, 10}, {140, 80, 40}, {200, 140, 90}});
  // One ink colour serves the toys' eyes and marks and, through the next line, the puppy's dark
  // parts.
  c.ink = p.AddRamp(1, {{24, 20, 24}}).first;
  c.puppy.dark = c.ink;
  c.puppy.tongue = p.AddRamp(1, {{236, 100, 120}}).first;
  c.puppy.collar = p.AddRamp(1, {{220, 30, 40}}).first;
  // The puppy is drawn at 1.35, larger than the girls' 0.95.
  c.puppy.scale = 1.35;
  c.red = p.AddRamp(6, {{90, 0, 10}, {220, 40, 40}, {255, 160, 150}});
  c.blue = p.AddRamp(6, {{0, 20, 80}, {40, 100, 220}, {170, 210, 255}});
  c.yellow = p.AddRamp(6, {{120, 80, 0}, {250, 200, 30}, {255, 250, 190}});
  c.green = p.AddRamp(6, {{0, 50, 20}, {40, 150, 60}, {180, 240, 170}});
  c.white = p.AddRamp(5, {{120, 120, 130}, {220, 220, 228}, {255, 255, 255}});
  c.brown = p.AddRamp(6, {{50, 26, 10}, {130, 80, 40}, {220, 170, 110}});
  c.grey = p.AddRamp(5, {{40, 40, 48}, {120, 120, 130}, {210, 210, 220}});
  c.pink = p.AddRamp(5, {{120, 40, 80}, {240, 120, 170}, {255, 220, 236}});
  c.orange = p.AddRamp(5, {{120, 50, 0}, {240, 130, 20}, {255, 210, 150}});
  c.bubble = p.AddRamp(5, {{90, 120, 200}, {170, 210, 255}, {250, 255, 255}});
  c.metal = p.AddRamp(4, {{60, 60, 70}, {160, 164, 176}, {240, 244, 250}});
  // The room ramps come from kLooks[look % 3], so look 4 gives the same room as look 1.
  const Look& l = kLooks[look % 3];
  c.wall = Add(p, 8, l.wall);
  c.stripe = Add(p, 6, l.stripe);
  c.floor = Add(p, 10, l.floor);
  c.wood = Add(p, 6, l.wood);
  c.glass = Add(p, 8, l.glass);
  c.curtain = Add(p, 6, l.curtain);
  c.rug = Add(p, 7, l.rug);
  c.frame = Add(p, 5, l.frame);
  // Writes a two-stop grey ramp over the last 256 - kEndArtColour entries, from kEndArtColour to
  // 255. The ramps added above are expected to stay below that range.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// Draws a multi-part item in which each part carries its own tag. The layer starts at tag 1.
// Callers call NextTag between parts, and OutlineTags then outlines the parts by tag, so a part
// drawn after NextTag gets its own outline over the parts before it. The result is the layer drawn
// onto a fresh image of the same size.
Image Outlined(int w, int h, const Colours& c, const std::function<void(Image&)>& draw) {
  Image layer(w, h);
  layer.EnableTags();
  layer.SetTag(1);
  draw(layer);
  drawkit::OutlineTags(layer, c.palette, 2);
  Image out(w, h);
  out.Draw(layer, 0, 0);
  return out;
}

// --- the room ---

void Curtain(Image& img, const Colours& c, double x0, double x1, double y0, double y1) {
  // The curtain is a quadrilateral whose top runs from x0 to x1 and whose bottom is pulled in. The
  // bottom-right corner sits at x1 - 0.35 (x1 - x0); for x0 = 0 and x1 = 100 the bottom spans 0 to
  // 65.
  drawkit::FillPolygon(img, std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1 - (x1 - x0) * 0.35, y1}, {x0, y1}},
                       [&, x0, x1](int x, int y) -> uint8_t {
                         // The sine makes five half-waves across the width, giving the folds. The
                         // term in y darkens the cloth by up to 0.1 towards the bottom, so t stays
                         // between 0.1 and 0.9 inside the bounds before the clamp.
                         const double t = 0.55 + 0.35 * std::sin((x - x0) / (x1 - x0) * kPi * 5) - 0.1 * (y - y0) / (y1 - y0);
                         return c.curtain.Dither(std::clamp(t, 0.0, 1.0), x, y);
                       });
}

// --- the figures ---

constexpr double kGround = 124;

// The puppet is drawn at x 64 on the ground line. faceRight mirrors the finished image, so the
// unmirrored drawing is the left-facing one.
Image Side(const Colours& c, const drawkit::PuppetStyle& style, const Pose& pose, bool faceRight) {
  Image img(kFigureSize, kFigureSize);
  drawkit::DrawPuppet(img, c.palette, style, pose, {64, kGround});
  return faceRight ? img.MirrorX() : img;
}

// Front figures are never mirrored; their direction comes from the pose alone.
Image Front(const Colours& c, const drawkit::PuppetStyle& style, const FrontPose& pose) {
  Image img(kFigureSize, kFigureSize);
  drawkit::DrawFrontFigure(img, c.palette, style, pose, {64, kGround});
  return img;
}

// The step pose for phase 0 or 1, from cos(pi × phase). Phase 0 puts the near leg at +24 with 8
// and the far leg at -24 with 28, and the arms swing against the legs. Phase 1 swaps these values.
// Any even phase repeats phase 0 and any odd one repeats phase 1.
Pose Walk(int phase) {
  Pose p;
  const double a = kPi * phase;
  p.legNear = {24 * std::cos(a), 8 + 20 * std::max(0.0, -std::cos(a))};
  p.legFar = {-24 * std::cos(a), 8 + 20 * std::max(0.0, std::cos(a))};
  p.armNear = {-18 * std::cos(a), 16};
  p.armFar = {18 * std::cos(a), 16};
  p.lean = 5;
  p.hairSwing = 0.5;
  return p;
}

// Steps 0 and 1 are the wind-up and the release. Any other step value falls to the follow-through.
Image Throw(const Colours& c, int step, bool faceRight) {
  Pose p;
  switch (step) {
    case 0:  // the arm back
      p.armNear = {-70, 40};
      p.lean = -6;
      p.legNear = {18, 6};
      p.legFar = {-14, 4};
      break;
    case 1:  // the throw
      p.armNear = {140, 10};
      p.lean = 8;
      p.legNear = {24, 10};
      p.legFar = {-20, 12};
      p.mouth = Mouth::Open;
      break;
    default:  // following through
      p.armNear = {70, 0};
      p.lean = 14;
      p.legNear = {20, 12};
      p.legFar = {-26, 24};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
  }
  return Side(c, c.girl, p, faceRight);
}

// The two dance frames are front views whose raised and lowered arms swap between the frames; only
// the first of them lifts her by 4. Every other frame is the seated side view, and the default
// pose is used for any frame the switch does not name.
Image Companion(const Colours& c, int frame) {
  const drawkit::PuppetStyle& st = c.friendStyle;
  if (frame == kFrameCompanionDance || frame == kFrameCompanionDance + 1) {
    FrontPose p;
    const bool first = frame == kFrameCompanionDance;
    p.armLeft = {first ? 150.0 : 40.0, first ? 20.0 : 90.0};
    p.armRight = {first ? 40.0 : 150.0, first ? 90.0 : 20.0};
    p.eyes = Eyes::Happy;
    p.mouth = Mouth::Open;
    p.lift = first ? 4 : 0;
    p.stepLeft = first ? 1 : 0;
    p.stepRight = first ? 0 : 1;
    return Front(c, st, p);
  }
  // Sitting on a cushion, turned to the room (right).
  Pose p;
  // The seated legs are given three values, unlike the two of the standing poses.
  p.legNear = {82, 86, 90};
  p.legFar = {78, 90, 90};
  p.armNear = {20, 40};
  p.armFar = {14, 40};
  p.lean = -4;
  switch (frame) {
    // The frame after the idle one differs from it only by closed eyes.
    case kFrameCompanionIdle + 1:
      p.eyes = Eyes::Closed;
      break;
    case kFrameCompanionSurprise:
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.armNear = {60, 60};
      p.lean = -10;
      break;
    case kFrameCompanionPout:
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      p.armNear = {30, 110};
      p.armFar = {30, 110};
      p.headTilt = -8;
      break;
    case kFrameCompanionLaugh:
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.lean = -14;
      p.armNear = {50, 100};
      break;
    default:
      break;
  }
  // The pouf is drawn first: its bottom ellipse, a shaded body from y 94 down to kGround - 3
  // (121), and its top ellipse at y 94.
  Image img(kFigureSize, kFigureSize);
  // The pouf she sits on.
  drawkit::FillEllipse(img, {70, kGround - 3}, 20, 5, drawkit::SphereShade(c.orange, {66, kGround - 6}, 20, 6));
  drawkit::FillPolygon(img, std::vector<Vec2>{{50, 94}, {90, 94}, {90, kGround - 3}, {50, kGround - 3}},
                       drawkit::CylinderShade(c.orange, {50, 108}, {90, 108}, 20));
  drawkit::FillEllipse(img, {70, 94}, 20, 6, drawkit::SphereShade(c.orange, {66, 92}, 20, 6, {}, 0.15));
  // The figure is drawn into its own image at x 60 and laid over the pouf, so she covers its top.
  Image girl(kFigureSize, kFigureSize);
  drawkit::DrawPuppet(girl, c.palette, st, p, {60, kGround});
  img.Draw(girl, 0, 0);
  // The seated drawing faces left like every puppet, and this mirror turns the girl and her pouf
  // towards the room.
  return img.MirrorX();
}

// kFrameSit is the one sitting frame. Every other frame counts as running: frames from
// kFrameRunLeft on face left, the rest face right.
Image Puppy(const Colours& c, int frame) {
  drawkit::AnimalPose p;
  bool left = false;
  if (frame == kFrameSit) {
    p.sitting = true;
    p.mouthOpen = true;
    p.tail = 0.9;
    p.headUp = 10;
  } else {
    left = frame >= kFrameRunLeft;
    p.stride = 1;
    // The phase steps by 0.5 per frame from 0.1: the first run frame gets 0.1 and the next 0.6.
    p.phase = (frame - (left ? kFrameRunLeft : kFrameRunRight)) * 0.5 + 0.1;
    p.tail = 0.8;
    // The lift follows the parity of the absolute frame number, not the frame's place in its run.
    p.lift = frame % 2 ? 3 : 0;
    p.mouthOpen = true;
  }
  Image img(kFigureSize, kFigureSize);
  drawkit::DrawAnimal(img, c.palette, c.puppy, p, {60, kGround});
  // The left-running frames are the right-running drawing mirrored.
  return left ? img.MirrorX() : img;
}

// Single frames are handled in the switch; numbered runs of frames follow it as range tests. Any
// frame that nothing else matches falls through to the last line, drawn as a left-facing walk with
// phase frame - kFrameWalkLeft.
Image Heroine(const Colours& c, int frame) {
  // Left at its defaults for kFrameStand; each front-view case then sets only what differs.
  FrontPose f;
  switch (frame) {
    case kFrameStand:
      return Front(c, c.girl, f);
    case kFrameLookLeft: {
      Pose p;
      p.headTilt = -12;
      p.armNear = {150, 40};
      return Side(c, c.girl, p, false);
    }
    case kFrameLookRightA: {
      Pose p;
      p.headTilt = 14;
      p.armNear = {10, 30};
      p.lean = 6;
      return Side(c, c.girl, p, true);
    }
    case kFrameLookRightB: {
      Pose p;
      p.headTilt = 4;
      p.armNear = {150, 40};
      p.eyes = Eyes::Wide;
      return Side(c, c.girl, p, true);
    }
    case kFrameYawn:
      f.armLeft = {165, 10};
      f.armRight = {165, 10};
      f.eyes = Eyes::Closed;
      f.mouth = Mouth::Open;
      return Front(c, c.girl, f);
    case kFrameHum:
      f.eyes = Eyes::Closed;
      f.mouth = Mouth::Small;
      f.lean = 6;
      f.armLeft = {20, 40};
      f.armRight = {20, 40};
      return Front(c, c.girl, f);
    case kFrameRunnerMood:
      f.armRight = {100, 0};
      f.eyes = Eyes::Wide;
      f.mouth = Mouth::Open;
      return Front(c, c.girl, f);
    case kFrameWave:
      f.armLeft = {150, 30};
      f.eyes = Eyes::Happy;
      return Front(c, c.girl, f);
    case kFramePickUpHigh: {
      Pose p;
      p.armNear = {150, 10};
      p.armFar = {140, 10};
      p.headTilt = -14;
      p.lift = 3;
      return Side(c, c.girl, p, false);
    }
    case kFramePickUpLow: {
      Pose p;
      p.lean = 38;
      p.legNear = {50, 80};
      p.legFar = {40, 80};
      p.armNear = {50, 10};
      p.armFar = {40, 10};
      return Side(c, c.girl, p, true);
    }
    case kFrameHandOver:
    case kFrameHandOver + 1: {
      Pose p;
      // The first hand-over frame holds the arms out at 80 and 76 with a slight lean of 6. The
      // second draws them in to 60 and 56, leans to 18 and smiles.
      p.armNear = {frame == kFrameHandOver ? 80.0 : 60.0, 6};
      p.armFar = {frame == kFrameHandOver ? 76.0 : 56.0, 6};
      p.lean = frame == kFrameHandOver ? 6 : 18;
      p.eyes = frame == kFrameHandOver ? Eyes::Open : Eyes::Happy;
      return Side(c, c.girl, p, false);
    }
    default:
      break;
  }
  // Four fidget frames, k from 0 to 3. The lean runs -6, -2, 2, 6. The left arm opens from 10 to
  // 22 while the right closes from 22 to 10. Only k 0 steps left and only k 3 steps right, and the
  // mouth alternates between smile and small.
  if (frame >= kFrameFidget && frame < kFrameFidget + 4) {
    const int k = frame - kFrameFidget;
    f.lean = -6 + 4 * k;
    f.stepLeft = k == 0 ? 0.4 : 0;
    f.stepRight = k == 3 ? 0.4 : 0;
    f.armLeft = {10.0 + 4 * k, 20};
    f.armRight = {22.0 - 4 * k, 20};
    f.mouth = k % 2 ? Mouth::Small : Mouth::Smile;
    return Front(c, c.girl, f);
  }
  if (frame == kFrameCarry || frame == kFrameCarry + 1) {
    f.armLeft = {30, 60};
    f.armRight = {30, 60};
    f.stepLeft = frame == kFrameCarry ? 0.6 : 0;
    f.stepRight = frame == kFrameCarry ? 0 : 0.6;
    return Front(c, c.girl, f);
  }
  if (frame == kFrameCatch || frame == kFrameCatch + 1) {
    f.armLeft = {45, 90};
    f.armRight = {45, 90};
    f.eyes = Eyes::Happy;
    f.mouth = Mouth::Open;
    // The second catch frame lifts her by 3, a small hop.
    f.lift = frame == kFrameCatch ? 0 : 3;
    return Front(c, c.girl, f);
  }
  if (frame == kFrameReach || frame == kFrameReach + 1) {
    f.armLeft = {frame == kFrameReach ? 95.0 : 80.0, 0};
    f.armRight = {frame == kFrameReach ? 80.0 : 95.0, 0};
    f.stepLeft = frame == kFrameReach ? 0.7 : 0;
    f.stepRight = frame == kFrameReach ? 0 : 0.7;
    f.mouth = Mouth::Open;
    return Front(c, c.girl, f);
  }
  // Each throw run has three frames, one for each Throw step.
  if (frame >= kFrameThrowRight && frame < kFrameThrowRight + 3) return Throw(c, frame - kFrameThrowRight, true);
  if (frame >= kFrameThrowLeft && frame < kFrameThrowLeft + 3) return Throw(c, frame - kFrameThrowLeft, false);
  // The walk-right pair is Walk phases 0 and 1, mirrored to face right.
  if (frame == kFrameWalkRight || frame == kFrameWalkRight + 1) return Side(c, c.girl, Walk(frame - kFrameWalkRight), true);
  return Side(c, c.girl, Walk(frame - kFrameWalkLeft), false);
}

// --- the things of the pile ---

Paint Ball(const Ramp& r, Vec2 at, double rad) { return drawkit::SphereShade(r, at, rad, rad); }

// A ring of thick line (a handle).
void Ring(Image& img, Vec2 centre, double r, double width, const Paint& paint) {
  // The ring is sixteen straight thick segments, each spanning 22.5 degrees.
  for (int i = 0; i < 16; ++i) {
    const double a0 = 2 * kPi * i / 16, a1 = 2 * kPi * (i + 1) / 16;
    drawkit::ThickLine(img, centre + Vec2{std::cos(a0) * r, std::sin(a0) * r}, centre + Vec2{std::cos(a1) * r, std::sin(a1) * r}, width, paint);
  }
}

// Toys 0 and 1 are 64 pixels high and all others 56, and m is the centre of that height. Inside
// each case, next() starts a new tag so the parts drawn after it are outlined on their own. Index
// 28 and anything beyond it fall to the default case.
Image Thing(const Colours& c, int k) {
  const int h = k < 2 ? 64 : 56;
  return Outlined(64, h, c, [&](Image& img) {
    const Vec2 m{32, h / 2.0};
    auto next = [&] { img.NextTag(); };
    switch (k) {
      case 0: {  // a beach ball
        drawkit::FillEllipse(img, m, 26, 26, [&](int x, int y) -> uint8_t {
          const double a = std::atan2(y + 0.5 - m.y, x + 0.5 - m.x);
          // The angle is split into six sectors of pi/3 whose colours cycle red, white, blue. At a
          // = 0, (0 + pi)/(pi/3) = 3 and 3 % 3 = 0, so red; just below pi the sector is 5, giving
          // blue.
          const Ramp& r = static_cast<int>(std::floor((a + kPi) / (kPi / 3))) % 3 == 0 ? c.red : static_cast<int>(std::floor((a + kPi) / (kPi / 3))) % 3 == 1 ? c.white : c.blue;
          // All the sectors share one sphere shading lit from the upper left, so only the ramp
          // changes at the seams.
          return Ball(r, m + Vec2{-8, -8}, 30)(x, y);
        });
        next();
        drawkit::FillEllipse(img, m, 5, 5, Ball(c.yellow, m, 5));
        break;
      }
      case 1: {  // a teddy bear
        // The ears are drawn before any next(), so they share tag 1; the body and head that follow
        // lie over them with their own outlines.
        for (Vec2 e : {Vec2{18, 12}, Vec2{46, 12}}) drawkit::FillEllipse(img, e, 7, 7, Ball(c.brown, e, 7));
        next();
        drawkit::FillEllipse(img, {32, 44}, 18, 17, Ball(c.brown, {28, 40}, 20));
        next();
        drawkit::FillEllipse(img, {32, 22}, 15, 13, Ball(c.brown, {28, 18}, 16));
        drawkit::FillEllipse(img, {32, 27}, 6, 4, Ball(c.yellow, {32, 27}, 6));
        drawkit::FillEllipse(img, {32, 25}, 2.2, 1.6, drawkit::Solid(c.ink));
        img.FillRect({26, 19, 1, 2}, c.ink);
        img.FillRect({38, 19, 1, 2}, c.ink);
        next();
        drawkit::ThickLine(img, {24, 34}, {40, 34}, 3, drawkit::Solid(c.red.At(3)));
        break;
      }
      case 2:  // a book
        drawkit::FillPolygon(img, std::vector<Vec2>{{8, 14}, {54, 8}, {58, 40}, {12, 48}}, drawkit::GradientShade(c.red, {8, 48}, {58, 8}));
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{12, 48}, {58, 40}, {58, 44}, {12, 52}}, drawkit::Solid(c.white.At(3)));
        drawkit::ThickLine(img, {18, 22}, {46, 18}, 2, drawkit::Solid(c.yellow.At(4)));
        break;
      case 3:  // a cup
        Ring(img, {48, 29}, 8, 3.5, drawkit::Solid(c.blue.At(3)));
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{14, 12}, {48, 12}, {44, 48}, {18, 48}}, drawkit::CylinderShade(c.blue, {14, 30}, {48, 30}, 18));
        next();
        drawkit::FillEllipse(img, {31, 13}, 17, 4, drawkit::Solid(c.brown.At(1)));
        break;
      case 4:  // a shoe
        drawkit::FillPolygon(img, std::vector<Vec2>{{6, 44}, {8, 22}, {26, 20}, {34, 32}, {56, 36}, {60, 46}, {58, 50}, {6, 50}},
                             drawkit::GradientShade(c.pink, {10, 50}, {40, 20}));
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{6, 48}, {60, 46}, {58, 52}, {6, 52}}, drawkit::Solid(c.white.At(3)));
        drawkit::ThickLine(img, {24, 26}, {30, 34}, 2, drawkit::Solid(c.white.At(4)));
        break;
      case 5:  // an alarm clock
        for (Vec2 b : {Vec2{16, 10}, Vec2{48, 10}}) drawkit::FillEllipse(img, b, 7, 6, Ball(c.metal, b, 7));
        next();
        drawkit::FillEllipse(img, {32, 30}, 22, 21, Ball(c.red, {26, 24}, 24));
        next();
        drawkit::FillEllipse(img, {32, 30}, 16, 15, Ball(c.white, {28, 26}, 18));
        drawkit::ThickLine(img, {32, 30}, {32, 19}, 2, drawkit::Solid(c.ink));
        drawkit::ThickLine(img, {32, 30}, {40, 33}, 2, drawkit::Solid(c.ink));
        break;
      case 6:  // a potted plant
        for (double a : {-0.8, -0.3, 0.2, 0.7})
          drawkit::FillEllipse(img, Vec2{32 + 14 * std::sin(a), 18 - 6 * std::cos(a)}, 10, 5, drawkit::SphereShade(c.green, {32, 14}, 20, 14), a - kPi / 2);
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{16, 28}, {48, 28}, {44, 54}, {20, 54}}, drawkit::CylinderShade(c.orange, {16, 40}, {48, 40}, 16));
        break;
      case 7:  // a pillow
        drawkit::FillEllipse(img, {32, 30}, 28, 18, Ball(c.blue, {24, 22}, 30));
        drawkit::ThickLine(img, {12, 30}, {52, 30}, 1.5, drawkit::Solid(c.blue.At(4)));
        break;
      case 8:  // a table lamp
        drawkit::FillPolygon(img, std::vector<Vec2>{{18, 8}, {46, 8}, {54, 30}, {10, 30}}, drawkit::GradientShade(c.yellow, {10, 30}, {46, 8}));
        next();
        drawkit::ThickLine(img, {32, 30}, {32, 48}, 4, drawkit::Solid(c.metal.At(2)));
        drawkit::FillEllipse(img, {32, 50}, 14, 4, Ball(c.metal, {30, 48}, 14));
        break;
      case 9:  // a straw hat
        drawkit::FillEllipse(img, {32, 38}, 30, 10, drawkit::SphereShade(c.yellow, {28, 34}, 30, 12));
        next();
        drawkit::FillEllipse(img, {32, 28}, 16, 14, Ball(c.yellow, {28, 22}, 16));
        drawkit::FillPolygon(img, std::vector<Vec2>{{16, 32}, {48, 32}, {48, 36}, {16, 36}}, drawkit::Solid(c.red.At(3)));
        break;
      case 10:  // a folded umbrella
        drawkit::FillPolygon(img, std::vector<Vec2>{{8, 40}, {50, 14}, {54, 20}, {14, 46}}, drawkit::GradientShade(c.green, {8, 46}, {54, 14}));
        next();
        drawkit::ThickLine(img, {52, 17}, {60, 12}, 2, drawkit::Solid(c.metal.At(2)));
        drawkit::ThickLine(img, {11, 43}, {4, 48}, 3, drawkit::Solid(c.brown.At(2)));
        break;
      case 11:  // an apple
        drawkit::FillEllipse(img, {32, 32}, 20, 18, Ball(c.red, {24, 24}, 22));
        next();
        drawkit::ThickLine(img, {32, 16}, {34, 8}, 2.5, drawkit::Solid(c.brown.At(1)));
        drawkit::FillEllipse(img, {41, 11}, 7, 3, drawkit::Solid(c.green.At(3)), -0.4);
        break;
      case 12:  // a toy car
        drawkit::FillPolygon(img, std::vector<Vec2>{{6, 38}, {10, 26}, {20, 24}, {26, 12}, {44, 12}, {50, 24}, {58, 28}, {58, 40}},
                             drawkit::GradientShade(c.blue, {6, 40}, {50, 12}));
        drawkit::FillPolygon(img, std::vector<Vec2>{{28, 16}, {42, 16}, {46, 24}, {24, 24}}, drawkit::Solid(c.white.At(4)));
        next();
        for (Vec2 w : {Vec2{18, 40}, Vec2{46, 40}}) drawkit::FillEllipse(img, w, 7, 7, Ball(c.grey, w, 7));
        break;
      case 13:  // a rubber duck
        drawkit::FillEllipse(img, {30, 38}, 22, 13, Ball(c.yellow, {24, 32}, 24));
        next();
        drawkit::FillEllipse(img, {40, 20}, 11, 11, Ball(c.yellow, {36, 16}, 12));
        drawkit::FillPolygon(img, std::vector<Vec2>{{49, 20}, {60, 22}, {49, 26}}, drawkit::Solid(c.orange.At(2)));
        drawkit::FillEllipse(img, {43, 17}, 1.8, 1.8, drawkit::Solid(c.ink));
        break;
      case 14:  // a striped sock
        drawkit::FillPolygon(img, std::vector<Vec2>{{20, 6}, {36, 6}, {36, 34}, {54, 38}, {56, 50}, {30, 50}, {20, 40}},
                             [&](int x, int y) -> uint8_t { return (y / 6) % 2 ? c.red.Dither(0.6, x, y) : c.white.Dither(0.8, x, y); });
        break;
      case 15:  // a vase with a flower
        drawkit::ThickLine(img, {32, 26}, {32, 6}, 2, drawkit::Solid(c.green.At(2)));
        drawkit::FillEllipse(img, {32, 8}, 6, 6, Ball(c.pink, {30, 6}, 6));
        next();
        drawkit::FillEllipse(img, {32, 40}, 14, 14, Ball(c.blue, {28, 36}, 16));
        drawkit::FillPolygon(img, std::vector<Vec2>{{26, 22}, {38, 22}, {38, 30}, {26, 30}}, drawkit::CylinderShade(c.blue, {26, 26}, {38, 26}, 6));
        break;
      case 16:  // building blocks
        for (int i = 0; i < 3; ++i) {
          const Ramp& r = i == 0 ? c.red : i == 1 ? c.green : c.blue;
          // The first two blocks sit side by side at x 8 and 34 on y 30; the third sits on top at
          // (22, 8). Each block gets its own tag.
          const double x = i == 2 ? 22 : 8 + 26 * i, y = i == 2 ? 8 : 30;
          drawkit::FillPolygon(img, std::vector<Vec2>{{x, y}, {x + 22, y}, {x + 22, y + 22}, {x, y + 22}}, drawkit::GradientShade(r, {x, y + 22}, {x + 22, y}));
          next();
        }
        break;
      case 17:  // a present
        drawkit::FillPolygon(img, std::vector<Vec2>{{10, 20}, {54, 20}, {54, 52}, {10, 52}}, drawkit::GradientShade(c.pink, {10, 52}, {54, 20}));
        drawkit::FillPolygon(img, std::vector<Vec2>{{28, 20}, {36, 20}, {36, 52}, {28, 52}}, drawkit::Solid(c.yellow.At(3)));
        next();
        drawkit::FillEllipse(img, {25, 15}, 8, 5, drawkit::Solid(c.yellow.At(3)), 0.4);
        drawkit::FillEllipse(img, {39, 15}, 8, 5, drawkit::Solid(c.yellow.At(3)), -0.4);
        break;
      case 18:  // a school bag
        drawkit::ThickLine(img, {22, 14}, {42, 14}, 4, drawkit::Solid(c.brown.At(1)));
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{10, 16}, {54, 16}, {56, 52}, {8, 52}}, drawkit::GradientShade(c.brown, {8, 52}, {54, 16}));
        drawkit::FillPolygon(img, std::vector<Vec2>{{10, 16}, {54, 16}, {50, 30}, {14, 30}}, drawkit::Solid(c.brown.At(4)));
        break;
      case 19:  // a teapot
        drawkit::FillCapsule(img, {46, 30}, {58, 20}, 3, 2, drawkit::Solid(c.white.At(2)));
        Ring(img, {13, 32}, 7, 3, drawkit::Solid(c.white.At(2)));
        next();
        drawkit::FillEllipse(img, {30, 34}, 19, 15, Ball(c.white, {24, 28}, 20));
        drawkit::FillEllipse(img, {30, 18}, 6, 3, Ball(c.red, {30, 17}, 6));
        break;
      case 20:  // a camera
        drawkit::FillPolygon(img, std::vector<Vec2>{{6, 18}, {58, 18}, {58, 48}, {6, 48}}, drawkit::GradientShade(c.grey, {6, 48}, {58, 18}));
        drawkit::FillPolygon(img, std::vector<Vec2>{{14, 12}, {26, 12}, {26, 18}, {14, 18}}, drawkit::Solid(c.grey.At(1)));
        next();
        drawkit::FillEllipse(img, {34, 33}, 11, 11, Ball(c.metal, {31, 30}, 12));
        drawkit::FillEllipse(img, {34, 33}, 6, 6, Ball(c.blue, {32, 31}, 6));
        break;
      case 21:  // a trophy
        drawkit::FillPolygon(img, std::vector<Vec2>{{16, 8}, {48, 8}, {42, 30}, {22, 30}}, drawkit::CylinderShade(c.yellow, {16, 18}, {48, 18}, 16));
        next();
        drawkit::ThickLine(img, {32, 30}, {32, 42}, 4, drawkit::Solid(c.yellow.At(2)));
        drawkit::FillPolygon(img, std::vector<Vec2>{{20, 42}, {44, 42}, {46, 52}, {18, 52}}, drawkit::Solid(c.brown.At(2)));
        break;
      case 22:  // a jar of sweets
        drawkit::FillPolygon(img, std::vector<Vec2>{{14, 14}, {50, 14}, {52, 52}, {12, 52}}, drawkit::CylinderShade(c.bubble, {12, 30}, {52, 30}, 20));
        for (int i = 0; i < 9; ++i) {
          // The sweets form a 3 × 3 grid at x 18, 30, 42 and y 24, 34, 44, alternating orange and
          // pink by the parity of i.
          const Vec2 s{18.0 + (i % 3) * 12, 24.0 + (i / 3) * 10};
          drawkit::FillEllipse(img, s, 4, 4, Ball(i % 2 ? c.pink : c.orange, s, 4));
        }
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{12, 8}, {52, 8}, {52, 14}, {12, 14}}, drawkit::Solid(c.red.At(3)));
        break;
      case 23:  // a banana
        drawkit::FillCapsule(img, {8, 20}, {30, 44}, 5, 8, drawkit::GradientShade(c.yellow, {8, 44}, {40, 20}));
        // Both halves of the banana use the same gradient, so the shading runs on across the
        // joint.
        drawkit::FillCapsule(img, {30, 44}, {56, 24}, 8, 4, drawkit::GradientShade(c.yellow, {8, 44}, {40, 20}));
        break;
      case 24:  // a toy rocket
        drawkit::FillPolygon(img, std::vector<Vec2>{{10, 46}, {44, 16}, {56, 8}, {50, 22}, {20, 54}}, drawkit::GradientShade(c.white, {10, 50}, {54, 10}));
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{12, 38}, {4, 46}, {12, 52}, {18, 52}}, drawkit::Solid(c.red.At(3)));
        drawkit::FillEllipse(img, {38, 26}, 5, 5, Ball(c.blue, {37, 25}, 5));
        break;
      case 25:  // a star cushion
        {
          std::vector<Vec2> star;
          // Ten points, starting straight up and stepping pi/5, alternate between radius 26 for
          // the tips and 11 for the notches.
          for (int i = 0; i < 10; ++i) star.push_back(m + Vec2{std::cos(-kPi / 2 + i * kPi / 5) * (i % 2 ? 11 : 26), std::sin(-kPi / 2 + i * kPi / 5) * (i % 2 ? 11 : 26)});
          drawkit::FillPolygon(img, star, Ball(c.yellow, m + Vec2{-6, -6}, 28));
        }
        break;
      case 26:  // a radio
        drawkit::ThickLine(img, {40, 14}, {54, 4}, 2, drawkit::Solid(c.metal.At(2)));
        next();
        drawkit::FillPolygon(img, std::vector<Vec2>{{6, 16}, {58, 16}, {58, 50}, {6, 50}}, drawkit::GradientShade(c.orange, {6, 50}, {58, 16}));
        drawkit::FillEllipse(img, {22, 33}, 11, 11, drawkit::Solid(c.grey.At(1)));
        drawkit::FillPolygon(img, std::vector<Vec2>{{38, 24}, {52, 24}, {52, 32}, {38, 32}}, drawkit::Solid(c.white.At(4)));
        break;
      case 27:  // a spinning top
        drawkit::FillPolygon(img, std::vector<Vec2>{{10, 22}, {54, 22}, {32, 52}}, [&](int x, int y) -> uint8_t {
          // The colour bands are diagonal: (x + y / 2) / 8 changes every eight pixels along a
          // slanted line.
          return ((x + y / 2) / 8) % 2 ? c.green.Dither(0.6, x, y) : c.yellow.Dither(0.7, x, y);
        });
        next();
        drawkit::FillEllipse(img, {32, 22}, 22, 6, Ball(c.red, {28, 20}, 22));
        drawkit::ThickLine(img, {32, 16}, {32, 4}, 4, drawkit::Solid(c.brown.At(2)));
        break;
      default:  // a small guitar
        drawkit::ThickLine(img, {36, 24}, {58, 4}, 5, drawkit::Solid(c.brown.At(1)));
        next();
        drawkit::FillEllipse(img, {22, 38}, 16, 14, Ball(c.orange, {18, 34}, 18));
        drawkit::FillEllipse(img, {34, 28}, 11, 10, Ball(c.orange, {32, 26}, 12));
        drawkit::FillEllipse(img, {24, 36}, 5, 5, drawkit::Solid(c.brown.At(0)));
        break;
    }
  });
}

// Soap bubbles floating through the room, wobbling as they go.
Image Bubbles(const Colours& c, int k) {
  // k selects one of three wobble frames. wob is 0 for k 0, about 0.87 for k 1 and about -0.87 for
  // k 2. Each bubble is squashed by 5 percent one way while it stretches the other way, and it
  // bobs by 2 × wob.
  Image img(kDrifterWidth, kDrifterHeight);
  const double wob = std::sin(k * 2 * kPi / 3);
  const struct {
    double x, y, r;
  } bubbles[3] = {{44, 52, 34}, {112, 34, 24}, {140, 74, 14}};
  for (const auto& b : bubbles) {
    const double rx = b.r * (1 + 0.05 * wob), ry = b.r * (1 - 0.05 * wob);
    const Vec2 at{b.x, b.y + 2 * wob};
    drawkit::FillEllipse(img, at, rx, ry, [&, at, rx, ry](int x, int y) -> uint8_t {
      const double dx = (x + 0.5 - at.x) / rx, dy = (y + 0.5 - at.y) / ry;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < 0.82) return 0;  // clear inside
      // The rim spans d from 0.82 to 1, and t rises from 0.3 to 1 across it. The 0.3 dx term
      // lightens the left side and darkens the right. For example d = 0.91 and dx = 0 gives t =
      // 0.65.
      return c.bubble.Dither(std::clamp(0.3 + 0.7 * (d - 0.82) / 0.18 - 0.3 * dx, 0.0, 1.0), x, y);
    });
    // A small tilted highlight at the upper left of each bubble.
    drawkit::FillEllipse(img, at + Vec2{-rx * 0.4, -ry * 0.45}, rx * 0.18, ry * 0.12, drawkit::Solid(c.white.At(4)), -0.6);
  }
  return img;
}

// A wind-up mouse scurrying left, its key turning.
Image Mouse(const Colours& c, int k) {
  // There are two frames. The tail tip, drawn first, moves from y 18 to 22. The key's head is 2
  // wide in frame 0 and 6 wide otherwise, which reads as turning. Each later group of parts gets
  // its own tag and outline.
  return Outlined(kWalkerWidth, kWalkerHeight, c, [&](Image& img) {
    drawkit::ThickLine(img, {40, 26}, {46, 18 + 4.0 * k}, 2, drawkit::Solid(c.pink.At(2)));
    img.NextTag();
    drawkit::FillEllipse(img, {26, 26}, 16, 10, drawkit::SphereShade(c.grey, {22, 22}, 18, 12));
    drawkit::FillPolygon(img, std::vector<Vec2>{{12, 22}, {2, 30}, {14, 32}}, drawkit::Solid(c.grey.At(3)));
    img.NextTag();
    drawkit::FillEllipse(img, {16, 17}, 5, 5, drawkit::SphereShade(c.pink, {15, 16}, 5, 5));
    drawkit::FillEllipse(img, {3, 30}, 1.5, 1.5, drawkit::Solid(c.ink));
    drawkit::FillEllipse(img, {10, 25}, 1.4, 1.4, drawkit::Solid(c.ink));
    img.NextTag();
    drawkit::ThickLine(img, {28, 16}, {28, 8}, 2, drawkit::Solid(c.metal.At(1)));
    drawkit::FillEllipse(img, {28, 7}, k ? 6 : 2, 3, drawkit::Solid(c.metal.At(3)));
    img.NextTag();
    for (int leg = 0; leg < 2; ++leg) {
      // The two feet shift 2 pixels in opposite directions, and the shift reverses between frames.
      const double x = 18 + 14 * leg + (k ? 2 : -2) * (leg ? -1 : 1);
      drawkit::FillEllipse(img, {x, 36}, 3, 2, drawkit::Solid(c.pink.At(2)));
    }
  });
}

}  // namespace

// All three looks are built together on the first call and live in a function-local static. The
// look number is taken modulo 3.
const Colours& TheColours(int look) {
  static const Colours looks[3] = {MakeColours(0), MakeColours(1), MakeColours(2)};
  return looks[look % 3];
}

// Always uses look 0's colours. The wall takes the top 20 percent of the height; for h = 480 that
// is 96 rows, and everything below is skirting and floor.
Image Room(int w, int h) {
  const Colours& c = TheColours(0);
  Image img(w, h);
  const int wallH = h * 20 / 100;
  // Wallpaper: soft stripes, darker towards the ceiling.
  img.FillRect({0, 0, w, wallH}, c.wall.At(5));
  // Every third 16-pixel band of columns is stripe colour. t rises from 0.55 at the top of the
  // wall towards 0.9 at its bottom.
  for (int y = 0; y < wallH; ++y)
    for (int x = 0; x < w; ++x) {
      const double t = 0.55 + 0.35 * y / wallH;
      img.Set(x, y, (x / 16) % 3 == 0 ? c.stripe.Dither(t, x, y) : c.wall.Dither(t, x, y));
    }
  // A window with curtains, and a framed picture.
  const int winW = w * 18 / 100, winH = wallH * 72 / 100, winX = w * 20 / 100, winY = wallH * 12 / 100;
  img.FillRect({winX - 6, winY - 6, winW + 12, winH + 12}, c.wood.At(3));
  for (int y = 0; y < winH; ++y)
    for (int x = 0; x < winW; ++x) img.Set(winX + x, winY + y, c.glass.Dither(1.0 - 0.8 * y / winH, x, y));
  // The two bars of the window cross at its middle, each 6 pixels thick.
  img.FillRect({winX + winW / 2 - 3, winY, 6, winH}, c.wood.At(3));
  img.FillRect({winX, winY + winH / 2 - 3, winW, 6}, c.wood.At(3));
  Curtain(img, c, winX - 18, winX + winW * 0.3, winY - 10, winY + winH + 14);
  {
    // The right curtain is drawn at the mirrored position on a blank image, then flipped onto the
    // room. It lands between winX + 0.7 winW and winX + winW + 18, and its slant and folds mirror
    // the left curtain's.
    Image right(img.width(), img.height());
    Curtain(right, c, w - (winX + winW + 18.0), w - (winX + winW * 0.7), winY - 10, winY + winH + 14);
    img.Draw(right.MirrorX(), 0, 0);
  }
  // The curtain rod reaches 22 pixels past the window on each side.
  img.FillRect({winX - 22, winY - 14, winW + 44, 6}, c.wood.At(1));
  // For 640 × 480 the picture is 64 × 48 at (281, 21), inside a 5-pixel frame.
  const int picW = w * 10 / 100, picH = wallH * 50 / 100, picX = w * 44 / 100, picY = wallH * 22 / 100;
  img.FillRect({picX - 5, picY - 5, picW + 10, picH + 10}, c.frame.At(2));
  for (int y = 0; y < picH; ++y)
    for (int x = 0; x < picW; ++x) {
      // The hill's edge rises from 0.6 of the picture's height at its sides to 0.3 at its middle.
      const bool hill = y > picH * 0.6 - 0.3 * picH * std::sin(kPi * x / picW);
      img.Set(picX + x, picY + y, hill ? c.green.Dither(0.5, x, y) : c.blue.Dither(0.75 + 0.2 * y / picH, x, y));
    }
  // Skirting board, then the wooden floor: boards in rows, their joints staggered.
  img.FillRect({0, wallH, w, 10}, c.wood.At(2));
  img.FillRect({0, wallH, w, 2}, c.wood.At(4));
  // Boards are 24 rows deep and 160 pixels long. Each row is shifted by row × 97 modulo 160, so
  // row 1 shifts by 97 and row 2 by 34, which staggers the joints.
  const int boardH = 24;
  for (int y = wallH + 10; y < h; ++y) {
    const int row = (y - wallH - 10) / boardH, inRow = (y - wallH - 10) % boardH;
    // The floor gets lighter from 0.4 just under the wall to 0.85 at the bottom edge.
    const double depth = 0.4 + 0.45 * (y - wallH) / (h - wallH);
    for (int x = 0; x < w; ++x) {
      const int shift = (row * 97) % 160;
      const int board = (x + shift) / 160;
      // A joint line runs along the first row of each board row and at every column where x +
      // shift is a multiple of 160.
      const bool joint = (x + shift) % 160 == 0 || inRow == 0;
      // A wavy grain, plus a fixed offset per board from (board × 37 + row × 11) % 5 - 2. That
      // offset runs from -2 to 2, moving each board by up to ±0.1.
      const double grain = 0.06 * std::sin((x + row * 31) * 0.11 + std::sin(y * 0.3) * 2) + 0.05 * ((board * 37 + row * 11) % 5 - 2);
      img.Set(x, y, joint ? c.floor.At(1) : c.floor.Dither(std::clamp(depth + grain, 0.0, 1.0), x, y));
    }
  }
  // A round rug in the middle of the floor, with a border.
  const Vec2 rc{w * 0.5, h * 0.7};
  const double rx = w * 0.3, ry = h * 0.17;
  // The rug is an ellipse 0.3 w by 0.17 h centred at 70 percent of the height, with d its elliptic
  // distance from the centre.
  drawkit::FillEllipse(img, rc, rx, ry, [&](int x, int y) -> uint8_t {
    const double dx = (x + 0.5 - rc.x) / rx, dy = (y + 0.5 - rc.y) / ry;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The outer band from 0.86 outwards is the dark border. A solid ring lies between 0.8 and
    // 0.86, and inside it cos(d × 18) draws concentric rings.
    if (d > 0.86) return c.rug.Dither(0.25, x, y);
    if (d > 0.8) return c.rug.At(6);
    return c.rug.Dither(0.5 + 0.15 * std::cos(d * 18), x, y);
  });
  return img;
}

// The range tests run in rising order, so each branch takes the patterns from the previous bound
// up to its own. Things are numbered from kFrameFirstThing, and bubbles and mouse frames from
// their own first pattern. Every pattern at or past kFrameWalker is a mouse frame.
Image Frame(int pattern) {
  const Colours& c = TheColours(0);
  if (pattern < kFrameCompanionIdle) return Heroine(c, pattern);
  if (pattern < kFrameRunRight) return Companion(c, pattern);
  if (pattern < kFigureFrames) return Puppy(c, pattern);
  if (pattern < kFrameDrifter) return Thing(c, pattern - kFrameFirstThing);
  if (pattern < kFrameWalker) return Bubbles(c, pattern - kFrameDrifter);
  return Mouse(c, pattern - kFrameWalker);
}

// k counts from kFrameFirstPreview. Frames 0 to 2 are the girl with a ball, 3 to 5 the puppy, 6 to
// 8 the friend, and 9 onwards the shrunken room.
Placed PreviewFrame(int pattern) {
  const Colours& c = TheColours(0);
  const int k = pattern - kFrameFirstPreview;
  if (k >= 9) {  // the room in miniature, the curtains stirring
    Image room = Room(640, 480);
    Image small(152, 112);
    for (int y = 0; y < 112; ++y)
      for (int x = 0; x < 152; ++x) small.Set(x, y, room.At(x * 640 / 152 + (k == 10 && y < 40 ? 1 : 0), y * 480 / 112));
    return {small, 0, 0};
  }
  drawkit::PuppetStyle girl = c.girl, friendStyle = c.friendStyle;
  // Both girls are drawn at 0.44, under half of their full-screen scale of 0.95.
  girl.scale = friendStyle.scale = 0.44;
  if (k < 3) {  // she carries a ball across
    Image img(56, 56);
    FrontPose p;
    p.armLeft = {30, 60};
    p.armRight = {30, 60};
    p.stepLeft = k == 0 ? 0.7 : 0;
    p.stepRight = k == 2 ? 0.7 : 0;
    drawkit::DrawFrontFigure(img, c.palette, girl, p, {28, 54});
    drawkit::FillEllipse(img, {28, 34}, 7, 7, drawkit::SphereShade(c.red, {26, 32}, 8, 8));
    // Across the three frames she moves 4 pixels at a time, from x 44 to 52, at y 44.
    return {img, 44 + 4 * k, 44};
  }
  if (k < 6) {  // the puppy running
    Image img(48, 36);
    drawkit::AnimalStyle st = c.puppy;
    st.scale = 0.55;
    drawkit::AnimalPose p;
    p.stride = 1;
    // The run's phase steps by a third per frame: 0, 1/3 and 2/3.
    p.phase = (k - 3) / 3.0;
    p.mouthOpen = true;
    drawkit::DrawAnimal(img, c.palette, st, p, {24, 34});
    return {img, 96, 70};
  }
  // Her friend on her cushion, clapping.
  Image img(48, 56);
  Pose p;
  p.legNear = {82, 86, 90};
  p.legFar = {78, 90, 90};
  // Frame 7 raises her arms and shows happy eyes; frames 6 and 8 are the same, so the clap runs 6,
  // 7, 8.
  p.armNear = {k == 7 ? 60.0 : 40.0, 80};
  p.armFar = {k == 7 ? 56.0 : 36.0, 80};
  p.eyes = k == 7 ? Eyes::Happy : Eyes::Open;
  drawkit::FillEllipse(img, {24, 50}, 16, 4, drawkit::SphereShade(c.pink, {22, 48}, 16, 5));
  Image fig(48, 56);
  drawkit::DrawPuppet(fig, c.palette, friendStyle, p, {22, 50});
  img.Draw(fig, 0, 0);
  // Mirrored like the full-screen companion so that she faces the room.
  return {img.MirrorX(), 6, 52};
}

}  // namespace nothrow::art
