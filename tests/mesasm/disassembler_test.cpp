// The disassembler: readable statements where the language can say exactly
// what the bytes are, and a byte-for-byte round trip for every file.
#include <gtest/gtest.h>

#include <random>

#include "launcher/mes_codes.h"
#include "tests/mesasm/mes_test_util.h"

namespace mes {
namespace {

using testing::Code;
using testing::Hex;
using testing::HexText;

// Failure is recorded with EXPECT, not ASSERT, so the caller still gets whatever text came back.
// The message shows the input bytes as hex, the error and the partial text.
std::string Dis(const std::vector<uint8_t>& code) {
  std::string text, error;
  EXPECT_TRUE(Disassemble(code, &text, &error)) << HexText(code) << "\n" << error << "\n" << text;
  return text;
}

// The round trip, checked here as well as inside Disassemble.
void ExpectRoundTrip(const std::vector<uint8_t>& code) {
  const std::string text = Dis(code);
  Assembly again;
  std::string errors;
  // Assembles the text under the name "dis". ASSERT returns only from this helper, so a caller's
  // loop goes on to its next case.
  ASSERT_TRUE(Assemble(text, "dis", &again, &errors)) << errors << text;
  // Compares hex strings rather than vectors, so a mismatch prints both byte lists in readable
  // form.
  EXPECT_EQ(HexText(again.code), HexText(code)) << text;
}

// The source is written exactly as the disassembler prints it: two-space indent, its own L_ and
// S1_ label names, the item body indented further. Assembling it and disassembling the bytes must
// give back the identical string.
TEST(MesDisassembler, WritesSourceThatReadsLikeTheOriginal) {
  const char* source =
      "  A = 1, 2, 3\n"
      "  flag[10] = 1, 0\n"
      "  flag[(7)] = 1\n"
      "  HITTABLE = 200\n"
      "L_0021:\n"
      "  if A < 10 && flag[3] != 0 else goto L_003E\n"
      "  A = A + 1\n"
      "  goto L_0021\n"
      "L_003E:\n"
      "  \"こんにちは、World\\n\"\n"
      "  wait(100)\n"
      "  proc 32 skip L_0082\n"
      "  system(1, \"BOWLING.SCR\", \"BALLING.ARC\")\n"
      "  end\n"
      "L_0082:\n"
      "  item(2) {\n"
      "S1_0000:\n"
      "    if !A else goto S1_0000\n"
      "    runat(dword[1][-B])\n"
      "    end\n"
      "  }\n"
      "  menu\n"
      "  end\n";
  EXPECT_EQ(Dis(Code(source)), source);
}

TEST(MesDisassembler, ShowsUnreachedBytesAsData) {
  // A hit table after the end: nothing jumps there, so it is data.
  const std::string text = Dis(Code("HITTABLE = hits\nend\nhits:\nhit 0, 10, 10, 100, 40\nhitend\n"));
  // The db line holds the hit record as it was assembled. The five values are little-endian 16-bit
  // words (0 -> 00 00, 10 -> 0A 00, 100 -> 64 00, 40 -> 28 00), followed by hitend as FF FF.
  EXPECT_NE(text.find("  end\n  db 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x64, 0x00, 0x28, 0x00, 0xFF, 0xFF\n"),
            std::string::npos)
      << text;
}

// In each case the readable form would not give back the same bytes. The disassembler must choose
// a lower-level spelling: raw $[...] expression bytes, db, b"..." byte strings, explicit text,
// ktext or narrow, or a numeric goto target.
TEST(MesDisassembler, FallsBackWhereTheReadableFormWouldChangeBytes) {
  struct Case {
    const char* what;
    const char* bytes;
    // Only a substring: the full text may hold other lines around it.
    const char* shown;  // expected in the text
  };
  const Case cases[] = {
      {"a constant not in its shortest form", "04 00 F1 05 00 FF 00 00", "A = $[F1 05 00]"},
      {"a byte that pushes itself", "04 00 90 FF 00 00", "A = $[90]"},
      {"logical and over numbers", "04 00 02 03 E6 FF 00 00", "A = $[02 03 E6]"},
      {"an expression that leaves two values", "04 00 01 02 FF 00 00", "A = $[01 02]"},
      {"a computed flag index that is a number", "05 05 FF 01 FF 00 00", "flag[(5)] = 1"},
      {"a continuation byte other than 1", "04 00 01 FF 02 02 FF 00 00", "db 0x04, 0x00, 0x01, 0xFF, 0x02"},
      {"a menu item whose end lies outside the file", "0E 02 01 FF 00 FF 00 00 00 00", "db 0x0E"},
      {"a file name in lower case", "0C 01 61 2E 6D 65 73 00 00 00", "chain(b\"a.mes\")"},
      {"a string with quotes", "0F 01 22 5C 00 00 00", "call(\"\\\"\\\\\")"},
      {"a jump into the middle of an instruction", "0A 02 00 00 00 00", "goto 0x2"},
      {"a jump past the end", "0A 10 00 00 00", "goto 0x10"},
      {"an odd pair in implicit text", "82 A0 41 42 00 00", "ktext \"あAB\""},
      {"a narrow lead byte", "02 82 00 00", "narrow \"\\x82\""},
      {"two narrow runs in a row", "02 41 00 02 42 00 00", "  \"A\"\n  \"B\"\n"},
      {"explicit text opcode", "01 82 A0 00 00", "text \"あ\""},
      {"new line with an operand", "11 05 00", "newline 5"},
      {"an unknown opcode", "15 00", "db 0x15, 0x00"},
      {"argument slots", "0F 02 01 FF 07 00 00", "call(1, slot(7))"},
      {"a computed subcommand", "0B 80 00 FF 00 00", "sub A()"},
      {"a subcommand number past the table", "0B 14 FF 00 00", "sub 20()"},
      {"system command 1 with a bad name", "10 02 01 FF 01 78 00 00 00", "system(1, b\"x\")"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> code = Hex(c.bytes);
    const std::string text = Dis(code);
    // find checks only that the expected spelling appears somewhere. The exact bytes are checked
    // by the round trip on the next line.
    EXPECT_NE(text.find(c.shown), std::string::npos) << c.what << "\n" << text;
    ExpectRoundTrip(code);
  }
}

TEST(MesDisassembler, RoundTripsEmptyAndTruncatedFiles) {
  // These are the empty file and files cut off partway through an instruction. Each must still
  // give text that assembles back to the same cut bytes.
  for (const char* bytes : {"", "00", "0A 01 00", "04", "04 00 01", "0E 02 01 FF 00 09 00 00 00", "01 82"}) {
    ExpectRoundTrip(Hex(bytes));
  }
}

TEST(MesDisassembler, RoundTripsRandomByteCode) {
  // Bytes drawn mostly from the opcodes and small values, so that much of
  // each file decodes as code of every kind.
  std::mt19937 rng(20240611);
  // 0xFF is listed twice, so it is drawn twice as often as each other entry.
  const uint8_t common[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                            0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0xFF, 0xFF, 0xE0, 0xE6, 0xEF,
                            0x80, 0xF1, 0xF3, 0x82, 0xA0, 0x41, 0x2E};
  for (int file = 0; file < 400; ++file) {
    // Lengths run from 0 to 199, so empty files are among the 400. The fixed seed gives the same
    // files on every run.
    std::vector<uint8_t> code(rng() % 200);
    // Two times in three the byte comes from the common table; otherwise it is any value from 0 to
    // 255.
    for (uint8_t& b : code) b = rng() % 3 ? common[rng() % std::size(common)] : static_cast<uint8_t>(rng());
    std::string text, error;
    // ASSERT stops at the first file that fails, and reports it as hex so it can be reproduced.
    ASSERT_TRUE(Disassemble(code, &text, &error)) << HexText(code) << "\n" << error << "\n" << text;
  }
}

}  // namespace
}  // namespace mes
