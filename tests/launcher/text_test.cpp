// Text on the pages with the real face: each glyph and its shadow stay in
// their cell and on the page, the cursor wraps and follows the line-breaking
// rules, numbers of up to ten digits, font sizes and colour pairs.
#include <gtest/gtest.h>

#include <set>

#include "tests/launcher/script_fixture.h"

namespace launcher {
namespace {

using platform::Point;

class TextTest : public testing::ScriptTest {
 protected:
  // Runs `main` with the real text instructions and number subcommand.
  int RunText(const std::string& main) {
    configure_ = [this](Interpreter& i) { AttachScreen(i, *engine_); };
    return Run(main);
  }
  TextPart& text() { return *engine_->text(); }
  Page& page(uint32_t n) { return engine_->screen()->pages()[n]; }
  Point Cursor() {
    return {int16_t(vars().Sys16(kSysCursorX)), int16_t(vars().Sys16(kSysCursorY))};
  }
  // Pixels of `colour` on page n inside the rectangle.
  int Count(uint32_t n, platform::Rect r, uint8_t colour) {
    int c = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) c += page(n).At(x, y) == colour;
    return c;
  }
};

// Text pixels where the glyph is; shadow pixels exactly where the glyph moved
// by (2, 2) is and the glyph is not; nothing outside the cell.
TEST_F(TextTest, EachGlyphAndItsShadowStayInTheCell) {
  ASSERT_EQ(RunText("end\n"), 0);
  const uint16_t codes[] = {0x82A0 /* あ */, 0x8ABF /* 漢 */, 'A', 'g', 0xB1 /* ｱ */, 0x8142 /* 。 */};
  const std::pair<uint16_t, uint16_t> sizes[] = {{16, 16}, {24, 24}, {32, 16}, {12, 20}};
  for (auto [w, h] : sizes) {
    vars().SetSys16(kSysFontWidth, w);
    vars().SetSys16(kSysFontHeight, h);
    ASSERT_TRUE(text().CreateTextFont({}));
    for (uint16_t code : codes) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " code 0x" << std::hex << code);
      Page& p = page(3);
      std::fill(p.bits.begin(), p.bits.end(), 0);
      const Point at{100, 200};
      text().DrawGlyph(3, code, at.x, at.y, 0);
      std::set<std::pair<int, int>> glyph, shadow;
      for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
          const uint8_t v = p.At(x, y);
          if (v == 0) continue;
          ASSERT_TRUE(x >= at.x && x < at.x + w && y >= at.y && y < at.y + h) << "outside the cell at " << x << "," << y;
          (v == text().textIndex() ? glyph : shadow).insert({x - at.x, y - at.y});
          ASSERT_TRUE(v == text().textIndex() || v == text().shadowIndex()) << int(v);
        }
      }
      ASSERT_FALSE(glyph.empty());
      std::set<std::pair<int, int>> expected;
      for (auto [x, y] : glyph) {
        if (x + 2 < w && y + 2 < h && !glyph.count({x + 2, y + 2})) expected.insert({x + 2, y + 2});
      }
      EXPECT_EQ(shadow, expected);
    }
  }
}

TEST_F(TextTest, StylesThickenTheGlyphAndWritesAreClippedToThePage) {
  ASSERT_EQ(RunText("end\n"), 0);
  int counts[4];
  for (uint32_t style = 0; style < 4; ++style) {
    std::fill(page(3).bits.begin(), page(3).bits.end(), 0);
    text().DrawGlyph(3, 0x82A0, 50, 50, style);
    counts[style] = Count(3, {0, 0, 640, 1024}, text().textIndex());
  }
  EXPECT_GT(counts[1], counts[0]);
  EXPECT_GT(counts[2], counts[0]);
  EXPECT_GT(counts[3], std::max(counts[1], counts[2]));

  // At the page's right edge, past it, left of it and on the small page 4.
  Page& p0 = page(0);
  std::fill(p0.bits.begin(), p0.bits.end(), 0);
  text().DrawGlyph(0, 0x82A0, 640, 100, 0);
  text().DrawGlyph(0, 0x82A0, 100, 480, 0);
  EXPECT_EQ(Count(0, {0, 0, 640, 480}, 0), 640 * 480);
  text().DrawGlyph(0, 0x82A0, 632, 100, 3);
  EXPECT_GT(Count(0, {632, 100, 640, 116}, text().textIndex()), 0);
  EXPECT_EQ(Count(0, {0, 0, 632, 480}, 0), 632 * 480);  // nothing ran on into the next row
  text().DrawGlyph(0, 0x82A0, -8, -8, 0);
  EXPECT_GT(Count(0, {0, 0, 8, 8}, text().textIndex()), 0);
  text().DrawGlyph(4, 0x82A0, 8, 8, 3);
  text().DrawGlyph(5, 0x82A0, 8, 8, 3);  // a page without memory: nothing
}

