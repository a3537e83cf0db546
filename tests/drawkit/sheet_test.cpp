// The sheet packer and the pattern table it writes.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/drawkit/sheet.h"

namespace drawkit {
namespace {

// A w by h image that is empty except for the box pixels, filled with v.
Image Frame(int w, int h, uint8_t v, Box pixels) {
  Image img(w, h);
  img.FillRect(pixels, v);
  return img;
}

// The sheet area a pattern occupies.
Box AreaOf(const PatternEntry& p) { return {p.sx, p.sy, p.width, p.height}; }

TEST(SheetPacker, PlacesWholeFramesWhereAsked) {
  SheetPacker s(64, 32);
  // Place puts the frame, untrimmed, at sheet position (8, 4) and keeps the given origin offset
  // (-3, 2).
  ASSERT_TRUE(s.Place(0, "a", Frame(16, 16, 5, {0, 0, 4, 4}), 8, 4, -3, 2)) << s.error();
  const PatternEntry& p = s.patterns()[0];
  EXPECT_EQ(AreaOf(p), (Box{8, 4, 16, 16}));
  EXPECT_EQ(p.ox, -3);
  EXPECT_EQ(p.oy, 2);
  EXPECT_EQ(s.sheet().At(8, 4), 5);
  // (20, 10) lies inside the first frame's area, which runs from (8, 4) to (24, 20).
  EXPECT_FALSE(s.Place(1, "overlap", Frame(8, 8, 1, {0, 0, 8, 8}), 20, 10, 0, 0));
  // 60 + 8 passes the sheet's width of 64.
  EXPECT_FALSE(s.Place(2, "outside", Frame(8, 8, 1, {0, 0, 8, 8}), 60, 0, 0, 0));
  // Index 0 is taken already.
  EXPECT_FALSE(s.Place(0, "again", Frame(4, 4, 1, {0, 0, 4, 4}), 40, 0, 0, 0));
}

TEST(SheetPacker, TrimsFramesAndKeepsTheirOrigin) {
  SheetPacker s(64, 32);
  // Pixels at (10..13, 20..21) of a 32 x 32 frame whose actor point is (16, 30).
  ASSERT_TRUE(s.Add(0, "a", Frame(32, 32, 7, {10, 20, 4, 2}), 16, 30));
  ASSERT_TRUE(s.Pack()) << s.error();
  const PatternEntry& p = s.patterns()[0];
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.ox, -6);
  EXPECT_EQ(p.oy, -10);
  EXPECT_EQ(s.sheet().At(p.sx, p.sy), 7);
  // Untrimmed, the frame keeps its size.
  SheetPacker whole(64, 64);
  // With trimming off, the offset is the frame's corner less the actor point: 0 - 16 = -16.
  ASSERT_TRUE(whole.Add(0, "a", Frame(32, 32, 7, {10, 20, 4, 2}), 16, 30, false));
  ASSERT_TRUE(whole.Pack());
  EXPECT_EQ(AreaOf(whole.patterns()[0]).width, 32);
  EXPECT_EQ(whole.patterns()[0].ox, -16);
}

TEST(SheetPacker, PackedFramesNeverOverlapEachOtherOrPlacedOnes) {
  SheetPacker s(120, 80, 1);
  ASSERT_TRUE(s.Place(0, "fixed", Frame(30, 30, 1, {0, 0, 30, 30}), 35, 0, 0, 0));
  int n = 1;
  for (int h : {20, 9, 14, 5, 12, 7, 18, 3}) {
    for (int w : {11, 25, 6}) {
      // Frame n is filled with the value n, so the sheet pixel at its placed corner shows which
      // frame landed there; the loop leaves n at 25, one past the last index.
      ASSERT_TRUE(s.Add(n, "f", Frame(w, h, static_cast<uint8_t>(n), {0, 0, w, h}), 0, 0));
      ++n;
    }
  }
  ASSERT_TRUE(s.Pack()) << s.error();
  const auto& p = s.patterns();
  for (int i = 0; i < n; ++i) {
    Box a = AreaOf(p[i]);
    EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.Right() <= 120 && a.Bottom() <= 80) << i;
    for (int j = i + 1; j < n; ++j) EXPECT_FALSE(a.Overlaps(AreaOf(p[j]))) << i << " and " << j;
    // The placed frame 0 is filled with 1, not 0, so its pixel is left out of this check.
    if (i > 0) {
      EXPECT_EQ(s.sheet().At(a.x, a.y), i);
    }
  }
  // The mask holds 1 wherever the sheet has a pixel and 0 elsewhere.
  Image mask = s.Mask();
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(mask.At(x, y), s.sheet().At(x, y) ? 1 : 0);
}

