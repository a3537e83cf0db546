/*
 * Draws characters and numbers on the text page at a cursor kept in 16-bit system variables. Each
 * glyph is built in a mask of one cell, first by the font and otherwise as a box outline, and the
 * mask is stamped onto a page in a shadow colour and then in the ink colour. Start must succeed
 * before any drawing, since it opens the font and sizes the mask through SetSize. After each
 * glyph, Advance moves the cursor and wraps it inside the text rectangle. Text also keeps certain
 * characters off the start or the end of a line, and ShowWindow then presents the rectangle.
 */
#include "launcher/text.h"

#include <algorithm>
#include <cstring>

namespace launcher {
namespace {

// Characters that must not start a line, and those that must not end one.
constexpr uint16_t kNoStart[] = {0x8142, 0x8141, 0x816A, 0x816C, 0x816E, 0x8170, 0x8172, 0x8174, 0x8176,
                                 0x8178, 0x817A, 0x8145, 0x8148, 0x8149};  // 。、）〕］｝〉》」』】・？！
constexpr uint16_t kNoEnd[] = {0x8169, 0x816B, 0x816D, 0x816F, 0x8171, 0x8173, 0x8175, 0x8177, 0x8179};  // （〔［｛〈《「『【

// A high byte in 0x81-0x9F or 0xE0-0xEF starts a two-byte code. Any other code is drawn from its
// low byte alone.
bool IsLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

template <size_t N>
bool In(const uint16_t (&table)[N], uint16_t code) {
  return std::find(std::begin(table), std::end(table), code) != std::end(table);
}

constexpr std::string_view kCaptionFont = "フォントの作成に失敗しました";
constexpr std::string_view kFontHandle = "フォントハンドルです";

}  // namespace

TextPart::TextPart(Screen& screen, Variables& variables, FatalReporter& fatal, platform::FontService& fonts)
    : screen_(screen), vars_(variables), fatal_(fatal), fonts_(fonts) {}

bool TextPart::Start(std::string* why) {
  const std::string face = "ＭＳ ゴシック";
  font_ = fonts_.Open(face);
  // The initial cell is 16 x 16. On failure the font is dropped, so later drawing falls back to
  // boxes.
  if (!font_ || !SetSize(16, 16)) {
    font_.reset();
    if (why) *why = "the font file " + platform::FontService::FileFor(face) + " cannot be loaded";
    return false;
  }
  return true;
}

bool TextPart::SetSize(int32_t width, int32_t height) {
  // Out-of-range sizes, or a size the font refuses, leave the previous size and mask unchanged. A
  // width of 16 gives single-byte characters an advance of 8.
  if (width < 2 || width > 128 || height < 1 || height > 128) return false;
  // The face sized to the cell's height; the half-width letters' advance half the cell's width.
  if (!font_ || !font_->SetCellSize(height, width / 2)) return false;
  width_ = width;
  height_ = height;
  mask_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return true;
}

// Adds the character's pixels to the mask at offset (dx, dy) without clearing it first, so several
// calls build up one image.
void TextPart::Rasterize(uint16_t code, int32_t dx, int32_t dy) {
  const uint8_t hi = static_cast<uint8_t>(code >> 8), lo = static_cast<uint8_t>(code);
  const char two[2] = {static_cast<char>(hi), static_cast<char>(lo)};
  const bool wide = IsLead(hi);
  const std::string_view text = wide ? std::string_view(two, 2) : std::string_view(two + 1, 1);
  platform::Bitmap8 target{mask_.data(), width_, height_, width_};
  // A negative result from DrawChar, or a missing font, draws the box instead.
  if (font_ && font_->DrawChar(text, target, dx, dy, 1) >= 0) return;
  // No such character: a box inside its cell.
  const int32_t w = wide ? width_ : std::max(1, width_ / 2);
  auto set = [&](int32_t x, int32_t y) {
    x += dx;
    y += dy;
    if (x >= 0 && y >= 0 && x < width_ && y < height_) mask_[static_cast<size_t>(y * width_ + x)] = 1;
  };
  // The box is inset one pixel from the cell. A single-byte character in a 16 x 16 cell gets
  // columns 1 to 6 along rows 1 and 14, and sides in columns 1 and 6.
  for (int32_t x = 1; x < w - 1; ++x) {
    set(x, 1);
    set(x, height_ - 2);
  }
  for (int32_t y = 1; y < height_ - 1; ++y) {
    set(1, y);
    set(w - 2, y);
  }
}

void TextPart::Stamp(Page& page, int32_t x, int32_t y, uint8_t colour) {
  // Pixels outside the page are clipped one by one.
  if (!page.HasMemory()) return;
  for (int32_t r = 0; r < height_; ++r) {
    const int64_t py = int64_t{y} + r;
    if (py < 0 || py >= page.height) continue;
    uint8_t* row = page.Row(static_cast<int32_t>(py));
    for (int32_t c = 0; c < width_; ++c) {
      const int64_t px = int64_t{x} + c;
      if (mask_[static_cast<size_t>(r * width_ + c)] && px >= 0 && px < page.width) row[px] = colour;
    }
  }
}

void TextPart::DrawGlyph(uint32_t page, uint16_t code, int32_t x, int32_t y, uint32_t style) {
  // A page number that is not valid draws nothing.
  if (Pages::Valid(page)) DrawGlyphOn(screen_.pages()[page], code, x, y, style);
}

void TextPart::DrawGlyphOn(Page& p, uint16_t code, int32_t x, int32_t y, uint32_t style) {
  std::fill(mask_.begin(), mask_.end(), 0);
  // The shadow is drawn first, two pixels right and down, so the ink pass covers it. The mask is
  // cleared before each pass because Rasterize only sets pixels.
  Rasterize(code, 2, 2);
  Stamp(p, x, y, shadow_);
  std::fill(mask_.begin(), mask_.end(), 0);
  Rasterize(code, 0, 0);
  // Style 1 widens the glyph one pixel to the left, style 2 one pixel down, and style 3 both, plus
  // the diagonal. The shadow stays unstyled.
  if (style == 1 || style == 3) Rasterize(code, -1, 0);
  if (style == 2 || style == 3) Rasterize(code, 0, 1);
  if (style == 3) Rasterize(code, -1, 1);
  Stamp(p, x, y, ink_);
}

bool TextPart::CreateTextFont(const ScriptArguments&) {
  const uint16_t w = vars_.Sys16(kSysFontWidth), h = vars_.Sys16(kSysFontHeight);
  // A size outside 2-128 by 1-128, or one the font refuses, ends the run with a fatal report
  // naming the size.
  if (!SetSize(w, h)) {
    fatal_.ReportFatal(kCaptionFont, std::string(kFontHandle) + "\n" + std::to_string(w) + " x " + std::to_string(h) +
                                         " (幅 2-128、高さ 1-128)");
    return false;
  }
  return true;
}

bool TextPart::SetTextColours(const ScriptArguments& args) {
  const uint16_t pair = static_cast<uint16_t>(args.Number(0));
  vars_.SetSys16(kSysTextColours, pair);
  ResetColours();
  return true;
}

void TextPart::ResetColours() {
  const uint16_t pair = vars_.Sys16(kSysTextColours);
  // The high byte is the shadow and the low byte the ink, so 0x0F07 gives shadow 15 and ink 7.
  shadow_ = static_cast<uint8_t>(pair >> 8);
  ink_ = static_cast<uint8_t>(pair);
}

void TextPart::Advance(int32_t advance) {
  const int32_t left = static_cast<int16_t>(vars_.Sys16(kSysTextLeft)), top = static_cast<int16_t>(vars_.Sys16(kSysTextTop));
  const int32_t right = static_cast<int16_t>(vars_.Sys16(kSysTextRight));
  const int32_t bottom = static_cast<int16_t>(vars_.Sys16(kSysTextBottom));
  const int32_t ax = static_cast<int16_t>(vars_.Sys16(kSysAdvanceX)), ay = static_cast<int16_t>(vars_.Sys16(kSysAdvanceY));
  int32_t x = static_cast<int16_t>(vars_.Sys16(kSysCursorX)) + advance;
  int32_t y = static_cast<int16_t>(vars_.Sys16(kSysCursorY));
  // The cursor wraps when the next glyph would pass the right edge. With right 100 and an advance
  // of 16, x 96 wraps because 112 > 100. A wrap past the bottom returns to the top-left corner.
  if (x + ax > right) {
    x = left;
    y += ay;
    if (y + ay > bottom) {
      x = left;
      y = top;
    }
  }
  vars_.SetSys16(kSysCursorX, static_cast<uint16_t>(x));
  vars_.SetSys16(kSysCursorY, static_cast<uint16_t>(y));
}

void TextPart::ShowWindow(uint32_t page, int32_t extraWidth, int32_t extraHeight) {
  const int32_t left = static_cast<int16_t>(vars_.Sys16(kSysTextLeft)), top = static_cast<int16_t>(vars_.Sys16(kSysTextTop));
  const int32_t right = static_cast<int16_t>(vars_.Sys16(kSysTextRight));
  const int32_t bottom = static_cast<int16_t>(vars_.Sys16(kSysTextBottom));
  // The extra width and height widen the presented area so that it includes the last glyph.
  screen_.Show(page, platform::Rect::FromXYWH(left, top, right - left + extraWidth, bottom - top + extraHeight));
}

bool TextPart::Text(std::span<const uint8_t> text, bool narrow) {
  uint32_t page = 0;
  if (!TextPage(&page)) return false;
  const uint32_t style = vars_.Sys16(kSysTextStyle);
  const int32_t ax = static_cast<int16_t>(vars_.Sys16(kSysAdvanceX)), ay = static_cast<int16_t>(vars_.Sys16(kSysAdvanceY));
  if (narrow) {
    for (uint8_t b : text) {
      DrawGlyph(page, b, static_cast<int16_t>(vars_.Sys16(kSysCursorX)), static_cast<int16_t>(vars_.Sys16(kSysCursorY)),
                style);
      // Narrow text advances by half the advance, one byte per glyph.
      Advance(ax / 2);
    }
    ShowWindow(page, 1, 1);
    return true;
  }
  // Text is read in byte pairs, and a trailing odd byte is not drawn.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const uint16_t code = static_cast<uint16_t>(text[i] << 8 | text[i + 1]);
    const int32_t left = static_cast<int16_t>(vars_.Sys16(kSysTextLeft));
    const int32_t right = static_cast<int16_t>(vars_.Sys16(kSysTextRight));
    const int32_t x = static_cast<int16_t>(vars_.Sys16(kSysCursorX)), y = static_cast<int16_t>(vars_.Sys16(kSysCursorY));
    // A character that may not start a line is hung at the right margin of the line above.
    // pending_ keeps the next character from being moved again.
    if (x == left && !pending_ && In(kNoStart, code)) {
      // Hung at the right margin of the line above.
      vars_.SetSys16(kSysCursorX, static_cast<uint16_t>(right));
      vars_.SetSys16(kSysCursorY, static_cast<uint16_t>(y - ay));
      pending_ = true;
    } else if (x == right - ax && !pending_ && In(kNoEnd, code)) {
      vars_.SetSys16(kSysCursorX, static_cast<uint16_t>(left));
      vars_.SetSys16(kSysCursorY, static_cast<uint16_t>(y + ay));
      pending_ = true;
    } else {
      pending_ = false;
    }
    DrawGlyph(page, code, static_cast<int16_t>(vars_.Sys16(kSysCursorX)), static_cast<int16_t>(vars_.Sys16(kSysCursorY)),
              style);
    Advance(ax);
  }
  ShowWindow(page, ax, ay);
  return true;
}

