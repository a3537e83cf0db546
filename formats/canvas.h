#pragma once
// An 8-bit picture in memory: palette indices, rows stored bottom-up as in a
// device-independent bitmap with positive height.
#include <cstdint>

namespace formats {

struct Canvas {
  uint8_t* bits = nullptr;  // stride × height palette indices
  uint16_t stride = 0;      // width rounded up to a multiple of 4; also the width shown
  uint16_t height = 0;      // rows
};

// Address of the pixel at column x of row y, row 0 being the top row as shown.
inline uint8_t* PixelAddress(const Canvas& canvas, uint32_t x, uint32_t y) {
  return canvas.bits + static_cast<uint32_t>(canvas.height - 1 - y) * canvas.stride + x;
}

}  // namespace formats
