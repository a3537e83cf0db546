/*
 * Splits one source line into tokens for the assembler. String literals are decoded to bytes by
 * DecodeStringLiteral, $[...] runs become raw bytes, numbers are parsed to 32-bit values, and
 * everything else is an identifier or punctuation. Tokenize walks the line once from left to
 * right, skipping blanks and stopping at a ';' that lies outside a string. StringEnd finds a
 * literal's closing quote first, so its escapes are decoded only once its extent is known. Every
 * successful call ends the vector with an End token, so a parser can always look one token ahead.
 */
#include "tools/mesasm/mes_lexer.h"

#include <cctype>

#include "tools/mesasm/mes_text.h"

namespace mes {
namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of a string literal that starts at `open` (the quote), or npos.
size_t StringEnd(std::string_view line, size_t open) {
  // A backslash skips the character after it, so \" does not close the literal. A backslash as the
  // last character just ends the scan with npos.
  for (size_t i = open + 1; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* error) {
  tokens->clear();
  auto fail = [&](size_t at, const std::string& why) {
    *error = "column " + std::to_string(at + 1) + ": " + why;
    return false;
  };
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == ';') break;
    Token t;
    t.column = i + 1;
    // A 'b' directly followed by a quote starts a bytes literal. A 'b' followed by anything else
    // falls through to the identifier branch.
    if (c == '"' || (c == 'b' && i + 1 < line.size() && line[i + 1] == '"')) {
      const bool raw = c == 'b';
      const size_t open = raw ? i + 1 : i;
      const size_t close = StringEnd(line, open);
      // Errors inside a literal report the column of its opening quote, or of the 'b'.
      if (close == std::string_view::npos) return fail(i, "the string has no closing quote");
      std::string why;
      if (!DecodeStringLiteral(line.substr(open + 1, close - open - 1), raw, &t.bytes, &why)) return fail(i, why);
      t.kind = raw ? Token::Kind::Bytes : Token::Kind::String;
      i = close + 1;
    } else if (c == '$' && i + 1 < line.size() && line[i + 1] == '[') {
      // The first ']' after "$[" closes the run. Spaces may separate byte pairs but may not split
      // one: "$[0A 1b]" gives 0x0A and 0x1B, while "$[A]" fails.
      const size_t close = line.find(']', i);
      if (close == std::string_view::npos) return fail(i, "$[ has no closing ]");
      std::string_view hex = line.substr(i + 2, close - i - 2);
      for (size_t k = 0; k < hex.size();) {
        if (hex[k] == ' ') {
          ++k;
          continue;
        }
        if (k + 1 >= hex.size() || !std::isxdigit(static_cast<unsigned char>(hex[k])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[k + 1]))) {
          return fail(i, "$[...] holds bytes as two hexadecimal digits each");
        }
        t.bytes.push_back(static_cast<uint8_t>(std::stoul(std::string(hex.substr(k, 2)), nullptr, 16)));
        k += 2;
      }
      t.kind = Token::Kind::Raw;
      i = close + 1;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < line.size() && IsIdentChar(line[end])) ++end;
      const std::string text(line.substr(i, end - i));
      // A bare "0x" (size 2) does not count as hexadecimal, so it fails on 'x' as a decimal digit.
      const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
      const std::string digits = hex ? text.substr(2) : text;
      uint64_t v = 0;
      for (char d : digits) {
        const int value = hex && std::isxdigit(static_cast<unsigned char>(d))
                              ? (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : std::tolower(d) - 'a' + 10)
                              : (std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : -1);
        if (value < 0) return fail(i, "\"" + text + "\" is not a number");
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(value);
        // The value is checked after each digit, so the uint64_t never overflows. For example,
        // 0x100000000 fails at its ninth digit.
        if (v > 0xFFFFFFFFu) return fail(i, "the number " + text + " does not fit in 32 bits");
      }
      t.kind = Token::Kind::Number;
      t.number = static_cast<uint32_t>(v);
      t.text = text;
      i = end;
    } else if (IsIdentStart(c)) {
      size_t end = i;
      while (end < line.size() && IsIdentChar(line[end])) ++end;
      t.kind = Token::Kind::Ident;
      t.text = std::string(line.substr(i, end - i));
      i = end;
    } else {
      static constexpr std::string_view kTwo[] = {"<=", ">=", "==", "!=", "&&", "||"};
      static constexpr std::string_view kOne = "()[]{},:=+-*/%&|^!<>";
      t.kind = Token::Kind::Punct;
      // The two-character operators are tried first, so "<=" is not read as '<' followed by '='.
      for (std::string_view two : kTwo) {
        if (line.substr(i, 2) == two) t.text = std::string(two);
      }
      if (t.text.empty()) {
        if (kOne.find(c) == std::string_view::npos) return fail(i, std::string("unexpected character '") + c + "'");
        t.text = std::string(1, c);
      }
      i += t.text.size();
    }
    tokens->push_back(std::move(t));
  }
  Token end;
  end.column = line.size() + 1;
  // The closing End token takes the column one past the line, for errors at the end of the line.
  tokens->push_back(end);
  return true;
}

}  // namespace mes
