// BALLING.ARC as the build packs it: its eleven entries, one palette for
// every picture and its mask, masks that match their sheets, the pieces the
// scene copies opaque and in the same place on every heroine's sheet, and
// the pattern table on its sheets.
#include <gtest/gtest.h>

#include <string>

#include "scenes/bowling/bowling_scene.h"
#include "tests/support/archive_scene.h"

namespace bowling {
namespace {

gp8pack::Picture Entry(const std::string& name) { return testsupport::ArchivePicture(kArchiveName, name); }

uint8_t At(const gp8pack::Picture& p, int x, int y) { return p.pixels[static_cast<size_t>(y) * p.header.width + x]; }

TEST(BowlingContent, TheArchiveHoldsElevenEntriesUnderTheirNames) {
  std::string error;
  auto file = arcpack::OpenHostFile(testsupport::Built(kArchiveName), &error);
  ASSERT_TRUE(file) << error;
  formats::PackedArchive arc(std::move(file));
  ASSERT_TRUE(arc.Ready()) << arc.OpenError();
  std::vector<std::string> names;
  for (uint32_t i = 0; i < arc.Count(); ++i) names.push_back(std::string(arc.EntryAt(i).Name()));
  const std::vector<std::string> want = {"NEZA.GP8",  "MASK.GP8",   "SORVIKA.GP8", "MASKSORV.GP8", "SEVRA.GP8",  "MASKSEVR.GP8",
                                         "SCORE.GP8", "MASKSC.GP8", "PRE.GP8",     "PREMASK.GP8",  "PREBG.GP8"};
  EXPECT_EQ(names, want);
}

TEST(BowlingContent, EverySheetAndMaskCarriesTheOnePaletteAndMasksMatchTheirSheets) {
  const gp8pack::Picture first = Entry(kHeroineSheet[0]);
  struct Pair {
    const char *sheet, *mask;
    int width, height;
  };
  const Pair pairs[] = {{kHeroineSheet[0], kHeroineMask[0], kSheetWidth, kSheetHeight},
                        {kHeroineSheet[1], kHeroineMask[1], kSheetWidth, kSheetHeight},
                        {kHeroineSheet[2], kHeroineMask[2], kSheetWidth, kSheetHeight},
                        {kResultsSheet, kResultsMask, kSheetWidth, kSheetHeight},
                        {kPreviewSheet, kPreviewMask, 0, 0}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.sheet);
    const gp8pack::Picture sheet = Entry(p.sheet), mask = Entry(p.mask);
    if (p.width) {
      EXPECT_EQ(sheet.header.width, p.width);
      EXPECT_EQ(sheet.header.height, p.height);
    }
    EXPECT_EQ(sheet.palette, first.palette) << "a lane drawn from another sheet keeps its colours";
    EXPECT_EQ(mask.palette, first.palette) << "fading in to a mask's palette";
    ASSERT_EQ(mask.pixels.size(), sheet.pixels.size());
    size_t maskWrong = 0, colourWrong = 0;
    for (size_t i = 0; i < sheet.pixels.size(); ++i) {
      const uint8_t v = sheet.pixels[i];
      maskWrong += mask.pixels[i] != (v ? 1 : 0);
      // The art keeps to entries 2 .. 235: 0 is the key and 1 the fill.
      colourWrong += v != 0 && (v < kFirstArtColour || v >= kEndArtColour);
    }
    EXPECT_EQ(maskWrong, 0u);
    EXPECT_EQ(colourWrong, 0u);
  }
  const gp8pack::Picture bg = Entry(kPreviewBackground);
  EXPECT_EQ(bg.header.width, kPreviewWidth);
  EXPECT_EQ(bg.header.height, kPreviewHeight);
  for (uint8_t v : bg.pixels) ASSERT_GE(v, kFirstArtColour) << "the preview's background covers its window";
}

// The lane, the ball return, the score sheet, the marks and the digits are
// copied onto the screen: opaque. The lane, the return and the sheet's frame
// lie at the same places on every heroine's sheet, and so do the pins, balls,
// marks and digits of the one pattern table.
TEST(BowlingContent, SharedPiecesAreOpaqueAndInTheSamePlaceOnEveryHeroineSheet) {
  const gp8pack::Picture sheets[3] = {Entry(kHeroineSheet[0]), Entry(kHeroineSheet[1]), Entry(kHeroineSheet[2])};
  struct Area {
    const char* what;
    int x, y, w, h;
    bool same;  // the same pixels on every sheet
  };
  std::vector<Area> areas = {{"lane", kLaneX, kLaneY, kLaneWidth, kLaneHeight, true},
                             {"ball return", kReturnX, kReturnY, kReturnWidth, kReturnHeight, true},
                             {"score sheet", kSheetPictureX, kSheetPictureY, kSheetPictureWidth, kSheetPictureHeight, false}};
  for (int p = kStrikePattern; p < kSmallDigit + 10; ++p) {
    const saverhost::Pattern& pat = kPatterns[p];
    areas.push_back({p < kSmallDigit ? "mark" : "digit", pat.sx, pat.sy, pat.width, pat.height, true});
  }
  for (const Area& a : areas) {
    SCOPED_TRACE(std::string(a.what) + " at " + std::to_string(a.x) + "," + std::to_string(a.y));
    for (int h = 0; h < 3; ++h)
      for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
          ASSERT_GE(At(sheets[h], a.x + x, a.y + y), kFirstArtColour) << "heroine " << h << " at " << x << "," << y;
          if (a.same) {
            ASSERT_EQ(At(sheets[h], a.x + x, a.y + y), At(sheets[0], a.x + x, a.y + y)) << "heroine " << h;
          }
        }
  }
  // Sizes the scene draws them at.
  for (int p = 0; p <= 10; ++p) EXPECT_TRUE(kPatterns[p].width == kPinSize && kPatterns[p].height == kPinSize) << p;
  for (int p = kFirstBall; p < kFirstBall + 5; ++p) EXPECT_TRUE(kPatterns[p].width == kBallSize && kPatterns[p].height == kBallSize) << p;
  for (int p = kFrameRackEmpty; p <= kFrameBallResting; ++p)
    EXPECT_TRUE(kPatterns[p].width == kReturnFrameWidth && kPatterns[p].height == kReturnFrameHeight) << p;
  for (int p = kStrikePattern; p <= kNoPinPattern; ++p)
    EXPECT_TRUE(kPatterns[p].width == kMarkWidth && kPatterns[p].height == kMarkHeight) << p;
  for (int d = 0; d < 10; ++d)
    EXPECT_TRUE(kPatterns[kSmallDigit + d].width == kDigitWidth && kPatterns[kSmallDigit + d].height == kDigitHeight) << d;
  EXPECT_TRUE(kPatterns[kFrameLane].width == kLaneWidth && kPatterns[kFrameLane].height == kLaneHeight);
}

