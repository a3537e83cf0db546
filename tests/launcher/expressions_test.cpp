// The expression evaluator: every operator, the operands it reads from the
// variable block, random numbers, and the stack and arithmetic errors.
#include <gtest/gtest.h>

#include "launcher/expressions.h"
#include "tests/launcher/fakes.h"

namespace launcher {
namespace {

using Code = std::vector<uint8_t>;

class EvaluatorTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so addresses_, fatal_ and ticks_ exist before vars_
  // and eval_, which take them by reference. Script memory is 256 zero bytes mapped at
  // kScriptMemoryAddress, and the seed is 12345.
  EvaluatorTest() : vars_(addresses_, fatal_), eval_(vars_, fatal_, ticks_, 12345) {
    addresses_.Map(kScriptMemoryAddress, script_);
    vars_.Reset();
  }
  // `consumed` reports how far the evaluator read, so a test can check that it stops exactly after
  // the terminating 0xFF.
  std::optional<uint32_t> Eval(const Code& code, size_t* consumed = nullptr) {
    SpanCodeSource source(code);
    std::optional<uint32_t> v = eval_.Evaluate(source);
    if (consumed) *consumed = source.position();
    return v;
  }

  AddressSpace addresses_;
  std::vector<uint8_t> script_ = std::vector<uint8_t>(256, 0);
  testing::RecordingFatal fatal_;
  testing::SetTicks ticks_;
  Variables vars_;
  Evaluator eval_;
};

// The code is postfix: operands push, an operator pops two, and 0xFF ends the expression. From the
// cases: E0 adds, E1 subtracts with wrap (3-5 gives 4294967294), E2 multiplies, E3 divides, E4
// takes the remainder, E8/E9/EA are and/or/xor (12,10 give 8, 14, 6), and EB to F0 compare
// unsigned. F1 reads a 16-bit and F2 a 32-bit little-endian constant, e.g. 10 27 is 10000.
TEST_F(EvaluatorTest, OperatorsAndConstants) {
  struct Case {
    Code code;
    uint32_t value;
  };
  const Case cases[] = {
      {{0x05, 0x03, 0xE1, 0xFF}, 2},
      {{0x03, 0x05, 0xE1, 0xFF}, 4294967294u},
      {{0xF1, 0x10, 0x27, 0xFF}, 10000},
      {{0x00, 0x01, 0xEB, 0xFF}, 1},
      {{0x02, 0x01, 0xE6, 0xFF}, 0},  // 2 is not true
      {{0xF2, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xE0, 0xFF}, 0},
      {{0xF2, 0x00, 0x00, 0x01, 0x00, 0xF2, 0x00, 0x00, 0x01, 0x00, 0xE2, 0xFF}, 0},  // 2^16 * 2^16 wraps
      {{0x07, 0x06, 0xE2, 0xFF}, 42},
      {{0x11, 0x05, 0xE3, 0xFF}, 3},
      {{0xF2, 0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0xE3, 0xFF}, 0x7FFFFFFF},  // unsigned division
      {{0x11, 0x05, 0xE4, 0xFF}, 2},
      {{0x01, 0x01, 0xE6, 0xFF}, 1},
      {{0x01, 0x02, 0xE7, 0xFF}, 1},
      {{0x02, 0x03, 0xE7, 0xFF}, 0},  // only 1 is true
      {{0x0C, 0x0A, 0xE8, 0xFF}, 8},
      {{0x0C, 0x0A, 0xE9, 0xFF}, 14},
      {{0x0C, 0x0A, 0xEA, 0xFF}, 6},
      {{0x01, 0x00, 0xEB, 0xFF}, 0},
      {{0xF2, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0xEC, 0xFF}, 1},  // comparisons are unsigned
      {{0x01, 0x01, 0xED, 0xFF}, 1},
      {{0x02, 0x01, 0xED, 0xFF}, 0},
      {{0x01, 0x02, 0xEE, 0xFF}, 0},
      {{0x02, 0x02, 0xEE, 0xFF}, 1},
      {{0x07, 0x07, 0xEF, 0xFF}, 1},
      {{0x07, 0x07, 0xF0, 0xFF}, 0},
      {{0x7F, 0xFF}, 0x7F},
      {{0x81, 0xFF}, 0x81},  // bytes without a meaning push themselves
      {{0xBF, 0xFF}, 0xBF},
      {{0xF7, 0xFE, 0xE0, 0xFF}, 0xF7 + 0xFE},
  };
  // Every case must use all of its bytes, which shows each operand's inline bytes are read exactly
  // once.
  for (const Case& c : cases) {
    size_t consumed = 0;
    EXPECT_EQ(Eval(c.code, &consumed), std::optional<uint32_t>(c.value)) << ::testing::PrintToString(c.code);
    EXPECT_EQ(consumed, c.code.size()) << ::testing::PrintToString(c.code);
  }
  EXPECT_TRUE(fatal_.reports.empty());
}

// Register 0 holds 3232, and the byte and 16-bit array cases read 3232 plus element times size:
// 3237 for byte 5, and 3242 and 3243 for word 5. 32-bit register 1 holds script memory plus 16, so
// element 2 of 32-bit array 2 reads script byte 16+8.
TEST_F(EvaluatorTest, OperandsFromTheBlock) {
  vars_.SetReg16(0, 3232);
  vars_.SetReg16(2, 0xBEEF);
  vars_.SetReg32(3, 0xCAFEF00D);
  vars_.bytes()[3237] = 0x5A;
  vars_.bytes()[3242] = 0x34;
  vars_.bytes()[3243] = 0x12;
  vars_.bytes()[block::kFlags + 300] = 9;
  vars_.bytes()[block::kFlags + 7] = 4;
  vars_.SetSys32(kSysScratchOffset, 0x11223344);
  vars_.bytes()[block::kShared] = 0x77;  // 32-bit array 0 element 11
  vars_.SetReg32(1, kScriptMemoryAddress + 16);  // 32-bit array 2 lies in script memory
  script_[16 + 8] = 0x99;
  struct Case {
    const char* what;
    Code code;
    uint32_t value;
  };
  const Case cases[] = {
      {"16-bit register", {0x80, 0x02, 0xFF}, 0xBEEF},
      {"16-bit register 26 is system variable 0", {0x80, 26, 0xFF}, 3232},
      {"32-bit register", {0xF6, 0x03, 0xFF}, 0xCAFEF00D},
      {"byte array 0 element 5", {0x05, 0xC0, 0x00, 0xFF}, 0x5A},
      {"16-bit array 1 element 5", {0x05, 0xA0, 0x01, 0xFF}, 0x1234},
      {"16-bit array 0 element 0", {0x00, 0xA0, 0x00, 0xFF}, 3232},
      {"flag by number", {0xF3, 0x2C, 0x01, 0xFF}, 9},
      {"flag by index", {0x07, 0xF4, 0xFF}, 4},
      {"32-bit array 0 element 1", {0x01, 0xF5, 0x00, 0xFF}, 0x11223344},
      {"32-bit array 0 element 11: the shared area", {0x0B, 0xF5, 0x00, 0xFF}, 0x77},
      {"32-bit array 2 in script memory", {0x02, 0xF5, 0x02, 0xFF}, 0x99},
      {"32-bit system variable 0: the block's address", {0x00, 0xF5, 0x00, 0xFF}, kVariableBlockAddress},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.code), std::optional<uint32_t>(c.value)) << c.what;
  EXPECT_TRUE(fatal_.reports.empty());
}

