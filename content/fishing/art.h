#pragma once
// The fishing saver's pictures, drawn with the drawing kit: the palette, the
// girl in the boat with her rod, the boat, her catches and her little
// companion, the gulls, the girl in the balloon with the things she tosses,
// the load and the water round the heavy boat, and the preview's small scene.
#include <array>

#include "tools/drawkit/boat.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/water.h"

namespace fishing::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle heroine, companion, thrower;
  drawkit::BoatStyle boat;
  drawkit::Ramp sky, sea;
  drawkit::Ramp rod, floatRed, silver, redFish, blueFish, yellow, orange, brown, metal, green, purple, pink, white, grey,
      beak, balloonRed, balloonYellow, wicker, dark, skinShadow;
  uint8_t line = 0, foam = 0, black = 0;
};

// The palette of every picture of the saver (full screen and preview).
const Colours& TheColours();

// The boat's shape in its 312 x 232 frame (upright; the frames tilt it).
drawkit::BoatShape BoatShapeAt(double tilt);

// By pattern number; each picture has the pattern's full size.
bool IsHeroineFrame(int frame);     // 0 .. 20, 27, 58, 59, 74 .. 77, 80 .. 82, 110, 130 .. 155
int HeroineDrawing(int frame);      // the frame whose drawing a heroine frame shows (casts and copies share)
drawkit::Image Heroine(int frame);  // 360 x 264
drawkit::Image Boat(int frame);     // 312 x 232: 78, 79, 88 .. 91
drawkit::Image Catch(int kind);     // kinds 0 .. 10 (10: the companion)
drawkit::Image Seated(int frame);   // 64 x 72: 83, 84
drawkit::Image Float(int frame);    // 56 x 16: 86, 87
drawkit::Image Bird(int step);      // 120 x 48: the wings from up (0) to down (16)
drawkit::Image Thrower(int frame);  // 176 x 144: 21 .. 26
drawkit::Image Tossed(int kind);    // 38 + kind, its height from the table
drawkit::Image HandedOut(int kind); // 28 .. 37 (kinds 0 .. 9) and 48 .. 57 (kinds 10 .. 19)
drawkit::Image Load(int step);      // 128 x 96: 70 .. 73
drawkit::Image Overlay(int frame);  // 109 (312 x 72), 111 (312 x 64), 112 (312 x 80)

// Where her raised hand holds a thing she hands out, in her frame (59).
drawkit::Vec2 HandOutPoint();

// The preview: its background (152 x 112), its ten frames (152 x 112, the
// small scene drawn over that background) and the lighthouse (12 x 64, opaque).
drawkit::Image PreviewBackground();
drawkit::Image PreviewFrame(int frame);
drawkit::Image PreviewLight(int frame);  // 0: lit, 1: dark

}  // namespace fishing::art
