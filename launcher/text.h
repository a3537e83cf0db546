#pragma once
// Text on the launcher's pages: characters of code page 932 drawn one at a
// time with a drop shadow into the text window of the text page, with the
// Japanese line-breaking rules, and numbers.
//
// The face is IPA Gothic (standing for the fixed-pitch Japanese Gothic the
// scripts ask for): the character cell is font width x font height pixels,
// a full-width character fills the cell and a half-width one its left half.
// A character is drawn twice into a cell-sized mask: moved by (2, 2) for the
// shadow, then in place (thickened by the drawing style); shadow pixels get
// the shadow index, glyph pixels the text index, and every pixel is cut to
// the page. A code with no character draws a box.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "launcher/arguments.h"
#include "launcher/screen.h"
#include "launcher/services.h"
#include "launcher/variables.h"
#include "platform/fonts.h"

namespace launcher {

class TextPart {
 public:
  static constexpr uint32_t kMaxDigits = 10;

  TextPart(Screen& screen, Variables& variables, FatalReporter& fatal, platform::FontService& fonts);

  // Opens the face at 16 x 16; false (with *why naming the file) when it cannot be loaded.
  bool Start(std::string* why);

  // Draws one character: a code whose high byte is a lead byte is that
  // two-byte character, any other code the single byte of its low byte.
  void DrawGlyph(uint32_t page, uint16_t code, int32_t x, int32_t y, uint32_t style);
  // The same on any picture of palette indices (the debug views' own pictures).
  void DrawGlyphOn(Page& page, uint16_t code, int32_t x, int32_t y, uint32_t style);

  // Subcommand 0: a font of system variables 14 x 15 (width 2-128, height 1-128).
  bool CreateTextFont(const ScriptArguments& args);
  // Subcommand 12: the colour pair (high byte shadow, low byte text).
  bool SetTextColours(const ScriptArguments& args);
  // Subcommand 1: a number of up to 10 digits.
  bool Number(const ScriptArguments& args);
  // Text instructions: two-byte characters with the line-breaking rules, or narrow bytes.
  bool Text(std::span<const uint8_t> text, bool narrow);

  // The colour pair of the next characters, without touching 16-bit system variable 12.
  void SetColours(uint8_t shadow, uint8_t text) {
    shadow_ = shadow;
    ink_ = text;
  }
  // The colour pair taken again from 16-bit system variable 12.
  void ResetColours();

  int32_t cellWidth() const { return width_; }
  int32_t cellHeight() const { return height_; }
  uint8_t shadowIndex() const { return shadow_; }
  uint8_t textIndex() const { return ink_; }

 private:
  bool SetSize(int32_t width, int32_t height);
  // Draws the character into the mask at (dx, dy) with ink 1.
  void Rasterize(uint16_t code, int32_t dx, int32_t dy);
  // Every set pixel of the mask becomes `colour` on the page at (x, y) + its place.
  void Stamp(Page& page, int32_t x, int32_t y, uint8_t colour);
  // Moves the cursor on by `advance`, wrapping at the window's right edge
  // (tested with the full advance) and from the bottom to the top-left.
  void Advance(int32_t advance);
  bool TextPage(uint32_t* page) { return screen_.TextPage(page); }
  void ShowWindow(uint32_t page, int32_t extraWidth, int32_t extraHeight);

  Screen& screen_;
  Variables& vars_;
  FatalReporter& fatal_;
  platform::FontService& fonts_;
  std::unique_ptr<platform::Font> font_;
  int32_t width_ = 16, height_ = 16;
  std::vector<uint8_t> mask_;
  uint8_t shadow_ = 1, ink_ = 2;
  bool pending_ = false;
};

}  // namespace launcher
