#pragma once
// The message-board saver's pictures, drawn with the drawing kit: thirteen
// carriers, each with her own hair and dress, walking in side view with her
// sign under her arm, five arrival poses, waiting, lifting, holding the sign
// up facing the viewer, lowering it and turning to leave; and the small
// frames of the preview.
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace msgboard::art {

struct Colours {
  drawkit::Palette palette{17, 230};  // 16 (the ink) and 230 (the sign's face) are set apart
  drawkit::PuppetStyle carriers[13];
  drawkit::Ramp wood, paper;
};

const Colours& TheColours();

// The frame of carrier c in sheet column col (0 .. 28), 64 x 128.
drawkit::Image CarrierFrame(int carrier, int column);
// Preview frame f (0 .. 28), 32 x 64; frame 28 is blank.
drawkit::Image PreviewFrame(int frame);
inline constexpr int kPreviewFrames = 29;
inline constexpr int kPreviewBlank = 28;

}  // namespace msgboard::art
