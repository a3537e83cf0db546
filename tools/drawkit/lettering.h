#pragma once
// Lettering for signs, boards and score sheets: capitals A-Z, digits 0-9 and
// a few signs drawn as round-ended strokes of any thickness, at any height,
// upright or slanted, with any paint. Each glyph lies on a grid 4 units wide
// and 6 high; a space is as wide as a glyph.
#include <string_view>

#include "tools/drawkit/image.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

struct Lettering {
  double height = 12;   // cap height in pixels (the grid's 6 units)
  double stroke = 2;    // line width in pixels
  double gap = 1.5;     // between glyphs, in grid units
  double slant = 0;     // x shift per pixel upwards (0.2 leans forward)
};

// Whether the text has a glyph for every character (lower case counts as capitals).
bool CanLetter(std::string_view text);
// The width the text takes, from the left edge of its first stroke to the
// right edge of its last, in pixels.
double TextWidth(std::string_view text, const Lettering& style);
// Draws the text with the top-left of its first glyph's grid at `topLeft`.
// Characters without a glyph are skipped like spaces.
void DrawText(Image& img, Vec2 topLeft, std::string_view text, const Lettering& style, const Paint& paint);
// Draws the text centred on `centre`.
void DrawTextCentred(Image& img, Vec2 centre, std::string_view text, const Lettering& style, const Paint& paint);

}  // namespace drawkit