TEST_F(TextTest, CursorWrapsAndFollowsTheLineBreakingRules) {
  struct Case {
    const char* what;
    std::string script;
    Point cursor;
    platform::Rect inked;  // must hold text pixels (empty: not checked)
  };
  const std::string ten = "text \"ああああああああああ\"\n";  // fills a 160-pixel line
  const Case cases[] = {
      {"the 41st character of a default line wraps",
       "text \"" + std::string() + "ああああああああああああああああああああああああああああああああああああああああ" + "あ\"\n",
       {16, 16}, {0, 16, 16, 32}},
      {"。 at the left edge hangs in the right margin above", "TEXTRIGHT = 160\n" + ten + "text \"。あ\"\n",
       {16, 16}, {160, 0, 176, 16}},
      {"two rule characters in a row: the second is drawn where it is",
       "TEXTRIGHT = 160\n" + ten + "text \"。。\"\n", {16, 16}, {0, 16, 16, 32}},
      {"「 at the last position starts the next line",
       "TEXTRIGHT = 160\ntext \"あああああああああ「\"\n", {16, 16}, {0, 16, 16, 32}},
      {"a full window wraps to its top-left corner",
       "TEXTLEFT = 8\nTEXTTOP = 4\nTEXTRIGHT = 40\nTEXTBOTTOM = 36\nCURSORX = 8\nCURSORY = 4\ntext \"ああああ\"\n",
       {8, 4}, {}},
      {"narrow text moves half an advance", "narrow \"ABC\"\n", {24, 0}, {16, 0, 24, 16}},
      {"a new line has no bottom test", "CURSORY = 470\nnewline\n", {0, 486}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.reset();
    platform_.reset();
    ASSERT_EQ(RunText("TEXTPAGE = 3\n" + c.script), 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(Cursor(), c.cursor);
    if (!c.inked.Empty()) {
      EXPECT_GT(Count(3, c.inked, text().textIndex()), 0);
    }
  }
}

TEST_F(TextTest, NumbersPrintUpToTenDigits) {
  struct Case {
    uint32_t value;
    uint16_t format;
    std::string shown;  // full-width digits as ASCII here; drawn as ０-９ unless the format asks for ASCII
    int32_t cursor;
  };
  const Case cases[] = {
      {7, 3, "007", 48},     {7, 0x0103, "007", 24},          {0, 0, "0", 16},
      {123456, 0, "123456", 96}, {4294967295u, 0, "4294967295", 160}, {42, 20, "0000000042", 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    engine_.reset();
    platform_.reset();
    ASSERT_EQ(RunText("TEXTPAGE = 3\nNUMBERFORMAT = " + std::to_string(c.format) + "\nnumber(" +
                      std::to_string(c.value) + ")\n"),
              0);
    EXPECT_EQ(Cursor(), (Point{c.cursor, 0}));
    // The same digits drawn one by one on page 2 give the same pixels.
    const bool ascii = c.format & 0x100;
    for (size_t k = 0; k < c.shown.size(); ++k) {
      const uint16_t d = uint16_t(c.shown[k] - '0');
      text().DrawGlyph(2, ascii ? uint16_t('0' + d) : uint16_t(0x824F + d), int32_t(k) * (ascii ? 8 : 16), 0, 0);
    }
    for (int32_t y = 0; y < 18; ++y)
      for (int32_t x = 0; x < 180; ++x) ASSERT_EQ(page(3).At(x, y), page(2).At(x, y)) << x << "," << y;
  }
}

TEST_F(TextTest, FontSizesAndColourPairs) {
  const std::pair<int, int> bad[] = {{0, 0}, {1, 16}, {129, 16}, {16, 0}, {16, 129}};
  for (auto [w, h] : bad) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    engine_.reset();
    platform_.reset();
    EXPECT_EQ(RunText("FONTWIDTH = " + std::to_string(w) + "\nFONTHEIGHT = " + std::to_string(h) + "\nfont()\nA = 1\n"),
              1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "フォントの作成に失敗しました");
    EXPECT_NE(boxes()[0].text.find(std::to_string(w) + " x " + std::to_string(h)), std::string::npos);
    EXPECT_EQ(Reg('A'), 0);
  }
  engine_.reset();
  platform_.reset();
  ASSERT_EQ(RunText("FONTWIDTH = 2\nFONTHEIGHT = 1\nfont()\nFONTWIDTH = 128\nFONTHEIGHT = 128\nfont()\n"
                    "textcolours(0x0305)\nTEXTPAGE = 3\ntext \"あ\"\n"),
            0);
  EXPECT_EQ(text().cellWidth(), 128);
  EXPECT_EQ(vars().Sys16(kSysTextColours), 0x0305);
  EXPECT_GT(Count(3, {0, 0, 128, 128}, 5), 0);
  EXPECT_GT(Count(3, {0, 0, 128, 128}, 3), 0);
  EXPECT_EQ(Count(3, {0, 0, 640, 1024}, 2), 0);
}

TEST_F(TextTest, AMissingFaceIsAStartUpFailureNamingItsFile) {
  Platform().UseFontFolders({root_.path() + "/no-fonts"});
  EXPECT_EQ(RunText("A = 1\n"), 1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, "システムエラー");
  EXPECT_NE(boxes()[0].text.find("ipag.ttf"), std::string::npos) << boxes()[0].text;
  EXPECT_EQ(Reg('A'), 0);
}

}  // namespace
}  // namespace launcher
