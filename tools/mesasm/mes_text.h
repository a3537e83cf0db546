#pragma once
// String literals of the script language. "..." holds UTF-8 text that is
// converted to code page 932; b"..." holds bytes as written (printable ASCII
// only). Both take the escapes \\ \" \n (byte 0x0A) and \xNN (one byte as
// it is).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mes {

// `body` is the text between the quotes. False with a reason when an escape
// is malformed or the text has no code-page-932 form.
bool DecodeStringLiteral(std::string_view body, bool raw, std::vector<uint8_t>* out, std::string* error);

// The literal, quotes included, that decodes to exactly `bytes`: characters
// that convert back to the same bytes are written as text, anything else as
// \xNN escapes. With raw, a b"..." literal with ASCII only.
std::string StringLiteral(std::span<const uint8_t> bytes, bool raw);

// The parts joined (written out so that string building stays clear of a
// false overlap warning of the compiler for "literal" + temporary).
inline std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

}  // namespace mes
