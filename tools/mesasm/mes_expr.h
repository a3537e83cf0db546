#pragma once
// Expressions of the script language: infix text, compiled to the engine's
// postfix items ended by 0xFF.
//
//   numbers    5, 0x1F: the shortest item (one byte below 0x80, else a
//              16-bit or a 32-bit constant)
//   registers  A-Z, dwA-dwZ, reg[n], dreg[n], the system variable names
//   flags      flag[n] (a bare number: the 16-bit flag item), flag[expr]
//              (computed; write flag[(5)] for a computed constant)
//   arrays     byte[n][i], word[n][i], dword[n][i]
//   random     random(m), m a constant 1-65535
//   labels     a label's offset in its own section; constants (const NAME)
//   operators  unary - and ! (compiled as 0 - x and x == 0), * / %, + -,
//              < > <= >=, == !=, &, ^, |, && and || (over truth values
//              only: comparisons, !, &&, ||, 0 and 1), C precedence
//   raw items  $[05 03 E1]: the items as bytes, the end item added
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/mesasm/mes_lexer.h"

namespace mes {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind : uint8_t {
    Number, Label, Reg16, Reg32, Flag, FlagAt, ByteArray, WordArray, DwordArray, Random, Binary, Neg, Not, Raw
  };
  Kind kind = Kind::Number;
  uint32_t value = 0;  // number, register / array / flag number, random modulus
  uint8_t op = 0;      // Binary: the operator item
  bool bare = false;   // Number: written as a plain number or constant name (not in parentheses)
  std::string label;
  std::vector<uint8_t> raw;
  ExprPtr a, b;        // operands; arrays and FlagAt: a is the index
  uint32_t depth = 1;  // of the tree below and with this node
};

// How deep an expression may be: brackets, parentheses and signs nested in
// one another, and operators in one tree (a chain "1 + 2 + ... " is as deep
// as it is long). Deeper source is an error; deeper byte code is shown as
// raw items.
inline constexpr uint32_t kMaxExpressionNesting = 200;
inline constexpr uint32_t kMaxExpressionDepth = 1000;

// Names the parser asks about: constants (a value) and whether a name is a label.
struct ExprScope {
  std::function<std::optional<uint32_t>(const std::string&)> constant;
};

// Parses an expression starting at tokens[*pos]; *pos moves past it.
ExprPtr ParseExpr(const std::vector<Token>& tokens, size_t* pos, const ExprScope& scope, std::string* error);
using LabelLookup = std::function<std::optional<uint32_t>(const std::string&)>;

// A constant value (numbers, constants and operators, and labels when
// `label` knows them; no registers).
std::optional<uint32_t> ConstantValue(const Expr& e, const LabelLookup& label = nullptr);
// Parses a constant in [min, max].
std::optional<uint32_t> ParseConstant(const std::vector<Token>& tokens, size_t* pos, const ExprScope& scope,
                                      uint32_t max, const char* what, std::string* error);

// The items of `e` and the end item. Labels are looked up with `label`
// (null: not known yet, taken as 0 when `allowUnknown`).
bool CompileExpr(const Expr& e, const LabelLookup& label, bool allowUnknown, std::vector<uint8_t>* out, std::string* error);

// The length of the expression at the start of `code` up to and including
// its end item, or 0 when the items run past the end.
size_t ExpressionLength(std::span<const uint8_t> code);
// Whether raw items are whole items without an end item among them.
bool RawItemsWellFormed(std::span<const uint8_t> items);

// The text of the expression whose bytes (end item included) are `code`:
// infix when that compiles back to the same bytes, else $[...].
std::string ExpressionText(std::span<const uint8_t> code);
// Whether the expression bytes are one bare number in its shortest form (its value in *value).
bool IsBareNumber(std::span<const uint8_t> code, uint32_t* value);

}  // namespace mes
