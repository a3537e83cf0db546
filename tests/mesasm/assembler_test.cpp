// The script language assembled: every statement's bytes, expressions in
// their shortest postfix form, labels and sections, text and errors.
#include <gtest/gtest.h>

#include "tests/mesasm/mes_test_util.h"

namespace mes {
namespace {

using testing::Code;
using testing::Errors;
using testing::Hex;
using testing::HexText;

// One source text and the hex bytes it must assemble to.
struct Case {
  const char* source;
  const char* bytes;
};

// Both sides go through HexText, so a mismatch prints as readable hex next to the source.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(HexText(Code(c.source)), HexText(Hex(c.bytes))) << c.source;
}

TEST(MesExpressions, CompileToShortestPostfix) {
  // Each as the value of "A = ...": 04 00 <expression> 00.
  const Case cases[] = {
      {"5", "05 FF"},
      {"127", "7F FF"},
      {"128", "F1 80 00 FF"},
      {"0xFFFF", "F1 FF FF FF"},
      {"0x10000", "F2 00 00 01 00 FF"},
      {"-1", "00 01 E1 FF"},                     // unary minus: 0 - x
      {"!B", "80 01 00 EF FF"},                  // not: x == 0
      {"1 + 2 * 3", "01 02 03 E2 E0 FF"},        // precedence
      {"(1 + 2) * 3", "01 02 E0 03 E2 FF"},
      {"8 - 2 - 1", "08 02 E1 01 E1 FF"},        // left to right
      {"8 - (2 - 1)", "08 02 01 E1 E1 FF"},
      {"A / B % C", "80 00 80 01 E3 80 02 E4 FF"},
      {"A & B | C ^ D", "80 00 80 01 E8 80 02 80 03 EA E9 FF"},
      {"A < 1 || B >= 2 && C != 3", "80 00 01 EB 80 01 02 EE 80 02 03 F0 E6 E7 FF"},
      {"A <= B == (C > D)", "80 00 80 01 ED 80 02 80 03 EC EF FF"},
      {"flag[5]", "F3 05 00 FF"},
      {"flag[(5)]", "05 F4 FF"},                 // computed index
      {"flag[A + 1]", "80 00 01 E0 F4 FF"},
      {"flag[70000]", "F2 70 11 01 00 F4 FF"},   // too large for the 16-bit item
      {"byte[3][A]", "80 00 C0 03 FF"},
      {"word[0][24]", "18 A0 00 FF"},
      {"dword[1][2]", "02 F5 01 FF"},
      {"random(6)", "E5 06 00 FF"},
      {"reg[40] + dreg[2]", "80 28 F6 02 E0 FF"},
      {"CONTROL & 8", "80 1D 08 E8 FF"},        // 16-bit system variable 3 = register 29
      {"dwZ + HITTABLE + MENUSLOTS", "F6 19 F6 20 E0 F6 22 E0 FF"},
      {"$[05 03 E1]", "05 03 E1 FF"},
      {"$[F1 05 00] + 1", "F1 05 00 01 E0 FF"},
  };
  for (const Case& c : cases) {
    // Each expression is assembled as the value of an assignment to A.
    const std::vector<uint8_t> code = Code(std::string("A = ") + c.source);
    ASSERT_GE(code.size(), 3u) << c.source;
    // Dropping the first two bytes and the last one leaves just the expression with its FF
    // terminator: for "5" the code is 04 00 05 FF 00 and the slice is "05 FF".
    EXPECT_EQ(HexText({code.begin() + 2, code.end() - 1}), c.bytes) << c.source;
  }
}

TEST(MesExpressions, ConstantsFoldOnlyWhereAConstantIsAsked) {
  // TWELVE is 3 * 4, folded to 0x0C at its declaration, and TWO + 24 folds to 26, 0x1A, where a
  // register number is required; the plain assignment of 2 * 3 keeps both operands and the
  // multiply.
  ExpectCases({
      {"const TWELVE = 3 * 4\nA = TWELVE", "04 00 0C FF 00"},
      {"const FIRST = 200\nflag[FIRST] = 1", "03 C8 00 01 FF 00"},  // a constant name counts as a bare number
      {"const TWO = 2\nreg[TWO + 24] = 1", "04 1A 01 FF 00"},
      {"A = 2 * 3", "04 00 02 03 E2 FF 00"},                      // expressions are not folded
  });
}

TEST(MesStatements, EncodeEveryInstruction) {
  // Jump targets take four little-endian bytes: the label x at offset 0 gives 00 00 00 00, and
  // 0x1234 gives 34 12 00 00.
  ExpectCases({
      {"end", "00"},
      {"menu", "13"},
      {"A = 1, 2, 3", "04 00 01 FF 01 02 FF 01 03 FF 00"},
      {"dwB = 1", "14 01 01 FF 00"},
      {"TEXTLEFT = 8", "04 20 08 FF 00"},
      {"flag[300] = 1, 0", "03 2C 01 01 FF 01 00 FF 00"},
      {"flag[A] = 1", "05 80 00 FF 01 FF 00"},
      {"flag[(7)] = 1", "05 07 FF 01 FF 00"},
      {"byte[2][A] = 9", "06 80 00 FF 02 09 FF 00"},
      {"word[1][0] = 9", "07 00 FF 01 09 FF 00"},
      {"dword[3][1] = 9, 8", "08 01 FF 03 09 FF 01 08 FF 00"},
      {"x: goto x", "0A 00 00 00 00"},
      {"goto 0x1234", "0A 34 12 00 00"},
      {"x: if A == 1 else goto x", "09 80 00 01 EF FF 00 00 00 00"},
      {"wait(100)", "0B 0B FF 02 64 FF 00"},
      {"wait()", "0B 0B FF 00"},
      {"log(1)", "0B 13 FF 02 01 FF 00"},
      {"sub 25(1)", "0B 19 FF 02 01 FF 00"},
      {"sub A(\"ab\", slot(7))", "0B 80 00 FF 01 61 62 00 07 00"},
      {"loaddata(\"HIT.DAT\", 4096)", "0B 07 FF 01 48 49 54 2E 44 41 54 00 02 F1 00 10 FF 00"},
      {"chain(\"NEXT.MES\")", "0C 01 4E 45 58 54 2E 4D 45 53 00 00"},
      {"callfile(\"SUB.MES\")", "0D 01 53 55 42 2E 4D 45 53 00 00"},
      {"call(32)", "0F 02 20 FF 00"},
      {"system(52)", "10 02 34 FF 00"},
      {"system(1, \"A.SCR\")", "10 02 01 FF 01 41 2E 53 43 52 00 00"},
      {"newline", "11 00"},
      {"newline 3", "11 03"},
      {"proc 32 skip x\nend\nx:", "12 20 FF 08 00 00 00 00"},
      {"proc 33 {\nend\n}", "12 21 FF 08 00 00 00 00"},
      {"db 1, \"AB\", -1\ndw 0x1234\ndd 7", "01 41 42 FF 34 12 07 00 00 00"},
      {"hit 3, 10, 20, 30, 40\nhitend", "03 00 0A 00 14 00 1E 00 28 00 FF FF"},
  });
}

TEST(MesStatements, IfBlocksBecomeConditionsAndJumps) {
  // if c1 { a } else if c2 { b } else { c }: 09 c1 ->else1, a, 0A ->end,
  // else1: 09 c2 ->else2, b, 0A ->end, else2: c, end:
  const std::vector<uint8_t> code = Code(
      "if A == 1 {\n  B = 1\n} else if A == 2 {\n  B = 2\n} else {\n  B = 3\n}\nend");
  // Offsets count from the start of the code: each jump to the end holds 0x2D, and the two
  // conditions jump when false to 0x14 and 0x28, where the else branches start.
  EXPECT_EQ(HexText(code), HexText(Hex("09 80 00 01 EF FF 14 00 00 00"    // 0x00
                                       " 04 01 01 FF 00"                   // 0x0A
                                       " 0A 2D 00 00 00"                   // 0x0F
                                       " 09 80 00 02 EF FF 28 00 00 00"    // 0x14 else 1
                                       " 04 01 02 FF 00"                   // 0x1E
                                       " 0A 2D 00 00 00"                   // 0x23
                                       " 04 01 03 FF 00"                   // 0x28 else 2
                                       " 00")));                           // 0x2D end
}

TEST(MesStatements, MenuItemBodiesAreSectionsOfTheirOwn) {
  // The item's target is the end of its body in the outer section; labels
  // inside the body count from the body's first byte.
  const std::vector<uint8_t> code = Code(
      "B = 1\n"
      "item(3) {\n"
      "top:\n"
      "  if A else goto top\n"
      "  end\n"
      "}\n"
      "after: goto after\n");
  // The item header starts at 0x05 and takes nine bytes, so the body starts at 0x0E; its
  // eight-byte if and one-byte end bring it to 0x17, which is both the item's target and the label
  // after. The jump to top holds 0 because top counts from the body's first byte.
  EXPECT_EQ(HexText(code), HexText(Hex("04 01 01 FF 00"                 // 0x00
                                       " 0E 02 03 FF 00 17 00 00 00"    // 0x05 item 3, target 0x17
                                       " 09 80 00 FF 00 00 00 00"       // 0x0E body +0: if A else goto +0
                                       " 00"                            // body +8
                                       " 0A 17 00 00 00")));            // 0x17 after: goto 0x17
}

TEST(MesStatements, LabelValuesTakeTheShortestFormAfterLayout) {
  // HITTABLE = hits: hits lies past 0x7F because of the filler, so its
  // constant takes three bytes, which moves hits itself by two.
  std::string source = "HITTABLE = hits\n";
  // Each newline statement takes two bytes, so seventy of them put hits at 7 + 140 = 147, which is
  // 0x93.
  for (int i = 0; i < 70; ++i) source += "newline\n";  // 140 bytes
  source += "hits:\nhitend\n";
  const std::vector<uint8_t> code = Code(source);
  // The first statement takes seven bytes because 0x93 is past 0x7F; in the one-byte form it would
  // take five and hits would sit at 145, which is still too large for that form.
  ASSERT_EQ(code.size(), 7u + 140 + 2);
  EXPECT_EQ(HexText({code.begin(), code.begin() + 7}), "14 20 F1 93 00 FF 00");
  // The byte at 0x93 is the first of hitend's two FF bytes, which shows where hits landed.
  EXPECT_EQ(code[0x93], 0xFF);
  // Below 0x80 the label is one byte.
  EXPECT_EQ(HexText(Code("HITTABLE = hits\nhits:")), "14 20 05 FF 00");
}

TEST(MesText, SplitsIntoRunsOfTheirKind) {
  // Quoted text chooses its encoding from its own bytes, and an empty string emits nothing at all.
  ExpectCases({
      {"\"あい\"", "82 A0 82 A2 00"},                       // implicit text: the first byte is the opcode
      {"\"AB\"", "02 41 42 00"},                            // narrow
      {"\"ｱｲ\"", "02 B1 B2 00"},                            // half-width katakana are narrow
      {"\"あA\\nい\"", "82 A0 00 02 41 00 11 00 82 A2 00"},
      {"\"\\xFA\\x40\"", "01 FA 40 00"},                    // a lead byte the dispatcher does not take
      {"\"\\xE0\\x40\"", "E0 40 00"},
      {"text \"あ\"", "01 82 A0 00"},
      {"ktext \"\\x81\\x40AB\"", "81 40 41 42 00"},         // any pairs after the first
      {"narrow \"a\\nb\"", "02 61 0A 62 00"},
      {"\"\"", ""},
  });
}

TEST(MesErrors, NameTheLineAndTheProblem) {
  struct ErrorCase {
    const char* source;
    const char* message;
  };
  const ErrorCase cases[] = {
      {"end\ngoto nowhere", "test.mss:2: error: unknown label 'nowhere'"},
      {"out:\nitem(1) {\n  goto out\n}", "test.mss:3: error: the jump to 'out' crosses the edge of a menu item body"},
      {"item(1) {\nin:\n}\ngoto in", "test.mss:4: error: the jump to 'in' crosses the edge"},
      {"if A && B else goto x\nx:", "test.mss:1: error: column 6: '&&' takes truth values on both sides"},
      {"chain(\"main.mes\")", "test.mss:1: error: column 7: the file name \"main.mes\" is not an upper-case 8.3 name"},
      {"callfile(\"TOOLONGNAME.MES\")", "not an upper-case 8.3 name"},
      {"system(1, \"SAVER\", \"A.ARC.X\")", "column 20: the file name \"A.ARC.X\""},
      {"music(0, \"bgm.wav\")", "the file name \"bgm.wav\""},
      {"call(\"123456789012345678901234\")", "a string argument holds at most 23 bytes (this one 24)"},
      {"call(\"a\\x00b\")", "cannot hold a 0 byte"},
      {"call(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31)",
       "at most 30 arguments (here 31)"},
      {"proc 1 {\nend", "test.mss:1: error: this block has no closing '}'"},
      {"}", "'}' without an open block"},
      {"proc 1 {\n} else {\n}", "'else' follows only the block of an 'if'"},
      {"x:\nx:", "test.mss:2: error: column 1: the label 'x' is already defined on line 1"},
      {"A:", "'A' is a word of the language and cannot name a label"},
      {"wait:", "'wait' is a word of the language"},
      {"frobnicate", "unknown statement 'frobnicate'"},
      {"A = ", "an expression expected"},
      {"A = 1 2", "unexpected text after the statement"},
      {"A = (1", "')' expected"},
      {"\"\\q\"", "unknown escape \\q"},
      {"\"abc", "the string has no closing quote"},
      {"b\"あ\"", "printable ASCII only"},
      {"text \"\\x82\"", "two-byte text needs an even number of bytes"},
      {"ktext \"AB\"", "ktext starts with a character whose first byte is 0x81-0x9F or 0xE0-0xEF"},
      {"\"\\x82\"", "the text ends inside a two-byte character"},
      {"db 256", "the value 256 does not fit in 1 byte(s)"},
      {"dw 0x10000", "does not fit in 2 byte(s)"},
      {"A = random(0)", "the random modulus must not be 0"},
      {"A = reg[300]", "a register number 300 is larger than 255"},
      {"A = $[05 FF]", "$[...] must hold whole items"},
      {"A = $[F1 05]", "$[...] must hold whole items"},
      {"A = 0x100000000", "does not fit in 32 bits"},
      {"const A = 1", "'A' is a word of the language"},
      {"newline A", "the new-line operand must be a constant"},
      {"A = 1 @", "unexpected character '@'"},
  };
  // Messages are matched as substrings, so the shorter entries check only the part of the message
  // they name.
  for (const ErrorCase& c : cases) {
    const std::string errors = Errors(c.source);
    EXPECT_NE(errors.find(c.message), std::string::npos) << c.source << "\n" << errors;
  }
}

TEST(MesErrors, AreCollectedOverTheWholeFile) {
  const std::string errors = Errors("frob\nA = 1\nB = \ngoto none\n");
  EXPECT_NE(errors.find("test.mss:1:"), std::string::npos) << errors;
  EXPECT_NE(errors.find("test.mss:3:"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("test.mss:2:"), std::string::npos) << errors;
}

TEST(MesListing, ShowsSectionOffsetBytesAndSource) {
  const std::string source = "A = 1\nitem(2) {\n  end\n}\nend\n";
  Assembly a;
  std::string errors;
  // Assembles with the file name "t" into the Assembly, which FormatListing then pairs with the
  // source text.
  ASSERT_TRUE(Assemble(source, "t", &a, &errors)) << errors;
  const std::string listing = FormatListing(a, source);
  // Each listing line shows the section number, the offset, the statement's bytes padded to a
  // column, then the source line number and text.
  EXPECT_NE(listing.find(" 0:000000 04 00 01 FF 00              1  A = 1\n"), std::string::npos) << listing;
  // The item body is section 1 and starts at offset 0 there.
  EXPECT_NE(listing.find(" 1:000000 00                          3    end\n"), std::string::npos) << listing;
  // In section 0, A = 1 takes five bytes and the item header nine, the body's one byte follows at
  // 0x0E, so the last end lands at 0x0F.
  EXPECT_NE(listing.find(" 0:00000F 00                          5  end\n"), std::string::npos) << listing;
}

}  // namespace
}  // namespace mes

namespace mes {
namespace {

TEST(MesWarnings, ABodyThatRunsOnIsPointedOut) {
  Assembly a;
  std::string errors;
  // Only proc 1 and item 4 lack a final end, goto or chain; item 2 ends with end and proc 3 with
  // goto.
  ASSERT_TRUE(Assemble("proc 1 {\n  A = 1\n}\nitem(2) {\n  end\n}\nproc 3 {\n  goto x\n}\nx:\nitem(4) {\n}\n", "t",
                       &a, &errors))
      << errors;
  // Warnings go into a.warnings while assembly still succeeds, and each names the line of the
  // body's closing brace, here 3 and 12.
  EXPECT_EQ(a.warnings,
            "t:3: warning: the body of this procedure does not end with end, goto or chain: it runs on into what "
            "follows\n"
            "t:12: warning: the body of this menu item does not end with end, goto or chain: it runs on into what "
            "follows\n");
}

}  // namespace
}  // namespace mes
