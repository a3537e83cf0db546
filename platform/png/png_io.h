#pragma once
// PNG files: writing a screenshot in RGB, writing and reading indexed pictures
// with their palette (for the picture tools). A file is written whole or not
// at all; a damaged file is refused with a reason.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pngio {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  bool indexed = false;
  std::vector<Rgb> palette;     // indexed pictures: up to 256 entries
  std::vector<uint8_t> pixels;  // indexed: one byte a pixel; else r, g, b per pixel; rows top-down
};

// Pixels as 0x00RRGGBB, rows top-down.
bool WriteRgb(const std::string& path, uint32_t width, uint32_t height, const uint32_t* pixels, std::string* error);
bool WriteIndexed(const std::string& path, const Image& image, std::string* error);
// Reads any PNG: palette pictures stay indexed (bit depths below 8 widened to
// one byte a pixel); every other kind becomes 8-bit RGB.
bool Read(const std::string& path, Image& out, std::string* error);
// The same from the bytes of a PNG file in memory.
bool Decode(std::span<const uint8_t> bytes, Image& out, std::string* error);

}  // namespace pngio
