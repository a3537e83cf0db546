// The fishing saver's generated content: the pictures compiled in, the
// pattern tables with the sizes the scene counts on, the scripts, and that
// generating them again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/fishing/fishing_fixture.h"
#include "tests/support/generator_check.h"
#include "tests/support/script_walk.h"
#include "tests/support/sanitized.h"

namespace fishing::testing {
namespace {

using saverhost::Engine;

// The scene sheet and its mask must agree pixel for pixel: a nonzero sprite pixel needs mask 1 and
// a zero pixel needs mask 0. Each drawn pixel must take its colour from the half-open art range
// [kFirstArtColour, kEndArtColour). ASSERT stops at the first bad pixel, so a broken mask reports
// one index instead of thousands.
TEST(FishingContent, PicturesMasksAndColours) {
  const gp8pack::Picture sprites = LoadPicture(kScenePicture), masks = LoadPicture(kSceneMask);
  const gp8pack::Picture preview = LoadPicture(kPreviewPicture), back = LoadPicture(kPreviewBackground);
  EXPECT_EQ(sprites.header.width, kSheetWidth);
  EXPECT_EQ(sprites.header.height, kSheetHeight);
  EXPECT_EQ(preview.header.width, kPreviewSheetWidth);
  EXPECT_EQ(preview.header.height, kPreviewSheetHeight);
  EXPECT_EQ(back.header.width, kPreviewWidth);
  EXPECT_EQ(back.header.height, kPreviewHeight);
  ASSERT_EQ(masks.pixels.size(), sprites.pixels.size());
  for (size_t i = 0; i < sprites.pixels.size(); ++i) {
    ASSERT_EQ(masks.pixels[i], sprites.pixels[i] ? 1 : 0) << "pixel " << i;
    const uint8_t v = sprites.pixels[i];
    ASSERT_TRUE(v == 0 || (v >= kFirstArtColour && v < kEndArtColour)) << int(v);
  }
  // The backdrop's ramps are where the scene lays them from: sky light at
  // the bottom, sea deepest first.
  auto rgb = [&](int i) { return sprites.palette[i * 4] + sprites.palette[i * 4 + 1] + sprites.palette[i * 4 + 2]; };
  // The palette holds four bytes per entry, and rgb sums the first three as a brightness. Each
  // ramp entry must be strictly brighter than the one before it, so two equal neighbours also
  // fail.
  for (int i = 1; i < kSkyCount; ++i) EXPECT_GT(rgb(kSkyFirst + i), rgb(kSkyFirst + i - 1));
  for (int i = 1; i < kSeaCount; ++i) EXPECT_GT(rgb(kSeaFirst + i), rgb(kSeaFirst + i - 1));
}

// size checks that a pattern has zero offsets and fits inside the scene sheet, then returns
// (width, height) for comparison with the pair literals. Each group lists frames that must share
// one size; for example, all 32 frames of the first group are 360 x 264.
TEST(FishingContent, PatternsHaveTheirGroupsSizesAndLieOnTheSheet) {
  auto size = [](int n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_EQ(p.ox, 0) << n;
    EXPECT_EQ(p.oy, 0) << n;
    EXPECT_LE(p.sx + p.width, kSheetWidth) << n;
    EXPECT_LE(p.sy + p.height, kSheetHeight) << n;
    return std::pair<int, int>{p.width, p.height};
  };
  const struct {
    std::vector<int> frames;
    int w, h;
  } groups[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 27, 58, 59, 74, 75, 76, 77, 80, 81, 82, 110}, 360, 264},
      {{78, 79, 88, 89, 90, 91}, 312, 232},
      {{83, 84}, 64, 72},
      {{86, 87}, 56, 16},
      {{21, 22, 23, 24, 25, 26}, 176, 144},
      {{70, 71, 72, 73}, 128, 96},
      {{109}, 312, 72},
      {{111}, 312, 64},
      {{112}, 312, 80},
  };
  for (const auto& g : groups)
    for (int f : g.frames) EXPECT_EQ(size(f), (std::pair{g.w, g.h})) << "pattern " << f;
  // The casts from kFirstCast through pattern 155 all take the size of the first group.
  for (int f = kFirstCast; f <= 155; ++f) EXPECT_EQ(size(f), (std::pair{360, 264})) << f;
  for (int i = 0; i < kBirdFrames; ++i) {
    EXPECT_EQ(size(kFirstBirdA + i), (std::pair{120, 48}));
    // Both gulls are one drawing.
    EXPECT_EQ(kPatterns[kFirstBirdB + i].sx, kPatterns[kFirstBirdA + i].sx);
    EXPECT_EQ(kPatterns[kFirstBirdB + i].sy, kPatterns[kFirstBirdA + i].sy);
  }
  // The casts share their drawings.
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(kPatterns[kFirstCast + i].sx * 10000 + kPatterns[kFirstCast + i].sy, kPatterns[i].sx * 10000 + kPatterns[i].sy);
  // Only the height of a tossed pattern is pinned, per kind, from kTossedHeight; its width is
  // free.
  for (int k = 0; k < kTossedKinds; ++k) EXPECT_EQ(size(kFirstTossed + k).second, kTossedHeight[k]);
  for (int k = 0; k < kCatchKinds; ++k) {
    auto [w, h] = size(kCatchPattern[k]);
    EXPECT_LE(w, kCatchMaxWidth);
    EXPECT_LE(h, kCatchMaxHeight);
    // The width must be strictly greater than the kind's kCatchOffset, which the scene subtracts
    // from the catch's x while it hangs on the line.
    EXPECT_GT(w, kCatchOffset[k]);
  }
  for (int n = 0; n < kPreviewPatternCount; ++n) {
    const saverhost::Pattern& p = kPreviewPatterns[n];
    EXPECT_LE(p.sx + p.width, kPreviewSheetWidth);
    EXPECT_LE(p.sy + p.height, kPreviewSheetHeight);
    // The first ten preview patterns are the 152 x 112 window size, and every later one is 12 x
    // 64.
    const std::pair<int, int> want = n < 10 ? std::pair{152, 112} : std::pair{12, 64};
    EXPECT_EQ(std::pair(int{p.width}, int{p.height}), want) << n;
  }
}

