/*
 * Holds the nine pages with their sizes from kSizes and carries out the rectangle transfers on
 * them. Each transfer first checks the page numbers. It then clips with ClipTogether against every
 * page it touches, so pointers taken from Row stay inside the bits, and works row by row. It
 * returns the rectangle it wrote on the output page. Dissolve spreads its copy over
 * DissolveOrder's 64 steps, and the row_ buffer is shared by the transfers that stage a row.
 */
#include "launcher/pages.h"

#include <algorithm>
#include <cstring>

namespace launcher {
namespace {

using platform::Point;
using platform::Rect;

// Indexed by page number. The 0 x 0 entries leave pages 5-7 with empty bits, so they have no
// memory.
constexpr platform::Size kSizes[Pages::kCount] = {
    {640, 480}, {3000, 2000}, {2064, 1024}, {640, 1024}, {16, 16}, {0, 0}, {0, 0}, {0, 0}, {640, 480}};

// A rectangle of `width` x `height` placed at `at[k]` on each page
// `pages[k]`, cut so that it lies inside every one of them: the origins move
// in by what is cut off the top-left, the size shrinks by what is cut on
// either side. False when nothing is left (or a page has no memory).
bool ClipTogether(std::initializer_list<std::pair<const Page*, Point*>> places, int32_t& width, int32_t& height) {
  // The clip window is kept relative to the rectangle, starting as [0,w) x [0,h). Example: w = 100
  // at x = -10 on a 640-wide page gives x0 = 10 and x1 = 100, so 90 columns remain and x becomes
  // 0; w = 100 at x = 600 gives x1 = 40.
  int64_t x0 = 0, y0 = 0, x1 = width, y1 = height;
  for (const auto& [page, at] : places) {
    if (!page->HasMemory()) return false;
    x0 = std::max<int64_t>(x0, -int64_t{at->x});
    y0 = std::max<int64_t>(y0, -int64_t{at->y});
    x1 = std::min<int64_t>(x1, int64_t{page->width} - at->x);
    y1 = std::min<int64_t>(y1, int64_t{page->height} - at->y);
  }
  // An inverted rectangle (negative width) or one lying wholly off a page ends up here too.
  if (x1 <= x0 || y1 <= y0) return false;
  for (const auto& [page, at] : places) {
    // Every origin moves by the same amount, so source and destination pixels stay paired.
    at->x = static_cast<int32_t>(at->x + x0);
    at->y = static_cast<int32_t>(at->y + y0);
  }
  width = static_cast<int32_t>(x1 - x0);
  height = static_cast<int32_t>(y1 - y0);
  return true;
}

}  // namespace

Pages::Pages() {
  for (uint32_t n = 0; n < kCount; ++n) {
    pages_[n].width = kSizes[n].width;
    pages_[n].height = kSizes[n].height;
    pages_[n].bits.assign(static_cast<size_t>(kSizes[n].width) * static_cast<size_t>(kSizes[n].height), 0);
  }
}

Rect Pages::Copy(uint32_t src, const Rect& from, uint32_t dst, Point to) {
  // An invalid page number gives an empty rectangle and writes nothing.
  if (!Valid(src) || !Valid(dst)) return {};
  Point s{from.left, from.top};
  int32_t w = from.Width(), h = from.Height();
  if (!ClipTogether({{&pages_[src], &s}, {&pages_[dst], &to}}, w, h)) return {};
  // The two rectangles may overlap on one page: rows go in the order that
  // reads each before it is written, memmove within a row.
  const bool upward = src == dst && to.y > s.y;
  for (int32_t i = 0; i < h; ++i) {
    const int32_t y = upward ? h - 1 - i : i;
    std::memmove(pages_[dst].Row(to.y + y) + to.x, pages_[src].Row(s.y + y) + s.x, static_cast<size_t>(w));
  }
  return Rect::FromXYWH(to.x, to.y, w, h);
}

Rect Pages::CopyTransparent(uint32_t src, const Rect& from, uint32_t dst, Point to, uint8_t key) {
  if (!Valid(src) || !Valid(dst)) return {};
  Point s{from.left, from.top};
  int32_t w = from.Width(), h = from.Height();
  if (!ClipTogether({{&pages_[src], &s}, {&pages_[dst], &to}}, w, h)) return {};
  // The source row is staged first so that writing the output row cannot change source pixels of
  // the same row before they are tested.
  row_.resize(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(row_.data(), pages_[src].Row(s.y + y) + s.x, row_.size());
    uint8_t* out = pages_[dst].Row(to.y + y) + to.x;
    for (int32_t x = 0; x < w; ++x) {
      // A key pixel leaves the destination pixel as it was.
      if (row_[static_cast<size_t>(x)] != key) out[x] = row_[static_cast<size_t>(x)];
    }
  }
  return Rect::FromXYWH(to.x, to.y, w, h);
}

Rect Pages::Fill(uint32_t page, const Rect& r, uint8_t colour) {
  if (!Valid(page)) return {};
  Point at{r.left, r.top};
  int32_t w = r.Width(), h = r.Height();
  if (!ClipTogether({{&pages_[page], &at}}, w, h)) return {};
  // The row's w bytes are contiguous, so one memset fills each row.
  for (int32_t y = 0; y < h; ++y) std::memset(pages_[page].Row(at.y + y) + at.x, colour, static_cast<size_t>(w));
  return Rect::FromXYWH(at.x, at.y, w, h);
}

Rect Pages::Swap(uint32_t page, const Rect& r, uint8_t low, uint8_t high) {
  if (!Valid(page)) return {};
  Point at{r.left, r.top};
  int32_t w = r.Width(), h = r.Height();
  if (!ClipTogether({{&pages_[page], &at}}, w, h)) return {};
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* p = pages_[page].Row(at.y + y) + at.x;
    // Anything other than low becomes low, including high. With low = 0 and high = 15: 0 → 15, 15
    // → 0, 7 → 0.
    for (int32_t x = 0; x < w; ++x) p[x] = p[x] == low ? high : low;
  }
  return Rect::FromXYWH(at.x, at.y, w, h);
}

