#pragma once
// Making GP8 pictures from plain pixels and turning them back into plain pixels.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/gp8.h"

namespace gp8pack {

struct Picture {
  formats::Gp8Header header;
  std::array<uint8_t, formats::kGp8PaletteBytes> palette{};  // blue, green, red, spare
  std::vector<uint8_t> pixels;  // width × height palette indices, rows top-down, no padding
};

// A GP8 file: header, palette, the rows bottom-up padded with index 0 to
// whole multiples of 4, compressed. pixels.size() must be width × height.
std::vector<uint8_t> Encode(const Picture& picture);

// Reads a whole GP8 file; false (with a reason) when it is damaged or too wide to decode.
bool Decode(std::span<const uint8_t> file, Picture* picture, std::string* error);

// For content generators: bytes written to a file, replacing it; a picture of
// width × height indices (rows top-down) with its palette, encoded and
// written. False when the file cannot be written.
bool WriteFile(const std::string& path, std::string_view bytes);
bool WritePicture(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                  const std::array<uint8_t, formats::kGp8PaletteBytes>& palette);

}  // namespace gp8pack
