/*
 * Tests the code page 932 helpers: which bytes lead a two-byte character, strict and lossy
 * conversion to and from UTF-8, and the string operations that step over whole characters. Those
 * operations must never take a second byte that equals an ASCII letter or a backslash for that
 * character. Bytes builds the raw byte strings that the expected forms are written in.
 */
#include "platform/machine/sjis.h"

#include <gtest/gtest.h>

namespace sjis = platform::machine::sjis;

namespace {

// Values from 0x80 up are narrowed to char, so the string holds exactly these bytes whether char
// is signed or not.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(Sjis, LeadBytesAreTheCodePageRanges) {
  // Checks all 256 byte values against the two ranges the expression spells out.
  for (int b = 0; b < 256; ++b) {
    bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(sjis::IsLeadByte(static_cast<uint8_t>(b)), lead) << b;
  }
}

// The collection's own texts, as a Windows user's code page 932 stores them.
TEST(Sjis, CollectionTextsConvertBothWays) {
  struct Case {
    const char* utf8;
    std::string cp932;
  };
  const Case cases[] = {
      {"ルナテラ伝言板.ini",
       Bytes({0x83, 0x8b, 0x83, 0x69, 0x83, 0x65, 0x83, 0x89, 0x93, 0x60, 0x8c, 0xbe, 0x94, 0xc2, '.', 'i', 'n', 'i'})},
      {"ＭＳ ゴシック", Bytes({0x82, 0x6c, 0x82, 0x72, ' ', 0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4e})},
      {"ｷｬﾝｾﾙ", Bytes({0xb7, 0xac, 0xdd, 0xbe, 0xd9})},
      {"ファイルオープンエラー %x", Bytes({0x83, 0x74, 0x83, 0x40, 0x83, 0x43, 0x83, 0x8b, 0x83, 0x49, 0x81, 0x5b, 0x83,
                                           0x76, 0x83, 0x93, 0x83, 0x47, 0x83, 0x89, 0x81, 0x5b, ' ',  '%',  'x'})},
      {"ソフト\\壁紙", Bytes({0x83, 0x5c, 0x83, 0x74, 0x83, 0x67, 0x5c, 0x95, 0xc7, 0x8e, 0x86})},
      {"ただいま、出かけています！",
       Bytes({0x82, 0xbd, 0x82, 0xbe, 0x82, 0xa2, 0x82, 0xdc, 0x81, 0x41, 0x8f, 0x6f, 0x82,
              0xa9, 0x82, 0xaf, 0x82, 0xc4, 0x82, 0xa2, 0x82, 0xdc, 0x82, 0xb7, 0x81, 0x49})},
      {"Software\\oxa\\qvs", "Software\\oxa\\qvs"},
  };
  // Each case is converted in both directions, so the pair must round-trip exactly; pure ASCII, as
  // in the last case, is unchanged.
  for (const Case& c : cases) {
    EXPECT_EQ(sjis::FromUtf8(c.utf8), c.cp932) << c.utf8;
    EXPECT_EQ(sjis::ToUtf8(c.cp932), std::string(c.utf8)) << c.utf8;
  }
}

TEST(Sjis, InvalidInputHasNoConversion) {
  // The strict conversions return an empty optional on any byte or character they cannot map.
  EXPECT_FALSE(sjis::ToUtf8(Bytes({0x83})));         // lead byte at the end
  EXPECT_FALSE(sjis::ToUtf8(Bytes({0x80, 'a'})));    // not a character
  EXPECT_FALSE(sjis::ToUtf8(Bytes({0x83, 0x20})));   // trail byte out of range
  EXPECT_FALSE(sjis::FromUtf8("\xff\xfe"));          // not UTF-8
  EXPECT_FALSE(sjis::FromUtf8("\xF0\x9F\x98\x80"));  // no code page 932 form
  // The lossy form puts one U+FFFD, the bytes EF BF BD, in place of each unusable byte, including
  // a lone lead byte at the end.
  EXPECT_EQ(sjis::ToUtf8Lossy(Bytes({'a', 0x80, 'b', 0x83})),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // In the other direction, a character with no code page 932 form becomes '?'.
  EXPECT_EQ(sjis::FromUtf8Lossy("a\xF0\x9F\x98\x80"
                                "b"),
            "a?b");
}

TEST(Sjis, UpperCasingLeavesTwoByteCharactersAlone) {
  // "Ｂ" (0x82 0x61) ends in the byte of 'a'; "ソ" ends in 0x5C.
  std::string fullWidthB = Bytes({0x82, 0x61});
  std::string so = Bytes({0x83, 0x5c});
  // The trail byte 0x61 of the full-width letter stays lower case, because casing steps over
  // two-byte characters whole.
  EXPECT_EQ(sjis::ToUpperAscii(fullWidthB + "abc" + so + "z"), fullWidthB + "ABC" + so + "Z");
  EXPECT_EQ(sjis::ToUpperAscii("pre.gp8"), "PRE.GP8");
}

TEST(Sjis, CompareFoldsOnlyAsciiLetters) {
  std::string fullWidthB = Bytes({0x82, 0x61});  // "Ｂ"
  std::string secondByteFolded = Bytes({0x82, 0x41});
  EXPECT_TRUE(sjis::EqualsNoCase("Software\\OXA", "SOFTWARE\\oxa"));
  // Only single-byte ASCII letters are folded, so the trail bytes 0x61 and 0x41 still differ.
  EXPECT_FALSE(sjis::EqualsNoCase(fullWidthB, secondByteFolded));
  EXPECT_FALSE(sjis::EqualsNoCase("abc", "abcd"));
  EXPECT_LT(sjis::CompareNoCase("abc", "ABD"), 0);
  // The comparison folds before ordering, so "b" compares as "B", which comes after "A".
  EXPECT_GT(sjis::CompareNoCase("b", "A"), 0);
}

TEST(Sjis, BackslashesAreFoundOnlyAsCharacters) {
  std::string so = Bytes({0x83, 0x5c});  // "ソ": second byte 0x5C
  EXPECT_FALSE(sjis::EndsWithBackslash(so));
  EXPECT_TRUE(sjis::EndsWithBackslash(so + "\\"));
  EXPECT_TRUE(sjis::EndsWithBackslash("C:\\"));
  EXPECT_FALSE(sjis::EndsWithBackslash(""));
  // The 0x5C trail byte at index 1 is skipped, so the first backslash that is a character of its
  // own is at index 2.
  EXPECT_EQ(sjis::FindChar(so + "\\x", '\\'), 2u);
  EXPECT_EQ(sjis::FindLastChar("a\\" + so, '\\'), 1u);
}

TEST(Sjis, CountingAndCuttingKeepCharactersWhole) {
  std::string text = *sjis::FromUtf8("ABｷｬ伝言板X");  // 2 + 2 half-width + 3 double + 1
  EXPECT_EQ(sjis::CharCount(text), 8u);
  EXPECT_EQ(sjis::TruncateChars(text, 5), *sjis::FromUtf8("ABｷｬ伝"));
  // A, B and the two half-width katakana take four bytes; the next character needs two more,
  // making six, which is past the limit of five.
  EXPECT_EQ(sjis::TruncateBytes(text, 5), *sjis::FromUtf8("ABｷｬ"));  // does not cut "伝" in half
  // A lead byte with nothing after it is counted as a character of its own rather than dropped.
  EXPECT_EQ(sjis::CharCount(Bytes({'a', 0x83})), 2u);                // a lone lead byte counts as one
}

}  // namespace
