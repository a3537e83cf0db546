/*
 * Reads the preview bitmap into a frame sheet and hands out frames as views into its pixels.
 * ReadPreview checks the header size itself and leaves the other format checks to ParseBitmap8. It
 * then shifts every pixel by the colour base and builds a palette with the bitmap's colours in the
 * middle and the system's at both ends.
 */
#include "opening/preview.h"

#include "platform/surfaces.h"
#include "puzzle/bmp.h"

namespace opening {

platform::Point PreviewPicture::FrameOrigin(int k) {
  // Example: frame 20 lies at (0, 2240), frame 21 at (152, 0) and frame 40 at (152, 2240).
  if (k < kPreviewColumnFrames) return {0, kPreviewFrameHeight * k};
  return {kPreviewFrameWidth, kPreviewFrameHeight * (k - kPreviewColumnFrames)};
}

platform::IndexedView PreviewPicture::Frame(int k) const {
  const platform::Point o = FrameOrigin(k);
  // The stride is the whole picture's width, so bitmaps wider than 304 still work. The view points
  // into pixels, so it stays valid only while the picture lives and pixels is not resized.
  return {pixels.data() + static_cast<size_t>(o.y) * width + o.x, kPreviewFrameWidth, kPreviewFrameHeight, width,
          false};
}

bool ReadPreview(std::span<const uint8_t> bytes, PreviewPicture& out, std::string* error) {
  constexpr size_t kInfoSizeAt = 14;
  // Bytes 14–17 hold the information header's size, little-endian. Shorter input is left for
  // ParseBitmap8 to refuse.
  if (bytes.size() >= kInfoSizeAt + 4) {
    const uint32_t infoSize = bytes[14] | bytes[15] << 8 | bytes[16] << 16 | uint32_t{bytes[17]} << 24;
    if (infoSize != 40) {
      if (error) *error = "information header of " + std::to_string(infoSize) + " bytes, not 40";
      return false;
    }
  }
  puzzle::Bitmap8 bitmap;
  if (!puzzle::ParseBitmap8(bytes, bitmap, error)) return false;
  if (bitmap.width < kPreviewWidth || bitmap.height < kPreviewHeight) {
    if (error)
      *error = "a picture of " + std::to_string(bitmap.width) + "x" + std::to_string(bitmap.height) +
               ", smaller than the preview's 304x2352";
    return false;
  }
  out.width = bitmap.width;
  out.height = bitmap.height;
  out.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
  const platform::IndexedView rows = bitmap.View();
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const uint8_t* in = rows.Row(y);
    uint8_t* o = out.pixels.data() + static_cast<size_t>(y) * bitmap.width;
    // Adding wraps in eight bits: colour 250 gives entry 4, one of the system colours.
    for (int32_t x = 0; x < bitmap.width; ++x) o[x] = static_cast<uint8_t>(in[x] + kPreviewColourBase);
  }
  for (int i = 0; i < 256; ++i) {
    // Entries 10–245 take bitmap colours 0–235, and entries 0–9 and 246–255 take system colours.
    if (i >= kPreviewColourBase && i < 256 - kPreviewColourBase) {
      out.colors[i] = bitmap.colors[i - kPreviewColourBase];
      out.colors[i].x = 0;
    } else {
      out.colors[i] = platform::SystemColor(static_cast<uint8_t>(i));
    }
  }
  return true;
}

}  // namespace opening
