#pragma once
// GP8 pictures: an 8-byte header, a 256-entry palette (blue, green, red,
// spare) and the LZSS-compressed pixel rows, bottom row first, each row
// padded to a multiple of 4 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/canvas.h"
#include "formats/lzss.h"

namespace formats {

inline constexpr size_t kGp8HeaderBytes = 8;
inline constexpr size_t kGp8PaletteBytes = 1024;
inline constexpr size_t kGp8PixelsOffset = kGp8HeaderBytes + kGp8PaletteBytes;  // 1032

struct Gp8Header {
  int16_t x = 0;  // where the picture wants to be shown
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

// Bytes per stored row: the width rounded up to a multiple of 4.
inline uint32_t Gp8Stride(uint16_t width) { return (static_cast<uint32_t>(width) + 3u) & ~3u; }

// Reads the header; false when the picture is shorter than header and palette.
bool ParseGp8Header(std::span<const uint8_t> picture, Gp8Header* header, std::string* error = nullptr);

// Decodes a whole picture into the canvas with its top-left corner at (x, y)
// and copies its palette into bytes 0–2 (blue, green, red) of each of the 256
// entries of the table (byte 3 of each entry stays as it was). Fails, with
// the canvas possibly half written and the table untouched, when the header
// is short, the picture does not fit the canvas at (x, y), or the pixel
// stream ends before stride × height bytes.
bool DecodePicture(LzssDecoder& decoder, std::span<const uint8_t> picture, const Canvas& canvas,
                   std::span<uint8_t, kGp8PaletteBytes> palette, int x, int y, std::string* error = nullptr);

}  // namespace formats