TEST(SheetPacker, EqualFramesAndSharesUseOneArea) {
  SheetPacker s(64, 32);
  ASSERT_TRUE(s.Add(0, "a", Frame(16, 16, 3, {2, 2, 5, 5}), 0, 0));
  ASSERT_TRUE(s.Add(1, "same pixels elsewhere", Frame(16, 16, 3, {8, 4, 5, 5}), 0, 0));
  // A share reuses pattern 0's area under index 2 with its own origin offset, (40, 41).
  ASSERT_TRUE(s.Share(2, "shared", 0, 40, 41));
  ASSERT_TRUE(s.Pack());
  const auto& p = s.patterns();
  // Frame 1 holds the same 5 by 5 block as frame 0 and gets the same area; its offset follows from
  // its own corner (8, 4) and actor point (0, 0).
  EXPECT_EQ(AreaOf(p[1]), AreaOf(p[0]));
  EXPECT_EQ(p[1].ox, 8);
  EXPECT_EQ(p[1].oy, 4);
  EXPECT_EQ(AreaOf(p[2]), AreaOf(p[0]));
  EXPECT_EQ(p[2].ox, 40);
  int used = 0;
  for (uint8_t v : s.sheet().pixels()) used += v != 0;
  // One 5 by 5 block, 25 pixels, is drawn for all three patterns.
  EXPECT_EQ(used, 25);
}

TEST(SheetPacker, ReportsWhatDoesNotWork) {
  SheetPacker full(20, 20);
  ASSERT_TRUE(full.Add(0, "big", Frame(30, 10, 1, {0, 0, 30, 10}), 0, 0));
  // A 30-wide frame cannot fit a 20-wide sheet.
  EXPECT_FALSE(full.Pack());
  EXPECT_NE(full.error().find("no room"), std::string::npos);

  SheetPacker dangling(20, 20);
  // Share accepts an index that was never added, and Pack then fails.
  ASSERT_TRUE(dangling.Share(1, "x", 7, 0, 0));
  EXPECT_FALSE(dangling.Pack());

  SheetPacker gaps(20, 20);
  ASSERT_TRUE(gaps.Add(0, "a", Frame(4, 4, 1, {0, 0, 4, 4}), 0, 0));
  ASSERT_TRUE(gaps.Add(2, "c", Frame(4, 4, 2, {0, 0, 4, 4}), 0, 0));
  ASSERT_TRUE(gaps.Pack());
  std::string missing;
  // Complete reports the first missing index below the count given; 1 is missing for both 3 and 2.
  EXPECT_FALSE(gaps.Complete(3, &missing));
  EXPECT_EQ(missing, "pattern 1 is missing");
  EXPECT_FALSE(gaps.Complete(2, &missing));
  // Negative indices are refused.
  EXPECT_FALSE(gaps.Add(-1, "negative", Frame(4, 4, 1, {0, 0, 4, 4}), 0, 0));
}

TEST(PatternTable, WritesOneLineAPatternAndRefusesWhatDoesNotFit) {
  std::vector<PatternEntry> t(2);
  // The fields appear in the table line in the order given, and the last one marks the entry as
  // defined.
  t[0] = {1, 2, 3, 4, -5, 6, "first", true};
  // With an empty name, the line comment holds the index alone.
  t[1] = {7, 8, 9, 10, 0, 0, "", true};
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(WritePatternTable(out, t, "ns::Pattern", "kTable", &error)) << error;
  EXPECT_EQ(out.str(),
            "const ns::Pattern kTable[2] = {\n"
            "    {1, 2, 3, 4, -5, 6},  // 0 first\n"
            "    {7, 8, 9, 10, 0, 0},  // 1\n"
            "};\n");
  // An undefined entry, a sheet position above 65535 and an offset of -40000 are each refused with
  // their reason.
  const struct {
    PatternEntry entry;
    const char* why;
  } bad[] = {
      {{0, 0, 1, 1, 0, 0, "", false}, "undefined"},
      {{70000, 0, 1, 1, 0, 0, "", true}, "16-bit unsigned"},
      {{0, 0, 1, 1, -40000, 0, "", true}, "offset"},
  };
  for (const auto& b : bad) {
    std::ostringstream o;
    EXPECT_FALSE(WritePatternTable(o, {b.entry}, "P", "k", &error));
    EXPECT_NE(error.find(b.why), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace drawkit
