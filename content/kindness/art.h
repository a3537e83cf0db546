#pragma once
// The kindness saver's pictures, drawn with the drawing kit: the palette
// with the street's colours where the scene expects them, the heroine and
// the little girl she takes across (apart, and together from the front), the
// fifteen cars, the crossing and the kerb where she waits, and the preview.
#include <array>

#include "content/kindness/kindness_content.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/vehicle.h"

namespace kindness::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle heroine, companion;
  drawkit::CarStyle car;  // glass, chrome, tyres, lights and shadow every car shares
  std::array<drawkit::Ramp, kCarKinds> carPaint, carTrim;
  drawkit::Ramp zebra, tactile, sign, pole;
};

// Puts the cars' paints into the palette (part of making the colours).
void AddCarColours(Colours& c);

const Colours& TheColours();

// Figure frames, 176 x 128 (87: 142 x 128).
bool IsFigureFrame(int frame);
drawkit::Image Figure(int frame);
// A car of a kind, facing right, in a 232 x 168 frame; `frame` 0 or 1 turns its wheels.
drawkit::Image Car(int kind, int frame);
// The crossing (272 x 256) and the kerb piece (176 x 128).
drawkit::Image Crossing();
drawkit::Image Kerb();
// The preview's nine frames, 60 x 68.
drawkit::Image PreviewFrame(int frame);

}  // namespace kindness::art
