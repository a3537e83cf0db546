// PNG files: any bytes are read or refused without fault or leak, and a
// picture that is read has all its pixels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/png/png_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pngio::Image image;
  std::string error;
  if (pngio::Decode(std::span<const uint8_t>(data, size), image, &error)) {
    const size_t perPixel = image.indexed ? 1 : 3;
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * perPixel) std::abort();
    if (image.width == 0 || image.height == 0 || image.palette.size() > 256) std::abort();
  } else if (error.empty() || !image.pixels.empty()) {
    std::abort();
  }
  return 0;
}
