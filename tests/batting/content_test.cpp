// The batting saver's generated content: the pictures compiled in with the
// picture's and the mask's palettes, the frames in their boxes, the exchange
// frames covering the fielder they replace, the scripts, and that generating
// them again gives the same bytes.
#include <gtest/gtest.h>

#include "tests/batting/batting_fixture.h"
#include "tests/support/saver_content.h"

namespace batting::testing {
namespace {

using Walked = testsupport::WalkedScript;
Walked Walk(std::span<const uint8_t> s) { return testsupport::WalkScript(s, saverhost::Engine::B); }

TEST(BattingContent, PicturesAndTheirMasks) {
  testsupport::ExpectSheets(Sheets::Get(), kSheetWidth, kSheetHeight, kPreviewSheetWidth, kPreviewSheetHeight, kFirstArtColour,
                            kEndArtColour, true);
}

TEST(BattingContent, FramesKeepToTheirBoxes) {
  auto inside = [](int n, int x, int y, int w, int h) {
    const saverhost::Pattern& p = kPatterns[n];
    return p.width > 0 && p.ox >= x && p.oy >= y && p.ox + p.width <= x + w && p.oy + p.height <= y + h;
  };
  for (int n = 0; n < kFrameBall; ++n) EXPECT_TRUE(inside(n, 0, 0, kBatterWidth, kBatterHeight)) << "batter frame " << n;
  for (int n = kFrameBall; n < kFrameRun; ++n) {
    EXPECT_EQ(kPatterns[n].width, kBallSize);
    EXPECT_EQ(kPatterns[n].height, kBallSize);
    EXPECT_EQ(kPatterns[n].ox, 0);
  }
  for (int n = kFrameRun; n < kFirstPreviewFrame; ++n) {
    const bool landing = n == StandFrame(kFielderA) || n == StandFrame(kFielderB);
    EXPECT_TRUE(inside(n, 0, landing ? -56 : 0, kFielderSize, kFielderSize)) << "fielder frame " << n;
  }
  for (int n = kFirstPreviewFrame; n < kPatternCount; ++n) {
    EXPECT_EQ(kPatterns[n].width, kPreviewWidth);
    EXPECT_EQ(kPatterns[n].height, kPreviewHeight);
    EXPECT_EQ(kPatterns[n].ox, kPreviewX);
    EXPECT_EQ(kPatterns[n].oy, kPreviewY);
  }
  // Trimmed and shared, the batter's frames fit where ninety whole cells would.
  int area = 0;
  for (int n = 0; n < kFrameBall; ++n) area += kPatterns[n].width * kPatterns[n].height;
  EXPECT_LT(area, 90 * kBatterWidth * kBatterHeight);
}

// A fielder is freed with her frame left on the screen when the batter comes
// to her: the first exchange frame draws her at (32, 64) in her hold pose and
// covers every pixel of her hold frame (which her stand ends on).
TEST(BattingContent, TheExchangeCoversTheFielderItReplaces) {
  const Sheets& s = Sheets::Get();
  auto at = [&](int n, int x, int y) -> int {
    const saverhost::Pattern& p = kPatterns[n];
    const int fx = x - p.ox, fy = y - p.oy;
    return fx < 0 || fy < 0 || fx >= p.width || fy >= p.height ? 0 : s.Frame(n, fx, fy);
  };
  for (int f : {kFielderA, kFielderB}) {
    const saverhost::Pattern& hold = kPatterns[HoldFrame(f)];
    int covered = 0;
    for (int y = hold.oy; y < hold.oy + hold.height; ++y)
      for (int x = hold.ox; x < hold.ox + hold.width; ++x) {
        if (!at(HoldFrame(f), x, y)) continue;
        ASSERT_NE(at(ExchangeFrame(f), x + kCatcherX, y + kCatcherY), 0) << "fielder " << f << " at " << x << "," << y;
        ++covered;
      }
    EXPECT_GT(covered, 500);
    // The stand ends on the very hold picture.
    const saverhost::Pattern& stand = kPatterns[StandFrame(f) + 1];
    EXPECT_TRUE(stand.sx == hold.sx && stand.sy == hold.sy && stand.ox == hold.ox && stand.oy == hold.oy);
  }
}

TEST(BattingContent, ScriptsMoveAsTheMachinesCount) {
  testsupport::ExpectScriptsFit(kScripts, SceneConfig(), saverhost::Engine::B, kPatternCount);
  const struct {
    ScriptId script;
    size_t frames;
    int dx, dy;
  } cases[] = {
      {ScriptId::WalkRight, 8, 64, 0},   {ScriptId::WalkLeft, 8, -64, 0},    // 64 a cycle
      {ScriptId::RunARight, 4, 16, 0},   {ScriptId::RunBLeft, 4, -16, 0},    // 16 a cycle
      {ScriptId::FastALeft, 2, -32, 0},  {ScriptId::FastBRight, 2, 32, 0},   // 32 a cycle
      {ScriptId::DescendA, 4, 0, 64},    {ScriptId::DescendB, 4, 0, 64},     // 64 down a cycle
      {ScriptId::BallUpLeft, 5, -80, -80}, {ScriptId::BallUpRight, 5, 80, -80},
      {ScriptId::ExchangeA, 6, 0, 0},    {ScriptId::ExchangeB, 6, 0, 0},
      {ScriptId::TurnToLeft, 2, 0, 0},   {ScriptId::Rest, 1, 0, 0},
  };
  for (const auto& c : cases) {
    const Walked w = Walk(Script(c.script));
    EXPECT_EQ(w.drawn.size(), c.frames) << static_cast<int>(c.script);
    EXPECT_EQ(w.dx, c.dx) << static_cast<int>(c.script);
    EXPECT_EQ(w.dy, c.dy) << static_cast<int>(c.script);
    EXPECT_FALSE(w.restarts);
  }
  // Every swing ends on the frame with the bat at the corner the ball leaves from.
  for (auto [script, facing] : {std::pair{ScriptId::SwingRight1, kFacingRight}, std::pair{ScriptId::SwingLeft1, kFacingLeft},
                                std::pair{ScriptId::SwingRight2, kFacingRight}, std::pair{ScriptId::SwingLeft2, kFacingLeft}}) {
    const Walked w = Walk(Script(script));
    ASSERT_FALSE(w.drawn.empty());
    EXPECT_EQ(w.drawn.back(), kFrameSwing + facing * kSwingPoses + 6);
    EXPECT_GE(w.drawn.size(), 15u);
  }
  // The first pair of swings begins with nine waits of 1.
  const auto first = Script(ScriptId::SwingRight1);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(first[i * 2], saverhost::kOpWait);
    EXPECT_EQ(first[i * 2 + 1], 1);
  }
  const Walked preview = Walk(Script(ScriptId::Preview));
  EXPECT_TRUE(preview.restarts);
  ASSERT_EQ(preview.drawn.size(), static_cast<size_t>(kPreviewSteps));
  for (int i = 0; i < kPreviewSteps; ++i) EXPECT_EQ(preview.drawn[i], kFirstPreviewFrame + i);
}

TEST(BattingContent, GeneratingAgainGivesTheSameBytes) {
  testsupport::ExpectGeneratesTheSameBytes(
      "batting_content",
      {"batting.gp8", "batting_mask.gp8", "batting_preview.gp8", "batting_preview_mask.gp8", "batting_tables.cpp"},
      kScenePicture);
}

}  // namespace
}  // namespace batting::testing
