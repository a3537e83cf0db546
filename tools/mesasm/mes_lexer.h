#pragma once
// Tokens of one line of the script language. A ';' outside a string starts
// a comment that runs to the end of the line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mes {

struct Token {
  enum class Kind : uint8_t {
    End,      // end of the line
    Ident,    // letters, digits and '_', not starting with a digit
    Number,   // decimal or 0x hexadecimal, at most 32 bits
    String,   // "..." (bytes: converted to code page 932)
    Bytes,    // b"..." (bytes as written)
    Raw,      // $[hh hh ...]: expression items as bytes
    Punct,    // ( ) [ ] { } , : = + - * / % & | ^ ! < > <= >= == != && ||
  };
  Kind kind = Kind::End;
  std::string text;            // identifier or punctuation
  uint32_t number = 0;
  std::vector<uint8_t> bytes;  // String, Bytes, Raw
  size_t column = 0;           // 1-based

  bool Is(std::string_view punct) const { return kind == Kind::Punct && text == punct; }
  bool IsIdent(std::string_view name) const { return kind == Kind::Ident && text == name; }
};

// Splits a line; false with a reason (and the column in it) on a malformed token.
bool Tokenize(std::string_view line, std::vector<Token>* tokens, std::string* error);

}  // namespace mes
