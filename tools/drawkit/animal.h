#pragma once
// A small dog seen from the side, facing right (mirror the frame for one
// that faces left): a rounded body and chest, a head with a snout, a
// floppy ear and a black nose, a tail, and four legs that run, stand or sit.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

struct AnimalStyle {
  Ramp fur, patch;     // body; ears, tail tip and a patch over the eye
  uint8_t dark = 0;    // eye, nose
  uint8_t tongue = 0;
  uint8_t collar = 0;
  double scale = 1.0;  // 1: about 60 pixels from nose to tail, 44 tall standing
};

struct AnimalPose {
  double phase = 0;      // of the run, in turns (0 .. 1); legs swing through it
  double stride = 0;     // 0 standing .. 1 full gallop
  bool sitting = false;
  bool mouthOpen = false;
  double tail = 0.5;     // 0 down .. 1 straight up
  double headUp = 0;     // degrees
  double lift = 0;       // pixels above the ground (a leap)
};

// Draws the dog with its paws on ground.y (less the lift) and its middle over ground.x.
void DrawAnimal(Image& frame, const Palette& palette, const AnimalStyle& style, const AnimalPose& pose, Vec2 ground);

}  // namespace drawkit
