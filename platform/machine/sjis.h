#pragma once
// Shift-JIS (code page 932) helpers, the one place for all of them. Texts of
// the programs are byte strings in code page 932; a byte in 0x81-0x9F or
// 0xE0-0xFC starts a two-byte character whose second byte may be any of
// 0x40-0x7E or 0x80-0xFC, so it can look like '\\', '|', ']' or a letter.
// Every scan below steps whole characters; a lead byte at the very end of a
// string counts as a one-byte character.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::machine::sjis {

// True for a byte that starts a two-byte character.
constexpr bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes (1 or 2) of the character that starts at `pos` (pos < size).
inline size_t CharLength(std::string_view s, size_t pos) {
  return IsLeadByte(static_cast<uint8_t>(s[pos])) && pos + 1 < s.size() ? 2 : 1;
}

// Number of characters; a two-byte character counts as one.
size_t CharCount(std::string_view s);

// The longest prefix of `s` of at most `maxBytes` bytes that does not cut a
// two-byte character in half.
std::string_view TruncateBytes(std::string_view s, size_t maxBytes);

// The first `maxChars` characters of `s`.
std::string_view TruncateChars(std::string_view s, size_t maxChars);

// ASCII letters a-z raised to A-Z; both bytes of two-byte characters are kept.
std::string ToUpperAscii(std::string_view s);

// Compares with ASCII letters folded to upper case; two-byte characters are
// compared byte for byte. Returns <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// True when the last character is a backslash (a trail byte 0x5C is not one).
bool EndsWithBackslash(std::string_view s);

// Position of the first character equal to the one-byte `c` (never a trail
// byte), or npos.
size_t FindChar(std::string_view s, char c, size_t from = 0);
// Position of the last character equal to `c`, or npos.
size_t FindLastChar(std::string_view s, char c);

// Conversions at the host boundary (glibc iconv, "CP932"). Null when the
// input is not valid in the source encoding or has no code-page-932 form.
std::optional<std::string> ToUtf8(std::string_view cp932);
std::optional<std::string> FromUtf8(std::string_view utf8);

// For display only: every byte that does not convert becomes U+FFFD.
std::string ToUtf8Lossy(std::string_view cp932);

// For texts written in the source (UTF-8 literals) that are known to have a
// code-page-932 form: the converted bytes, or "?" for each character that has none.
std::string FromUtf8Lossy(std::string_view utf8);

}  // namespace platform::machine::sjis
