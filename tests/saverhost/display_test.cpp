#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "saverhost/display.h"

namespace saverhost {
namespace {

// A canvas with its own memory, filled with one value.
struct OwnedCanvas {
  OwnedCanvas(int stride, int height, uint8_t fill = 0)
      : bits(static_cast<size_t>(stride) * height, fill),
        canvas{bits.data(), static_cast<uint16_t>(stride), static_cast<uint16_t>(height)} {}
  uint8_t& at(int x, int y) { return *formats::PixelAddress(canvas, x, y); }
  std::vector<uint8_t> bits;
  formats::Canvas canvas;
};

std::array<uint8_t, 1024> RgbTable(uint8_t r, uint8_t g, uint8_t b) {
  std::array<uint8_t, 1024> t{};
  for (int i = 0; i < 256; ++i) {
    t[i * 4] = r;
    t[i * 4 + 1] = g;
    t[i * 4 + 2] = b;
  }
  return t;
}

int StepsUntilIdle(Display& d) {
  int steps = 0;
  while (d.IsPaletteFading() && steps < 1000) {
    d.FadeStep();
    ++steps;
  }
  return steps;
}

TEST(Fade, FromBlackToWhiteTakesSixteenStepsAndOneMoreToStop) {
  Display d;
  ASSERT_EQ(d.Init(), 1);
  auto white = RgbTable(255, 255, 255);
  d.SetTargetPalette(white.data());
  d.StartFade(0, 256);
  EXPECT_EQ(d.palette().increments[7][0], 16);
  EXPECT_EQ(StepsUntilIdle(d), 17);
  EXPECT_EQ(d.palette().current[200], (PaletteEntry{255, 255, 255, kPcReserved}));
}

TEST(Fade, StepCountsFollowTheDivisorAndTheTargetOrder) {
  // Steps = the most steps any channel needs (distance / increment, rounded
  // up, increment = distance / divisor + 1), plus the one that finds nothing left.
  struct Case {
    std::array<uint8_t, 3> target;  // red, green, blue
    int divisor;
    int steps;
  };
  const Case cases[] = {
      {{0, 0, 0}, 16, 1},       // already there: stops on the first step
      {{15, 0, 0}, 16, 16},     // increment 1
      {{255, 0, 0}, 8, 9},      // increments of 32
      {{240, 100, 3}, 24, 23},  // red 11 a step (22 steps) outlasts green and blue
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Display d;
    d.Init();
    auto t = RgbTable(cases[i].target[0], cases[i].target[1], cases[i].target[2]);
    d.SetTargetPalette(t.data());
    d.StartFade(0, 256, cases[i].divisor);
    EXPECT_EQ(StepsUntilIdle(d), cases[i].steps) << "case " << i;
    EXPECT_EQ(d.palette().current[0].red, cases[i].target[0]);
    EXPECT_EQ(d.palette().current[0].green, cases[i].target[1]);
    EXPECT_EQ(d.palette().current[0].blue, cases[i].target[2]);
  }
}

TEST(Fade, OnlyTheChosenEntriesMove) {
  Display d;
  d.Init();
  auto t = RgbTable(100, 100, 100);
  d.SetTargetPalette(t.data());
  d.StartFade(236, 20);
  StepsUntilIdle(d);
  EXPECT_EQ(d.palette().current[235].red, 0);
  EXPECT_EQ(d.palette().current[236].red, 100);
  EXPECT_EQ(d.palette().current[255].red, 100);
}

TEST(Palette, SetPaletteTakesBlueGreenRedOrder) {
  Display d;
  d.Init();
  std::array<uint8_t, 1024> t{};
  t[4 * 5] = 1;      // blue
  t[4 * 5 + 1] = 2;  // green
  t[4 * 5 + 2] = 3;  // red
  d.SetPalette(t.data());
  EXPECT_EQ(d.palette().current[5], (PaletteEntry{3, 2, 1, kPcReserved}));
  EXPECT_EQ(d.ColorTable()[5], (platform::Bgrx{1, 2, 3, 0}));
}

class BlitTest : public ::testing::Test {
 protected:
  void SetUp() override { d.Init(); }
  Display d;
};

TEST_F(BlitTest, KeyedSkipsIndexZeroAndCopyTakesEverything) {
  OwnedCanvas src(8, 2), dst(8, 4, 9);
  src.at(0, 0) = 5;
  src.at(2, 1) = 6;
  d.Blit(kBlitKeyed, 0, 0, 3, 2, &src.canvas, 4, 1, &dst.canvas, nullptr);
  EXPECT_EQ(dst.at(4, 1), 5);
  EXPECT_EQ(dst.at(5, 1), 9);  // index 0 in the sprite: unchanged
  EXPECT_EQ(dst.at(6, 2), 6);
  EXPECT_EQ(dst.at(7, 1), 9);  // outside the rectangle
  d.Blit(kBlitCopy, 0, 0, 3, 2, &src.canvas, 4, 1, &dst.canvas, nullptr);
  EXPECT_EQ(dst.at(5, 1), 0);
  EXPECT_EQ(dst.at(7, 1), 9);
}

// Wide rows take the vector path, a canvas drawn onto itself the pixel one;
// both must give what the pixel-by-pixel rule gives.
TEST_F(BlitTest, KeyedAndMaskedMatchThePixelRuleOnWideAndOverlappingRows) {
  OwnedCanvas sprite(96, 3), mask(96, 3), back(96, 3), dst(96, 3), want(96, 3);
  for (int i = 0; i < 96 * 3; ++i) {
    sprite.bits[i] = static_cast<uint8_t>(i % 5 == 0 ? 0 : 40 + i % 7);
    mask.bits[i] = static_cast<uint8_t>(i % 3 == 0 ? 1 : 0);
    back.bits[i] = static_cast<uint8_t>(200 + i % 11);
    dst.bits[i] = want.bits[i] = static_cast<uint8_t>(i % 13);
  }
  d.Blit(kBlitKeyed, 0, 0, 90, 3, &sprite.canvas, 3, 0, &dst.canvas, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 90; ++x)
      if (sprite.at(x, y)) want.at(x + 3, y) = sprite.at(x, y);
  EXPECT_EQ(dst.bits, want.bits);
  d.Blit(kBlitMasked, 0, 0, 90, 3, &mask.canvas, 2, 0, &back.canvas, &dst.canvas);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 90; ++x)
      if (mask.at(x, y)) want.at(x + 2, y) = back.at(x + 2, y);
  EXPECT_EQ(dst.bits, want.bits);
  // Onto itself, two pixels to the right: read as it goes, left to right.
  OwnedCanvas self(96, 1);
  for (int i = 0; i < 96; ++i) self.bits[i] = static_cast<uint8_t>(i % 4 ? i : 0);
  std::vector<uint8_t> rule = self.bits;
  for (int x = 0; x < 90; ++x)
    if (rule[x]) rule[x + 2] = rule[x];
  d.Blit(kBlitKeyed, 0, 0, 90, 1, &self.canvas, 2, 0, &self.canvas, nullptr);
  EXPECT_EQ(self.bits, rule);
}

TEST_F(BlitTest, ComposeOverItselfEqualsKeyed) {
  OwnedCanvas sprite(8, 4), a(8, 4), b(8, 4);
  for (int i = 0; i < 32; ++i) {
    sprite.bits[i] = static_cast<uint8_t>(i % 3 ? 0 : i);
    a.bits[i] = b.bits[i] = static_cast<uint8_t>(100 + i);
  }
  d.Blit(kBlitCompose, 1, 1, 5, 3, &sprite.canvas, 2, 0, &a.canvas, &a.canvas);
  d.Blit(kBlitKeyed, 1, 1, 5, 3, &sprite.canvas, 2, 0, &b.canvas, nullptr);
  EXPECT_EQ(a.bits, b.bits);
}

TEST_F(BlitTest, ComposeWritesExactlyTheWidthOverTheBackground) {
  OwnedCanvas sprite(8, 1), bg(8, 1, 3), out(8, 1, 7);
  sprite.at(0, 0) = 9;
  d.Blit(kBlitCompose, 0, 0, 5, 1, &sprite.canvas, 1, 0, &bg.canvas, &out.canvas);
  EXPECT_EQ(out.bits, (std::vector<uint8_t>{7, 9, 3, 3, 3, 3, 7, 7}));
}

TEST_F(BlitTest, MaskedRestoresOnlyWhereTheMaskIsSet) {
  OwnedCanvas mask(4, 1), bg(8, 1, 2), out(8, 1, 8);
  d.Blit(kBlitMasked, 0, 0, 4, 1, &mask.canvas, 0, 0, &bg.canvas, &out.canvas);
  EXPECT_EQ(out.bits, std::vector<uint8_t>(8, 8));  // an empty mask changes nothing
  mask.at(1, 0) = 1;
  mask.at(3, 0) = 1;
  d.Blit(kBlitMasked, 0, 0, 4, 1, &mask.canvas, 2, 0, &bg.canvas, &out.canvas);
  EXPECT_EQ(out.bits, (std::vector<uint8_t>{8, 8, 8, 2, 8, 2, 8, 8}));
}

TEST_F(BlitTest, RowsRunDownwardsInBottomUpMemory) {
  OwnedCanvas src(4, 2), dst(4, 2);
  src.at(0, 0) = 1;  // top row
  src.at(0, 1) = 2;  // bottom row
  d.Blit(kBlitCopy, 0, 0, 4, 2, &src.canvas, 0, 0, &dst.canvas, nullptr);
  EXPECT_EQ(dst.bits[0], 2);  // memory starts with the bottom row
  EXPECT_EQ(dst.bits[4], 1);
}

TEST_F(BlitTest, RectanglesOutsideACanvasAndUnknownModesDrawNothing) {
  OwnedCanvas src(8, 8, 4), dst(8, 8, 0);
  d.Blit(kBlitCopy, 4, 4, 5, 2, &src.canvas, 0, 0, &dst.canvas, nullptr);   // source past the right edge
  d.Blit(kBlitKeyed, 0, 0, 2, 2, &src.canvas, 7, 7, &dst.canvas, nullptr);   // destination past the corner
  d.Blit(3, 0, 0, 2, 2, &src.canvas, 0, 0, &dst.canvas, nullptr);           // no such mode
  EXPECT_EQ(dst.bits, std::vector<uint8_t>(64, 0));
  d.Blit(0x100 | kBlitCopy, 0, 0, 2, 2, &src.canvas, 0, 0, &dst.canvas, nullptr);  // low 8 bits count
  EXPECT_EQ(dst.at(1, 1), 4);
}

}  // namespace
}  // namespace saverhost
