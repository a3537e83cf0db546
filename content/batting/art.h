#pragma once
// The batting saver's pictures, drawn with the drawing kit: the palette, the
// batter in her helmet with her bat, the two fielders in their colours with
// caps and mitts, the ball, the exchange of batter and catcher, and the
// preview's small loop.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/props.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/stage.h"

namespace batting::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle batter, fielder[2];
  drawkit::BallColours ball;
  drawkit::Ramp bat, grip, dust, spark;
};

// The palette of every picture of the saver (full screen and preview); entry
// 1 holds the picture's own dark colour, the mask's is black.
const Colours& TheColours();
inline constexpr uint8_t kPictureFill[3] = {28, 24, 40};  // red, green, blue of the picture's entry 1

// A frame: the picture of its nominal box and the actor's position in it.
using Frame = drawkit::ActorFrame;

drawkit::Box NominalBox(int pattern);
// The full-screen frames 0 .. 126.
Frame Draw(int pattern);
// The preview's frames (68 x 72), by step of its loop.
drawkit::Image Preview(int step);

}  // namespace batting::art