Rect Pages::Dissolve(uint32_t src, const Rect& from, uint32_t dst, Point to, const std::function<void()>& step) {
  if (!Valid(src) || !Valid(dst)) return {};
  Point s{from.left, from.top};
  int32_t w = from.Width(), h = from.Height();
  if (!ClipTogether({{&pages_[src], &s}, {&pages_[dst], &to}}, w, h)) return {};
  // The whole source first, so that an overlap on one page reads what was there.
  std::vector<uint8_t> copy(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(copy.data() + static_cast<size_t>(y) * static_cast<size_t>(w), pages_[src].Row(s.y + y) + s.x,
                static_cast<size_t>(w));
  }
  Page& out = pages_[dst];
  DissolveOrder(
      w, h,
      [&](int32_t x, int32_t y) {
        // The snapshot is row-major with stride w, matching DissolveOrder's rectangle-relative x
        // and y.
        out.Row(to.y + y)[to.x + x] = copy[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      },
      step);
  return Rect::FromXYWH(to.x, to.y, w, h);
}

Rect Pages::Composite(uint32_t over, const Rect& from, uint32_t back, Point backAt, uint32_t out, Point outAt,
                      uint8_t key) {
  if (!Valid(over) || !Valid(back) || !Valid(out)) return {};
  Point s{from.left, from.top};
  int32_t w = from.Width(), h = from.Height();
  if (!ClipTogether({{&pages_[over], &s}, {&pages_[back], &backAt}, {&pages_[out], &outAt}}, w, h)) return {};
  // Each output row is the background row with every non-key overlay pixel put on top; it is
  // written out as a whole only after both rows have been read.
  row_.resize(static_cast<size_t>(w));
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(row_.data(), pages_[back].Row(backAt.y + y) + backAt.x, row_.size());
    const uint8_t* o = pages_[over].Row(s.y + y) + s.x;
    for (int32_t x = 0; x < w; ++x) {
      if (o[x] != key) row_[static_cast<size_t>(x)] = o[x];
    }
    std::memcpy(pages_[out].Row(outAt.y + y) + outAt.x, row_.data(), row_.size());
  }
  return Rect::FromXYWH(outAt.x, outAt.y, w, h);
}

void DissolveOrder(int32_t width, int32_t height, const std::function<void(int32_t, int32_t)>& visit,
                   const std::function<void()>& stepDone) {
  // Runs 8 outer rounds of 8 steps. l is each round's starting column phase, m the row within each
  // 8-row band, and o the current phase.
  int32_t l = 0, m = 0;
  for (int outer = 0; outer < 8; ++outer) {
    int32_t o = l;
    for (int inner = 0; inner < 8; ++inner) {
      // Visits rows m, m + 8, m + 16 and so on; k counts the bands.
      for (int32_t k = 0, y = m; y < height; ++k, y += 8) {
        // The phase shifts by -3 per band. The double modulo keeps c in 0-7, since % of a negative
        // number is negative: o = 0, k = 1 gives -3 % 8 = -3, then (-3 + 8) % 8 = 5. The first
        // step therefore visits row 0 from column 0 and row 8 from column 5.
        const int32_t c = ((o - 3 * k) % 8 + 8) % 8;
        for (int32_t x = c; x < width; x += 8) visit(x, y);
      }
      // stepDone may be empty.
      if (stepDone) stepDone();
      o = (o + 1) % 8;
      // Adding 3, which is coprime to 8, takes m through all eight rows of a band once in each
      // outer round: 0, 3, 6, 1, 4, 7, 2, 5.
      m = (m + 3) % 8;
    }
    l = (l + 5) % 8;  // l - 3 mod 8
  }
}

}  // namespace launcher
