#pragma once
// The graffiti saver's pictures, drawn with the drawing kit: the palettes of
// the two picture sets (the same entries, her clothes and the paints in
// other colours), her frames, the seven drawings and the preview's frames.
#include <array>
#include <cstdint>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace graffiti::art {

inline constexpr int kPaints = 8;
struct Colours {
  drawkit::Palette palette{17, 236};
  drawkit::PuppetStyle girl;
  drawkit::Ramp metal, cap;
  std::array<drawkit::Ramp, kPaints> paint;
};

// The colours of picture set 0 or 1.
const Colours& TheColours(int set);

// Her frame, 128 x 128, by pattern number (0 .. 2, 6, 13 .. 94, 96, 106, 107, 115).
drawkit::Image Heroine(int frame);
bool IsHeroineFrame(int frame);
// Drawing j (0 .. 6) as its strokes paint it (second = false) or as it comes
// alive (second = true): bare wall (index 16) with the paint.
drawkit::Image DrawingFrame(int drawing, bool second);
// The preview's frames, 152 x 112, by step of its loop.
drawkit::Image PreviewFrame(int step);

}  // namespace graffiti::art
