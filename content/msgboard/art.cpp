/*
 * Draws the message board's sprite art: thirteen differently coloured girls carrying wooden signs,
 * plus small preview frames. TheColours builds one palette, once. It holds shared skin, trim,
 * shoes and iris ramps, three ribbon ramps, wood and paper, a hair ramp and a dress ramp per girl
 * from kLooks, and a grey ramp at a fixed end range. CarrierFrame maps a column of a girl's strip
 * to a picture: walking in, turning front, small gestures, lifting, holding the sign up with its
 * face in the glyph colour, lowering, and walking off. Front views are drawn in the order body,
 * board, arms, so her hands lie over the board.
 */
#include "content/msgboard/art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/msgboard/msgboard_content.h"
#include "tools/drawkit/puppet_holding.h"
#include "tools/drawkit/shapes.h"

namespace msgboard::art {
namespace {

using drawkit::Eyes;
using drawkit::HoldingPose;
using drawkit::HairStyle;
using drawkit::Image;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Ramp;
using drawkit::Vec2;

// One girl's look. Hair and dress each have three colour stops for a 5-entry ramp, and `ribbon`
// picks one of the three shared ribbon ramps.
struct Look {
  drawkit::Rgb hair[3], dress[3];
  HairStyle style;
  double hairLength, skirt;
  bool bow;
  int ribbon;  // 0 red, 1 yellow, 2 blue
};

// Thirteen girls, each unlike the others.
const Look kLooks[kCarriers] = {
    {{{20, 14, 30}, {54, 40, 80}, {110, 96, 150}}, {{110, 14, 30}, {210, 50, 70}, {255, 150, 150}}, HairStyle::Long, 1.0, 1.0, true, 1},
    {{{60, 30, 12}, {130, 74, 36}, {200, 140, 90}}, {{20, 50, 120}, {60, 110, 210}, {170, 210, 255}}, HairStyle::Ponytail, 1.0, 0.9, false, 0},
    {{{140, 90, 10}, {230, 180, 50}, {255, 240, 160}}, {{20, 90, 40}, {60, 170, 90}, {170, 240, 180}}, HairStyle::Bob, 1.0, 1.0, true, 0},
    {{{90, 20, 10}, {180, 60, 30}, {250, 140, 90}}, {{80, 60, 10}, {200, 170, 40}, {255, 240, 150}}, HairStyle::Long, 0.8, 0.85, false, 2},
    {{{150, 60, 100}, {240, 130, 180}, {255, 210, 230}}, {{40, 30, 90}, {100, 80, 190}, {200, 190, 255}}, HairStyle::Ponytail, 1.2, 1.0, true, 1},
    {{{30, 20, 20}, {70, 50, 45}, {140, 110, 100}}, {{120, 50, 0}, {230, 120, 30}, {255, 210, 150}}, HairStyle::Bob, 1.0, 0.8, false, 2},
    {{{170, 170, 190}, {220, 222, 235}, {255, 255, 255}}, {{100, 10, 60}, {200, 50, 130}, {255, 170, 210}}, HairStyle::Long, 1.1, 1.0, true, 2},
    {{{80, 50, 120}, {150, 110, 200}, {220, 200, 255}}, {{10, 80, 90}, {40, 160, 170}, {160, 240, 240}}, HairStyle::Bob, 1.0, 0.9, true, 1},
    {{{100, 50, 20}, {190, 110, 50}, {250, 190, 120}}, {{30, 30, 40}, {80, 80, 100}, {180, 180, 200}}, HairStyle::Ponytail, 0.9, 1.1, false, 0},
    {{{10, 60, 60}, {40, 130, 120}, {140, 220, 200}}, {{120, 20, 20}, {200, 60, 50}, {255, 170, 140}}, HairStyle::Long, 0.9, 1.0, false, 1},
    {{{200, 90, 20}, {250, 160, 60}, {255, 230, 170}}, {{20, 60, 20}, {80, 140, 50}, {200, 240, 150}}, HairStyle::Ponytail, 1.0, 0.9, true, 2},
    {{{40, 20, 10}, {100, 60, 30}, {170, 120, 80}}, {{90, 60, 110}, {170, 130, 200}, {240, 220, 255}}, HairStyle::Bob, 1.0, 1.1, true, 0},
    {{{15, 20, 60}, {40, 60, 140}, {110, 140, 220}}, {{150, 110, 60}, {220, 190, 130}, {255, 250, 220}}, HairStyle::Long, 1.0, 0.95, true, 0},
};

Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  // Fixed entries are set before any AddRamp, so the ramps cannot take them.
  p.Set(1, {34, 48, 74});           // the stage behind the figures
  p.Set(kSignInk, {22, 24, 52});    // the characters on the signs
  p.Set(kSignFace, {252, 248, 236});
  drawkit::PuppetColours shared;
  drawkit::AddSkinAndFace(p, shared);
  shared.trim = p.AddRamp(4, {{120, 124, 140}, {210, 212, 224}, {255, 255, 255}});
  shared.shoes = p.AddRamp(4, {{40, 16, 10}, {110, 56, 30}, {190, 120, 80}});
  shared.iris = p.AddRamp(4, {{30, 20, 50}, {80, 60, 140}, {140, 120, 210}, {210, 200, 255}});
  // Three ribbon ramps shared by all girls, chosen per girl through Look::ribbon, instead of one
  // ramp per girl.
  const Ramp ribbons[3] = {p.AddRamp(4, {{110, 10, 30}, {220, 40, 70}, {255, 160, 180}}),
                           p.AddRamp(4, {{140, 90, 0}, {250, 200, 40}, {255, 246, 170}}),
                           p.AddRamp(4, {{20, 40, 110}, {60, 120, 230}, {170, 210, 255}})};
  c.wood = p.AddRamp(5, {{70, 40, 18}, {150, 96, 50}, {220, 170, 110}});
  c.paper = p.AddRamp(3, {{200, 194, 180}, {252, 248, 236}});
  for (int k = 0; k < kCarriers; ++k) {
    const Look& l = kLooks[k];
    drawkit::PuppetStyle& st = c.carriers[k];
    // Each style starts from the shared inks; only hair, dress and ribbon differ.
    st.colours = shared;
    st.colours.hair = p.AddRamp(5, {l.hair[0], l.hair[1], l.hair[2]});
    st.colours.dress = p.AddRamp(5, {l.dress[0], l.dress[1], l.dress[2]});
    st.colours.ribbon = ribbons[l.ribbon];
    st.hair = l.style;
    st.hairLength = l.hairLength;
    st.skirtLength = l.skirt;
    st.bow = l.bow;
  }
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// A sign: a wooden board whose face is the given square. With `glyphFace`
// the face is the glyph writer's colour, where the scene writes the
// character; otherwise it is plain paper.
void Board(Image& img, const Colours& c, drawkit::Box face, bool glyphFace, int topRim = 10) {
  // The board extends 3 pixels beyond the face on the left, right and bottom, and `topRim` pixels
  // above it. The wood shades from its bottom to its top.
  const drawkit::Box outer{face.x - 3, face.y - topRim, face.width + 6, face.height + topRim + 3};
  drawkit::FillPolygon(img,
                       std::vector<Vec2>{{static_cast<double>(outer.x), static_cast<double>(outer.y)},
                                         {static_cast<double>(outer.Right()), static_cast<double>(outer.y)},
                                         {static_cast<double>(outer.Right()), static_cast<double>(outer.Bottom())},
                                         {static_cast<double>(outer.x), static_cast<double>(outer.Bottom())}},
                       drawkit::GradientShade(c.wood, {0, static_cast<double>(outer.Bottom())}, {0, static_cast<double>(outer.y)}));
  // A darker groove round the face.
  img.FillRect({face.x - 1, face.y - 1, face.width + 2, face.height + 2}, c.wood.At(0));
  // The glyph face uses the fixed kSignFace entry rather than a paper ramp entry.
  img.FillRect(face, glyphFace ? kSignFace : c.paper.At(1));
}

// A board seen edge on or nearly, standing from `top` to `bottom` at x.
void BoardEdge(Image& img, const Colours& c, double x, double top, double bottom, double width) {
  // The top right corner sits 1 pixel lower than the top left, which slants the edge slightly.
  drawkit::FillPolygon(img, std::vector<Vec2>{{x - width / 2, top}, {x + width / 2, top + 1}, {x + width / 2, bottom}, {x - width / 2, bottom}},
                       drawkit::CylinderShade(c.wood, {x, top}, {x, bottom}, width / 2 + 0.5));
}

// The side view (the puppet faces left; mirrored, right) with the sign
// carried at her side.
Image SideFrame(const Colours& c, int carrier, const Pose& pose) {
  // The hip is at x = 30 before mirroring. The board is drawn after the puppet, so it lies across
  // her side.
  Image img(kFrameWidth, kFrameHeight);
  const double hip = 30;
  drawkit::DrawPuppet(img, c.palette, c.carriers[carrier], pose, {hip, kFrameHeight - 2.0});
  // The board under her near arm, by her hip.
  BoardEdge(img, c, hip - 2, 62, 108, 6);
  return img.MirrorX();
}

// Strides 0 and 2 swap the near and far legs, and 1 and 3 are the passing steps. The phase is
// taken modulo 4, so Walk(4) equals Walk(0).
Pose Walk(int phase) {
  struct Stride {
    double nearThigh, nearKnee, farThigh, farKnee, farArm;
  };
  static const Stride kStrides[4] = {{20, 10, -16, 22, 18}, {4, 12, 0, 30, 2}, {-16, 22, 20, 10, -16}, {0, 30, 4, 12, 2}};
  const Stride& s = kStrides[phase % 4];
  Pose p;
  p.lean = 4;
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armNear = {6, 24};  // holding the sign
  p.armFar = {s.farArm, 16};
  // 0.3 on even phases, 0.4 on odd ones.
  p.hairSwing = 0.3 + (phase % 2) * 0.1;
  return p;
}

// Front views. The sign stands at her side (the viewer's right) in her left hand
// unless `held` places it in both hands in front of her.
enum class Held { AtSide, Low, Up };

// Every front view stands on (32, kFrameHeight - 2). The body and arm layers are drawn separately
// so the board can go between them.
Image FrontFrame(const Colours& c, int carrier, HoldingPose pose, Held held, int signTop = kSignYA, bool glyphFace = false) {
  Image img(kFrameWidth, kFrameHeight);
  const drawkit::PuppetStyle& st = c.carriers[carrier];
  const Vec2 ground{32, kFrameHeight - 2.0};
  if (held == Held::AtSide) {
    // Her right hand at (52, 74) meets the top of the board edge standing at x = 55, from y 72 to
    // 124.
    pose.rightHand = Vec2{52, 74};
    drawkit::DrawPuppetHolding(img, c.palette, st, pose, ground, drawkit::kHoldingBody);
    BoardEdge(img, c, 55, 72, 124, 7);
    drawkit::DrawPuppetHolding(img, c.palette, st, pose, ground, drawkit::kHoldingArms);
    return img;
  }
  if (held == Held::Up) {
    // Both hands sit 6 pixels above the board's face, at x 14 and 50.
    pose.leftHand = Vec2{14, signTop - 6.0};
    pose.rightHand = Vec2{50, signTop - 6.0};
  } else {
    pose.leftHand = Vec2{12, 92};
    pose.rightHand = Vec2{52, 92};
  }
  drawkit::DrawPuppetHolding(img, c.palette, st, pose, ground, drawkit::kHoldingBody);
  if (held == Held::Up) {
    Board(img, c, {kSignX, signTop, kSignSize, kSignSize}, glyphFace);
  } else {
    // Tilted towards her: the face seen short.
    Board(img, c, {kSignX + 2, 96, kSignSize - 4, 20}, false, 4);
  }
  // The arms go last, so the hands cover the board's rim.
  drawkit::DrawPuppetHolding(img, c.palette, st, pose, ground, drawkit::kHoldingArms);
  return img;
}

HoldingPose Blink(HoldingPose p, bool closed) {
  if (closed) p.eyes = Eyes::Closed;
  return p;
}

}  // namespace

// Built on the first call and shared by every frame afterwards, so each girl's inks stay at the
// same palette entries throughout.
const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

Image CarrierFrame(int carrier, int column) {
  const Colours& c = TheColours();
  HoldingPose front;
  switch (column) {
    case 0:
    case 1:
    case 2:
      // Columns 0 to 2 are walking phases 0 to 2.
      return SideFrame(c, carrier, Walk(column == 2 ? 2 : column));
    case 3:
    case 4:  // arrived: turned to the viewer, a blink
      return FrontFrame(c, carrier, Blink(front, column == 4), Held::AtSide);
    case 5:
    case 6: {  // a little bow, her hand on her chest
      // The head tilts 4 in column 5 and 8 in column 6.
      front.headTilt = column == 5 ? 4 : 8;
      front.eyes = Eyes::Happy;
      front.leftHand = Vec2{28, 62};
      return FrontFrame(c, carrier, front, Held::AtSide);
    }
    case 7:
    case 8:  // waving
      front.leftHand = column == 7 ? Vec2{12, 30} : Vec2{6, 38};
      front.mouth = Mouth::Open;
      front.eyes = Eyes::Happy;
      return FrontFrame(c, carrier, front, Held::AtSide);
    case 9:
    case 10:  // a hop
      // Column 9 is the crouch, with legs spread by 4. Column 10 is the lift of 5, with hair
      // swinging.
      front.lift = column == 9 ? 0 : 5;
      front.legSpread = column == 9 ? 4 : 0;
      front.leftHand = column == 9 ? Vec2{10, 44} : Vec2{8, 32};
      front.mouth = Mouth::Open;
      front.hairSwing = column == 10 ? 0.6 : 0;
      return FrontFrame(c, carrier, front, Held::AtSide);
    case 11:
    case 12:  // a hand on her cheek, her head to one side
      front.headTilt = column == 11 ? -8 : 8;
      front.leftHand = Vec2{22, 34};
      front.eyes = column == 11 ? Eyes::Open : Eyes::Happy;
      return FrontFrame(c, carrier, front, Held::AtSide);
    case 13:
    case 14:  // waiting to lift the sign
      return FrontFrame(c, carrier, Blink(front, column == 14), Held::AtSide);
    case 15:  // lifting
    case 19:  // lowering
    case 20:
      front.mouth = Mouth::Small;
      // Only column 20 closes the eyes.
      return FrontFrame(c, carrier, Blink(front, column == 20), Held::Low);
    // Only the two sign columns give the face the glyph colour, at heights kSignYA and kSignYB,
    // where the scene writes the character.
    case kSignColumnA:
      return FrontFrame(c, carrier, front, Held::Up, kSignYA, true);
    case kSignColumnB:
      front.eyes = Eyes::Happy;
      front.mouth = Mouth::Open;
      return FrontFrame(c, carrier, front, Held::Up, kSignYB, true);
    case 18:
      return Image(kFrameWidth, kFrameHeight);  // not used
    default: {
      // 21 .. 28: turned to the right, off she goes.
      Pose p;
      // The near arm keeps Walk's sign-holding angle. This default case also catches any column
      // that no other case lists; for a column of 25 or more, Walk takes column - 25 modulo 4.
      p.armNear = {6, 24};
      p.armFar = {4, 14};
      if (column == 22) p.eyes = Eyes::Closed;
      if (column == 23 || column == 24) {
        p.headTilt = column == 23 ? 10 : 0;
        p.eyes = Eyes::Happy;
      }
      if (column >= 25) p = Walk(column - 25);
      return SideFrame(c, carrier, p);
    }
  }
}

// A 32 x 64 picture of the first girl, scaled to 0.46 and drawn without outlines. Frames at or
// past kPreviewBlank come back empty.
Image PreviewFrame(int frame) {
  const Colours& c = TheColours();
  Image img(32, 64);
  if (frame >= kPreviewBlank) return img;
  drawkit::PuppetStyle st = c.carriers[0];
  st.scale = 0.46;
  st.outline = false;
  const Vec2 ground{20, 62};
  // Frames 0 to 3 are walking phases 0 to 3, drawn at x = 12 and then mirrored.
  if (frame < 4) {
    Image side(32, 64);
    drawkit::DrawPuppet(side, c.palette, st, Walk(frame), {12, 62});
    return side.MirrorX();
  }
  HoldingPose pose;
  // 4 turned; 5 .. 7 lifting; 8, 9 holding up; 10 .. 12 lowering; 13 waving.
  const bool up = frame >= 7 && frame <= 10;
  // Frame 13 waves with her left hand at (8, 18); no sign is drawn in it, since only frames 5 to
  // 12 carry one.
  if (frame == 9 || frame == 13) pose.eyes = Eyes::Happy;
  if (frame == 13) pose.leftHand = Vec2{8, 18};
  // Both hands sit at y 34 when `up` (frames 7 to 10) and at y 46 otherwise.
  if (frame >= 5 && frame <= 12) {
    const double y = up ? 34 : 46;
    pose.leftHand = Vec2{11, y};
    pose.rightHand = Vec2{29, y};
  }
  drawkit::DrawPuppetHolding(img, c.palette, st, pose, ground, drawkit::kHoldingBody);
  if (frame >= 5 && frame <= 12) {
    // A small sign with a heart on it.
    const int top = up ? 36 : 46;
    const int h = up ? 20 : 12;
    // The wood shows 2 pixels beyond the paper on the sides and above it, and 1 pixel below.
    // Raised, the paper is 20 pixels tall at y 36; low, it is 12 pixels tall at y 46.
    img.FillRect({8, top - 2, 24, h + 3}, c.wood.At(2));
    img.FillRect({10, top, 20, h}, c.paper.At(1));
    if (up) {
      // The heart, centred at (20, 45), is two discs and a downward triangle. It uses the second
      // entry of the first ribbon ramp, which is the one carrier 1's look picks.
      const Vec2 heart{20, top + 9.0};
      drawkit::FillEllipse(img, heart + Vec2{-2.5, -2}, 3, 3, drawkit::Solid(c.carriers[1].colours.ribbon.At(1)));
      drawkit::FillEllipse(img, heart + Vec2{2.5, -2}, 3, 3, drawkit::Solid(c.carriers[1].colours.ribbon.At(1)));
      drawkit::FillPolygon(img, std::vector<Vec2>{heart + Vec2{-5.4, -1}, heart + Vec2{5.4, -1}, heart + Vec2{0, 6}},
                           drawkit::Solid(c.carriers[1].colours.ribbon.At(1)));
    }
  }
  drawkit::DrawPuppetHolding(img, c.palette, st, pose, ground, drawkit::kHoldingArms);
  return img;
}

}  // namespace msgboard::art
