/*
 * Decodes a GP8 picture or an 8-bit, uncompressed, bottom-up Windows bitmap from bytes already in
 * memory and writes its rows onto a page. It also fills a PictureInfo with the picture's position,
 * size and a palette of red, green, blue, 0 entries. Both drawers check their headers before
 * touching the page, then pass each stored row with its index to PutRow. PutRow turns the
 * bottom-first index into a page row and clips the row horizontally. DrawGp8 pulls rows one at a
 * time from the caller's LZSS decoder, so a stream that runs short fails after earlier rows are
 * already written.
 */
#include "launcher/pictures.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/gp8.h"
#include "launcher/memory.h"

namespace launcher {
namespace {

// Stores the reason only when the caller gave somewhere to put it, and returns false so each
// refusal is a single return statement.
bool Refuse(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Writes stored row `row` (0 the bottom row) of a picture of `info`'s size
// at its place on the page, cut to the page.
void PutRow(Page& page, const PictureInfo& info, int64_t row, const uint8_t* pixels) {
  if (!page.HasMemory()) return;
  // Rows are stored bottom first: with info.y 10 and height 4, stored row 0 lands on page row 13
  // and row 3 on page row 10; 64-bit arithmetic keeps the sum from overflowing.
  const int64_t y = int64_t{info.y} + info.height - 1 - row;
  if (y < 0 || y >= page.height) return;
  // Limits the copy to the columns that both the picture and the page cover: for info.x -5 and
  // width 20 on a 16-wide page, x0 is 0, x1 is 15, and the copy starts 5 bytes into the source
  // row.
  const int64_t x0 = std::max<int64_t>(0, info.x), x1 = std::min<int64_t>(page.width, int64_t{info.x} + info.width);
  if (x1 <= x0) return;
  std::memcpy(page.Row(static_cast<int32_t>(y)) + x0, pixels + (x0 - info.x), static_cast<size_t>(x1 - x0));
}

}  // namespace

bool DrawGp8(std::span<const uint8_t> file, Page& page, formats::LzssDecoder& decoder, PictureInfo* info,
             std::string* error) {
  formats::Gp8Header h;
  if (!formats::ParseGp8Header(file, &h, error)) return false;
  *info = PictureInfo{h.x, h.y, h.width, h.height, {}};
  // The palette follows the header as 256 four-byte entries stored blue, green, red; each is
  // turned around into red, green, blue, and the fourth byte keeps its 0.
  for (size_t i = 0; i < 256; ++i) {
    const uint8_t* e = file.data() + formats::kGp8HeaderBytes + 4 * i;
    info->palette[4 * i] = e[2];
    info->palette[4 * i + 1] = e[1];
    info->palette[4 * i + 2] = e[0];
  }
  const uint32_t stride = formats::Gp8Stride(h.width);
  const std::span<const uint8_t> stream = file.subspan(formats::kGp8PixelsOffset);
  std::vector<uint8_t> row(stride);
  // The decoder is shared across pictures, so it is reset before each stream; position then
  // advances through the stream from row to row.
  decoder.Reset();
  size_t position = 0;
  for (uint32_t r = 0; r < h.height; ++r) {
    const size_t n = decoder.Decode(stream, &position, row);
    // Anything other than a full row means the stream ran out; the rows before r are already on
    // the page.
    if (n != stride) {
      return Refuse(error, "pixel data ends in row " + std::to_string(r) + " of " + std::to_string(h.height));
    }
    PutRow(page, *info, r, row.data());
  }
  return true;
}

bool DrawBitmap(std::span<const uint8_t> file, Page& page, PictureInfo* info, std::string* error) {
  constexpr size_t kFileHeader = 14, kInfoHeader = 40;
  if (file.size() < kFileHeader + kInfoHeader) {
    return Refuse(error, "bitmap of " + std::to_string(file.size()) + " bytes is shorter than its headers");
  }
  if (file[0] != 'B' || file[1] != 'M') return Refuse(error, "not a Windows bitmap (no \"BM\")");
  const uint8_t* ih = file.data() + kFileHeader;
  const uint32_t headerSize = LoadLe(ih, 4);
  const int32_t width = static_cast<int32_t>(LoadLe(ih + 4, 4));
  const int32_t height = static_cast<int32_t>(LoadLe(ih + 8, 4));
  const uint32_t bits = LoadLe(ih + 14, 2), compression = LoadLe(ih + 16, 4);
  const uint32_t used = LoadLe(ih + 32, 4);
  // The info header may be longer than 40 bytes; the colour table starts right after it, so the
  // header must still end inside the file.
  if (headerSize < kInfoHeader || headerSize > file.size() - kFileHeader) {
    return Refuse(error, "bitmap header of " + std::to_string(headerSize) + " bytes");
  }
  if (bits != 8) return Refuse(error, "bitmap of " + std::to_string(bits) + " bits per pixel, not 8");
  if (compression != 0) return Refuse(error, "compressed bitmap (method " + std::to_string(compression) + ")");
  if (height <= 0) return Refuse(error, "bitmap stored top row first (height " + std::to_string(height) + ")");
  if (width <= 0 || width > 32767 || height > 32767) {
    return Refuse(error, "bitmap of " + std::to_string(width) + "x" + std::to_string(height) + " pixels");
  }
  // A used-colours count of 0 means a full 256-entry table.
  const uint32_t colours = used == 0 ? 256 : used;
  if (colours > 256) return Refuse(error, "bitmap of " + std::to_string(colours) + " colours, more than 256");
  const size_t table = kFileHeader + headerSize;
  // Rows are padded to a multiple of 4 bytes: width 5 gives stride 8.
  const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
  const size_t pixels = table + 4 * size_t{colours};
  // Dividing the remaining bytes by stride, instead of multiplying stride by height, keeps the
  // check from overflowing: 1000 bytes after the table with stride 8 leaves room for 125 rows.
  if (file.size() < pixels || (file.size() - pixels) / stride < static_cast<size_t>(height)) {
    return Refuse(error, "bitmap rows end past the end of the file");
  }
  *info = PictureInfo{static_cast<int16_t>(LoadLe(ih + 24, 2)), static_cast<int16_t>(LoadLe(ih + 28, 2)), width,
                      height, {}};
  // Entries past the bitmap's colour count stay 0, which is black.
  for (size_t i = 0; i < colours; ++i) {
    const uint8_t* e = file.data() + table + 4 * i;
    info->palette[4 * i] = e[2];
    info->palette[4 * i + 1] = e[1];
    info->palette[4 * i + 2] = e[0];
  }
  for (int64_t r = 0; r < height; ++r) PutRow(page, *info, r, file.data() + pixels + static_cast<size_t>(r) * stride);
  return true;
}

}  // namespace launcher