using Walked = testsupport::WalkedScript;
// The walker runs a script under engine A and reports the frames drawn, the holds, whether it
// restarts, and its total dx.
Walked Walk(std::span<const uint8_t> s) { return testsupport::WalkScript(s, saverhost::Engine::A); }

// Range includes both ends: Range(130, 141) yields 12 frames.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

TEST(FishingContent, ScriptsDrawTheFramesTheSequenceNames) {
  for (int i = 0; i < kScriptCount; ++i) {
    std::string error;
    // Every script must pass CheckScript against the scene's config under engine A, and error
    // carries the reason for a failure.
    EXPECT_TRUE(saverhost::CheckScript(kScripts[i], SceneConfig(), Engine::A, &error)) << i << ": " << error;
  }
  // The boat rocks exactly so.
  const std::vector<uint8_t> rock(Script(ScriptId::BoatRock).begin(), Script(ScriptId::BoatRock).end());
  // The bytes are compared exactly, so any change to this script's encoding or timing fails here.
  EXPECT_EQ(rock, (std::vector<uint8_t>{0x20, 90, 0, 0, 0x80, 10, 0x20, 91, 0, 0, 0x80, 10, 0x83}));
  // The first cast: 130 .. 141, then 138 held 90 ticks, once.
  Walked cast = Walk(Script(ScriptId::Cast));
  // The expected cast is 130 through 141 followed by 138 again, 13 frames in all.
  std::vector<int> want = Range(130, 141);
  want.push_back(138);
  EXPECT_EQ(cast.drawn, want);
  EXPECT_EQ(cast.holds.back(), 90);
  EXPECT_FALSE(cast.restarts);
  Walked second = Walk(Script(ScriptId::SecondCast));
  // This cast draws patterns 0 through 8, the drawings the casts share.
  EXPECT_EQ(second.drawn, Range(0, 8));
  EXPECT_EQ(second.holds.back(), 90);
  // The strike: 150, then 142 .. 155.
  want = Range(142, 155);
  // The expected strike has 15 frames, and 150 appears twice: once in front and once inside
  // 142..155.
  want.insert(want.begin(), 150);
  EXPECT_EQ(Walk(Script(ScriptId::Strike)).drawn, want);
  EXPECT_FALSE(Walk(Script(ScriptId::Strike)).restarts);
  // Loops.
  const struct {
    ScriptId id;
    std::vector<int> frames;
  } loops[] = {{ScriptId::Waiting, {80, 81, 82}}, {ScriptId::Showing, {76, 77}}, {ScriptId::Float, {86, 87}},
               {ScriptId::Seated, {83, 84}},      {ScriptId::HoldRod, {110}},    {ScriptId::HandOut, {58, 59}},
               {ScriptId::BoatStart, {78, 79}},   {ScriptId::BoatLeave, {88, 89}}};
  // Each loop must draw exactly its listed frames once before it restarts.
  for (const auto& l : loops) {
    Walked w = Walk(Script(l.id));
    EXPECT_EQ(w.drawn, l.frames) << static_cast<int>(l.id);
    EXPECT_TRUE(w.restarts) << static_cast<int>(l.id);
  }
  // The gulls beat their 17 wing frames forwards and back.
  for (auto [id, first] : {std::pair{ScriptId::BirdA, 92}, std::pair{ScriptId::BirdB, 113}}) {
    std::vector<int> wings = Range(first, first + 16);
    // Range gives the 17 frames from first to first + 16, and the way back adds first + 15 down to
    // first + 1. That makes 32 frames, with each end frame drawn only once.
    for (int f = first + 15; f > first; --f) wings.push_back(f);
    EXPECT_EQ(Walk(Script(id)).drawn, wings);
  }
  // The preview: frames 0 .. 8 composed with their holds; the lamp every 15 ticks.
  Walked preview = Walk(Script(ScriptId::PreviewMain));
  // Only the first nine drawn frames and their holds are compared; anything the script does after
  // them goes unchecked.
  EXPECT_EQ(std::vector<int>(preview.drawn.begin(), preview.drawn.begin() + 9), Range(0, 8));
  EXPECT_EQ(std::vector<int>(preview.holds.begin(), preview.holds.begin() + 9), (std::vector<int>{29, 9, 3, 3, 5, 9, 9, 35, 35}));
  EXPECT_EQ(Walk(Script(ScriptId::PreviewLight)).holds, (std::vector<int>{15, 15}));
  // Every frame shown on its own has a one-frame loop.
  for (int p : kCatchPattern) EXPECT_EQ(Walk(Still(p)).drawn, std::vector<int>{p});
  // For the catch patterns and for 28 through 57, Still draws only the frame it was given. For the
  // seven patterns on the next line, only the restart is checked.
  for (int p = 28; p <= 57; ++p) EXPECT_EQ(Walk(Still(p)).drawn, std::vector<int>{p});
  for (int p : {70, 71, 72, 73, 109, 111, 112}) EXPECT_TRUE(Walk(Still(p)).restarts);
  // Still(kFrameHold) must return an empty script.
  EXPECT_TRUE(Still(kFrameHold).empty());
}

TEST(FishingContent, GeneratingAgainGivesTheSameBytes) {
  // The regenerated picture and table files are compared with the bytes built in.
  if (testsupport::kSanitized) GTEST_SKIP() << "the generator draws slowly under the sanitizers: run in the release build";
  testsupport::ExpectGeneratesTheSameBytes("fishing_content", {"fishing.gp8", "fishing_mask.gp8", "fishing_preview.gp8", "fishing_preview_back.gp8", "fishing_tables.cpp"}, kScenePicture);
}

}  // namespace
}  // namespace fishing::testing
