// Any bytes as a GP8 picture decoded into a canvas at a place taken from the
// input: either it decodes or it fails, and nothing outside the picture's
// rectangle changes.
#include <cstdlib>
#include <vector>

#include "formats/gp8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int x = data[0] & 0x3F, y = data[1] & 0x3F;
  const bool fitted = data[2] & 1;   // a canvas just large enough, else a fixed 64 × 64 one
  const bool compact = data[2] & 2;  // small sizes and a blank palette, so that short inputs reach the pixels
  std::vector<uint8_t> picture(data + 3, data + size);
  if (compact && picture.size() >= formats::kGp8HeaderBytes) {
    picture[4] %= 70;
    picture[5] = 0;
    picture[6] %= 70;
    picture[7] = 0;
    picture.insert(picture.begin() + formats::kGp8HeaderBytes, formats::kGp8PaletteBytes, 0x11);
  }

  formats::Gp8Header header;
  const bool has_header = formats::ParseGp8Header(picture, &header);
  uint32_t stride = 64, height = 64;
  if (fitted && has_header) {
    stride = formats::Gp8Stride(header.width) + static_cast<uint32_t>(x);
    height = header.height + static_cast<uint32_t>(y);
    if (stride > 0xFFFF || height > 0xFFFF || static_cast<uint64_t>(stride) * height > (1u << 22)) return 0;
  }
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * height, 0xA5);
  const formats::Canvas canvas{bits.data(), static_cast<uint16_t>(stride), static_cast<uint16_t>(height)};
  std::array<uint8_t, formats::kGp8PaletteBytes> palette;
  palette.fill(0x5A);
  formats::LzssDecoder decoder;
  if (!formats::DecodePicture(decoder, picture, canvas, palette, x, y)) return 0;
  if (!has_header) std::abort();
  const uint32_t w = formats::Gp8Stride(header.width), h = header.height;
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t col = 0; col < stride; ++col) {
      const bool inside =
          col >= static_cast<uint32_t>(x) && col < x + w && row >= static_cast<uint32_t>(y) && row < y + h;
      if (!inside && *formats::PixelAddress(canvas, col, row) != 0xA5) std::abort();
    }
  }
  for (size_t i = 3; i < palette.size(); i += 4) {
    if (palette[i] != 0x5A) std::abort();
  }
  return 0;
}
