#pragma once
// What the content generators share: reporting why a generator stops, and
// writing a drawn picture as a GP8 file with the palette.
#include <array>
#include <cstdint>
#include <iostream>
#include <string>

#include "tools/drawkit/image.h"
#include "tools/gp8tool/gp8_pack.h"

namespace content {

// Prints "program: why" and gives the exit status of a failed generation.
inline int Fail(const std::string& program, const std::string& why) {
  std::cerr << program << ": " << why << "\n";
  return 1;
}

inline bool WritePicture(const std::string& path, const drawkit::Image& img, const std::array<uint8_t, 1024>& palette) {
  return gp8pack::WritePicture(path, img.width(), img.height(), img.pixels(), palette);
}

}  // namespace content
