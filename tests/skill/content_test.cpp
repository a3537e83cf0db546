// The skill saver's generated content: the pictures compiled in, the frames
// the scene names with the sizes and places it relies on, the scripts, and
// that generating them again gives the same bytes.
#include <gtest/gtest.h>

#include <set>

#include "tests/skill/skill_fixture.h"
#include "tests/support/saver_content.h"

namespace skill::testing {
namespace {

TEST(SkillContent, PicturesAndTheirMasks) {
  testsupport::ExpectSheets(Sheets::Get(), kSheetWidth, kSheetHeight, kPreviewSheetWidth, kPreviewSheetHeight, kFirstArtColour,
                            kEndArtColour);
}

TEST(SkillContent, FramesHaveTheSizesAndPlacesTheSceneExpects) {
  auto frame = [](int n) { return kPatterns[n]; };
  for (int n = 0; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    const bool preview = n >= kFirstPreviewFrame;
    EXPECT_TRUE(p.width > 0 && p.height > 0 && p.sx + p.width <= (preview ? kPreviewSheetWidth : kSheetWidth) &&
                p.sy + p.height <= (preview ? kPreviewSheetHeight : kSheetHeight))
        << "pattern " << n;
  }
  EXPECT_EQ(frame(kFrameTargetRest).width, kTargetWidth);
  EXPECT_EQ(frame(kFrameTargetRest).height, kTargetHeight);
  EXPECT_EQ(frame(kFrameClimb).width, kClimbSize);
  EXPECT_EQ(frame(kFrameClimb).height, kClimbSize);
  for (int n = kFrameBall; n < kFrameBall + 6; ++n) {
    EXPECT_EQ(frame(n).width, kBallSize);
    EXPECT_EQ(frame(n).ox, 0);
  }
  // Player frames stay in their 128 x 128 box (the jump shot's raised by 40).
  for (int n : {28, 33, 40, 51, 72, 73, 83, 89, 92, 97, 101, 106}) {
    const saverhost::Pattern& p = frame(n);
    EXPECT_TRUE(p.ox >= 0 && p.oy >= 0 && p.ox + p.width <= kPlayerSize && p.oy + p.height <= kPlayerSize) << n;
  }
  EXPECT_GE(frame(kFrameLongShot + 5).oy, -40);
  for (int n = kFirstPreviewFrame; n < kPatternCount; ++n) {
    EXPECT_EQ(frame(n).width, kPreviewWidth);
    EXPECT_EQ(frame(n).height, kPreviewHeight);
    EXPECT_EQ(frame(n).ox, kPreviewX);
    EXPECT_EQ(frame(n).oy, kPreviewY);
  }
}

// The ball in the ring is at the ring: the rest frame has ring colours on
// both sides of the ball's centre there and none inside.
TEST(SkillContent, TheRingIsWhereTheBallGoesIn) {
  const Sheets& s = Sheets::Get();
  const int cx = kRingBallX + kBallCentreX, cy = kRingBallY + kBallCentreY;
  std::set<uint8_t> ringColours;
  for (int dx = -20; dx <= 20; ++dx)
    if (uint8_t v = s.Frame(kFrameTargetRest, cx + dx, cy)) ringColours.insert(v);
  int left = 0, right = 0;
  for (int dx = 8; dx <= 18; ++dx) {
    left += s.Frame(kFrameTargetRest, cx - dx, cy) != 0;
    right += s.Frame(kFrameTargetRest, cx + dx, cy) != 0;
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
  // A ball there fits through: no part of the hoop in the middle of the ring above it.
  for (int dx = -kBallRadius + 2; dx <= kBallRadius - 2; ++dx) EXPECT_EQ(s.Frame(kFrameTargetRest, cx + dx, cy - 9), 0) << dx;
  // And the ball leaving the net (frame 4) is close above where the ball actor takes over.
  const saverhost::Pattern& hit = kPatterns[kFrameHit + 3];
  EXPECT_LE(hit.oy + hit.height, kNetDropY + kBallSize + 4);
}

using Walked = testsupport::WalkedScript;
Walked Walk(std::span<const uint8_t> s) { return testsupport::WalkScript(s, saverhost::Engine::B); }

TEST(SkillContent, ScriptsDrawTheFramesThePhasesName) {
  testsupport::ExpectScriptsFit(kScripts, SceneConfig(), saverhost::Engine::B, kPatternCount);
  const struct {
    ScriptId script;
    std::vector<int> frames;
    int dx;
  } cases[] = {
      {ScriptId::TargetRest, {0}, 0},
      {ScriptId::TargetHit, {1, 2, 3, 4}, 0},
      {ScriptId::TargetSwing, {18, 19, 20, 21}, 0},
      {ScriptId::TargetLying, {16}, 0},
      {ScriptId::TargetSlide, {16, 16, 16, 16, 16, 16}, 48},
      {ScriptId::WalkLeft, {40, 41, 42, 43, 44, 45}, -48},
      {ScriptId::WalkRight, {46, 47, 48, 49, 50, 51}, 48},
      {ScriptId::Ready, {28, 29, 30, 31}, 0},
      {ScriptId::Throw, {32, 33, 34}, 0},
      {ScriptId::Catch, {72, 73}, 0},
      {ScriptId::LongShot, {52, 53, 54, 55, 56, 57}, 0},
      {ScriptId::Hang, {36, 37, 38, 39}, 0},
      {ScriptId::Climb, {98, 99, 100}, 0},
      {ScriptId::Exit, {83, 84, 85, 86}, -32},
      {ScriptId::Push, {64, 65, 66, 67, 68, 69}, 48},
      {ScriptId::Spin, {22, 23, 24, 25, 26, 27}, 0},
  };
  for (const auto& c : cases) {
    const Walked w = Walk(Script(c.script));
    EXPECT_EQ(w.drawn, c.frames) << static_cast<int>(c.script);
    EXPECT_EQ(w.dx, c.dx) << static_cast<int>(c.script);
    EXPECT_FALSE(w.restarts) << static_cast<int>(c.script);
  }
  // The throw waits twelve times on its wind-up; the jump loops.
  const auto throwScript = Script(ScriptId::Throw);
  EXPECT_EQ(std::count(throwScript.begin(), throwScript.begin() + 4 + 24, saverhost::kOpWait), 12);
  EXPECT_TRUE(Walk(Script(ScriptId::Jump)).restarts);
  const Walked preview = Walk(Script(ScriptId::Preview));
  EXPECT_TRUE(preview.restarts);
  ASSERT_EQ(preview.drawn.size(), static_cast<size_t>(kPreviewSteps));
  for (int i = 0; i < kPreviewSteps; ++i) EXPECT_EQ(preview.drawn[i], kFirstPreviewFrame + i);
}

TEST(SkillContent, GeneratingAgainGivesTheSameBytes) {
  testsupport::ExpectGeneratesTheSameBytes(
      "skill_content", {"skill.gp8", "skill_mask.gp8", "skill_preview.gp8", "skill_preview_mask.gp8", "skill_tables.cpp"}, kScenePicture);
}

}  // namespace
}  // namespace skill::testing
