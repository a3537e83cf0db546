/*
 * Fills, frames and draws text into 8-bit palette pictures, clipping each rectangle to the picture
 * before any row is touched.
 */
#include "platform/indexed_controls.h"

#include <algorithm>

namespace platform {

void FillIndexed(std::vector<uint8_t>& px, Size size, Rect r, uint8_t v) {
  // Clipping first keeps fill_n inside the vector for rectangles that stick out of the picture.
  r = r.Intersect(Rect::FromSize(size));
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(px.begin() + static_cast<ptrdiff_t>(y) * size.width + r.left, r.Width(), v);
}

void FrameIndexed(std::vector<uint8_t>& px, Size size, Rect r, uint8_t topLeft, uint8_t bottomRight) {
  // The bottom and right edges are drawn last. So the top-right and bottom-left corner pixels take
  // the bottomRight colour.
  FillIndexed(px, size, {r.left, r.top, r.right, r.top + 1}, topLeft);
  FillIndexed(px, size, {r.left, r.top, r.left + 1, r.bottom}, topLeft);
  FillIndexed(px, size, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  FillIndexed(px, size, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

int IndexedTextWidth(Font* font, const std::vector<uint32_t>& text, size_t from, size_t to) {
  to = std::min(to, text.size());
  if (from >= to) return 0;
  // Without a font each character counts 6 pixels, e.g. 5 characters give 30.
  if (!font) return static_cast<int>(to - from) * 6;
  int w = 0;
  // A negative advance counts as 0, so the width never shrinks.
  for (size_t i = from; i < to; ++i) w += std::max(0, font->Advance(text[i]));
  return w;
}

void DrawIndexedText(Font* font, std::vector<uint8_t>& px, Size size, const std::vector<uint32_t>& text, int x, int y,
                     uint8_t ink, Rect clip) {
  if (!font) return;
  clip = clip.Intersect(Rect::FromSize(size));
  if (clip.Empty()) return;
  // The target begins at the clip's top-left with the picture's full row stride, which is why
  // coordinates below are made relative to the clip.
  Bitmap8 target{px.data() + static_cast<ptrdiff_t>(clip.top) * size.width + clip.left, clip.Width(), clip.Height(), size.width};
  // The pen moves right by each drawn advance, with negative advances treated as 0.
  for (uint32_t c : text) x += std::max(0, font->DrawCodePoint(c, target, x - clip.left, y - clip.top, ink));
}

}  // namespace platform
