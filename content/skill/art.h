#pragma once
// The skill saver's pictures, drawn with the drawing kit: the palette, the
// player in her sportswear with the ball, the hoop on its wall bracket (hit,
// giving way, falling and lying on the floor), the ball turning, the player
// and the hoop together while she climbs it, and the preview's small loop.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/props.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/stage.h"

namespace skill::art {

struct Colours {
  drawkit::Palette palette{2, 236};
  drawkit::PuppetStyle player;
  drawkit::BallColours ball;
  drawkit::HoopColours hoop;
  drawkit::Ramp star, dust, spark;
  uint8_t white = 0;
};

// The palette of every picture of the saver (full screen and preview).
const Colours& TheColours();

// A frame: the picture of its nominal box and the actor's position in it.
using Frame = drawkit::ActorFrame;

// The box each frame keeps to, relative to the actor's position.
drawkit::Box NominalBox(int pattern);
// The full-screen frames 0 .. 106; a spare pattern shows the picture of the
// pattern ShareOf names (-1 for a pattern with a picture of its own).
Frame Draw(int pattern);
int ShareOf(int pattern);
// The preview's frames (52 x 64), by step of its loop.
drawkit::Image Preview(int step);

}  // namespace skill::art
