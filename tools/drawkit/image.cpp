/*
 * Implements Image as a row-major byte buffer in which pixel (x, y) is at y × width + x.
 * Operations that write into this image (Set, FillRect, Draw, Put) go through Set. Set drops
 * coordinates outside the picture and, once EnableTags has allocated the tag plane, records the
 * current tag alongside each written pixel. Operations that return a new picture (Crop, MirrorX,
 * MirrorY) write the new buffer directly, so the results carry no tags.
 */
#include "tools/drawkit/image.h"

#include <algorithm>

namespace drawkit {

// A negative size is clamped to 0, which gives an empty buffer whose Inside test is always false.
Image::Image(int width, int height, uint8_t fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Image::Set(int x, int y, uint8_t v) {
  if (!Inside(x, y)) return;
  pixels_[Index(x, y)] = v;
  // tags_ stays empty until EnableTags runs, so untagged pictures pay nothing for tags.
  if (!tags_.empty()) tags_[Index(x, y)] = tag_;
}

void Image::Fill(uint8_t v) { std::fill(pixels_.begin(), pixels_.end(), v); }

void Image::FillRect(const Box& box, uint8_t v) {
  // Clipping the box first keeps the loops within the picture. A box lying wholly outside leaves
  // x0 ≥ x1 or y0 ≥ y1, so nothing is visited.
  const int x0 = std::max(0, box.x), x1 = std::min(width_, box.Right());
  const int y0 = std::max(0, box.y), y1 = std::min(height_, box.Bottom());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(x, y, v);
}

Box Image::Bounds() const {
  // The minima start at the size and the maxima at -1. If every pixel is 0, x1 stays -1 and an
  // empty Box comes back. A single pixel at (3, 4) gives {3, 4, 1, 1}.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = pixels_.data() + Index(0, y);
    for (int x = 0; x < width_; ++x) {
      if (!row[x]) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image Image::Crop(const Box& box) const {
  // A negative box size gives an empty picture, because the constructor clamps it. Reading through
  // At turns parts of the box outside the picture into 0.
  Image out(box.width, box.height);
  for (int y = 0; y < out.height_; ++y)
    for (int x = 0; x < out.width_; ++x) out.pixels_[out.Index(x, y)] = At(box.x + x, box.y + y);
  return out;
}

Image Image::MirrorX() const {
  Image out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.pixels_[out.Index(width_ - 1 - x, y)] = pixels_[Index(x, y)];
  return out;
}

Image Image::MirrorY() const {
  Image out(width_, height_);
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels_.data() + Index(0, y), width_, out.pixels_.data() + out.Index(0, height_ - 1 - y));
  return out;
}

void Image::Draw(const Image& src, int dx, int dy) {
  for (int y = 0; y < src.height_; ++y)
    for (int x = 0; x < src.width_; ++x)
      if (uint8_t v = src.pixels_[src.Index(x, y)]) Set(dx + x, dy + y, v);
}

void Image::Put(const Image& src, int dx, int dy) {
  for (int y = 0; y < src.height_; ++y)
    for (int x = 0; x < src.width_; ++x) Set(dx + x, dy + y, src.pixels_[src.Index(x, y)]);
}

void Image::Remap(const uint8_t (&table)[256]) {
  // The 256-entry table covers every uint8_t value, so no range check is needed.
  for (auto& p : pixels_) p = table[p];
}

// Resets every tag to 0 and can be called again to clear the plane. The current tag is left as it
// was.
void Image::EnableTags() { tags_.assign(pixels_.size(), 0); }

Image MaskOf(const Image& sprite) {
  Image mask(sprite.width(), sprite.height());
  for (int y = 0; y < sprite.height(); ++y)
    for (int x = 0; x < sprite.width(); ++x)
      if (sprite.At(x, y)) mask.Set(x, y, 1);
  return mask;
}

}  // namespace drawkit
