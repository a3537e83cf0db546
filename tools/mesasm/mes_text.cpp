/*
 * Converts between the bodies of the script language's string literals and code-page-932 bytes, in
 * both directions. DecodeStringLiteral gathers plain UTF-8 characters in a pending buffer. It
 * converts that buffer in one go whenever a \xNN byte must be placed, or when the body ends, so
 * escaped bytes keep their place between converted runs. StringLiteral goes the other way, one
 * character at a time. It falls back to \xNN escapes wherever the text would not decode back to
 * the same bytes.
 */
#include "tools/mesasm/mes_text.h"

#include <cstdio>

#include "platform/machine/sjis.h"

namespace mes {
namespace {

namespace sjis = platform::machine::sjis;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(std::string& out, uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "\\x%02X", b);
  out += text;
}

}  // namespace

bool DecodeStringLiteral(std::string_view body, bool raw, std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  std::string pending;  // UTF-8 text not yet converted
  auto flush = [&]() {
    if (pending.empty()) return true;
    std::optional<std::string> cp932 = sjis::FromUtf8(pending);
    if (!cp932) {
      *error = "the text \"" + pending + "\" has no Shift-JIS form";
      return false;
    }
    out->insert(out->end(), cp932->begin(), cp932->end());
    pending.clear();
    return true;
  };
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (c != '\\') {
      // Only unescaped characters are checked here. A raw literal can still hold any byte through
      // \xNN.
      if (raw && (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)) {
        *error = "a b\"...\" string holds printable ASCII only (write other bytes as \\xNN)";
        return false;
      }
      pending += c;
      continue;
    }
    if (++i >= body.size()) {
      *error = "the string ends inside an escape";
      return false;
    }
    const char e = body[i];
    if (e == '\\' || e == '"') {
      pending += e;
    } else if (e == 'n') {
      pending += '\n';
    } else if (e == 'x') {
      const int hi = i + 1 < body.size() ? HexDigit(body[i + 1]) : -1;
      const int lo = i + 2 < body.size() ? HexDigit(body[i + 2]) : -1;
      if (hi < 0 || lo < 0) {
        *error = "\\x takes two hexadecimal digits";
        return false;
      }
      // The pending text is flushed first, so the escaped byte lands after it. For example,
      // "A\x81" gives 'A' and then 0x81.
      if (!flush()) return false;
      out->push_back(static_cast<uint8_t>(hi * 16 + lo));
      i += 2;
    } else {
      *error = std::string("unknown escape \\") + e;
      return false;
    }
  }
  return flush();
}

std::string StringLiteral(std::span<const uint8_t> bytes, bool raw) {
  std::string out = raw ? "b\"" : "\"";
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t b = bytes[i];
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b == '\n') {
      out += "\\n";
      ++i;
      continue;
    }
    // Quote and backslash are handled before this point, so this printable range never emits them
    // bare.
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    if (b < 0x80) {  // control characters
      AppendHex(out, b);
      ++i;
      continue;
    }
    // A character of code page 932 (two bytes, or a half-width katakana),
    // written as text only when it converts back to the same bytes.
    const size_t n = sjis::IsLeadByte(b) && i + 1 < bytes.size() ? 2 : 1;
    const std::string character(bytes.begin() + static_cast<ptrdiff_t>(i),
                                bytes.begin() + static_cast<ptrdiff_t>(i + n));
    // In raw mode this yields no text, so every byte from 0x80 up is escaped.
    std::optional<std::string> utf8 = raw ? std::nullopt : sjis::ToUtf8(character);
    std::optional<std::string> back = utf8 ? sjis::FromUtf8(*utf8) : std::nullopt;
    // Two checks keep the literal decoding to exactly the input. The round trip catches characters
    // that convert back to other bytes. The search for quote, backslash and newline catches
    // characters that would be read back as an escape or would end the literal.
    if (back && *back == character && utf8->find_first_of("\"\\\n") == std::string::npos) {
      out += *utf8;
    } else {
      for (size_t k = 0; k < n; ++k) AppendHex(out, bytes[i + k]);
    }
    i += n;
  }
  out += '"';
  return out;
}

}  // namespace mes
