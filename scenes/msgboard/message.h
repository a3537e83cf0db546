#pragma once
// The message-board saver's text: the settings file it lives in, how its
// characters are counted and walked, what the settings dialog stores, and
// each character drawn on a carrier's signs. Texts are code page 932 bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "formats/canvas.h"
#include "platform/fonts.h"
#include "platform/machine/ini.h"

namespace msgboard {

// "ルナテラ伝言板.ini", its sections and keys, and the defaults.
const std::string& IniFile();
inline constexpr const char* kStringSection = "String";
inline constexpr const char* kMessageKey = "MESSAGE";
inline constexpr const char* kAttributeSection = "Attribute";
inline constexpr const char* kFontKey = "FONTNAME";
const std::string& DefaultMessage();   // "ただいま、出かけています！"
const std::string& DefaultFontName();  // "ＭＳ ゴシック"

inline constexpr size_t kMessageBytes = 255;  // what is read of MESSAGE
inline constexpr size_t kEditBytes = 229;     // what the dialog takes of its edit line
inline constexpr int kMaxCharacters = 13;

struct Settings {
  std::string message;   // never empty
  std::string fontName;  // never empty
};
// MESSAGE (at most 255 bytes; empty gives the default) and FONTNAME (empty
// gives the default). A missing or unreadable file gives the defaults.
Settings ReadSettings(platform::machine::IniFiles& ini);

// Characters of the text: a two-byte character counts as one, and so does a
// lead byte without its trail byte at the end (a text cut after 255 bytes
// may end so); the text is never read past its end.
int CharacterCount(std::string_view text);
// The bytes of the character at `cursor` (1 or 2; 0 at the end).
size_t CharacterLength(std::string_view text, size_t cursor);

// What OK in the settings dialog stores for the edit line's text (UTF-8):
// in code page 932 ("?" for a character without a form there), at most 229
// bytes, one leading half-width space dropped, cut after 13 characters.
// Nothing (the dialog warns) when that leaves the text empty.
std::optional<std::string> TextToStore(const std::string& editUtf8);

// Draws one character on carrier c's signs in the colour sheet: a 48 x 48
// square at (1032, 128c + 72) and at (1096, 128c + 71), index 16 where the
// character is set and 230 elsewhere; a one-byte character stands 12 pixels
// in, a two-byte one at the square's left edge. A character with no form in
// code page 932 or no glyph in the face (or no face) leaves the signs blank.
void WriteSign(platform::Font* font, std::string_view character, formats::Canvas& sheet, int carrier);

}  // namespace msgboard
