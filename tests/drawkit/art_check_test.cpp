// The build-time check of a saver's sheets: each rule, broken on a small
// sheet, stops it with a message that names the rule.
#include <gtest/gtest.h>

#include <functional>

#include "tools/drawkit/art_check.h"

namespace drawkit {
namespace {

// Two frames on a 40 x 20 sheet: pattern 0, 16 x 16 at (0, 0), drawn whole
// with offset (-4, -8); pattern 1, a 6 x 4 blob at (20, 2) with offset (2, 3).
struct Fixture {
  Image sheet{40, 20};
  std::vector<PatternEntry> patterns;
  ArtRules rules{"test sheet", {{0, 2}}, 2, 236, {{0, 0, {-4, -8, 16, 16}}, {1, 1, {0, 0, 10, 10}}}, {0, 1}};
  Fixture() {
    sheet.FillRect({0, 0, 16, 16}, 40);
    sheet.FillRect({20, 2, 6, 4}, 200);
    patterns.push_back({0, 0, 16, 16, -4, -8, "big", true});
    patterns.push_back({20, 2, 6, 4, 2, 3, "blob", true});
  }
  Image Mask() const { return MaskOf(sheet); }
};

TEST(CheckArt, AcceptsSheetsThatKeepEveryRule) {
  Fixture f;
  std::string why;
  Image mask = f.Mask();
  EXPECT_TRUE(CheckArt(f.rules, f.patterns, f.sheet, &mask, &why)) << why;
  // A frame that only fills part of its box, and colours at both ends of the range.
  f.patterns[1].ox = 4;
  f.sheet.Set(0, 0, 2);
  f.sheet.Set(1, 0, 235);
  mask = f.Mask();
  EXPECT_TRUE(CheckArt(f.rules, f.patterns, f.sheet, &mask, &why)) << why;
  // A sheet without a mask keeps the other rules.
  EXPECT_TRUE(CheckArt(f.rules, f.patterns, f.sheet, nullptr, &why)) << why;
  f.sheet.Set(2, 0, 1);
  EXPECT_FALSE(CheckArt(f.rules, f.patterns, f.sheet, nullptr, &why));
  EXPECT_NE(why.find("colour 1"), std::string::npos) << why;
}

TEST(CheckArt, RefusesEachBrokenRule) {
  struct Case {
    const char* what;
    std::function<void(Fixture&, Image& mask)> breakIt;
    const char* says;
  };
  const Case cases[] = {
      {"mask missing under a sprite pixel", [](Fixture&, Image& m) { m.Set(3, 3, 0); }, "mask 0 over sprite 40 at (3, 3)"},
      {"mask where the sprite is empty", [](Fixture&, Image& m) { m.Set(30, 10, 1); }, "mask 1 over sprite 0 at (30, 10)"},
      {"mask of another value", [](Fixture&, Image& m) { m.Set(21, 3, 2); }, "mask 2 over sprite 200"},
      {"mask of another size", [](Fixture&, Image& m) { m = Image(40, 19); }, "the mask is 40 x 19"},
      {"colour 1, the fill", [](Fixture& f, Image& m) { f.sheet.Set(5, 5, 1), m = f.Mask(); }, "colour 1 at (5, 5) outside 2..235"},
      {"colour 236, never faded in", [](Fixture& f, Image& m) { f.sheet.Set(5, 5, 236), m = f.Mask(); }, "colour 236"},
      {"frame right of its box", [](Fixture& f, Image&) { f.patterns[1].ox = 5; },
       "frame 1 covers (5, 3) 6 x 4, outside its box (0, 0) 10 x 10"},
      {"frame above its box", [](Fixture& f, Image&) { f.patterns[0].oy = -9; }, "frame 0 covers (-4, -9)"},
      {"frame below its box", [](Fixture& f, Image&) { f.patterns[1].oy = 7; }, "frame 1 covers (2, 7)"},
      {"frame off the sheet", [](Fixture& f, Image&) { f.patterns[1].sx = 36; }, "frame 1 at (36, 2) 6 x 4 leaves the sheet"},
      {"frame of the range undefined", [](Fixture& f, Image&) { f.patterns[1].defined = false; }, "frame 1 is missing"},
      {"frame of a second range missing", [](Fixture& f, Image&) { f.rules.patterns.push_back({5, 6}); }, "frame 5 is missing"},
      {"named frame empty", [](Fixture& f, Image& m) { f.sheet.FillRect({20, 2, 6, 4}, 0), m = f.Mask(); }, "named frame 1 is empty"},
      {"named frame beyond the table", [](Fixture& f, Image&) { f.rules.named.push_back(7); }, "named frame 7 is missing"},
  };
  for (const Case& c : cases) {
    Fixture f;
    Image mask = f.Mask();
    c.breakIt(f, mask);
    std::string why;
    EXPECT_FALSE(CheckArt(f.rules, f.patterns, f.sheet, &mask, &why)) << c.what;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(why.rfind("test sheet: ", 0), 0u) << why;
  }
}

}  // namespace
}  // namespace drawkit
