// The screen's subcommands run by scripts on the headless back end:
// palette commands and their fades in ticks, transfers with the text page's
// colours, pictures of both kinds placed, clipped and refused, and bad pages.
#include <gtest/gtest.h>

#include "launcher/memory.h"
#include "tests/launcher/script_fixture.h"
#include "tools/gp8tool/gp8_pack.h"

namespace launcher {
namespace {

class ScreenTest : public testing::ScriptTest {
 protected:
  Screen& screen() { return *engine_->screen(); }
  const Page& page(uint32_t n) { return screen().pages()[n]; }
  void ExpectFatal(std::string_view text) {
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption.find("エラー") == std::string::npos, false) << boxes()[0].caption;
    EXPECT_NE(boxes()[0].text.find(text), std::string::npos) << boxes()[0].text;
  }
};

// A 8-bit bitmap file: `width` x `height` pixels of value (x + y) % 7 + 1,
// `colours` entries (red = 10 * i), resolution fields giving its place.
std::string Bitmap(int32_t width, int32_t height, uint32_t colours = 256, int32_t xRes = 0, int32_t yRes = 0,
                   uint16_t bits = 8, uint32_t compression = 0) {
  const size_t stride = (size_t(width > 0 ? width : -width) + 3) & ~size_t{3};
  const size_t rows = size_t(height > 0 ? height : -height);
  std::string f(14 + 40 + 4 * size_t(colours == 0 ? 256 : colours) + stride * rows, '\0');
  auto put = [&](size_t at, unsigned n, uint32_t v) { StoreLe(reinterpret_cast<uint8_t*>(f.data()) + at, n, v); };
  f[0] = 'B';
  f[1] = 'M';
  put(2, 4, uint32_t(f.size()));
  put(14, 4, 40);
  put(18, 4, uint32_t(width));
  put(22, 4, uint32_t(height));
  put(26, 2, 1);
  put(28, 2, bits);
  put(30, 4, compression);
  put(38, 4, uint32_t(xRes));
  put(42, 4, uint32_t(yRes));
  put(46, 4, colours == 256 ? 0 : colours);
  const size_t table = 54;
  for (uint32_t i = 0; i < colours && i < 256; ++i) f[table + 4 * i + 2] = char(10 * i);
  const size_t pixels = table + 4 * size_t(colours == 0 ? 256 : colours);
  for (size_t r = 0; r < rows; ++r) {
    const size_t y = rows - 1 - r;  // stored bottom row first
    for (size_t x = 0; x < size_t(width > 0 ? width : 0); ++x) f[pixels + r * stride + x] = char((x + y) % 7 + 1);
  }
  return f;
}

std::string Gp8(int16_t x, int16_t y, uint16_t width, uint16_t height) {
  gp8pack::Picture p;
  p.header = {x, y, width, height};
  for (size_t i = 0; i < 256; ++i) p.palette[4 * i + 1] = uint8_t(i);  // green = i
  p.pixels.resize(size_t(width) * height);
  for (size_t k = 0; k < p.pixels.size(); ++k) p.pixels[k] = uint8_t((k % width + k / width) % 7 + 1);
  const std::vector<uint8_t> bytes = gp8pack::Encode(p);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(ScreenTest, FadesRunInTicksAndWaitingModesReturnWhenTheyEnd) {
  ASSERT_EQ(Run("number(1)\n"
                "palette(1, 255)\n"      // fill white, fade at speed 16, wait
                "number(2)\n"
                "palette(6, 0, 0)\n"     // to black at speed 0 (taken as 1)
                "number(3)\n"
                "palette(5, 128)\n"      // start a fade and go on
                "number(4)\n"
                "palette(3, 0, 1)\n"     // waits for it, then sets entry 0 at once (to black:
                                         // the script palette was restored after mode 5)
                "number(5)\n"),
            0);
  EXPECT_TRUE(boxes().empty());
  // 17 ticks: 16 that move and one that changes nothing.
  EXPECT_NEAR(double(ProbeMs(2) - ProbeMs(1)), 17 * 15, 15);
  EXPECT_NEAR(double(ProbeMs(3) - ProbeMs(2)), 2 * 15, 15);
  EXPECT_LE(ProbeMs(4) - ProbeMs(3), 15u);
  EXPECT_GE(ProbeMs(5) - ProbeMs(4), 14 * 15u);
  EXPECT_EQ(screen().palette().current(0).g, 0);
  EXPECT_EQ(screen().palette().current(1).g, 128);
  EXPECT_EQ(screen().palette().current(235).g, 128);
  EXPECT_EQ(screen().palette().current(236).g, 0);
  // Both control flags set: the script palette is as it was before each command.
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(engine_->display().scriptPalette()[i], 0) << i;
}

TEST_F(ScreenTest, ADissolveOntoTheShownPageTakesSixtyFourStepsOfEightMilliseconds) {
  ASSERT_EQ(Run("TEXTPAGE = 3\n"
                "TEXTCOLOURS = 0x0500\n"
                "blit(2, 0, 0, 99, 99)\n"
                "number(1)\n"
                "blit(5, 0, 0, 99, 99, 3, 0, 0, 0)\n"
                "number(2)\n"
                "blit(5, 0, 0, 99, 99, 3, 0, 0, 4)\n"  // off screen: at once
                "number(3)\n"),
            0);
  EXPECT_NEAR(double(ProbeMs(2) - ProbeMs(1)), 64 * 8, 16);
  EXPECT_LE(ProbeMs(3) - ProbeMs(2), 1u);
  EXPECT_EQ(page(0).At(99, 99), 5);
  EXPECT_EQ(page(0).At(100, 99), 0);
  EXPECT_EQ(page(4).At(15, 15), 5);
}

TEST_F(ScreenTest, TransfersUseTheTextPageAndItsColours) {
  ASSERT_EQ(Run("TEXTPAGE = 3\n"
                "TEXTCOLOURS = 0x0102\n"
                "blit(2, 0, 0, 9, 9)\n"             // fill with colour 1
                "blit(2, 2, 2, 3, 3)\n"
                "TEXTCOLOURS = 0x0201\n"
                "blit(2, 2, 2, 3, 3)\n"             // a 2x2 block of colour 2
                "TEXTCOLOURS = 0x0102\n"
                "blit(4, 0, 0, 9, 0)\n"             // row 0: 1 -> 2
                "blit(4, 0, 2, 9, 2)\n"             // row 2: 2 -> 1, 1 -> 2
                "blit(0, 0, 0, 99, 9, 3, 600, 0, 0)\n"  // 100 wide at x 600
                "TRANSPARENT = 2\n"
                "blit(1, 0, 0, 9, 9, 3, 0, 100, 0)\n"),
            0);
  EXPECT_TRUE(boxes().empty());
  const Page& p3 = page(3);
  EXPECT_EQ(p3.At(0, 0), 2);
  EXPECT_EQ(p3.At(0, 1), 1);
  EXPECT_EQ(p3.At(0, 2), 2);
  EXPECT_EQ(p3.At(2, 2), 1);
  EXPECT_EQ(p3.At(2, 3), 2);
  EXPECT_EQ(p3.At(10, 0), 0);
  const Page& p0 = page(0);
  EXPECT_EQ(p0.At(599, 0), 0);
  EXPECT_EQ(p0.At(600, 0), 2);
  EXPECT_EQ(p0.At(639, 9), p3.At(39, 9));
  // Transparent copy: colour 2 lets page 0's 0 show.
  EXPECT_EQ(p0.At(0, 100), 0);
  EXPECT_EQ(p0.At(0, 101), 1);
  EXPECT_EQ(p0.At(2, 102), 1);
}

TEST_F(ScreenTest, PicturesArePlacedClippedAndCarryTheirPalette) {
  Put("ZETRUN.INI", "[GRAPHICS]\nbBGTYPE=1\n");
  Put("A.GP8", Gp8(600, 470, 61, 20));  // reaches past the right and bottom edges
  ASSERT_EQ(Run("SCRATCH = 0x200000\n"
                "TEXTPAGE = 0\n"
                "picture(\"A.GP8\")\n"
                "TEXTPAGE = 4\n"
                "picture(\"A.GP8\")\n"),
            0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(vars().Sys16(kSysPictureX), 600);
  EXPECT_EQ(vars().Sys16(kSysPictureY), 470);
  EXPECT_EQ(vars().Sys16(kSysPictureWidth), 61);
  EXPECT_EQ(vars().Sys16(kSysPictureHeight), 20);
  for (int32_t y = 470; y < 480; ++y) {
    for (int32_t x = 600; x < 640; ++x) ASSERT_EQ(page(0).At(x, y), (x - 600 + y - 470) % 7 + 1) << x << "," << y;
  }
  EXPECT_EQ(page(0).At(599, 470), 0);
  EXPECT_EQ(page(0).At(600, 469), 0);
  // Page 4 (16 x 16) lies wholly left of and above the picture: untouched.
  for (uint8_t b : page(4).bits) ASSERT_EQ(b, 0);
  // The file stays in script memory at SCRATCH.
  EXPECT_EQ(engine_->memory().bytes()[0x200000 + 4], 61);

  // A bitmap placed by its resolution fields, its palette the script palette under flag 0x01.
  engine_.reset();
  platform_.reset();
  Put("ZETRUN.INI", "[GRAPHICS]\nbBGTYPE=0\n");
  Put("B.BMP", Bitmap(5, 3, 16, 100, 50));
  ASSERT_EQ(Run("SCRATCH = 0x200000\n"
                "TEXTPAGE = 3\n"
                "picture(\"B.BMP\")\n"),
            0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(page(3).At(100, 50), 1);
  EXPECT_EQ(page(3).At(104, 52), (4 + 2) % 7 + 1);
  EXPECT_EQ(page(3).At(105, 52), 0);
  EXPECT_EQ(page(3).At(100, 53), 0);
  EXPECT_EQ(vars().Sys16(kSysPictureWidth), 5);
  EXPECT_EQ(engine_->display().scriptPalette()[4 * 15], 150);
  EXPECT_EQ(engine_->display().scriptPalette()[4 * 16], 0);
}

TEST_F(ScreenTest, DamagedPicturesAreFatalAndNameTheFile) {
  std::string shortStream = Gp8(0, 0, 40, 40);
  shortStream.resize(shortStream.size() - 20);
  std::string badMagic = Bitmap(4, 4);
  badMagic[0] = 'X';
  std::string cutRows = Bitmap(4, 4);
  cutRows.resize(cutRows.size() - 1);
  struct Case {
    const char* what;
    bool gp8;
    std::string file;
    std::string scratch;
    std::string_view says;
  };
  const Case cases[] = {
      {"GP8 header cut short", true, std::string(100, '\0'), "0x200000", "shorter than its header"},
      {"GP8 pixels end early", true, shortStream, "0x200000", "pixel data ends"},
      {"not a bitmap", false, badMagic, "0x200000", "BM"},
      {"4 bits per pixel", false, Bitmap(4, 4, 16, 0, 0, 4), "0x200000", "4 bits per pixel"},
      {"compressed", false, Bitmap(4, 4, 256, 0, 0, 8, 1), "0x200000", "compressed"},
      {"top row first", false, Bitmap(4, -4), "0x200000", "top row first"},
      {"too many colours", false, Bitmap(4, 4, 300), "0x200000", "more than 256"},
      {"rows past the end", false, cutRows, "0x200000", "past the end"},
      {"SCRATCH past script memory", false, Bitmap(4, 4), "0x300000 + 0x10000", "P.PIC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.reset();
    platform_.reset();
    Put("ZETRUN.INI", c.gp8 ? "[GRAPHICS]\nbBGTYPE=1\n" : "[GRAPHICS]\nbBGTYPE=0\n");
    Put("P.PIC", c.file);
    EXPECT_EQ(Run("SCRATCH = " + c.scratch + "\nTEXTPAGE = 3\npicture(\"P.PIC\")\nnumber(1)\n"), 1);
    ExpectFatal(c.says);
    EXPECT_NE(boxes()[0].text.find("P.PIC"), std::string::npos) << boxes()[0].text;
    EXPECT_TRUE(probes_.empty());
  }
}

TEST_F(ScreenTest, APageOutsideTheTableIsABadScript) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"blit(0, 0, 0, 9, 9, 9, 0, 0, 0)\n", "ページ番号 9 "},
      {"blit(0, 0, 0, 9, 9, 0, 0, 0, 12)\n", "ページ番号 12 "},
      {"blit(6, 0, 0, 9, 9, 0, 0, 0, 1, 0, 0, 40)\n", "ページ番号 40 "},
      {"TEXTPAGE = 9\nblit(2, 0, 0, 9, 9)\n", "ページ番号 9 "},
  };
  for (const auto& [script, says] : cases) {
    SCOPED_TRACE(script);
    engine_.reset();
    platform_.reset();
    EXPECT_EQ(Run(script + "number(1)\n"), 1);
    ExpectFatal(says);
    EXPECT_TRUE(probes_.empty());
  }
}

}  // namespace
}  // namespace launcher
