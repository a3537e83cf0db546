#pragma once
// The nothrow saver's pictures, drawn with the drawing kit: the palettes of
// the three looks of the room (the same entries; the room's own colours
// differ), the room at four sizes, the girl, her friend and the puppy, the 29
// things of the pile, the soap bubbles, the wind-up mouse and the preview's
// small figures.
#include <array>

#include "tools/drawkit/animal.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace nothrow::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle girl, friendStyle;
  drawkit::AnimalStyle puppy;
  drawkit::Ramp wall, stripe, floor, wood, glass, curtain, rug, frame;
  drawkit::Ramp red, blue, yellow, green, white, brown, grey, pink, orange, bubble, metal;
  uint8_t ink = 0;
};

// The colours of look 0, 1 or 2 (a, b, c).
const Colours& TheColours(int look);

// The room, `width` x `height`, in the entries of every look.
drawkit::Image Room(int width, int height);
// Frames by pattern number: the figures (0 .. 43, 128 x 128), the things
// (44 .. 72), the bubbles (73 .. 75), the mouse (76, 77).
drawkit::Image Frame(int pattern);
// The preview's frames (78 .. 88) with their offsets in the 152 x 112 window.
struct Placed {
  drawkit::Image image;
  int ox = 0, oy = 0;
};
Placed PreviewFrame(int pattern);

}  // namespace nothrow::art
