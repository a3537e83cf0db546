/*
 * Checks pixels against expected ones, counting every mismatch and keeping the first in row-major
 * order. CompareShown maps each 8-bit canvas index through a 256-entry RGB table and compares it
 * with the window's 32-bit pixels. CanvasRows takes a packed copy of a canvas that CompareRows can
 * later check the canvas against. Both comparers return a result whose first field is -1 when the
 * sizes do not fit.
 */
#include "tests/support/pixels.h"

#include <algorithm>
#include <cstring>

namespace testsupport {

PixelDiff CompareShown(const std::vector<uint32_t>& window, int width, int height, const formats::Canvas& canvas,
                       const std::array<uint32_t, 256>& rgb, PixelArea area) {
  PixelDiff d;
  const int x0 = std::max(area.x0, 0), y0 = std::max(area.y0, 0);
  // The area is clipped to the window and to the canvas, whose rows are stride pixels wide.
  const int x1 = std::min({area.x1, width, static_cast<int>(canvas.stride)});
  const int y1 = std::min({area.y1, height, static_cast<int>(canvas.height)});
  // The window must hold width × height pixels; a negative height counts as 0.
  if (window.size() < static_cast<size_t>(width) * static_cast<size_t>(std::max(height, 0))) return {-1};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* src = formats::PixelAddress(canvas, 0, static_cast<uint32_t>(y));
    const uint32_t* row = window.data() + static_cast<size_t>(y) * width;
    for (int x = x0; x < x1; ++x) {
      // The window pixel's top byte is masked off before comparing.
      const uint32_t want = rgb[src[x]], got = row[x] & 0xFFFFFF;
      if (got == want) continue;
      // Every mismatch is counted, but only the first one found is recorded.
      if (d.count++ == 0) d.x = x, d.y = y, d.got = got, d.want = want;
    }
  }
  return d;
}

std::vector<uint8_t> CanvasRows(const formats::Canvas& canvas) {
  // Packed rows, stride bytes each, with row y taken from PixelAddress(canvas, 0, y).
  std::vector<uint8_t> rows(static_cast<size_t>(canvas.stride) * canvas.height);
  for (uint32_t y = 0; y < canvas.height; ++y)
    std::memcpy(rows.data() + static_cast<size_t>(y) * canvas.stride, formats::PixelAddress(canvas, 0, y), canvas.stride);
  return rows;
}

PixelDiff CompareRows(const formats::Canvas& canvas, const std::vector<uint8_t>& rows) {
  PixelDiff d;
  // The rows must be exactly stride × height bytes, as CanvasRows makes them.
  if (rows.size() != static_cast<size_t>(canvas.stride) * canvas.height) return {-1};
  for (uint32_t y = 0; y < canvas.height; ++y) {
    const uint8_t* have = formats::PixelAddress(canvas, 0, y);
    const uint8_t* want = rows.data() + static_cast<size_t>(y) * canvas.stride;
    // Equal rows are skipped whole before the per-pixel scan.
    if (std::memcmp(have, want, canvas.stride) == 0) continue;
    for (uint32_t x = 0; x < canvas.stride; ++x) {
      if (have[x] == want[x]) continue;
      if (d.count++ == 0) d.x = static_cast<int>(x), d.y = static_cast<int>(y), d.got = have[x], d.want = want[x];
    }
  }
  return d;
}

}  // namespace testsupport
