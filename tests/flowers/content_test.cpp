// The flowers saver's generated content: the pictures compiled in, the
// pattern table and the scripts, and that generating them again gives the
// same bytes.
#include <gtest/gtest.h>

#include "tests/flowers/flowers_fixture.h"
#include "tests/support/saver_content.h"

namespace flowers::testing {
namespace {

TEST(FlowersContent, PicturesAndTheirMasks) {
  // The decoded sheets are checked against both sheet sizes and the art colour range, through the
  // shared helper.
  testsupport::ExpectSheets(Sheets::Get(), kSheetWidth, kSheetHeight, kPreviewSheetWidth, kPreviewSheetHeight, kFirstArtColour,
                            kEndArtColour);
}

TEST(FlowersContent, PatternsLieOnTheirSheetsWithTheSizesTheSceneExpects) {
  for (int n = 0; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    // Patterns from kFirstPreviewFrame on are cut from the preview sheet, and the rest from the
    // scene sheet. Each one must be non-empty and lie wholly inside its own sheet.
    const bool preview = n >= kFirstPreviewFrame;
    const int w = preview ? kPreviewSheetWidth : kSheetWidth, h = preview ? kPreviewSheetHeight : kSheetHeight;
    EXPECT_TRUE(p.width > 0 && p.height > 0 && p.sx + p.width <= w && p.sy + p.height <= h) << "pattern " << n;
  }
  // is requires an exact size and an exact drawing offset.
  auto is = [](int n, int w, int h, int ox, int oy) {
    const saverhost::Pattern& p = kPatterns[n];
    return p.width == w && p.height == h && p.ox == ox && p.oy == oy;
  };
  for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 54, 55, 56, 57, 58, 59, 60, 103, 104, 105, 106, 107})
    EXPECT_TRUE(is(n, kFigureSize, kFigureSize, 0, 0)) << "figure frame " << n;
  EXPECT_TRUE(is(kFrameFlower, kFlowerWidth, kFlowerHeight, 0, 0));
  // The preview frames come in 24 pairs: an even 36 x 64 frame at offset (88, 28), then an odd 28
  // x 20 frame at oy 80 whose ox lies between 12 and 44. Together they make the 48 frames the
  // preview script must draw.
  for (int i = 0; i < 24; ++i) {
    EXPECT_TRUE(is(kFirstPreviewFrame + 2 * i, 36, 64, 88, 28)) << i;
    const saverhost::Pattern& b = kPatterns[kFirstPreviewFrame + 2 * i + 1];
    EXPECT_EQ(b.width, 28);
    EXPECT_EQ(b.height, 20);
    EXPECT_EQ(b.oy, 80);
    EXPECT_TRUE(b.ox >= 12 && b.ox <= 44) << b.ox;
  }
}

using Walked = testsupport::WalkedScript;
Walked Walk(std::span<const uint8_t> s) { return testsupport::WalkScript(s, saverhost::Engine::B); }

TEST(FlowersContent, ScriptsEndOnTheFramesThePhasesName) {
  // Every script must fit the scene config under engine B and use only pattern numbers below
  // kPatternCount.
  testsupport::ExpectScriptsFit(kScripts, SceneConfig(), saverhost::Engine::B, kPatternCount);
  const struct {
    ScriptId script;
    int last;
  } ends[] = {{ScriptId::Flower, kFrameFlower}, {ScriptId::Kneel, kFrameKneel},     {ScriptId::PoseB, kFramePoseB},
              {ScriptId::PoseC, kFramePoseC},   {ScriptId::Bloom, kFrameBloomEnd},  {ScriptId::Small, kFrameSmallEnd},
              {ScriptId::Grow1, kFrameGrow1End}, {ScriptId::Grow2, kFrameGrow2End}, {ScriptId::Frame17, kFrameBloomEnd},
              {ScriptId::Frame10, kFrameSmallEnd}, {ScriptId::Frame95, kFrameGrow1End}, {ScriptId::Frame53, kFrameGrow2End},
              {ScriptId::Rise1, 80}, {ScriptId::Rise2, 38}};
  // Each phase script must end on its named frame and play once without restarting. The Frame
  // scripts end on the same frames as Bloom, Small, Grow1 and Grow2.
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
  // The still scripts must add up to no horizontal movement.
  for (ScriptId still : {ScriptId::Crouch, ScriptId::PoseA, ScriptId::PoseB, ScriptId::PoseC, ScriptId::PoseD, ScriptId::Bloom})
    EXPECT_EQ(Walk(Script(still)).dx, 0);
  Walked preview = Walk(Script(ScriptId::Preview));
  EXPECT_TRUE(preview.restarts);
  ASSERT_EQ(preview.drawn.size(), 48u);
  // The preview draws its frames in order, from kFirstPreviewFrame to kFirstPreviewFrame + 47,
  // before it loops.
  for (int i = 0; i < 48; ++i) EXPECT_EQ(preview.drawn[i], kFirstPreviewFrame + i);
}

TEST(FlowersContent, GeneratingAgainGivesTheSameBytes) {
  // There is no sanitizer skip here, so this regeneration runs in every build.
  testsupport::ExpectGeneratesTheSameBytes(
      "flowers_content", {"flowers.gp8", "flowers_mask.gp8", "flowers_preview.gp8", "flowers_preview_mask.gp8", "flowers_tables.cpp"},
      kScenePicture);
}

}  // namespace
}  // namespace flowers::testing