bool TextPart::Number(const ScriptArguments& args) {
  uint32_t page = 0;
  if (!TextPage(&page)) return false;
  const uint32_t value = args.Number(0);
  const uint16_t format = vars_.Sys16(kSysNumberFormat);
  // The low byte gives the number of digits, 0 meaning as many as the value needs. Digits beyond
  // the count are dropped from the left, so 1234 with 2 digits prints 34, and 5 with 3 digits
  // prints 005.
  uint32_t count = format & 0xFF;
  if (count == 0) {
    count = 1;
    for (uint32_t v = value / 10; v != 0; v /= 10) ++count;
  }
  count = std::min(count, kMaxDigits);
  // Bit 8 selects single-byte digits with a half advance. Otherwise the digits are the two-byte
  // codes from 0x824F upward with the full advance.
  const bool ascii = format & 0x100;
  const uint32_t style = vars_.Sys16(kSysTextStyle);
  const int32_t ax = static_cast<int16_t>(vars_.Sys16(kSysAdvanceX));
  static constexpr uint32_t kPowers[kMaxDigits] = {1,      10,      100,      1000,      10000,
                                                   100000, 1000000, 10000000, 100000000, 1000000000};
  // The loop counts p down to 1, printing the highest digit first. It stops before p reaches 0, so
  // the unsigned counter never wraps.
  for (uint32_t p = count; p >= 1; --p) {
    const uint16_t digit = static_cast<uint16_t>(value / kPowers[p - 1] % 10);
    DrawGlyph(page, ascii ? static_cast<uint16_t>('0' + digit) : static_cast<uint16_t>(0x824F + digit),
              static_cast<int16_t>(vars_.Sys16(kSysCursorX)), static_cast<int16_t>(vars_.Sys16(kSysCursorY)), style);
    Advance(ascii ? ax / 2 : ax);
  }
  ShowWindow(page, 1, 1);
  return true;
}

}  // namespace launcher
