// Stroke lettering: every glyph is drawn and tells itself apart, the text
// lies where its width says, slanting leans it, and drawing off the picture
// is clipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/drawkit/lettering.h"

namespace drawkit {
namespace {

// The text's top-left corner is (4, 4), drawn in colour 7 on an otherwise blank picture.
Image Lettered(std::string_view text, const Lettering& style, int width = 200, int height = 40) {
  Image img(width, height);
  DrawText(img, {4, 4}, text, style, Solid(7));
  return img;
}

TEST(Lettering, EveryGlyphIsDrawnAndNoTwoLookAlike) {
  const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-/.!";
  Lettering style{18, 2.5};
  std::vector<Image> glyphs;
  for (char c : all) {
    Image g = Lettered(std::string(1, c), style, 24, 26);
    EXPECT_FALSE(g.Bounds().Empty()) << c;
    // Each glyph is compared with every glyph before it, so any two identical shapes fail and both
    // characters are named.
    for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_FALSE(glyphs[i] == g) << c << " looks like " << all[i];
    glyphs.push_back(g);
  }
  // Lower case and the space are accepted; '?' is not.
  EXPECT_TRUE(CanLetter(all + " abc"));
  EXPECT_FALSE(CanLetter("A?"));
  EXPECT_TRUE(Lettered("a", style) == Lettered("A", style));
}

TEST(Lettering, TheTextSpansItsWidthAndHeight) {
  for (double height : {12.0, 24.0}) {
    for (double slant : {0.0, 0.25}) {
      // The third value is held at 1.5 and the fourth is the slant.
      Lettering style{height, height / 6, 1.5, slant};
      Image img = Lettered("NEZA 300", style, 400, 60);
      Box b = img.Bounds();
      EXPECT_NEAR(b.x, 4, 1) << height;
      EXPECT_NEAR(b.y, 4, 1) << height;
      // Even when slanted, the drawn box must match TextWidth to within 2 pixels and the asked
      // height to within 1.5.
      EXPECT_NEAR(b.width, TextWidth("NEZA 300", style), 2) << height << " slant " << slant;
      EXPECT_NEAR(b.height, height, 1.5) << height;
    }
  }
  EXPECT_EQ(TextWidth("", Lettering{}), 0);
}

TEST(Lettering, ASlantLeansTheTopForwardAndCentringCentres) {
  Lettering upright{24, 3}, leaning{24, 3, 1.5, 0.3};
  // The stem of an I: its top moves right of its foot when slanted.
  auto columns = [](const Image& img, int row) {
    // Returns the first set column in the row, or -1 if the row is empty.
    int first = -1;
    for (int x = 0; x < img.width(); ++x)
      if (img.At(x, row)) {
        first = x;
        break;
      }
    return first;
  };
  Image a = Lettered("I", upright, 60, 40), b = Lettered("I", leaning, 60, 40);
  EXPECT_NEAR(columns(a, 14), columns(a, 24), 1);
  // Row 14 lies above row 24, so with slant 0.3 the stem there must start more than a pixel to the
  // right.
  EXPECT_GT(columns(b, 14), columns(b, 24) + 1);
  Image c(100, 40);
  DrawTextCentred(c, {50, 20}, "SCORE", upright, Solid(3));
  Box box = c.Bounds();
  EXPECT_NEAR(box.x + box.width / 2.0, 50, 1.5);
  // The bounds' centre must lie within 1.5 pixels of the point given to DrawTextCentred on both
  // axes.
  EXPECT_NEAR(box.y + box.height / 2.0, 20, 1.5);
}

TEST(Lettering, TextPastTheEdgeIsClipped) {
  Image img(20, 10);
  // Starting at (12, -6) most of the text falls off the 20 x 10 picture; some pixels must still
  // land.
  DrawText(img, {12, -6}, "WIDE TEXT", Lettering{20, 3}, Solid(5));
  int set = 0;
  for (uint8_t v : img.pixels()) set += v == 5;
  EXPECT_GT(set, 0);
  // Text placed wholly outside must write no pixel.
  DrawText(img, {500, 500}, "AWAY", Lettering{20, 3}, Solid(6));
  for (uint8_t v : img.pixels()) EXPECT_NE(v, 6);
}

}  // namespace
}  // namespace drawkit
