#pragma once
// The running saver's pictures, drawn with the drawing kit: the palette with
// its sky and ground, the heroine in running clothes and her companion in a
// dress, the house and the nine pieces of scenery of the course, the effects
// and the closing tableau, and the small frames of the preview.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace running::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle heroine, companion;
  drawkit::Ramp sky, grass, road;
  drawkit::Ramp leaf, bark, brick, stone, roof, wall, wood, glass, water, metal, gold;
  drawkit::Ramp pink, yellow, violet, red, white, awning, balloonBlue;
  uint8_t ink = 0, mortar = 0, curtain = 0;
};

const Colours& TheColours();

// The colours of the picture the scene paints under the scenery: the sky's
// bands from the top (index 1, the fill, is the sky at the horizon) and the
// rows below the ground line.
uint8_t SkyColour(int band);
uint8_t GroundColour(int row);

// A frame with the point that stands at the actor's position.
struct Staged {
  drawkit::Image image;
  int originX = 0, originY = 0;
};

// Frames 0 .. 33, 128 x 128, feet on row 126.
drawkit::Image Figure(int frame);
// The house and the pieces 34 .. 43, of their exact sizes, standing on their bottom edge.
drawkit::Image Piece(int pattern);
// Effects 44 .. 46, placed from the position of the figure they belong to;
// the tableau 47 .. 49, placed at the middle of its foot on the ground.
Staged Effect(int pattern);
// The preview: patterns 0 .. 11 (64 x 64) and 12, 13 (28 x 60).
drawkit::Image PreviewFrame(int pattern);

}  // namespace running::art
