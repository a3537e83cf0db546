#pragma once
// Whole-picture comparisons for tests that check every pixel on every tick.
// They live in a library optimised in every build (the sanitizers stay on),
// so that a test's checks do not cost more than the scene it checks.
#include <array>
#include <cstdint>
#include <vector>

#include "formats/canvas.h"

namespace testsupport {

// How many pixels differ, and the first that does (in reading order).
struct PixelDiff {
  int count = 0;
  int x = -1, y = -1;
  uint32_t got = 0, want = 0;
};

// A rectangle of pixels: columns x0..x1-1, rows y0..y1-1.
struct PixelArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The window's RGB pixels (`width` × `height`, row 0 at the top; the top
// byte is ignored) against `canvas` shown through `rgb` (0xRRGGBB of each
// palette index), over `area` cut to both pictures.
PixelDiff CompareShown(const std::vector<uint32_t>& window, int width, int height, const formats::Canvas& canvas,
                       const std::array<uint32_t, 256>& rgb, PixelArea area);

// The canvas as rows from the top, `stride` bytes each.
std::vector<uint8_t> CanvasRows(const formats::Canvas& canvas);

// `canvas` against rows laid out as CanvasRows gives them.
PixelDiff CompareRows(const formats::Canvas& canvas, const std::vector<uint8_t>& rows);

}  // namespace testsupport