// E5 takes an inline 16-bit modulus: 100 0 is 100, 00 01 is 256. After four draws the seed equals
// the last raw value, 15201098. Setting it back to 12345 repeats the first raw value, 703672, this
// time taken mod 256.
TEST_F(EvaluatorTest, RandomNumbersFollowTheSeedAndTheTicks) {
  ticks_.ticks = 7;
  // seed 12345: 703672, 8891295, 7008757, 15201098 (mod 100: 72, 95, 57, 98)
  for (uint32_t expected : {72u, 95u, 57u, 98u}) EXPECT_EQ(Eval({0xE5, 100, 0, 0xFF}), expected);
  EXPECT_EQ(eval_.seed(), 15201098u);
  eval_.set_seed(12345);
  EXPECT_EQ(Eval({0xE5, 0x00, 0x01, 0xFF}), 703672u % 256);
  // The seed at start: the sum of the local time's eight fields.
  EXPECT_EQ(Evaluator::SeedFromTime(2001, 2, 6, 3, 4, 5, 6, 789), 2001u + 2 + 6 + 3 + 4 + 5 + 6 + 789);
}

// 1023 pushes still fit, and 1022 additions fold them into one value, 1023. The 1024th push
// overflows and is reported once, before the missing 0xFF is ever reached.
TEST_F(EvaluatorTest, StackLimits) {
  Code deep(1023, 0x01);
  deep.insert(deep.end(), 1022, 0xE0);
  deep.push_back(0xFF);
  EXPECT_EQ(Eval(deep), 1023u);
  Code tooDeep(1024, 0x01);
  EXPECT_EQ(Eval(tooDeep), std::nullopt);
  ASSERT_EQ(fatal_.reports.size(), 1u);
  EXPECT_EQ(fatal_.reports[0].caption, "スタックオーバーフロー");
  EXPECT_EQ(fatal_.reports[0].text, "スタックバッファがオーバーフローしました");
}

