// Any bytes as an 8-bit bitmap, with and without a required size; what is
// accepted is read through its view from the top row to the bottom.
#include <cstdlib>

#include "puzzle/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  puzzle::Bitmap8 bitmap;
  if (puzzle::ParseBitmap8(bytes, bitmap, nullptr)) {
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.width % 4 != 0) std::abort();
    if (bitmap.rows.size() != static_cast<size_t>(bitmap.width) * bitmap.height) std::abort();
    // Every row through the view lies inside the pixels.
    const platform::IndexedView view = bitmap.View();
    const uint8_t* first = bitmap.rows.data();
    for (int32_t y = 0; y < view.height; ++y)
      if (view.Row(y) < first || view.Row(y) + view.width > first + bitmap.rows.size()) std::abort();
  }
  if (puzzle::ParseBitmap8(bytes, bitmap, nullptr, platform::Size{640, 480})) {
    if (bitmap.width != 640 || bitmap.height != 480) std::abort();
  }
  return 0;
}
