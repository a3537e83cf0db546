#pragma once
// Drawing for the controls a back end paints itself (dialogs, the menu bar)
// into 8-bit pictures: `size.width` × `size.height` palette indices, rows
// top-down. Everything is clipped to the picture.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/display.h"
#include "platform/fonts.h"
#include "platform/geometry.h"

namespace platform {

void FillIndexed(std::vector<uint8_t>& px, Size size, Rect r, uint8_t v);
// A one-pixel frame just inside `r`: top and left lines in one colour, bottom and right in the other.
void FrameIndexed(std::vector<uint8_t>& px, Size size, Rect r, uint8_t topLeft, uint8_t bottomRight);

// The width of code points [from, to) of a text; without a font (null) every character is 6 pixels wide.
int IndexedTextWidth(Font* font, const std::vector<uint32_t>& text, size_t from, size_t to);
// Draws a text with its first cell's top-left at (x, y), inside `clip`; nothing without a font.
void DrawIndexedText(Font* font, std::vector<uint8_t>& px, Size size, const std::vector<uint32_t>& text, int x, int y,
                     uint8_t ink, Rect clip);

// A colour table whose first entries are these colours (red, green, blue), in order; the rest black.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};
inline ColorTable RgbTable(std::initializer_list<Rgb> colours) {
  ColorTable t{};
  size_t i = 0;
  for (const Rgb& c : colours) t[i++] = {c.b, c.g, c.r, 0};
  return t;
}

}  // namespace platform
