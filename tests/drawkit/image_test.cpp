// Pictures, palettes and the debug font of the drawing kit.
#include <gtest/gtest.h>

#include "tools/drawkit/font.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"

namespace drawkit {
namespace {

// A 4 x 3 picture with distinct values 1 .. 12, row by row.
Image Numbered() {
  Image img(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) img.Set(x, y, static_cast<uint8_t>(1 + y * 4 + x));
  return img;
}

// Image(4, 3, 7) starts every pixel at 7. The three writes each miss the picture by one column or
// row and must be dropped, so the loop still finds only 7s, and reads outside return 0.
TEST(Image, ReadsZeroAndIgnoresWritesOutside) {
  Image img(4, 3, 7);
  img.Set(-1, 0, 9);
  img.Set(4, 0, 9);
  img.Set(0, 3, 9);
  EXPECT_EQ(img.At(-1, 0), 0);
  EXPECT_EQ(img.At(0, 3), 0);
  for (uint8_t v : img.pixels()) EXPECT_EQ(v, 7);
}

TEST(Image, BoundsIsTheTightBoxOfNonZeroPixels) {
  Image img(10, 8);
  EXPECT_TRUE(img.Bounds().Empty());
  img.Set(3, 2, 5);
  img.Set(6, 5, 5);
  // The set pixels (3, 2) and (6, 5) both count as inside the box. So x runs 3..6 and y runs 2..5,
  // giving width 4 and height 4.
  EXPECT_EQ(img.Bounds(), (Box{3, 2, 4, 4}));
}

TEST(Image, CropOutsideReadsZero) {
  // Numbered holds 1 + y * 4 + x. The crop takes source (2, 1) to (0, 0), which is 1 + 4 + 2 = 7,
  // and (3, 2) to (1, 1), which is 12. Its columns 2 and 3 and its row 2 lie past the source's
  // edges and read 0.
  Image c = Numbered().Crop({2, 1, 4, 3});
  ASSERT_EQ(c.width(), 4);
  EXPECT_EQ(c.At(0, 0), 7);
  EXPECT_EQ(c.At(1, 1), 12);
  EXPECT_EQ(c.At(2, 0), 0);
  EXPECT_EQ(c.At(0, 2), 0);
}

TEST(Image, MirrorsSwapSides) {
  Image img = Numbered();
  Image x = img.MirrorX(), y = img.MirrorY();
  // MirrorX reverses columns: (0, 0) takes source (3, 0) = 4, and (3, 2) takes source (0, 2) = 9.
  // MirrorY reverses rows in the same way.
  EXPECT_EQ(x.At(0, 0), 4);
  EXPECT_EQ(x.At(3, 2), 9);
  EXPECT_EQ(y.At(0, 0), 9);
  EXPECT_EQ(y.At(3, 2), 4);
  // Mirroring twice must give back a picture equal to the original.
  EXPECT_EQ(x.MirrorX(), img);
}

TEST(Image, DrawIsKeyedAndClipped) {
  Image dst(4, 4, 1);
  Image src(3, 3);
  src.Set(0, 0, 5);
  src.Set(2, 2, 6);
  dst.Draw(src, 2, 2);    // (4, 4) falls outside
  dst.Draw(src, -2, -2);  // only (0, 0) lands
  // From the draw at (2, 2) only src (0, 0) = 5 lands; from the draw at (-2, -2) only src (2, 2) =
  // 6 lands, on (0, 0).
  EXPECT_EQ(dst.At(2, 2), 5);
  EXPECT_EQ(dst.At(0, 0), 6);
  EXPECT_EQ(dst.At(3, 3), 1);  // src's 0 is transparent
  EXPECT_EQ(dst.At(1, 1), 1);
  dst.Put(src, 1, 0);  // Put copies the zeros too
  // Src (1, 0) is 0, and Put at x offset 1 writes that 0 over dst (2, 0).
  EXPECT_EQ(dst.At(2, 0), 0);
}

TEST(Image, MaskIsOneWhereTheSpriteHasPixels) {
  Image sprite = Numbered();
  sprite.Set(1, 1, 0);
  // Every non-zero sprite value, whatever it is, must become 1, and the cleared (1, 1) must become
  // 0.
  Image mask = MaskOf(sprite);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mask.At(x, y), sprite.At(x, y) ? 1 : 0);
}

TEST(Palette, RampsRunThroughTheirStops) {
  Palette p(2, 20);
  // The five entries take indices 2..6, the first free ones from the range start. The three stops
  // land on ramp positions 0, 2 and 4, and position 1 is the even blend (50, 100, 20). Level(0.5)
  // picks position 2, index 4.
  Ramp r = p.AddRamp(5, {{0, 0, 0}, {100, 200, 40}, {200, 200, 200}});
  ASSERT_TRUE(r.Valid());
  EXPECT_EQ(r.first, 2);
  EXPECT_EQ(p.Get(2), (Rgb{0, 0, 0}));
  EXPECT_EQ(p.Get(4), (Rgb{100, 200, 40}));
  EXPECT_EQ(p.Get(6), (Rgb{200, 200, 200}));
  EXPECT_EQ(p.Get(3), (Rgb{50, 100, 20}));
  EXPECT_EQ(p.nextFree(), 7);
  EXPECT_EQ(r.At(-3), 2);  // clamped
  EXPECT_EQ(r.At(9), 6);
  EXPECT_EQ(r.Level(0.5), 4);
}

TEST(Palette, RefusesRampsBeyondItsRange) {
  // The range ends before index 10. The 6-entry ramp takes 2..7, so 3 more entries (8..10) do not
  // fit, while 2 more (8, 9) do. The refused ramp takes no indices.
  Palette p(2, 10);
  EXPECT_TRUE(p.AddRamp(6, {{1, 1, 1}}).Valid());
  EXPECT_FALSE(p.AddRamp(3, {{1, 1, 1}}).Valid());
  EXPECT_FALSE(p.error().empty());
  EXPECT_TRUE(p.AddRamp(2, {{1, 1, 1}}).Valid());
}

TEST(Palette, ShiftStaysInsideTheMaterial) {
  Palette p(10, 40);
  Ramp a = p.AddRamp(4, {{0, 0, 0}, {255, 0, 0}});
  Ramp b = p.AddRamp(4, {{0, 0, 0}, {0, 255, 0}});
  // A positive shift moves down the ramp and a negative one up. Either way it stops at the ramp's
  // first or last entry.
  EXPECT_EQ(p.Shift(a.At(3), 2), a.At(1));
  EXPECT_EQ(p.Shift(a.At(1), 5), a.At(0));   // never into another ramp
  EXPECT_EQ(p.Shift(b.At(0), -9), b.At(3));
  // Index 5 lies below this palette's range and belongs to no ramp, so it comes back unchanged.
  EXPECT_EQ(p.Shift(5, 1), 5);  // not in any ramp
}

TEST(Palette, Gp8TableIsBlueGreenRed) {
  Palette p;
  p.Set(3, {10, 20, 30});
  auto t = p.ToGp8();
  // Each entry takes four bytes in blue, green, red order with a fourth byte of 0, so entry 3
  // starts at byte 12.
  EXPECT_EQ(t[12], 30);
  EXPECT_EQ(t[13], 20);
  EXPECT_EQ(t[14], 10);
  EXPECT_EQ(t[15], 0);
}

TEST(Palette, DitherMixesNeighbouringLevels) {
  // A ramp starting at index 10 with three entries. At 0.25 the value sits between entries 10 and
  // 11, and the 16 pixels of a 4 x 4 block must split exactly eight and eight.
  Ramp r{10, 3};
  int low = 0, high = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t v = r.Dither(0.25, x, y);  // halfway between levels 0 and 1
      ASSERT_TRUE(v == 10 || v == 11);
      (v == 10 ? low : high)++;
    }
  EXPECT_EQ(low, 8);
  EXPECT_EQ(high, 8);
  // 1.0 maps to the last entry, 12, with no mixing.
  EXPECT_EQ(r.Dither(1.0, 3, 1), 12);
}

TEST(Font, StampsGlyphsAndBoxesForUnknownCharacters) {
  Image img(40, 8);
  int used = StampText(img, 1, 1, "1?", 9);
  // Each character takes 4 columns, so two take 8. That is why the box for '?' starts at x = 1 + 4
  // = 5.
  EXPECT_EQ(used, 8);
  // "1": the foot row is full, the top row only in the middle.
  EXPECT_EQ(img.At(1, 5), 9);
  EXPECT_EQ(img.At(3, 5), 9);
  EXPECT_EQ(img.At(1, 1), 0);
  EXPECT_EQ(img.At(2, 1), 9);
  // '?' has no glyph: a box, hollow inside.
  EXPECT_EQ(img.At(5, 1), 9);
  EXPECT_EQ(img.At(6, 2), 0);
  // Lower case shows in capitals.
  Image a(8, 8), b(8, 8);
  StampText(a, 0, 0, "k", 1);
  StampText(b, 0, 0, "K", 1);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace drawkit
