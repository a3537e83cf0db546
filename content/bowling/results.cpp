// The results screen's pieces (157 .. 192): the winner's badge, large
// digits, the heroines' name plates, their figures by place, the label.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/bowling/art_kit.h"
#include "content/bowling/bowling_content.h"
#include "tools/drawkit/lettering.h"

namespace bowling::art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Lettering;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Vec2;

// This is the figure canvas; ResultsFrame stands the puppet at x 38 with its feet two pixels above
// the bottom.
constexpr int kFigureWidth = 72, kFigureHeight = 128;

Image Badge(bool sparkle) {
  const Colours& c = TheColours();
  Image img(40, 32);
  // The crown, band and jewels are painted inside Outlined and separated by NextTag; the sparkle
  // crosses are drawn afterwards, outside it.
  Outlined(img, [&](Image& l) {
    // A crown: a band and five points with pearls.
    std::vector<Vec2> crown = {{5, 28}, {35, 28}, {36, 10}, {29, 18}, {25, 6}, {20, 16}, {15, 6}, {11, 18}, {4, 10}};
    drawkit::FillPolygon(l, crown, drawkit::GradientShade(c.gold, {20, 30}, {20, 4}));
    l.NextTag();
    drawkit::FillPolygon(l, std::vector<Vec2>{{5, 23}, {35, 23}, {35, 28}, {5, 28}}, drawkit::GradientShade(c.gold, {20, 29}, {20, 21}));
    l.NextTag();
    // The pearls sit one pixel above the crown's four tips.
    for (Vec2 p : {Vec2{4, 9}, Vec2{15, 5}, Vec2{25, 5}, Vec2{36, 9}})
      drawkit::FillEllipse(l, p, 2.2, 2.2, drawkit::SphereShade(c.pinWhite, p, 2.2, 2.2));
    drawkit::FillEllipse(l, {20, 25.5}, 3, 2.2, drawkit::SphereShade(c.red, {20, 25.5}, 3, 2.2));
  });
  // Frame 158 is the sparkling badge: two white crosses with arms of 3.5 and 2.5.
  if (sparkle) {
    auto star = [&](Vec2 p, double r) {
      drawkit::ThickLine(img, p - Vec2{r, 0}, p + Vec2{r, 0}, 1.0, drawkit::Solid(c.white));
      drawkit::ThickLine(img, p - Vec2{0, r}, p + Vec2{0, r}, 1.0, drawkit::Solid(c.white));
    };
    star({31, 14}, 3.5);
    star({9, 20}, 2.5);
  }
  return img;
}

Image LargeDigit(int d) {
  const Colours& c = TheColours();
  Image img(32, 32);
  Outlined(img, [&](Image& l) {
    // ResultsFrame passes d in 0 .. 9, and the gold runs from y 30 at the bottom to y 3.
    drawkit::DrawTextCentred(l, {16, 16}, std::to_string(d), Lettering{27, 5.5, 1.5, 0.1},
                             drawkit::GradientShade(c.gold, {0, 30}, {0, 3}));
  });
  drawkit::OutlineOutside(img, c.capping.At(0));
  return img;
}

Image Plate(int heroine, bool lit) {
  const Colours& c = TheColours();
  const drawkit::Ramp& dress = c.heroine[heroine].colours.dress;
  Image img(320, 48);
  Outlined(img, [&](Image& l) {
    // A rounded plate in her colour, brighter when lit.
    const double bias = lit ? 0.25 : -0.2;
    // The outer capsule spans x 3 to 317 and y 3 to 45; the inner one, radius 16, sits inside it.
    drawkit::FillCapsule(l, {24, 24}, {296, 24}, 21, 21,
                         drawkit::Shaded(dress, [=](double, double y) { return std::clamp(0.75 - (y - 4) / 56.0 + bias, 0.0, 1.0); }));
    l.NextTag();
    drawkit::FillCapsule(l, {26, 24}, {294, 24}, 16, 16,
                         drawkit::Shaded(dress, [=](double, double y) { return std::clamp(0.45 + (y - 8) / 60.0 + bias, 0.0, 1.0); }));
    l.NextTag();
    const Lettering name{24, 4.5, 1.6, 0.16};
    drawkit::DrawTextCentred(l, {160, 24}, kNames[heroine], name, drawkit::GradientShade(lit ? c.gold : c.silver, {0, 38}, {0, 12}));
  });
  if (lit) {
    // Two white crosses at opposite corners mark the lit plate.
    for (Vec2 p : {Vec2{44, 12}, Vec2{282, 34}}) {
      drawkit::ThickLine(img, p - Vec2{5, 0}, p + Vec2{5, 0}, 1.2, drawkit::Solid(c.white));
      drawkit::ThickLine(img, p - Vec2{0, 5}, p + Vec2{0, 5}, 1.2, drawkit::Solid(c.white));
    }
  }
  return img;
}

