#pragma once
// The flowers saver's pictures, drawn with the drawing kit: the palette, the
// girl in her poses, the flower of the row, and the effects that happen at a
// flower (butterflies rising and flying off, a bloom with sparkles, tall
// flowers growing), plus the small frames of the preview.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace flowers::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle girl;
  drawkit::Ramp leaf, petal, centre, rose, sun, seed, bell, lily, blueWing, yellowWing, dark, glow;
  uint8_t white = 0;
};

// The palette of every picture of the saver (full screen and preview).
const Colours& TheColours();

// Where effect frames are drawn: "flower space" has its origin at the
// top-left of the flower's 48 x 64 frame; a staged frame is a picture of part
// of that space with the actor's position marked.
struct Staged {
  drawkit::Image image;
  int originX = 0, originY = 0;  // the actor's position in the picture
};

// The girl, 128 x 128, for the frames 0 .. 7, 54 .. 60 and 103 .. 107.
drawkit::Image Figure(int frame);
bool IsFigureFrame(int frame);
// The flower of the row (pattern 96), 48 x 64.
drawkit::Image Flower();
// Effect frames by pattern number (8 .. 53, 61 .. 95, 97 .. 102); the actor
// of each effect stands where the scene places it.
Staged Effect(int frame);
// The preview's frames: the girl with a small flower (36 x 64) and a
// butterfly on black (28 x 20), by step of the preview's loop.
drawkit::Image PreviewGirl(int step);
drawkit::Image PreviewButterfly(int step);
int PreviewButterflyX(int step);
inline constexpr int kPreviewSteps = 24;

}  // namespace flowers::art
