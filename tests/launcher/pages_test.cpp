// Pages, transfers with their clipping, the dissolve's order and the display
// palette's fades.
#include <gtest/gtest.h>

#include <vector>

#include "launcher/fade.h"
#include "launcher/pages.h"

namespace launcher {
namespace {

using platform::Point;
using platform::Rect;

// Every pixel of a page gets a colour of its own position (x + 7y mod 251 + 1, never 0).
void Pattern(Page& p) {
  // For example, pixel (3, 2) gets 3 + 14 = 17, then 17 % 251 + 1 = 18. No pixel gets 0, so
  // Written can find every copied pixel.
  for (int32_t y = 0; y < p.height; ++y) {
    for (int32_t x = 0; x < p.width; ++x) p.Row(y)[x] = static_cast<uint8_t>((x + 7 * y) % 251 + 1);
  }
}

// The pixels of `page` that are not 0, as a rectangle (empty when none).
Rect Written(const Page& page) {
  // Grows the union of one-pixel rectangles around each pixel that is not 0.
  Rect r;
  for (int32_t y = 0; y < page.height; ++y) {
    for (int32_t x = 0; x < page.width; ++x) {
      if (page.At(x, y) != 0) r = r.Union(Rect::FromXYWH(x, y, 1, 1));
    }
  }
  return r;
}

TEST(Pages, TableAndBottomUpRows) {
  Pages pages;
  // Pages 5 to 7 have no pixels, and the table holds Pages::kCount entries.
  const platform::Size sizes[] = {{640, 480}, {3000, 2000}, {2064, 1024}, {640, 1024}, {16, 16},
                                  {0, 0},     {0, 0},       {0, 0},       {640, 480}};
  for (uint32_t n = 0; n < Pages::kCount; ++n) {
    EXPECT_EQ(pages[n].width, sizes[n].width) << n;
    EXPECT_EQ(pages[n].height, sizes[n].height) << n;
    EXPECT_EQ(pages[n].bits.size(), size_t(sizes[n].width) * size_t(sizes[n].height)) << n;
  }
  // Row 0 is the last row in memory.
  pages.Fill(4, Rect::FromXYWH(0, 0, 16, 1), 9);
  EXPECT_EQ(pages[4].bits[15 * 16], 9);
  EXPECT_EQ(pages[4].bits[0], 0);
}

// Copies from page 3 to page 0: the written rectangle and the pixels in it
// come from the source moved by the same amount, whatever was cut.
TEST(Pages, CopiesAreClippedAgainstBothPages) {
  struct Case {
    const char* what;
    Rect from;
    Point to;
    Rect written;
  };
  // Clipping keeps source and destination in step. Going to (-5, -2) drops 5 columns and 2 rows,
  // leaving 15 by 2. From (630, 1020) only 10 by 4 fits page 3, which is 640 by 1024. From (-3,
  // -1) the copy keeps 7 by 9 and shifts its destination by (3, 1).
  const Case cases[] = {
      {"inside", Rect::FromXYWH(10, 20, 30, 40), {100, 50}, Rect::FromXYWH(100, 50, 30, 40)},
      {"near the right edge", Rect::FromXYWH(0, 0, 100, 10), {600, 0}, Rect::FromXYWH(600, 0, 40, 10)},
      {"wider than the page", Rect::FromXYWH(0, 0, 700, 5), {0, 0}, Rect::FromXYWH(0, 0, 640, 5)},
      {"past the bottom", Rect::FromXYWH(0, 0, 8, 100), {0, 470}, Rect::FromXYWH(0, 470, 8, 10)},
      {"left of the page", Rect::FromXYWH(0, 0, 20, 4), {-5, -2}, Rect::FromXYWH(0, 0, 15, 2)},
      {"source past its page", Rect::FromXYWH(630, 1020, 20, 20), {0, 0}, Rect::FromXYWH(0, 0, 10, 4)},
      {"source left of its page", Rect::FromXYWH(-3, -1, 10, 10), {50, 50}, Rect::FromXYWH(53, 51, 7, 9)},
      {"nothing left", Rect::FromXYWH(0, 0, 10, 10), {640, 0}, Rect{}},
      {"empty", Rect::FromXYWH(0, 0, 0, 10), {0, 0}, Rect{}},
  };
  for (const Case& c : cases) {
    Pages pages;
    Pattern(pages[3]);
    const Rect got = pages.Copy(3, c.from, 0, c.to);
    EXPECT_EQ(got, c.written) << c.what;
    EXPECT_EQ(Written(pages[0]), c.written) << c.what;
    for (int32_t y = got.top; y < got.bottom; ++y) {
      for (int32_t x = got.left; x < got.right; ++x) {
        // Every written pixel must equal the source pixel at the same offset from the rectangle's
        // corner.
        ASSERT_EQ(pages[0].At(x, y), pages[3].At(x - c.to.x + c.from.left, y - c.to.y + c.from.top))
            << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(Pages, PagesWithoutMemoryTakeNoPart) {
  Pages pages;
  Pattern(pages[0]);
  const std::vector<uint8_t> before = pages[0].bits;
  // Pages 5 to 7 have no memory, while 9 and 100 are past the table. Each operation on them writes
  // nothing and returns an empty rectangle.
  for (uint32_t n : {5u, 6u, 7u, 9u, 100u}) {
    EXPECT_TRUE(pages.Copy(0, Rect::FromXYWH(0, 0, 10, 10), n, {0, 0}).Empty()) << n;
    EXPECT_TRUE(pages.Copy(n, Rect::FromXYWH(0, 0, 10, 10), 0, {0, 0}).Empty()) << n;
    EXPECT_TRUE(pages.Fill(n, Rect::FromXYWH(0, 0, 10, 10), 3).Empty()) << n;
    EXPECT_TRUE(pages.Composite(0, Rect::FromXYWH(0, 0, 4, 4), n, {0, 0}, 0, {0, 0}, 0).Empty()) << n;
  }
  EXPECT_EQ(pages[0].bits, before);
}

TEST(Pages, OverlappingCopyOnOnePageReadsTheOldPixels) {
  Pages pages;
  Pattern(pages[4]);
  const Page old = pages[4];
  // Source and destination overlap on one page. Every destination pixel must hold the value from
  // before the copy, as if read from a snapshot.
  pages.Copy(4, Rect::FromXYWH(0, 0, 12, 12), 4, {2, 3});
  for (int32_t y = 0; y < 12 && y + 3 < 16; ++y) {
    for (int32_t x = 0; x < 12 && x + 2 < 16; ++x) ASSERT_EQ(pages[4].At(x + 2, y + 3), old.At(x, y));
  }
}

TEST(Pages, TransparentCopyFillSwapAndComposite) {
  Pages pages;
  Page& four = pages[4];
  // Source row 0 of page 4: 5 0 6 0 ...
  for (int32_t x = 0; x < 16; ++x) four.Row(0)[x] = x % 2 ? 0 : static_cast<uint8_t>(5 + x % 4 / 2);
  pages.Fill(0, Rect::FromXYWH(0, 0, 16, 1), 9);
  // Colour 0 is transparent, so the odd columns keep the 9 filled before.
  pages.CopyTransparent(4, Rect::FromXYWH(0, 0, 16, 1), 0, {0, 0}, 0);
  for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(pages[0].At(x, 0), x % 2 ? 9 : four.At(x, 0)) << x;

  pages.Fill(0, Rect::FromXYWH(0, 1, 4, 1), 1);
  pages.Fill(0, Rect::FromXYWH(2, 1, 1, 1), 2);
  // Swap exchanges colours 2 and 1 inside the rectangle.
  pages.Swap(0, Rect::FromXYWH(0, 1, 4, 1), 2, 1);  // 1 1 2 1 -> 2 2 1 2
  EXPECT_EQ((std::vector<uint8_t>{pages[0].At(0, 1), pages[0].At(1, 1), pages[0].At(2, 1), pages[0].At(3, 1)}),
            (std::vector<uint8_t>{2, 2, 1, 2}));

  // Composite: page 4's row over page 3's, into page 0 at (100, 100); cut by page 4's right edge.
  pages.Fill(3, Rect::FromXYWH(0, 0, 640, 1), 7);
  // Page 4 is 16 wide, so a 20-wide source from x = 8 keeps 8 columns. Where page 4's pixel is 0,
  // page 3's colour 7 shows through.
  const Rect got = pages.Composite(4, Rect::FromXYWH(8, 0, 20, 1), 3, {0, 0}, 0, {100, 100}, 0);
  EXPECT_EQ(got, Rect::FromXYWH(100, 100, 8, 1));
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(pages[0].At(100 + x, 100), x % 2 ? 7 : four.At(8 + x, 0)) << x;
  // The column just past the clipped width is left untouched.
  EXPECT_EQ(pages[0].At(108, 100), 0);
}

TEST(Pages, DissolveVisitsEveryPixelOnceIn64Steps) {
  // Even a 1 by 1 area takes all 64 steps, and each pixel is visited exactly once.
  for (auto [w, h] : {std::pair{1, 1}, {8, 8}, {13, 21}, {64, 3}}) {
    std::vector<int> seen(size_t(w) * size_t(h));
    int steps = 0;
    DissolveOrder(
        w, h, [&](int32_t x, int32_t y) { ++seen[size_t(y) * size_t(w) + size_t(x)]; }, [&] { ++steps; });
    EXPECT_EQ(steps, 64);
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], 1) << w << "x" << h << " pixel " << i;
  }
  // The first step: row 0 from column 0, row 8 (group 1) from column 5, every 8th.
  std::vector<std::pair<int, int>> first;
  bool done = false;
  DissolveOrder(
      16, 9, [&](int32_t x, int32_t y) { if (!done) first.push_back({x, y}); }, [&] { done = true; });
  EXPECT_EQ(first, (std::vector<std::pair<int, int>>{{0, 0}, {8, 0}, {5, 8}, {13, 8}}));

  Pages pages;
  Pattern(pages[3]);
  int repaints = 0;
  // The dissolve is clipped like a copy, from 100 by 50 at (600, 460) down to 40 by 20. The
  // repaint callback runs once per step.
  EXPECT_EQ(pages.Dissolve(3, Rect::FromXYWH(0, 0, 100, 50), 0, {600, 460}, [&] { ++repaints; }),
            Rect::FromXYWH(600, 460, 40, 20));
  EXPECT_EQ(repaints, 64);
  EXPECT_EQ(pages[0].At(639, 479), pages[3].At(39, 19));
  EXPECT_EQ(Written(pages[0]), Rect::FromXYWH(600, 460, 40, 20));
}

// A fade from black at speed 16: after k ticks a channel is
// min(target, k * (target / 16 + 1)); the fade ends on the first tick that
// changes nothing.
TEST(DisplayPalette, FadeFromBlack) {
  const uint8_t targets[] = {0, 1, 15, 16, 17, 100, 200, 255};
  std::vector<uint8_t> table(1024);
  for (size_t i = 0; i < std::size(targets); ++i) table[4 * i] = targets[i];
  DisplayPalette p;
  p.SetTarget(table);
  // Fades entries 0 to 235 at speed 16.
  p.StartFade(16, 0, 236);
  int ended = 0;
  for (int k = 1; k <= 20 && !ended; ++k) {
    if (!p.Tick()) ended = k;
    for (size_t i = 0; i < std::size(targets); ++i) {
      // For target 100 the step is 100 / 16 + 1 = 7, so tick 14 gives 98 and tick 15 reaches 100.
      // Target 255 steps by 16 and reaches 255 on tick 16, so tick 17 changes nothing.
      const int want = std::min<int>(targets[i], std::min(k, 16) * (targets[i] / 16 + 1));
      ASSERT_EQ(p.current(uint32_t(i)).r, want) << "target " << int(targets[i]) << " tick " << k;
    }
  }
  EXPECT_EQ(ended, 17);
  EXPECT_FALSE(p.fading());
}

TEST(DisplayPalette, SpeedsAndRanges) {
  std::vector<uint8_t> white(1024, 255);
  struct Case {
    const char* what;
    uint32_t speed;
    int64_t first, count;
    int endsAt;                 // the tick that changes nothing
    uint32_t lit0, lit1;        // entries [lit0, lit1) are white at the end, the rest black
  };
  // For white, speed 1 gives a step of 256, reached on tick 1, so the fade ends on tick 2. Speed
  // 255 gives a step of 2, reached on tick 128, so it ends on tick 129. Ranges are clipped to
  // entries 0 to 235: from -4 with count 6 only entries 0 and 1 fade. An empty range ends on the
  // first tick.
  const Case cases[] = {
      {"speed 0 counts as 1", 0, 0, 236, 2, 0, 236},
      {"speed 1", 1, 0, 236, 2, 0, 236},
      {"speed 255", 255, 0, 236, 129, 0, 236},
      {"a range", 16, 10, 5, 17, 10, 15},
      {"a range past 235", 16, 230, 100, 17, 230, 236},
      {"a range before 0", 16, -4, 6, 17, 0, 2},
      {"an empty range", 16, 5, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    DisplayPalette p;
    p.SetTarget(white);
    p.StartFade(c.speed, c.first, c.count);
    int k = 1;
    while (p.Tick()) ++k;
    EXPECT_EQ(k, c.endsAt) << c.what;
    for (uint32_t i = 0; i < 256; ++i) {
      ASSERT_EQ(p.current(i).g, i >= c.lit0 && i < c.lit1 ? 255 : 0) << c.what << " entry " << i;
    }
  }
  DisplayPalette p;
  p.SetTarget(white);
  // Set at once with clipping: from -5 with count 10 sets entries 0 to 4. From 233 with count 1000
  // sets only entries 233 to 235.
  p.SetAtOnce(-5, 10);
  p.SetAtOnce(233, 1000);
  EXPECT_EQ(p.current(4).b, 255);
  EXPECT_EQ(p.current(5).b, 0);
  EXPECT_EQ(p.current(235).b, 255);
  EXPECT_EQ(p.current(236).b, 0);
  // Colors gives each entry in blue, green, red order with a 0 fourth byte, and entries past 235
  // are black.
  EXPECT_EQ(p.Colors()[235], (platform::Bgrx{255, 255, 255, 0}));
  EXPECT_EQ(p.Colors()[236], (platform::Bgrx{}));
}

}  // namespace
}  // namespace launcher