Image Label() {
  const Colours& c = TheColours();
  Image img(160, 24);
  const Lettering style{16, 3.0, 1.8, 0.15};
  // The text is right-aligned, ending at x 152, eight pixels short of the edge.
  const double w = drawkit::TextWidth("SCORE", style);
  drawkit::DrawText(img, {152 - w, 4}, "SCORE", style, drawkit::GradientShade(c.silver, {0, 20}, {0, 4}));
  drawkit::OutlineOutside(img, c.night.At(0));
  return img;
}

// This is the base for every figure: arms low, everything else as Pose leaves it.
Pose Stand() {
  Pose p;
  p.armNear = {6, 14};
  p.armFar = {2, 16};
  return p;
}

// Each heroine's figures: winner (two or three frames), second, third.
Pose Figure(int frame) {
  // Each frame from 175 to 191 has its own case, and the cases follow FigureHeroine's ranges and
  // the results scripts.
  Pose p = Stand();
  switch (frame) {
    case 175: case 180: case 185:  // a jump with both arms up
      p.armNear = {166, 10};
      p.armFar = {154, 14};
      p.legNear = {34, 76};
      p.legFar = {12, 60};
      p.lift = 6;
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.4;
      break;
    case 176: case 181: case 187:  // a V sign
      p.armNear = {140, 40};
      p.armFar = {24, 100};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case 186:  // landing, hands together
      p.armNear = {60, 110};
      p.armFar = {54, 114};
      p.legNear = {20, 40};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case 177: case 182: case 188:  // second: a content smile
      p.armNear = {-6, 126};
      p.armFar = {-2, 122};
      p.eyes = Eyes::Happy;
      break;
    case 189:
      p.armNear = {110, 70};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    case 178: case 179:  // third: crying into her hands
      p.armNear = {70, 130};
      p.armFar = {64, 134};
      // The two crying frames differ only in head tilt, so alternating them moves her head.
      p.headTilt = frame == 178 ? 18 : 24;
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Open;
      p.lean = 6;
      break;
    case 183:  // third: dazed
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Small;
      p.armNear = {10, 0};
      p.armFar = {6, 0};
      break;
    case 184:  // and down on the floor
      p.lean = 10;
      p.legNear = {86, 20, 70};
      p.legFar = {80, 24, 70};
      p.armNear = {-20, 10};
      p.armFar = {-24, 10};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Open;
      p.headTilt = 20;
      break;
    case 190: case 191:  // third: sulking, arms crossed
      p.armNear = {40, 120};
      p.armFar = {44, 116};
      // In frame 190 she tilts one way with eyes open, and in 191 the other way with eyes closed.
      p.headTilt = frame == 190 ? -8 : 10;
      p.eyes = frame == 190 ? Eyes::Open : Eyes::Closed;
      p.mouth = Mouth::Small;
      break;
    default:
      break;
  }
  return p;
}

// Frames 175 .. 179 are heroine 0, 180 .. 184 heroine 1, and 185 .. 191 heroine 2.
int FigureHeroine(int frame) { return frame < 180 ? 0 : frame < 185 ? 1 : 2; }

}  // namespace

Image ResultsFrame(int frame) {
  const Colours& c = TheColours();
  // The checks run in order and the first match wins; a frame that matches none yields an empty
  // Image.
  if (frame == 157 || frame == 158) return Badge(frame == 158);
  if (frame >= kFirstLargeDigit && frame < kFirstLargeDigit + 10) return LargeDigit(frame - kFirstLargeDigit);
  // There are six plate frames, two per heroine, and the odd ones are lit: kFirstPlate + 3 is
  // heroine 1, lit.
  if (frame >= kFirstPlate && frame < kFirstPlate + 6) return Plate((frame - kFirstPlate) / 2, (frame - kFirstPlate) % 2 == 1);
  if (frame == kFrameLabel) return Label();
  if (frame >= 175 && frame <= 191) {
    Image img(kFigureWidth, kFigureHeight);
    const int h = FigureHeroine(frame);
    // Unlike the preview, the heroine's style is used as it stands, at her own scale and with her
    // outline.
    drawkit::DrawPuppet(img, c.palette, c.heroine[h], Figure(frame), {38, kFigureHeight - 2.0});
    return img;
  }
  return Image();
}

}  // namespace bowling::art
