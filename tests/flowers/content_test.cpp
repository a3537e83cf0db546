// The flowers saver's generated content: the pictures compiled in, the
// pattern table and the scripts, and that generating them again gives the
// same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/flowers/flowers_fixture.h"
#include "tests/support/generator_check.h"

namespace flowers::testing {
namespace {

TEST(FlowersContent, PicturesAndTheirMasks) {
  const Sheets& s = Sheets::Get();
  const struct {
    const gp8pack::Picture *sprites, *masks;
    int width, height;
  } sheets[] = {{&s.sprites, &s.masks, kSheetWidth, kSheetHeight},
                {&s.previewSprites, &s.previewMasks, kPreviewSheetWidth, kPreviewSheetHeight}};
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.width);
    EXPECT_EQ(sheet.sprites->header.width, sheet.width);
    EXPECT_EQ(sheet.sprites->header.height, sheet.height);
    EXPECT_EQ(sheet.masks->header.width, sheet.width);
    EXPECT_EQ(sheet.masks->palette, sheet.sprites->palette);
    ASSERT_EQ(sheet.masks->pixels.size(), sheet.sprites->pixels.size());
    for (size_t i = 0; i < sheet.sprites->pixels.size(); ++i)
      ASSERT_EQ(sheet.masks->pixels[i], sheet.sprites->pixels[i] ? 1 : 0) << "pixel " << i;
  }
  // Full-screen art keeps to entries 2 .. 235.
  for (uint8_t v : s.sprites.pixels) ASSERT_TRUE(v == 0 || (v >= kFirstArtColour && v < kEndArtColour)) << int(v);
}

TEST(FlowersContent, PatternsLieOnTheirSheetsWithTheSizesTheSceneExpects) {
  for (int n = 0; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    const bool preview = n >= kFirstPreviewFrame;
    const int w = preview ? kPreviewSheetWidth : kSheetWidth, h = preview ? kPreviewSheetHeight : kSheetHeight;
    EXPECT_TRUE(p.width > 0 && p.height > 0 && p.sx + p.width <= w && p.sy + p.height <= h) << "pattern " << n;
  }
  auto is = [](int n, int w, int h, int ox, int oy) {
    const saverhost::Pattern& p = kPatterns[n];
    return p.width == w && p.height == h && p.ox == ox && p.oy == oy;
  };
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 54, 55, 56, 57, 58, 59, 60, 103, 104, 105, 106, 107})
    EXPECT_TRUE(is(n, kFigureSize, kFigureSize, 0, 0)) << "figure frame " << n;
  EXPECT_TRUE(is(kFrameFlower, kFlowerWidth, kFlowerHeight, 0, 0));
  for (int i = 0; i < 24; ++i) {
    EXPECT_TRUE(is(kFirstPreviewFrame + 2 * i, 36, 64, 88, 28)) << i;
    const saverhost::Pattern& b = kPatterns[kFirstPreviewFrame + 2 * i + 1];
    EXPECT_EQ(b.width, 28);
    EXPECT_EQ(b.height, 20);
    EXPECT_EQ(b.oy, 80);
    EXPECT_TRUE(b.ox >= 12 && b.ox <= 44) << b.ox;
  }
}

// The last frame each script draws, and its moves.
struct Walked {
  std::vector<int> drawn;
  int dx = 0, dy = 0;
  bool restarts = false;
};

Walked Walk(std::span<const uint8_t> s) {
  Walked w;
  for (size_t i = 0; i < s.size();) {
    uint8_t op = s[i];
    if (op == saverhost::kOpWait) {
      i += 2;
    } else if (op == saverhost::kOpEnd || op == saverhost::kOpRestart) {
      w.restarts = op == saverhost::kOpRestart;
      break;
    } else if (op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawComposed) {
      w.drawn.push_back(s[i + 1]);
      w.dx += static_cast<int8_t>(s[i + 2]);
      w.dy += static_cast<int8_t>(s[i + 3]);
      i += 4;
    } else {
      w.dx += static_cast<int8_t>(s[i + 1]);
      w.dy += static_cast<int8_t>(s[i + 2]);
      i += 3;
    }
  }
  return w;
}

TEST(FlowersContent, ScriptsEndOnTheFramesThePhasesName) {
  for (int i = 0; i < kScriptCount; ++i) {
    std::string error;
    EXPECT_TRUE(saverhost::CheckScript(kScripts[i], SceneConfig(), saverhost::Engine::B, &error)) << i << ": " << error;
    for (int p : Walk(kScripts[i]).drawn) EXPECT_LT(p, kPatternCount) << "script " << i;
  }
  const struct {
    ScriptId script;
    int last;
  } ends[] = {{ScriptId::Flower, kFrameFlower}, {ScriptId::Kneel, kFrameKneel},     {ScriptId::PoseB, kFramePoseB},
              {ScriptId::PoseC, kFramePoseC},   {ScriptId::Bloom, kFrameBloomEnd},  {ScriptId::Small, kFrameSmallEnd},
              {ScriptId::Grow1, kFrameGrow1End}, {ScriptId::Grow2, kFrameGrow2End}, {ScriptId::Frame17, kFrameBloomEnd},
              {ScriptId::Frame10, kFrameSmallEnd}, {ScriptId::Frame95, kFrameGrow1End}, {ScriptId::Frame53, kFrameGrow2End},
              {ScriptId::Rise1, 80}, {ScriptId::Rise2, 38}};
  for (const auto& e : ends) {
    Walked w = Walk(Script(e.script));
    ASSERT_FALSE(w.drawn.empty());
    EXPECT_EQ(w.drawn.back(), e.last) << static_cast<int>(e.script);
    EXPECT_FALSE(w.restarts);
  }
  // Only the walk and the flights move: 6 x -8 and 4 x +8.
  EXPECT_EQ(Walk(Script(ScriptId::Walk)).dx, -48);
  EXPECT_EQ(Walk(Script(ScriptId::Fly1)).dx, 32);
  EXPECT_EQ(Walk(Script(ScriptId::Fly2)).dx, 32);
  for (ScriptId still : {ScriptId::Crouch, ScriptId::PoseA, ScriptId::PoseB, ScriptId::PoseC, ScriptId::PoseD, ScriptId::Bloom})
    EXPECT_EQ(Walk(Script(still)).dx, 0);
  Walked preview = Walk(Script(ScriptId::Preview));
  EXPECT_TRUE(preview.restarts);
  ASSERT_EQ(preview.drawn.size(), 48u);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(preview.drawn[i], kFirstPreviewFrame + i);
}

TEST(FlowersContent, GeneratingAgainGivesTheSameBytes) {
  testsupport::ExpectGeneratesTheSameBytes(
      "flowers_content", {"flowers.gp8", "flowers_mask.gp8", "flowers_preview.gp8", "flowers_preview_mask.gp8", "flowers_tables.cpp"},
      kScenePicture);
}

}  // namespace
}  // namespace flowers::testing
