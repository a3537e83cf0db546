// The figure: the kit's puppet in the saver's sixteen frames.
#include <algorithm>

#include "content/puzzle/puzzle_art.h"
#include "tools/drawkit/puppet.h"

namespace puzzle_art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Limb;
using drawkit::Mouth;
using drawkit::Pose;

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 128;

// The pose of frame f, facing the way the puppet faces (left).
Pose PoseOf(int frame) {
  Pose p;
  if (frame <= 3) {
    drawkit::WalkStep(p, frame);
    return p;
  }
  if (frame >= 11) {
    // Carrying the tile overhead: arms up, the walk below.
    drawkit::WalkStep(p, frame == 15 ? 0 : frame - 11);
    if (frame == 15) p.legNear = p.legFar = Limb{0, 4};
    p.armNear = {168, 18};
    p.armFar = {160, 22};
    p.lean = 0;
    p.headTilt = -6;
    p.mouth = Mouth::Small;
    return p;
  }
  switch (frame) {
    case 4:  // looking up at the tile
      p.headTilt = -14;
      p.armNear = {10, 20};
      p.armFar = {6, 24};
      break;
    case 5:  // reaching
      p.headTilt = -18;
      p.armNear = {100, 24};
      p.armFar = {92, 30};
      p.mouth = Mouth::Small;
      break;
    case 6:  // reaching high, on tiptoe
      p.headTilt = -22;
      p.armNear = {150, 8};
      p.armFar = {144, 12};
      p.legNear = {2, 0, 40};
      p.legFar = {-2, 0, 40};
      p.lift = 3;
      p.mouth = Mouth::Open;
      break;
    case 7:  // grasping the edge
      p.headTilt = -16;
      p.armNear = {164, 30};
      p.armFar = {158, 34};
      break;
    case 8:  // pulling, leaning back
      p.lean = -8;
      p.headTilt = -10;
      p.armNear = {142, 40};
      p.armFar = {136, 44};
      p.eyes = Eyes::Closed;
      p.legNear = {-6, 6};
      p.legFar = {8, 10};
      break;
    case 9:  // holding it up
      p.headTilt = -12;
      p.armNear = {170, 12};
      p.armFar = {164, 16};
      p.eyes = Eyes::Closed;
      p.mouth = Mouth::Small;
      break;
    default:  // 10: up and out, a little hop
      p.headTilt = -8;
      p.armNear = {178, 2};
      p.armFar = {172, 6};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      p.lift = 4;
      p.hairSwing = -0.3;
      break;
  }
  return p;
}

}  // namespace

drawkit::PuppetStyle HeroineStyle(drawkit::Palette& p, int levels) {
  drawkit::PuppetStyle s;
  drawkit::PuppetColours& c = s.colours;
  // No colour is pure black: black is the figure sheet's transparent background.
  c.skin = p.AddRamp(levels, {{96, 44, 38}, {190, 112, 90}, {244, 184, 152}, {255, 236, 220}});
  c.hair = p.AddRamp(levels, {{24, 14, 30}, {70, 40, 90}, {128, 80, 150}, {190, 140, 210}});
  c.dress = p.AddRamp(levels, {{70, 12, 20}, {170, 36, 48}, {232, 90, 90}, {255, 180, 170}});
  c.trim = p.AddRamp(levels - 2, {{90, 90, 110}, {190, 190, 210}, {244, 244, 250}, {255, 255, 255}});
  c.ribbon = p.AddRamp(levels - 2, {{20, 50, 110}, {50, 110, 200}, {120, 180, 250}, {200, 230, 255}});
  c.shoes = p.AddRamp(levels - 3, {{40, 24, 14}, {110, 70, 40}, {170, 120, 80}});
  c.iris = p.AddRamp(levels - 3, {{20, 50, 40}, {50, 130, 100}, {120, 210, 170}});
  c.eyeDark = p.AddRamp(1, {{30, 14, 24}}).first;
  c.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  c.mouth = p.AddRamp(1, {{200, 60, 76}}).first;
  c.blush = p.AddRamp(1, {{255, 150, 156}}).first;
  s.hair = drawkit::HairStyle::Ponytail;
  s.skirtLength = 0.9;
  return s;
}

Art FigureSheet() {
  drawkit::Palette palette(1, 48);
  drawkit::PuppetStyle style = HeroineStyle(palette, 6);
  style.scale = 0.92;
  Image sheet(kFrameWidth * 16, kFrameHeight * 2);
  for (int frame = 0; frame < 16; ++frame) {
    Image img(kFrameWidth, kFrameHeight);
    drawkit::DrawPuppet(img, palette, style, PoseOf(frame), {kFrameWidth / 2.0, kFrameHeight - 3.0});
    // The puppet faces left; carrying goes the other way.
    const bool facesRight = frame >= 11;
    const Image upper = facesRight ? img.MirrorX() : img;
    const Image lower = facesRight ? img : img.MirrorX();
    sheet.Put(upper, frame * kFrameWidth, 0);
    sheet.Put(lower, frame * kFrameWidth, kFrameHeight);
  }
  return {sheet, palette};
}

}  // namespace puzzle_art
