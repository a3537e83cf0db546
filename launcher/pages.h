#pragma once
// The launcher's pages: off-screen pictures of palette indices that scripts
// load pictures into, draw text on and move rectangles between. Page 0 is
// what the window shows. Rows are stored bottom-up: row y of a page of
// height h starts at byte (h - y - 1) * width.
//
// Every transfer is clipped against every page it reads or writes: a
// rectangle that reaches past the edge of either page is cut on both sides
// alike, so no pixel is read or written outside a page, and a page without
// memory (5-7) takes part in nothing. Each returns the rectangle it wrote on
// the page written (empty when nothing was written).
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/display.h"
#include "platform/geometry.h"

namespace launcher {

struct Page {
  std::vector<uint8_t> bits;
  int32_t width = 0;
  int32_t height = 0;

  bool HasMemory() const { return !bits.empty(); }
  uint8_t* Row(int32_t y) { return bits.data() + static_cast<size_t>(height - y - 1) * static_cast<size_t>(width); }
  const uint8_t* Row(int32_t y) const {
    return bits.data() + static_cast<size_t>(height - y - 1) * static_cast<size_t>(width);
  }
  uint8_t At(int32_t x, int32_t y) const { return Row(y)[x]; }
  platform::Rect Bounds() const { return {0, 0, width, height}; }
  // The page as the display draws it.
  platform::IndexedView View() const { return {bits.data(), width, height, width, true}; }
};

class Pages {
 public:
  static constexpr uint32_t kCount = 9;
  static constexpr uint32_t kDebugPage = 8;

  // Pages 0-4 and 8 with memory cleared to 0; 5-7 without memory.
  Pages();

  static bool Valid(uint32_t n) { return n < kCount; }
  Page& operator[](uint32_t n) { return pages_[n]; }
  const Page& operator[](uint32_t n) const { return pages_[n]; }

  // Type 0 (and 3: a row passes through a buffer, so the two rectangles may
  // overlap on one page): copies `from` of page `src` to page `dst` at `to`.
  platform::Rect Copy(uint32_t src, const platform::Rect& from, uint32_t dst, platform::Point to);
  // Type 1: as Copy, pixels of colour `key` are not written.
  platform::Rect CopyTransparent(uint32_t src, const platform::Rect& from, uint32_t dst, platform::Point to,
                                 uint8_t key);
  // Type 2: fills `r` of `page` with `colour`.
  platform::Rect Fill(uint32_t page, const platform::Rect& r, uint8_t colour);
  // Type 4: in `r` of `page`, pixels of colour `low` become `high`, every other pixel `low`.
  platform::Rect Swap(uint32_t page, const platform::Rect& r, uint8_t low, uint8_t high);
  // Type 5: copies as Copy in 64 steps over 8 x 8 cells (DissolveOrder),
  // calling `step` after each (the window repaints and the program yields).
  platform::Rect Dissolve(uint32_t src, const platform::Rect& from, uint32_t dst, platform::Point to,
                          const std::function<void()>& step);
  // Type 6: each row of `from` on page `over` is laid over the row at
  // `backAt` of page `back` (pixels of colour `key` let the background show)
  // and the result is written to page `out` at `outAt`.
  platform::Rect Composite(uint32_t over, const platform::Rect& from, uint32_t back, platform::Point backAt,
                           uint32_t out, platform::Point outAt, uint8_t key);

 private:
  std::array<Page, kCount> pages_;
  std::vector<uint8_t> row_;
};

// The dissolve's order over a `width` x `height` rectangle: 64 steps, each a
// set of pixels visited with `visit(x, y)` (rectangle-relative), `stepDone`
// after each. Every pixel is visited exactly once.
void DissolveOrder(int32_t width, int32_t height, const std::function<void(int32_t, int32_t)>& visit,
                   const std::function<void()>& stepDone);

}  // namespace launcher
