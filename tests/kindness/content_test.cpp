// The kindness saver's generated content: the pictures compiled in, the
// pattern tables and the fixed pieces where the scene takes them from, the
// scripts, and that generating them again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tests/kindness/kindness_fixture.h"
#include "tests/support/generator_check.h"
#include "tests/support/script_walk.h"
#include "tests/support/sanitized.h"

namespace kindness::testing {
namespace {

TEST(KindnessContent, SheetsPatternsAndThePiecesOfTheStreet) {
  const gp8pack::Picture sprites = LoadPicture(kScenePicture), masks = LoadPicture(kSceneMask), preview = LoadPicture(kPreviewPicture);
  ASSERT_EQ(sprites.header.width, kSheetWidth);
  ASSERT_EQ(sprites.header.height, kSheetHeight);
  EXPECT_EQ(preview.header.width, kPreviewSheetWidth);
  EXPECT_EQ(preview.header.height, kPreviewSheetHeight);
  for (size_t i = 0; i < sprites.pixels.size(); ++i) ASSERT_EQ(masks.pixels[i], sprites.pixels[i] ? 1 : 0) << i;
  auto at = [&](int x, int y) { return sprites.pixels[static_cast<size_t>(y) * kSheetWidth + x]; };
  // Every pattern at offset 0 on the sheet, with its group's size.
  std::set<std::pair<int, int>> carCells;
  for (int n = 0; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_EQ(p.ox, 0);
    EXPECT_EQ(p.oy, 0);
    EXPECT_LE(p.sx + p.width, kSheetWidth);
    EXPECT_LE(p.sy + p.height, kSheetHeight);
  }
  for (int kind = 0; kind < kCarKinds; ++kind)
    for (int left = 0; left < 2; ++left)
      for (int f = 0; f < 2; ++f) {
        const saverhost::Pattern& p = kPatterns[CarPattern(kind, left, f)];
        EXPECT_EQ(p.width, kCarWidth);
        EXPECT_EQ(p.height, kCarHeight);
        EXPECT_EQ(p.sx % kCarWidth, 0);  // on the grid of car cells
        EXPECT_EQ(p.sy % kCarHeight, 0);
        carCells.insert({p.sx, p.sy});
      }
  EXPECT_EQ(carCells.size(), 60u);
  std::set<int> carPatterns;
  for (int k = 0; k < kCarKinds; ++k)
    for (int i = 0; i < 4; ++i) carPatterns.insert(CarPattern(k, i / 2, i % 2));
  for (int n = 0; n < kPatternCount; ++n) {
    if (carPatterns.count(n) || n == kFrameCrossing) continue;
    EXPECT_EQ(kPatterns[n].width, n == kFrameLowering ? kLoweringWidth : kFigureWidth) << n;
    EXPECT_EQ(kPatterns[n].height, kFigureHeight) << n;
  }
  EXPECT_EQ(carPatterns.size(), 60u);
  const saverhost::Pattern& x = kPatterns[kFrameCrossing];
  EXPECT_EQ(std::vector<int>({x.sx, x.sy, x.width, x.height}), std::vector<int>({kCrossingSheetX, kCrossingSheetY, 272, 256}));
  // The crossing and the kerb piece are opaque and match the street at their edges.
  for (int y = 0; y < kKerbHeight; ++y) {
    EXPECT_EQ(at(kKerbSheetX, kKerbSheetY + y), StreetColour(y, kKerbHeight, 2)) << y;
    for (int xx = 0; xx < kKerbWidth; ++xx) ASSERT_NE(at(kKerbSheetX + xx, kKerbSheetY + y), 0);
  }
  for (int y = 0; y < kCrossingHeight; ++y) {
    EXPECT_EQ(at(kCrossingSheetX, kCrossingSheetY + y), kAsphalt);
    for (int xx = 0; xx < kCrossingWidth; ++xx) ASSERT_NE(at(kCrossingSheetX + xx, kCrossingSheetY + y), 0);
  }
  // A car facing left is the one facing right, mirrored.
  const saverhost::Pattern &r = kPatterns[CarPattern(3, 0, 0)], &l = kPatterns[CarPattern(3, 1, 0)];
  for (int y = 0; y < kCarHeight; y += 3)
    for (int xx = 0; xx < kCarWidth; ++xx) ASSERT_EQ(at(r.sx + xx, r.sy + y), at(l.sx + kCarWidth - 1 - xx, l.sy + y));
}

TEST(KindnessContent, TheStreetHasItsKerbsAndLaneLines) {
  const int top = 132;
  EXPECT_EQ(StreetColour(top - 1, top, 2), kKerbFace);
  EXPECT_EQ(StreetColour(top - 4, top, 2), kKerbTop);
  EXPECT_EQ(StreetColour(top - 20, top, 2), kPavement);
  EXPECT_EQ(StreetColour(top, top, 2), kAsphalt);
  EXPECT_EQ(StreetColour(top + 128, top, 2), kLineYellow);  // between the two directions
  EXPECT_EQ(StreetColour(top + 128, top, 4), kLineWhite);   // between two lanes of one direction
  EXPECT_EQ(StreetColour(top + 256, top, 4), kLineYellow);
  EXPECT_EQ(StreetColour(top + 256, top, 2), kKerbTop);     // the near kerb
  EXPECT_EQ(StreetColour(top + 300, top, 2), kPavement);
}

using Walked = testsupport::WalkedScript;
Walked Walk(std::span<const uint8_t> s) { return testsupport::WalkScript(s, saverhost::Engine::A); }

TEST(KindnessContent, Scripts) {
  for (int i = 0; i < kScriptCount; ++i) EXPECT_TRUE(saverhost::CheckScript(kScripts[i], SceneConfig(), saverhost::Engine::A, nullptr)) << i;
  // Cars: one step a tick, each frame two ticks, no holds.
  for (int k = 0; k < kCarKinds; ++k)
    for (int left = 0; left < 2; ++left) {
      Walked w = Walk(CarScript(k, left));
      EXPECT_EQ(w.drawn, (std::vector<int>{CarPattern(k, left, 0), CarPattern(k, left, 0), CarPattern(k, left, 1), CarPattern(k, left, 1)}));
      EXPECT_TRUE(w.holds.empty());
      EXPECT_TRUE(w.restarts);
    }
  EXPECT_EQ(Walk(Script(ScriptId::Looking)).drawn, (std::vector<int>{54, 55, 56, 55}));
  EXPECT_EQ(Walk(Script(ScriptId::WalkingDown)).drawn, (std::vector<int>{1, 2, 3, 4}));
  Walked worried = Walk(Script(ScriptId::Worried));
  EXPECT_EQ(worried.drawn.front(), kFrameWorried);
  EXPECT_EQ(worried.holds.front(), 90);
  EXPECT_FALSE(worried.restarts);
  // The positions the sequence waits for come at steps that draw.
  EXPECT_EQ(saverhost::PositionAfterDraw(Script(ScriptId::Worried), kFrameWorried, SceneConfig(), saverhost::Engine::A, 1), 10);
  EXPECT_GE(10, kWorriedTurnPosition);
  EXPECT_EQ(saverhost::PositionAfterDraw(Script(ScriptId::Answer), kFirstAnswer + 1, SceneConfig(), saverhost::Engine::A), kAnswerPosition);
  Walked preview = Walk(Script(ScriptId::Preview));
  EXPECT_EQ(preview.drawn, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(preview.holds, (std::vector<int>{59, 11, 59, 11, 9, 9, 9, 9, 9}));
}

TEST(KindnessContent, GeneratingAgainGivesTheSameBytes) {
  if (testsupport::kSanitized) GTEST_SKIP() << "the generator draws slowly under the sanitizers: run in the release build";
  testsupport::ExpectGeneratesTheSameBytes("kindness_content", {"kindness.gp8", "kindness_mask.gp8", "kindness_preview.gp8", "kindness_tables.cpp"}, kScenePicture);
}

}  // namespace
}  // namespace kindness::testing
