#pragma once
// The 8-bit display: a picture of palette indices shown through a 256-entry
// colour table. Drawing happens inside a paint session and is clipped to it.
#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "platform/windows.h"

namespace platform {

// One colour-table entry, stored blue, green, red, spare (as in the pictures).
struct Bgrx {
  uint8_t b = 0, g = 0, r = 0, x = 0;
  friend bool operator==(const Bgrx&, const Bgrx&) = default;
};
using ColorTable = std::array<Bgrx, 256>;

// A view of palette indices. Rows are `stride` bytes apart; with bottomUp the
// first row in memory is the bottom row of the picture.
struct IndexedView {
  const uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
  bool bottomUp = false;

  const uint8_t* Row(int32_t y) const { return bits + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride; }
};

class Display8 {
 public:
  virtual ~Display8() = default;
  // Draws `src` with its top-left at `dest` in the window's client area, through
  // `colors`, limited to the session's clip. The whole picture is handed over;
  // only the clipped part is drawn.
  virtual void DrawIndexed(const PaintSession& session, const IndexedView& src, const ColorTable& colors, Point dest) = 0;
  // Fills the rectangle (clipped to the session) with one colour.
  virtual void Fill(const PaintSession& session, const Rect& r, Bgrx color) = 0;
};

}  // namespace platform
