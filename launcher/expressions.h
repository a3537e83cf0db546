#pragma once
// Script expressions: postfix byte code over a stack of 32-bit unsigned
// values, ended by 0xFF. Items push values (constants, registers, flags,
// array elements, random numbers) or combine the top two (the right operand
// is popped first). Arithmetic wraps at 32 bits, comparisons are unsigned,
// and the logical operators take only the value 1 as true.
//
//   0x00-0x7F  the byte itself          0xE5 m16  random number 0..m-1
//   0x80 n     16-bit register n        0xE6/E7   logical and / or
//   0xA0 n     16-bit array n [pop]     0xE8-EA   bitwise and / or / xor
//   0xC0 n     byte array n [pop]       0xEB-F0   < > <= >= = !=
//   0xE0-E4    + - * / mod              0xF1 v16, 0xF2 v32: the value
//   0xF3 n16   flag n                   0xF4      flag [pop]
//   0xF5 n     32-bit array n [pop]     0xF6 n    32-bit register n
//   0xFF       end: pop the result      any other byte: the byte itself
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "launcher/services.h"
#include "launcher/variables.h"

namespace launcher {

// Where an expression's bytes come from: the interpreter's code position.
class CodeSource {
 public:
  virtual ~CodeSource() = default;
  // The next byte, advancing by one; null past the end of the loaded code.
  virtual std::optional<uint8_t> Fetch() = 0;
};

// Code in a byte span (tests, generated code).
class SpanCodeSource final : public CodeSource {
 public:
  explicit SpanCodeSource(std::span<const uint8_t> code) : code_(code) {}
  std::optional<uint8_t> Fetch() override {
    if (pos_ >= code_.size()) return std::nullopt;
    return code_[pos_++];
  }
  size_t position() const { return pos_; }

 private:
  std::span<const uint8_t> code_;
  size_t pos_ = 0;
};

class Evaluator {
 public:
  static constexpr uint16_t kStackSlots = 1024;

  Evaluator(Variables& variables, FatalReporter& fatal, const TickSource& ticks, uint32_t seed);

  // Reads one expression up to its 0xFF and returns its value; null after a
  // fatal error (stack overflow or underflow, values left over, a reference
  // outside the block, division by zero, code ending inside the expression).
  std::optional<uint32_t> Evaluate(CodeSource& code);

  // The next random number 0..modulus-1 (0xE5); null for modulus 0.
  std::optional<uint32_t> Random(uint32_t modulus);
  uint32_t seed() const { return seed_; }
  void set_seed(uint32_t seed) { seed_ = seed; }

  // The seed at start: the sum of the eight 16-bit fields of the local time.
  static uint32_t SeedFromTime(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                               uint16_t minute, uint16_t second, uint16_t milliseconds);

 private:
  bool Push(uint32_t v);
  std::optional<uint32_t> Pop();
  std::optional<uint32_t> Operand(CodeSource& code, unsigned bytes);
  std::optional<uint32_t> Binary(uint8_t op, uint32_t left, uint32_t right);

  Variables& variables_;
  FatalReporter& fatal_;
  const TickSource& ticks_;
  uint32_t seed_;
  std::array<uint32_t, kStackSlots> stack_{};
  uint16_t count_ = 0;
};

}  // namespace launcher