// Each failure gives no value and exactly one report. The text is compared only where the case
// gives one.
TEST_F(EvaluatorTest, ErrorsEndTheExpressionWithOneReport) {
  struct Case {
    const char* what;
    Code code;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {"two values left", {0x01, 0x02, 0xFF}, "スタックエラー", "スタックにデータが残ってます。"},
      {"nothing to pop", {0xFF}, "スタックエラー", "スタックには何も保存されていません。"},
      {"operator without operands", {0x01, 0xE0, 0xFF}, "スタックエラー", "スタックには何も保存されていません。"},
      {"index missing", {0xF4, 0xFF}, "スタックエラー", "スタックには何も保存されていません。"},
      {"division by zero", {0x01, 0x00, 0xE3, 0xFF}, "演算エラー", nullptr},
      {"remainder by zero", {0x01, 0x00, 0xE4, 0xFF}, "演算エラー", nullptr},
      {"random modulus zero", {0xE5, 0x00, 0x00, 0xFF}, "演算エラー", nullptr},
      {"code ends before 0xFF", {0x01, 0x02, 0xE0}, "スクリプトエラー", nullptr},
      {"code ends inside an operand", {0xF2, 0x01, 0x02}, "スクリプトエラー", nullptr},
      {"flag past the block", {0xF3, 0x80, 0x0F, 0xFF}, "スクリプトエラー", nullptr},  // flag 3968
      {"32-bit array outside engine memory", {0x00, 0xF5, 0x05, 0xFF}, "スクリプトエラー", nullptr},
  };
  for (const Case& c : cases) {
    fatal_.reports.clear();
    EXPECT_EQ(Eval(c.code), std::nullopt) << c.what;
    ASSERT_EQ(fatal_.reports.size(), 1u) << c.what;
    EXPECT_EQ(fatal_.reports[0].caption, c.caption) << c.what;
    if (c.text) {
      EXPECT_EQ(fatal_.reports[0].text, c.text) << c.what;
    }
  }
  // The last flag of the block is still a flag.
  fatal_.reports.clear();
  // 0F7F is flag 3967 and lands on byte 4095, the block's last, so 0F80 (3968) in the table above
  // is the first flag past the block.
  vars_.bytes()[4095] = 3;
  EXPECT_EQ(Eval({0xF3, 0x7F, 0x0F, 0xFF}), 3u);
  // After an error the next expression starts on an empty stack.
  EXPECT_EQ(Eval({0x01, 0x02, 0xFF}), std::nullopt);
  EXPECT_EQ(Eval({0x09, 0xFF}), 9u);
}

}  // namespace
}  // namespace launcher
