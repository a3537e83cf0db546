/*
 * Reads and writes uncompressed 8-bit BMP files with a full 256-entry colour table. ParseBitmap8
 * checks each header field against the bytes present and the limits here before filling `out`, so
 * a rejected file leaves it unchanged; EncodeBitmap8 writes the same layout with the pixels right
 * after the table.
 */
#include "puzzle/bmp.h"

#include <cstring>

#include "formats/bytes.h"

namespace puzzle {
namespace {

using formats::Fail;
using formats::Load16;
using formats::Load32;

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kColorTableBytes = 256 * 4;
constexpr int32_t kMaxSide = 8192;

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}

}  // namespace

bool ParseBitmap8(std::span<const uint8_t> bytes, Bitmap8& out, std::string* error,
                  std::optional<platform::Size> required) {
  const uint64_t size = bytes.size();
  if (size < kFileHeaderBytes + kInfoHeaderBytes) return Fail(error, "too short for a bitmap header");
  const uint8_t* b = bytes.data();
  if (b[0] != 'B' || b[1] != 'M') return Fail(error, "not a bitmap (no \"BM\" signature)");
  // Pixel offset at 10; the information header from 14 holds its size, width at 18, height at 22,
  // bits at 28, compression at 30 and colours used at 46.
  const uint32_t pixelOffset = Load32(b + 10);
  const uint32_t infoSize = Load32(b + 14);
  if (infoSize < kInfoHeaderBytes) return Fail(error, "information header of " + std::to_string(infoSize) + " bytes");
  const auto width = static_cast<int32_t>(Load32(b + 18));
  const auto height = static_cast<int32_t>(Load32(b + 22));
  const uint16_t bits = Load16(b + 28);
  const uint32_t compression = Load32(b + 30);
  const uint32_t colorsUsed = Load32(b + 46);
  if (bits != 8) return Fail(error, std::to_string(bits) + " bits per pixel, not 8");
  if (compression != 0) return Fail(error, "compressed pixels");
  // A negative height, which marks a top-down bitmap, is rejected with the rest.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return Fail(error, "size " + std::to_string(width) + "x" + std::to_string(height));
  }
  // With a width divisible by 4 rows carry no padding, so the pixels are exactly width times
  // height bytes: 640 x 480 gives 307200.
  if (width % 4 != 0) return Fail(error, "width " + std::to_string(width) + " is not a multiple of 4");
  if (colorsUsed != 0 && colorsUsed != 256) return Fail(error, "a colour table of " + std::to_string(colorsUsed) + " entries");
  if (required && (width != required->width || height != required->height)) {
    return Fail(error, "size " + std::to_string(width) + "x" + std::to_string(height) + ", expected " +
                           std::to_string(required->width) + "x" + std::to_string(required->height));
  }
  // The table follows the information header whatever its size; 64-bit sums keep a huge infoSize
  // or pixelOffset from wrapping.
  const uint64_t tableAt = kFileHeaderBytes + uint64_t{infoSize};
  if (tableAt + kColorTableBytes > size) return Fail(error, "colour table past the end");
  const uint64_t pixelBytes = uint64_t(width) * uint64_t(height);
  if (pixelOffset < tableAt + kColorTableBytes) return Fail(error, "pixels overlap the headers");
  if (pixelOffset + pixelBytes > size) return Fail(error, "pixels past the end");

  out.width = width;
  out.height = height;
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t* e = b + tableAt + 4 * i;
    // Each entry is blue, green, red and a reserved byte, copied as they are.
    out.colors[i] = {e[0], e[1], e[2], e[3]};
  }
  // Rows keep the file's order, bottom row first for a positive height.
  out.rows.assign(b + pixelOffset, b + pixelOffset + pixelBytes);
  return true;
}

std::vector<uint8_t> EncodeBitmap8(const Bitmap8& bitmap) {
  // 14 + 40 + 1024 = 1078 bytes of headers and table precede the pixels.
  const size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + kColorTableBytes;
  const size_t pixelBytes = static_cast<size_t>(bitmap.width) * bitmap.height;
  std::vector<uint8_t> v(pixelOffset + pixelBytes, 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 2, static_cast<uint32_t>(v.size()));
  Put32(v, 10, static_cast<uint32_t>(pixelOffset));
  Put32(v, 14, kInfoHeaderBytes);
  Put32(v, 18, static_cast<uint32_t>(bitmap.width));
  Put32(v, 22, static_cast<uint32_t>(bitmap.height));
  // Planes 1 and 8 bits; compression at 30 and each entry's reserved byte stay 0 from the zero
  // fill.
  Put16(v, 26, 1);
  Put16(v, 28, 8);
  Put32(v, 34, static_cast<uint32_t>(pixelBytes));
  Put32(v, 46, 256);
  for (size_t i = 0; i < 256; ++i) {
    const platform::Bgrx& c = bitmap.colors[i];
    v[kFileHeaderBytes + kInfoHeaderBytes + 4 * i] = c.b;
    v[kFileHeaderBytes + kInfoHeaderBytes + 4 * i + 1] = c.g;
    v[kFileHeaderBytes + kInfoHeaderBytes + 4 * i + 2] = c.r;
  }
  // Rows shorter than width times height are not copied at all, leaving the pixels zero.
  if (pixelBytes && bitmap.rows.size() >= pixelBytes) std::memcpy(v.data() + pixelOffset, bitmap.rows.data(), pixelBytes);
  return v;
}

}  // namespace puzzle
