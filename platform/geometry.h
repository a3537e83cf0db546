#pragma once
// Points, sizes and rectangles in window or screen pixels. A rectangle's right
// and bottom edges are exclusive, as the window system's rectangles are.
#include <algorithm>
#include <cstdint>

namespace platform {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  static Rect FromSize(Size s) { return {0, 0, s.width, s.height}; }
  static Rect FromXYWH(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    if (r.Empty()) return {};
    return r;
  }
  // Smallest rectangle holding both; an empty rectangle adds nothing.
  Rect Union(const Rect& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  Rect Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a picture of `picture` size is shown inside `area` when it has the
// area to itself: centred, enlarged by the largest whole number that fits
// (so every pixel becomes a crisp k x k block), or, when it does not fit even
// once, shrunk as far as needed with its proportions kept. Empty when either
// is empty.
inline Rect FitPicture(Size picture, const Rect& area) {
  if (picture.width <= 0 || picture.height <= 0 || area.Empty()) return {};
  const int64_t aw = area.Width(), ah = area.Height();
  int64_t w = 0, h = 0;
  const int64_t k = std::min(aw / picture.width, ah / picture.height);
  if (k >= 1) {
    w = k * picture.width;
    h = k * picture.height;
  } else if (aw * picture.height < ah * picture.width) {
    w = aw;
    h = std::max<int64_t>(1, aw * picture.height / picture.width);
  } else {
    h = ah;
    w = std::max<int64_t>(1, ah * picture.width / picture.height);
  }
  return Rect::FromXYWH(area.left + static_cast<int32_t>((aw - w) / 2), area.top + static_cast<int32_t>((ah - h) / 2),
                        static_cast<int32_t>(w), static_cast<int32_t>(h));
}

}  // namespace platform
