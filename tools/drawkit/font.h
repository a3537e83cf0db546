#pragma once
// A tiny 3x5 bitmap font for labelling frames and sheets while working on art.
#include <cstdint>
#include <string_view>

#include "tools/drawkit/image.h"

namespace drawkit {

inline constexpr int kGlyphWidth = 3;
inline constexpr int kGlyphHeight = 5;

// Stamps the text with its top-left at (x, y), each glyph cell 4 x 6 pixels
// times `scale`. Letters are shown in capitals; characters without a glyph
// show as a box. Returns the width used.
int StampText(Image& img, int x, int y, std::string_view text, uint8_t index, int scale = 1);

}  // namespace drawkit
