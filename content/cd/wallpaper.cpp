/*
 * Builds wallpaper BMP files at a chosen size from an 8-bit palette picture. Cover maps each
 * target pixel back into the source so that the picture, scaled by one factor, covers the whole
 * target, centred, with the overflow cropped. Wallpaper24 blends the four nearest source colours
 * and writes its own 24-bit header and pixel rows. Wallpaper8 takes the nearest source index,
 * keeps the source palette and leaves the encoding to puzzle::EncodeBitmap8.
 */
#include <algorithm>
#include <cmath>

#include "content/cd/cd_content.h"

namespace cd_content {
namespace {

void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Little-endian, low half first, as the BMP header fields need.
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// The source position of target pixel (x, y): the picture scaled to cover
// the target, centred.
struct Cover {
  double scale, offsetX, offsetY;
  // The larger ratio makes the scaled picture cover the target in both directions, and the offsets
  // split the overflow evenly. For example, 640 x 480 onto 1280 x 1024 gives scale = max(2, 2.133)
  // = 2.133, offsetX = (1365.3 - 1280) / 2 = 42.7 and offsetY = 0.
  Cover(const puzzle::Bitmap8& s, int width, int height) {
    scale = std::max(static_cast<double>(width) / s.width, static_cast<double>(height) / s.height);
    offsetX = (s.width * scale - width) / 2;
    offsetY = (s.height * scale - height) / 2;
  }
  // Maps the centre of the target pixel into source pixel coordinates, so the result can fall
  // between source pixels or just outside the picture.
  double X(int x) const { return (x + 0.5 + offsetX) / scale - 0.5; }
  double Y(int y) const { return (y + 0.5 + offsetY) / scale - 0.5; }
};

}  // namespace

Bytes Wallpaper24(const puzzle::Bitmap8& s, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;  // every size's row is a multiple of 4
  // 54 is the 14-byte file header plus the 40-byte info header; the zero fill leaves compression
  // and the colour counts at 0.
  Bytes b(54 + row * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 34, static_cast<uint32_t>(row * height));
  Put32(b, 38, 2835);
  Put32(b, 42, 2835);
  const Cover c(s, width, height);
  for (int y = 0; y < height; ++y) {
    // Clamping keeps edge samples inside the picture, and y1 and x1 repeat the last row or column
    // instead of reading past it.
    const double sy = std::clamp(c.Y(y), 0.0, s.height - 1.0);
    const int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, s.height - 1);
    const double fy = sy - y0;
    // BMP rows are stored bottom-up, so target row y goes to stored row height - 1 - y.
    uint8_t* out = &b[54 + static_cast<size_t>(height - 1 - y) * row];
    for (int x = 0; x < width; ++x) {
      const double sx = std::clamp(c.X(x), 0.0, s.width - 1.0);
      const int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, s.width - 1);
      const double fx = sx - x0;
      const platform::Bgrx& a = s.colors[s.At(x0, y0)];
      const platform::Bgrx& bb = s.colors[s.At(x1, y0)];
      const platform::Bgrx& cc = s.colors[s.At(x0, y1)];
      const platform::Bgrx& d = s.colors[s.At(x1, y1)];
      // Blends horizontally by fx along the upper and lower rows, then vertically by fy, and
      // rounds to the nearest byte.
      auto mix = [&](uint8_t p, uint8_t q, uint8_t r, uint8_t t) {
        const double top = p + (q - p) * fx, bottom = r + (t - r) * fx;
        return static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
      };
      out[x * 3 + 0] = mix(a.b, bb.b, cc.b, d.b);
      out[x * 3 + 1] = mix(a.g, bb.g, cc.g, d.g);
      out[x * 3 + 2] = mix(a.r, bb.r, cc.r, d.r);
    }
  }
  return b;
}

Bytes Wallpaper8(const puzzle::Bitmap8& s, int width, int height) {
  puzzle::Bitmap8 out;
  out.width = width;
  out.height = height;
  out.colors = s.colors;
  out.rows.resize(static_cast<size_t>(width) * height);
  const Cover c(s, width, height);
  for (int y = 0; y < height; ++y) {
    // Takes the nearest source pixel by rounding and copies its index, so the output keeps the
    // source palette unchanged.
    const int sy = std::clamp(static_cast<int>(std::lround(c.Y(y))), 0, s.height - 1);
    for (int x = 0; x < width; ++x) {
      const int sx = std::clamp(static_cast<int>(std::lround(c.X(x))), 0, s.width - 1);
      out.rows[static_cast<size_t>(height - 1 - y) * width + x] = s.At(sx, sy);
    }
  }
  return puzzle::EncodeBitmap8(out);
}

}  // namespace cd_content
