#pragma once
// An 8-bit picture in memory for making art: palette indices, rows top-down,
// index 0 transparent. Every pixel access is bounds-checked; drawing outside
// the picture is clipped away. A picture can carry a tag plane that records
// which part drew each pixel (the outline pass of the puppet uses it).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drawkit {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Overlaps(const Box& o) const {
    return !Empty() && !o.Empty() && x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  friend bool operator==(const Box&, const Box&) = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height, uint8_t fill = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // 0 outside the picture.
  uint8_t At(int x, int y) const { return Inside(x, y) ? pixels_[Index(x, y)] : 0; }
  // Ignored outside the picture. With tags on, also records the current tag.
  void Set(int x, int y, uint8_t v);
  void Fill(uint8_t v);
  void FillRect(const Box& box, uint8_t v);
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Tight box around the non-zero pixels; empty when there are none.
  Box Bounds() const;
  // The box's pixels; parts of the box outside the picture read as 0.
  Image Crop(const Box& box) const;
  // Left and right exchanged / top and bottom exchanged.
  Image MirrorX() const;
  Image MirrorY() const;
  // Draws the non-zero pixels of `src` with its top-left at (dx, dy), clipped.
  void Draw(const Image& src, int dx, int dy);
  // Copies every pixel of `src` (zeros too) to (dx, dy), clipped.
  void Put(const Image& src, int dx, int dy);
  // Maps every pixel through a table of 256 entries.
  void Remap(const uint8_t (&table)[256]);

  // --- tags: which part drew a pixel (0 = none) ---
  void EnableTags();
  bool HasTags() const { return !tags_.empty(); }
  void SetTag(uint16_t tag) { tag_ = tag; }
  uint16_t tag() const { return tag_; }
  // The next tag: what is drawn from now on lies in front of what was drawn before.
  void NextTag() { ++tag_; }
  uint16_t TagAt(int x, int y) const { return Inside(x, y) && !tags_.empty() ? tags_[Index(x, y)] : 0; }

  friend bool operator==(const Image& a, const Image& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<uint16_t> tags_;
  uint16_t tag_ = 0;
};

// The automatic mask of a sprite: index 1 wherever it is non-zero, else 0.
Image MaskOf(const Image& sprite);

}  // namespace drawkit
