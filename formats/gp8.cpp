/*
 * Decodes a GP8 picture into a caller's canvas and palette table. ParseGp8Header reads the 8-byte
 * header. DecodePicture then checks that the padded rows fit the canvas, restarts the LZSS decoder
 * for this picture and decodes from byte 1032 on. The palette is copied only once every pixel byte
 * has arrived.
 */
#include "formats/gp8.h"

#include <algorithm>

#include "formats/bytes.h"

namespace formats {

bool ParseGp8Header(std::span<const uint8_t> picture, Gp8Header* header, std::string* error) {
  // A picture needs its whole header and palette even when it has no pixels.
  if (picture.size() < kGp8PixelsOffset) {
    SetError(error, "picture of " + std::to_string(picture.size()) + " bytes is shorter than its header and palette (" +
                        std::to_string(kGp8PixelsOffset) + " bytes)");
    return false;
  }
  header->x = static_cast<int16_t>(Load16(picture.data()));
  header->y = static_cast<int16_t>(Load16(picture.data() + 2));
  header->width = Load16(picture.data() + 4);
  header->height = Load16(picture.data() + 6);
  return true;
}

bool DecodePicture(LzssDecoder& decoder, std::span<const uint8_t> picture, const Canvas& canvas,
                   std::span<uint8_t, kGp8PaletteBytes> palette, int x, int y, std::string* error) {
  Gp8Header header;
  if (!ParseGp8Header(picture, &header, error)) return false;
  // The fit test uses the padded stride: width 5 gives stride 8, so 8 canvas columns are needed.
  const uint32_t stride = Gp8Stride(header.width);
  const uint32_t height = header.height;
  // The 64-bit sums keep a large x or y from wrapping past the bounds.
  if (x < 0 || y < 0 || static_cast<uint64_t>(x) + stride > canvas.stride ||
      static_cast<uint64_t>(y) + height > canvas.height || (!canvas.bits && stride * height != 0)) {
    SetError(error, "picture " + std::to_string(header.width) + "x" + std::to_string(height) + " at (" +
                        std::to_string(x) + ", " + std::to_string(y) + ") does not fit a canvas of " +
                        std::to_string(canvas.stride) + "x" + std::to_string(canvas.height));
    return false;
  }

  const std::span<const uint8_t> stream = picture.subspan(kGp8PixelsOffset);
  decoder.Reset();
  size_t position = 0;
  size_t produced = 0;
  const size_t total = static_cast<size_t>(stride) * height;
  if (total != 0) {
    // Stream row 0 is the picture's bottom row; moving up the picture moves
    // forward in the canvas memory, one canvas stride a row.
    uint8_t* bottom = PixelAddress(canvas, static_cast<uint32_t>(x), static_cast<uint32_t>(y) + height - 1);
    // With equal strides the rows lie back to back, so one call fills them all.
    if (stride == canvas.stride) {
      produced = decoder.Decode(stream, &position, {bottom, total});
    } else {
      for (uint32_t row = 0; row < height; ++row) {
        size_t n = decoder.Decode(stream, &position, {bottom + static_cast<size_t>(row) * canvas.stride, stride});
        produced += n;
        // A short row ends the loop, and produced < total then reports the failure.
        if (n != stride) break;
      }
    }
  }
  if (produced != total) {
    SetError(error, "pixel data ends after " + std::to_string(produced) + " of " + std::to_string(total) + " bytes");
    return false;
  }
  // Byte 3 of each table entry is left unchanged.
  for (size_t i = 0; i < 256; ++i) {
    std::copy_n(picture.data() + kGp8HeaderBytes + i * 4, 3, palette.data() + i * 4);
  }
  return true;
}

}  // namespace formats
