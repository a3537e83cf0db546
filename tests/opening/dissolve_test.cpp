// The band's dissolve: the threshold matrix as masks, the order in which
// pixels switch, the hold, and the way back to the background.
#include <gtest/gtest.h>

#include "opening/dissolve.h"

namespace opening {
namespace {

TEST(DissolveMasks, EachStepTakesTwoMorePixelsOfEveryBlock) {
  const DissolveMasks& m = Masks();
  for (int s = 0; s < kDissolveSteps; ++s) {
    int taken = 0;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        ASSERT_TRUE(m.take[s][r][c] == 0xFF || m.take[s][r][c] == 0x00);
        ASSERT_EQ(m.keep[s][r][c], static_cast<uint8_t>(~m.take[s][r][c]));
        taken += m.take[s][r][c] == 0xFF;
        // Once taken, a pixel stays taken.
        if (s > 0 && m.take[s - 1][r][c]) {
          ASSERT_EQ(m.take[s][r][c], 0xFF);
        }
      }
    EXPECT_EQ(taken, 2 * (s + 1)) << "step " << s;
  }
  EXPECT_EQ(sizeof m.take, 2048u);
}

class Band : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(band_.Allocate(kBandWidth, kBandHeight));
    ASSERT_TRUE(background_.Allocate(640, 480));
    ASSERT_TRUE(heroine_.Allocate(864, 840));
    std::fill_n(band_.pixels(), band_.PixelCount(), uint8_t{1});
    std::fill_n(background_.pixels(), background_.PixelCount(), uint8_t{2});
    std::fill_n(heroine_.pixels(), heroine_.PixelCount(), uint8_t{3});
  }
  uint8_t At(int32_t x, int32_t y) const { return band_.At(x, y); }
  formats::OpeningCanvas band_, background_, heroine_;
  Dissolve d_;
};

TEST_F(Band, APixelSwitchesAtItsThresholdTheTileToThePictureTheRestToTheBackground) {
  d_.hold = 0;
  d_.Start(432, 280, 432, 280, 208, 0);  // tile on the right: the strip is columns 0–207
  for (int step = 0; step < kDissolveSteps; ++step) {
    d_.Step(band_, background_, heroine_);
    for (int32_t y : {0, 5, 7, 8, 100, 279, 280, 287})
      for (int32_t x : {0, 3, 100, 207, 208, 211, 500, 639}) {
        const bool switched = y < 280 && kDissolveMatrix[y % 8][x % 8] <= step;
        const uint8_t want = !switched ? 1 : x < 208 ? 2 : 3;
        ASSERT_EQ(At(x, y), want) << "step " << step << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(d_.step, kDissolveSteps);
  // The tile shows the picture's own pixels, from its tile's corner.
  heroine_.pixels()[280 * 864 + 432] = 9;
  d_.Start(432, 280, 432, 280, 208, 0);
  d_.Step(band_, background_, heroine_);  // T[0][0] = 0: switches at the first step
  EXPECT_EQ(At(208, 0), 9);
}

TEST_F(Band, WithATileOnTheLeftTheStripIsOnTheRight) {
  d_.Start(0, 0, 432, 280, 0, 0);
  for (int step = 0; step < kDissolveSteps; ++step) d_.Step(band_, background_, heroine_);
  EXPECT_EQ(At(0, 0), 3);
  EXPECT_EQ(At(431, 279), 3);
  EXPECT_EQ(At(432, 0), 2);
  EXPECT_EQ(At(639, 279), 2);
  EXPECT_EQ(At(639, 280), 1);  // below the tile's rows nothing changes
}

TEST_F(Band, AHoldOfFiveShowsTheBandInFramesOneTo38) {
  d_.hold = 5;
  d_.Start(0, 0, 432, 280, 0, 0);
  int frame = 0;
  // The frame step draws the band after every step of an active dissolve.
  while (d_.active) {
    d_.Step(band_, background_, heroine_);
    ++frame;
  }
  EXPECT_EQ(frame, 38);  // 32 steps, 5 frames of hold, and the last frame that ends it
}

TEST_F(Band, GoingBackPutsTheBackgroundIntoTheTileAndHoldsFifteen) {
  background_.pixels()[10 * 640 + 300] = 7;
  d_.Start(432, 560, 432, 280, 208, 0);
  d_.Back(background_, heroine_);
  EXPECT_EQ(heroine_.At(432 + 92, 560 + 10), 7);
  EXPECT_EQ(heroine_.At(431, 560), 3);  // outside the tile nothing changed
  EXPECT_TRUE(d_.active);
  EXPECT_EQ(d_.step, 0);
  EXPECT_EQ(d_.hold, kDissolveBackHold);
  int frames = 0;
  while (d_.active) {
    d_.Step(band_, background_, heroine_);
    ++frames;
  }
  EXPECT_EQ(frames, 32 + 15 + 1);
  for (int32_t x : {0, 207, 208, 300, 639}) EXPECT_EQ(At(x, 10), x == 300 ? 7 : 2) << x;
}

TEST_F(Band, TilesReachingPastTheirPicturesAreCut) {
  // A tile larger than what is left of the picture and wider than the band.
  d_.Start(800, 800, 700, 300, 100, 0);
  for (int step = 0; step < kDissolveSteps; ++step) d_.Step(band_, background_, heroine_);
  EXPECT_EQ(At(100, 0), 3);
  EXPECT_EQ(At(163, 39), 3);
  EXPECT_EQ(At(164, 0), 1);  // past the picture's right edge
  EXPECT_EQ(At(100, 40), 1);  // past its bottom
  EXPECT_EQ(At(50, 0), 1);    // a tile wider than the band leaves no strip beside it
  // A tile and a destination left of and above their canvases.
  d_.Start(-10, -10, 40, 40, -20, 0);
  for (int step = 0; step < kDissolveSteps; ++step) d_.Step(band_, background_, heroine_);
  EXPECT_EQ(At(0, 10), 3);
  EXPECT_EQ(At(19, 39), 3);
  EXPECT_EQ(At(20, 10), 2);
}

}  // namespace
}  // namespace opening
