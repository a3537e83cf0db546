/*
 * Evaluate drives everything: it takes one item byte at a time through Operand, reads any operands
 * the item has, and pushes the item's value onto a fixed stack that it resets on each call. Binary
 * items pop their two operands. Registers, flags and array elements come from the shared Variables
 * block, and random numbers come from Random, which mixes the tick count into the seed on each
 * draw. Each failure is reported once through the FatalReporter and ends the evaluation with a
 * null result.
 */
#include "launcher/expressions.h"

namespace launcher {
namespace {

constexpr std::string_view kCaptionStackError = "スタックエラー";
constexpr std::string_view kCaptionOverflow = "スタックオーバーフロー";
constexpr std::string_view kCaptionArithmetic = "演算エラー";

}  // namespace

Evaluator::Evaluator(Variables& variables, FatalReporter& fatal, const TickSource& ticks, uint32_t seed)
    : variables_(variables), fatal_(fatal), ticks_(ticks), seed_(seed) {}

uint32_t Evaluator::SeedFromTime(uint16_t year, uint16_t month, uint16_t dayOfWeek, uint16_t day, uint16_t hour,
                                 uint16_t minute, uint16_t second, uint16_t milliseconds) {
  // Eight 16-bit fields sum to less than 2^19, so this addition never wraps.
  return uint32_t{year} + month + dayOfWeek + day + hour + minute + second + milliseconds;
}

bool Evaluator::Push(uint32_t v) {
  // The store is always in bounds: a push that brings the count to kStackSlots reports the
  // overflow, and the evaluation stops. So at most kStackSlots - 1 values are ever held, and the
  // next Evaluate starts again from 0.
  stack_[count_] = v;
  if (++count_ >= kStackSlots) {
    fatal_.ReportFatal(kCaptionOverflow, "スタックバッファがオーバーフローしました");
    return false;
  }
  return true;
}

std::optional<uint32_t> Evaluator::Pop() {
  if (count_ == 0) {
    fatal_.ReportFatal(kCaptionStackError, "スタックには何も保存されていません。");
    return std::nullopt;
  }
  return stack_[--count_];
}

// The bytes are little-endian: 0x34 then 0x12 read as a 2-byte operand give 0x1234.
std::optional<uint32_t> Evaluator::Operand(CodeSource& code, unsigned bytes) {
  uint32_t v = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    std::optional<uint8_t> b = code.Fetch();
    if (!b) {
      // An item byte that is missing is reported here too, because Evaluate fetches items through
      // this method.
      fatal_.ReportFatal(kCaptionScriptError, "式の途中でスクリプトが終わっています。");
      return std::nullopt;
    }
    v |= uint32_t{*b} << (8 * i);
  }
  return v;
}

std::optional<uint32_t> Evaluator::Random(uint32_t modulus) {
  if (modulus == 0) {
    fatal_.ReportFatal(kCaptionArithmetic, "乱数の範囲が 0 です。");
    return std::nullopt;
  }
  const uint32_t s = seed_;
  // Worked example: seed 0x00010203 at tick 0 gives 1 * 2 + 3 * 0x0203 = 1547. Random(10) then
  // returns 7, and 1547 is the seed for the next draw. Products wrap at 32 bits.
  seed_ = ticks_.Ticks() + (s >> 16) * ((s >> 8) & 0xFF) + (s & 0xFF) * (s & 0xFFFF);
  return seed_ % modulus;
}

