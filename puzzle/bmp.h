#pragma once
// The 8-bit bitmaps of the puzzle archive: a 14-byte file header, an
// information header (its size honoured), 256 colour-table entries of blue,
// green, red, spare, and the pixel rows bottom row first, each exactly as
// wide as the picture (widths are multiples of 4).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/display.h"

namespace puzzle {

struct Bitmap8 {
  int32_t width = 0;
  int32_t height = 0;
  platform::ColorTable colors{};
  std::vector<uint8_t> rows;  // as stored: bottom row first, `width` bytes a row

  // Top-down view of the pixels.
  platform::IndexedView View() const { return {rows.data(), width, height, width, true}; }
  // Pixel (x, y), y counted from the top.
  uint8_t At(int32_t x, int32_t y) const { return rows[static_cast<size_t>(height - 1 - y) * width + x]; }
};

// Reads a whole BMP file. Refuses (false, with a reason) a wrong signature,
// anything but 8 bits per pixel without compression, dimensions that are not
// positive or a width that is not a multiple of 4, a colour table or pixels
// outside the bytes, and, when `required` is given, any other size.
bool ParseBitmap8(std::span<const uint8_t> bytes, Bitmap8& out, std::string* error,
                  std::optional<platform::Size> required = std::nullopt);

// The file for a bitmap (information header of 40 bytes, 256 colours).
std::vector<uint8_t> EncodeBitmap8(const Bitmap8& bitmap);

}  // namespace puzzle
