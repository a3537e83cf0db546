#pragma once
// The puzzle saver's art, drawn with the drawing kit: the figure's sheet
// (1024 x 256, sixteen 64 x 128 frames a row, colours 0–47, 0 transparent)
// and eight 640 x 480 pictures (colours 48–235 only).
#include <array>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"

namespace puzzle_art {

struct Art {
  drawkit::Image image;
  drawkit::Palette palette;
};

// Frame f of the upper row (row 0) enters from the right: it walks left
// (0–3), reaches, grasps and lifts facing left (4–10), and carries the tile
// away walking right (11–14, 15 the first step). The lower row is the same
// figure the other way round.
Art FigureSheet();

// The heroine's colours, ramps of `levels` entries (6 to 8) taken from the
// palette's free range, and her hair and dress.
drawkit::PuppetStyle HeroineStyle(drawkit::Palette& palette, int levels);

// Picture 0–7.
Art Picture(int index);

inline constexpr int kPictureCount = 8;

}  // namespace puzzle_art
