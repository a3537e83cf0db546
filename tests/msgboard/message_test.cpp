// The text rules: characters counted and walked (never past the text), what
// the dialog stores, and characters drawn on the signs.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "content/msgboard/msgboard_content.h"
#include "platform/fonts.h"
#include "platform/machine/sjis.h"
#include "scenes/msgboard/message.h"

namespace msgboard {
namespace {

namespace sjis = platform::machine::sjis;

std::string Cp932(const std::string& utf8) { return sjis::FromUtf8Lossy(utf8); }

TEST(MessageText, CharactersAreWalkedWholeAndNeverPastTheEnd) {
  const struct {
    std::string text;
    std::vector<size_t> lengths;
  } cases[] = {
      {"ABC", {1, 1, 1}},
      {Cp932("あい"), {2, 2}},
      {Cp932("Aあ") + "B", {1, 2, 1}},
      {"A\x82", {1, 1}},              // a lone lead byte at the end
      {std::string("\x82\x20") + "C", {2, 1}},  // a lead byte with an invalid trail stays a pair
      {"\x82", {1}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<size_t> walked;
    size_t cursor = 0;
    while (size_t len = CharacterLength(c.text, cursor)) {
      walked.push_back(len);
      cursor += len;
    }
    EXPECT_EQ(walked, c.lengths) << c.text.size();
    EXPECT_EQ(cursor, c.text.size());
    EXPECT_EQ(CharacterCount(c.text), static_cast<int>(c.lengths.size()));
    EXPECT_EQ(CharacterLength(c.text, c.text.size() + 5), 0u);
  }
}

TEST(MessageText, WhatTheDialogStores) {
  const struct {
    std::string edit;
    std::optional<std::string> stored;
  } cases[] = {
      {"", std::nullopt},
      {" ", std::nullopt},
      {" AB", "AB"},
      {"  AB", " AB"},  // only one space is dropped
      {"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLM"},
      {"あいうえおかきくけこさしすせそ", Cp932("あいうえおかきくけこさしす")},
      {"A😀B", "A?B"},  // no form in code page 932
      {std::string(300, 'x'), std::string(13, 'x')},
      {"ｱｲｳ", Cp932("ｱｲｳ")},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToStore(c.edit), c.stored) << c.edit;
  // A long line of spaces keeps only its first 13 after the one dropped.
  EXPECT_EQ(TextToStore(std::string(228, ' ') + "あ"), std::string(13, ' '));
}

class SignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = platform::FontService().Open(DefaultFontName());
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->SetCellSize(kSignSize));
    bits.assign(static_cast<size_t>(kCanvasWidth) * kCanvasHeight, 7);
    sheet = {bits.data(), static_cast<uint16_t>(kCanvasWidth), static_cast<uint16_t>(kCanvasHeight)};
  }
  uint8_t At(int x, int y) const { return *formats::PixelAddress(sheet, x, y); }
  // The columns of the square at (x0, y0) that hold ink; every pixel ink or face.
  std::vector<int> InkColumns(int x0, int y0) const {
    std::vector<int> cols;
    for (int x = 0; x < kSignSize; ++x) {
      bool ink = false;
      for (int y = 0; y < kSignSize; ++y) {
        const uint8_t v = At(x0 + x, y0 + y);
        EXPECT_TRUE(v == kSignInk || v == kSignFace) << x << "," << y;
        ink = ink || v == kSignInk;
      }
      if (ink) cols.push_back(x);
    }
    return cols;
  }
  std::unique_ptr<platform::Font> font;
  std::vector<uint8_t> bits;
  formats::Canvas sheet{};
};

TEST_F(SignTest, BothSignFramesGetTheCharacterAndNothingElseChanges) {
  const int c = 12;
  WriteSign(font.get(), "A", sheet, c);
  const int ax = kSignColumnA * kFrameWidth + kSignX, bx = kSignColumnB * kFrameWidth + kSignX;
  EXPECT_EQ(ax, 1032);
  EXPECT_EQ(bx, 1096);
  const std::vector<int> a = InkColumns(ax, c * 128 + 72), b = InkColumns(bx, c * 128 + 71);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  // A one-byte character stands 12 pixels in: ink only in columns 12 .. 35.
  EXPECT_GE(a.front(), 12);
  EXPECT_LE(a.back(), 35);
  size_t changed = 0;
  for (uint8_t v : bits) changed += v != 7;
  EXPECT_EQ(changed, 2u * kSignSize * kSignSize);
  // Every one-byte character keeps to its half of the square.
  for (int ch = 0x21; ch < 0x7F; ++ch) {
    WriteSign(font.get(), std::string(1, static_cast<char>(ch)), sheet, 0);
    for (int x : InkColumns(ax, 72)) ASSERT_TRUE(x >= 12 && x <= 35) << char(ch) << " column " << x;
  }
}

TEST_F(SignTest, TwoByteCharactersFillTheSquareAndWhatCannotBeDrawnLeavesItBlank) {
  WriteSign(font.get(), Cp932("伝"), sheet, 3);
  const std::vector<int> wide = InkColumns(1032, 3 * 128 + 72);
  ASSERT_FALSE(wide.empty());
  EXPECT_LT(wide.front(), 8);
  EXPECT_GT(wide.back(), 40);
  for (const std::string& blank : {std::string("\x82"), std::string("\x82\x20"), std::string("\xa0"), std::string(), std::string("AB")}) {
    WriteSign(font.get(), blank, sheet, 3);
    EXPECT_TRUE(InkColumns(1032, 3 * 128 + 72).empty()) << blank.size();
    EXPECT_TRUE(InkColumns(1096, 3 * 128 + 71).empty()) << blank.size();
  }
  WriteSign(nullptr, "A", sheet, 4);
  EXPECT_TRUE(InkColumns(1032, 4 * 128 + 72).empty());
  // Carriers that do not exist write nothing.
  std::vector<uint8_t> before = bits;
  WriteSign(font.get(), "A", sheet, 13);
  WriteSign(font.get(), "A", sheet, -1);
  EXPECT_EQ(bits, before);
}

}  // namespace
}  // namespace msgboard
