#include "scenes/msgboard/message.h"

#include <array>
#include <cstring>

#include "content/msgboard/msgboard_content.h"
#include "platform/machine/sjis.h"

namespace msgboard {

namespace sjis = platform::machine::sjis;

const std::string& IniFile() {
  static const std::string name = sjis::FromUtf8Lossy("ルナテラ伝言板.ini");
  return name;
}

const std::string& DefaultMessage() {
  static const std::string text = sjis::FromUtf8Lossy("ただいま、出かけています！");
  return text;
}

const std::string& DefaultFontName() {
  static const std::string name = sjis::FromUtf8Lossy("ＭＳ ゴシック");
  return name;
}

Settings ReadSettings(platform::machine::IniFiles& ini) {
  Settings s;
  s.message = ini.ReadString(IniFile(), kStringSection, kMessageKey, "");
  // The text is read into a buffer of 256 bytes: at most 255 of them, which
  // may cut a two-byte character in half (its lead byte then counts alone).
  if (s.message.size() > kMessageBytes) s.message.resize(kMessageBytes);
  if (s.message.empty()) s.message = DefaultMessage();
  s.fontName = ini.ReadString(IniFile(), kAttributeSection, kFontKey, "");
  if (s.fontName.empty()) s.fontName = DefaultFontName();
  return s;
}

int CharacterCount(std::string_view text) { return static_cast<int>(sjis::CharCount(text)); }

// A lead byte steps two bytes only when its trail byte is there: at the end
// of the text it is a character of one byte, and the text's end is never
// read as its trail.
size_t CharacterLength(std::string_view text, size_t cursor) { return cursor < text.size() ? sjis::CharLength(text, cursor) : 0; }

std::optional<std::string> TextToStore(const std::string& editUtf8) {
  std::string text(sjis::TruncateBytes(sjis::FromUtf8Lossy(editUtf8), kEditBytes));
  // One leading half-width space is dropped (a space is never a lead byte).
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  if (text.empty()) return std::nullopt;
  return std::string(sjis::TruncateChars(text, kMaxCharacters));
}

void WriteSign(platform::Font* font, std::string_view character, formats::Canvas& sheet, int carrier) {
  if (carrier < 0 || carrier >= kCarriers) return;
  // The sign's face with the character drawn on it in ink, then the same
  // square on both signs.
  std::array<uint8_t, kSignSize * kSignSize> sign;
  sign.fill(kSignFace);
  if (font && !character.empty()) {
    const int x = character.size() == 1 ? 12 : 0;
    font->DrawChar(character, {sign.data(), kSignSize, kSignSize, kSignSize}, x, 0, kSignInk);
  }
  for (const auto& [column, top] : {std::pair{kSignColumnA, kSignYA}, std::pair{kSignColumnB, kSignYB}}) {
    const int left = column * kFrameWidth + kSignX, y0 = carrier * kFrameHeight + top;
    if (left + kSignSize > sheet.stride || y0 + kSignSize > sheet.height) continue;
    for (int y = 0; y < kSignSize; ++y)
      std::memcpy(formats::PixelAddress(sheet, left, y0 + y), sign.data() + y * kSignSize, kSignSize);
  }
}

}  // namespace msgboard
