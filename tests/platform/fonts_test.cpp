// The font service: which file a face name stands for, where faces are
// found, cell sizes, and single characters drawn 1-bit with clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/fonts.h"
#include "tests/support/scratch_dir.h"

namespace platform {
namespace {

struct Picture {
  int width, height;
  std::vector<uint8_t> bits;
  Picture(int w, int h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}
  Bitmap8 view() { return {bits.data(), width, height, width}; }
  // The columns and rows that hold ink: {left, right, top, bottom}, right and bottom exclusive.
  std::array<int, 4> InkBox(uint8_t ink) const {
    // The box starts inverted (left = width, right = 0, top = height, bottom = 0) so the first ink
    // pixel sets it. With no ink it comes back unchanged and its width is negative. One ink pixel
    // at x 3, y 5 gives {3, 4, 5, 6}.
    std::array<int, 4> b{width, 0, height, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (bits[static_cast<size_t>(y) * width + x] == ink) b = {std::min(b[0], x), std::max(b[1], x + 1), std::min(b[2], y), std::max(b[3], y + 1)};
    return b;
  }
  // Number of bytes equal to v, anywhere in the picture.
  int Count(uint8_t v) const { return static_cast<int>(std::count(bits.begin(), bits.end(), v)); }
};

TEST(FontFiles, FaceNamesStandForTheGothicFaces) {
  const struct {
    std::string name;
    const char* file;
  } cases[] = {
      {"ＭＳ ゴシック", "ipag.ttf"},
      {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "ipag.ttf"},  // the same in code page 932
      {"ＭＳ Ｐゴシック", "ipagp.ttf"},
      {"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "ipagp.ttf"},
      {"MS PGothic", "ipagp.ttf"},
      {"IPAPGothic", "ipagp.ttf"},
      {"IPA Pゴシック", "ipagp.ttf"},
      {"IPAGothic", "ipag.ttf"},
      {"IPAゴシック", "ipag.ttf"},
      {"Arial", "ipag.ttf"},
      {"", "ipag.ttf"},
      {"/etc/passwd", "ipag.ttf"},
      {std::string("\xFF\xFE\x00\x82", 4), "ipag.ttf"},
  };
  // FileFor answers with only two files here: the proportional names give ipagp.ttf, and every
  // other name gives ipag.ttf, including unknown, empty, path-like and malformed ones.
  for (const auto& c : cases) EXPECT_EQ(FontService::FileFor(c.name), c.file) << c.name;
}

TEST(FontFiles, FacesComeFromTheFirstFolderThatHoldsAGoodFile) {
  const std::filesystem::path dir = testsupport::FreshTestDir("fonts");
  std::filesystem::create_directories(dir / "empty");
  std::filesystem::create_directories(dir / "broken");
  std::ofstream(dir / "broken" / "ipag.ttf") << "not a font";
  // Open gives null for an empty folder, for a folder whose ipag.ttf is not a font, and for no
  // folders at all.
  EXPECT_EQ(FontService({(dir / "empty").string()}).Open("ＭＳ ゴシック"), nullptr);
  EXPECT_EQ(FontService({(dir / "broken").string()}).Open("ＭＳ ゴシック"), nullptr);
  EXPECT_EQ(FontService(std::vector<std::string>{}).Open("ＭＳ ゴシック"), nullptr);
  std::vector<std::string> folders = {(dir / "empty").string(), (dir / "broken").string()};
  for (const std::string& f : FontService::SystemFolders()) folders.push_back(f);
  FontService service(folders);
  // With the two bad folders listed first, Open still finds the face further down the list, so a
  // failed folder does not end the search.
  auto font = service.Open("ＭＳ ゴシック");
  ASSERT_NE(font, nullptr) << "the IPA Gothic faces are part of the set-up";
  // A face lives on after the service that opened it.
  auto lasting = FontService().Open("ＭＳ Ｐゴシック");
  ASSERT_NE(lasting, nullptr);
  EXPECT_TRUE(lasting->SetCellSize(12));
  std::filesystem::remove_all(dir);
}

class FontTest : public ::testing::Test {
 protected:
  // Each test gets a fresh face at cell height 48; an ASSERT failing in SetUp stops the test
  // before its body runs.
  void SetUp() override {
    font = FontService().Open("ＭＳ ゴシック");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->SetCellSize(48));
  }
  std::unique_ptr<Font> font;
};

TEST_F(FontTest, CellSizesAddUpAndRefuseNonsense) {
  // The cell height is split whole between ascent and descent, with more above the baseline than
  // below.
  EXPECT_EQ(font->ascent() + font->descent(), 48);
  EXPECT_GT(font->ascent(), font->descent());
  for (int h : {12, 16, 33}) {
    ASSERT_TRUE(font->SetCellSize(h));
    EXPECT_EQ(font->ascent() + font->descent(), h);
  }
  EXPECT_FALSE(font->SetCellSize(0));
  EXPECT_FALSE(font->SetCellSize(-5));
  EXPECT_FALSE(font->SetCellSize(5000));
  EXPECT_FALSE(font->SetCellSize(48, -1));
}

// A one-byte character drawn 12 pixels in inks only its half-width cell; a
// two-byte one fills the square; characters without a form draw nothing.
TEST_F(FontTest, DrawsCodePage932CharactersInTheirCells) {
  Picture a(48, 48);
  // DrawChar returns the advance: 24 for a one-byte character at height 48, 48 for a two-byte one.
  // Drawn from x 12, the ink must stay within 12 to 36.
  EXPECT_EQ(font->DrawChar("A", a.view(), 12, 0, 16), 24);
  auto box = a.InkBox(16);
  EXPECT_GE(box[0], 12);
  EXPECT_LE(box[1], 36);
  EXPECT_GT(box[3] - box[2], 20);
  // box[3] is an exclusive bottom row and y 0 is the top of the cell, so this means no ink falls
  // below the baseline.
  EXPECT_LE(box[3], font->ascent());  // a capital stands on the baseline
  // Drawing is 1-bit: each pixel is left alone or set to the ink value, never blended.
  for (uint8_t v : a.bits) EXPECT_TRUE(v == 0 || v == 16);

  Picture kana(48, 48);
  EXPECT_EQ(font->DrawChar("\x82\xa0", kana.view(), 0, 0, 16), 48);  // あ
  box = kana.InkBox(16);
  EXPECT_GT(box[1] - box[0], 30);
  EXPECT_GT(kana.Count(16), 150);
  Picture halfKana(48, 48);
  EXPECT_EQ(font->DrawChar("\xb1", halfKana.view(), 12, 0, 16), 24);  // ｱ, half width
  EXPECT_GT(halfKana.Count(16), 20);

  // Truncated or malformed byte pairs, a byte with no form, empty input and more than one
  // character all return -1 and leave the picture untouched.
  const std::string nothing[] = {"\x82", std::string("\x82\x20"), "\x82\x7f", std::string("\xa0"), "", "ABC"};
  for (const std::string& s : nothing) {
    Picture p(48, 48);
    EXPECT_EQ(font->DrawChar(s, p.view(), 0, 0, 16), -1) << s.size();
    EXPECT_EQ(p.Count(16), 0);
  }
}

TEST_F(FontTest, DrawingIsClippedToThePicture) {
  Picture whole(48, 48);
  // Reference drawing at the origin; every clipped drawing below is compared with it pixel by
  // pixel.
  font->DrawChar("\x82\x6c", whole.view(), 0, 0, 9);  // Ｍ
  const int all = whole.Count(9);
  const struct {
    int x, y;
  } places[] = {{-20, 0}, {30, 0}, {0, -30}, {0, 30}, {-47, -47}, {47, 47}, {-1000, 5}, {5, 100000}};
  for (const auto& at : places) {
    // The picture sits in a larger buffer whose margins must stay untouched.
    std::vector<uint8_t> buffer(100 * 100, 0);
    Bitmap8 inner{buffer.data() + 26 * 100 + 26, 48, 48, 100};
    font->DrawChar("\x82\x6c", inner, at.x, at.y, 9);
    int inside = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool in = x >= 26 && x < 74 && y >= 26 && y < 74;
        if (buffer[y * 100 + x] == 9) {
          ASSERT_TRUE(in) << at.x << "," << at.y;
          ++inside;
        }
        // Inside, exactly the whole drawing moved by the offset.
        const int wx = x - 26 - at.x, wy = y - 26 - at.y;
        const bool inWhole = wx >= 0 && wx < 48 && wy >= 0 && wy < 48;
        if (in) {
          ASSERT_EQ(buffer[y * 100 + x] == 9, inWhole && whole.bits[wy * 48 + wx] == 9) << at.x << "," << at.y << " at " << x << "," << y;
        }
      }
    // Every listed offset cuts off some ink, so strictly less is drawn than in the reference.
    EXPECT_LT(inside, all) << at.x << "," << at.y;
  }
}

TEST_F(FontTest, WidthStretchesTheCharacters) {
  Picture normal(96, 48), narrow(96, 48);
  const int wide = font->DrawChar("W", normal.view(), 0, 0, 1);
  ASSERT_TRUE(font->SetCellSize(48, 12));
  const int slim = font->DrawChar("W", narrow.view(), 0, 0, 1);
  EXPECT_LT(slim, wide);
  EXPECT_LT(narrow.InkBox(1)[1] - narrow.InkBox(1)[0], normal.InkBox(1)[1] - normal.InkBox(1)[0]);
  // Advance reports the same width DrawChar returned under the current cell size; a code point
  // with no form gives -1.
  EXPECT_EQ(font->Advance('W'), slim);
  EXPECT_EQ(font->Advance(0x10FFFF), -1);
}

}  // namespace
}  // namespace platform
