#pragma once
// Pictures drawn onto a page: GP8 pictures and 8-bit Windows bitmaps. Each
// is placed with its top-left corner at the position it carries (GP8: its
// header; a bitmap: the low 16 bits of its two resolution fields) and cut to
// the page; the parts outside the page are decoded and checked, never
// written. On a page without memory nothing is written.
//
// A damaged picture is refused with a reason, after writing at most the rows
// before the damage: a header or colour table cut short, a bitmap that is
// not 8-bit, uncompressed and stored bottom row first, more than 256
// colours, rows past the end of the file, or GP8 pixel data that ends early.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/lzss.h"
#include "launcher/pages.h"

namespace launcher {

struct PictureInfo {
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::array<uint8_t, 1024> palette{};  // 256 x red, green, blue, 0 (entries past the colour table black)
};

bool DrawGp8(std::span<const uint8_t> file, Page& page, formats::LzssDecoder& decoder, PictureInfo* info,
             std::string* error);
bool DrawBitmap(std::span<const uint8_t> file, Page& page, PictureInfo* info, std::string* error);

}  // namespace launcher