// Every pattern lies on its sheet; each heroine's frames show on her own
// sheet (not on the others', which hold other frames there), the results'
// frames on the results sheet, the preview's on the preview sheet.
TEST(BowlingContent, EveryPatternLiesOnItsSheetAndShowsThere) {
  const gp8pack::Picture heroines[3] = {Entry(kHeroineSheet[0]), Entry(kHeroineSheet[1]), Entry(kHeroineSheet[2])};
  const gp8pack::Picture results = Entry(kResultsSheet), preview = Entry(kPreviewSheet);
  for (int n = 0; n < kPatternCount; ++n) {
    SCOPED_TRACE("pattern " + std::to_string(n));
    const saverhost::Pattern& p = kPatterns[n];
    if ((n >= 11 && n <= 20) || p.width == 0) continue;  // unused numbers and spare frames
    const int h = HeroineOfFrame(n);
    const gp8pack::Picture& sheet = h >= 0 ? heroines[h] : n >= kFirstPreview ? preview : n >= kFirstResults ? results : heroines[0];
    ASSERT_LE(p.sx + p.width, sheet.header.width);
    ASSERT_LE(p.sy + p.height, sheet.header.height);
    int opaque = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) opaque += At(sheet, p.sx + x, p.sy + y) != 0;
    EXPECT_GT(opaque, 0) << "something to see";
  }
  // The preview's frames sit in its window with their offsets.
  for (int n = kFirstPreview; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_LE(p.ox + p.width, kPreviewWidth) << n;
    EXPECT_LE(p.oy + p.height, kPreviewHeight) << n;
  }
}

}  // namespace
}  // namespace bowling
