// Any bytes as the preview's "prev.bmp": refused with a reason, or every one
// of the 41 frames lies within the picture's pixels.
#include <cstdlib>
#include <span>
#include <string>

#include "opening/preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  opening::PreviewPicture picture;
  std::string error;
  if (!opening::ReadPreview(std::span(data, size), picture, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const uint8_t* begin = picture.pixels.data();
  const uint8_t* end = begin + picture.pixels.size();
  for (int k = 0; k < opening::kPreviewFrames; ++k) {
    const platform::IndexedView v = picture.Frame(k);
    if (v.width != opening::kPreviewFrameWidth || v.height != opening::kPreviewFrameHeight) std::abort();
    for (int32_t y = 0; y < v.height; ++y) {
      const uint8_t* row = v.Row(y);
      if (row < begin || row + v.width > end) std::abort();
    }
  }
  return 0;
}