std::optional<uint32_t> Evaluator::Binary(uint8_t op, uint32_t l, uint32_t r) {
  switch (op) {
    case 0xE0: return l + r;
    case 0xE1: return l - r;
    case 0xE2: return l * r;
    case 0xE3:
    case 0xE4:
      if (r == 0) {
        fatal_.ReportFatal(kCaptionArithmetic, op == 0xE3 ? "0 で割り算をしました。" : "0 で剰余を求めました。");
        return std::nullopt;
      }
      return op == 0xE3 ? l / r : l % r;
    // Only the exact value 1 counts as true, so 2 and 1 gives 0.
    case 0xE6: return (l == 1 && r == 1) ? 1u : 0u;
    case 0xE7: return (l == 1 || r == 1) ? 1u : 0u;
    case 0xE8: return l & r;
    case 0xE9: return l | r;
    case 0xEA: return l ^ r;
    case 0xEB: return l < r ? 1u : 0u;
    case 0xEC: return l > r ? 1u : 0u;
    case 0xED: return l <= r ? 1u : 0u;
    case 0xEE: return l >= r ? 1u : 0u;
    case 0xEF: return l == r ? 1u : 0u;
    // Evaluate sends only 0xE0-0xE4 and 0xE6-0xF0 here, so the default case is reached only by
    // 0xF0.
    default: return l != r ? 1u : 0u;  // 0xF0
  }
}

std::optional<uint32_t> Evaluator::Evaluate(CodeSource& code) {
  // Values left on the stack by an earlier expression that failed are dropped here.
  count_ = 0;
  for (;;) {
    std::optional<uint8_t> item = Operand(code, 1);
    if (!item) return std::nullopt;
    const uint8_t op = static_cast<uint8_t>(*item);
    std::optional<uint32_t> value;
    // Bytes below 0x80 are small constants. For example, 05 03 E1 FF gives 2, and 03 05 E1 FF
    // wraps to 0xFFFFFFFE.
    if (op < 0x80) {
      value = op;
    } else if (op == 0x80 || op == 0xF6) {
      std::optional<uint32_t> n = Operand(code, 1);
      if (!n) return std::nullopt;
      value = variables_.Get({op == 0x80 ? VarKind::Reg16 : VarKind::Reg32, *n, 0});
    } else if (op == 0xA0 || op == 0xC0 || op == 0xF5) {
      // The element index was pushed by the items before this opcode, so it is popped before the
      // array number operand is read.
      std::optional<uint32_t> index = Pop();
      if (!index) return std::nullopt;
      std::optional<uint32_t> n = Operand(code, 1);
      if (!n) return std::nullopt;
      const VarKind kind = op == 0xA0 ? VarKind::WordArray : op == 0xC0 ? VarKind::ByteArray : VarKind::DwordArray;
      value = variables_.Get({kind, *n, *index});
    } else if ((op >= 0xE0 && op <= 0xE4) || (op >= 0xE6 && op <= 0xF0)) {
      // The right operand is on top of the stack, so it is popped first.
      std::optional<uint32_t> right = Pop();
      if (!right) return std::nullopt;
      std::optional<uint32_t> left = Pop();
      if (!left) return std::nullopt;
      value = Binary(op, *left, *right);
    } else if (op == 0xE5) {
      // The modulus is a 2-byte operand, so random numbers range over at most 0..65534.
      std::optional<uint32_t> m = Operand(code, 2);
      if (!m) return std::nullopt;
      value = Random(*m);
    } else if (op == 0xF1 || op == 0xF2) {
      value = Operand(code, op == 0xF1 ? 2 : 4);
    } else if (op == 0xF3) {
      std::optional<uint32_t> n = Operand(code, 2);
      if (!n) return std::nullopt;
      value = variables_.Get({VarKind::Flag, *n, 0});
    } else if (op == 0xF4) {
      std::optional<uint32_t> index = Pop();
      if (!index) return std::nullopt;
      value = variables_.Get({VarKind::Flag, *index, 0});
    } else if (op == 0xFF) {
      std::optional<uint32_t> result = Pop();
      if (!result) return std::nullopt;
      // A well-formed expression leaves exactly its result on the stack, so anything still there
      // after the pop is an error.
      if (count_ != 0) {
        fatal_.ReportFatal(kCaptionStackError, "スタックにデータが残ってます。");
        return std::nullopt;
      }
      return result;
    } else {
      value = op;
    }
    // A null value from a failed read, a division by zero or a zero random range ends the
    // evaluation; that failure has already been reported.
    if (!value || !Push(*value)) return std::nullopt;
  }
}

}  // namespace launcher
