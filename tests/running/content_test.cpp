// The running saver's generated content: the compiled-in sheets and their
// masks, the pattern tables, the scripts, and that generating them again
// gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/running/running_content.h"
#include "platform/resources.h"
#include "tests/support/built.h"
#include "tests/support/scratch_dir.h"
#include "tools/gp8tool/gp8_pack.h"

namespace running {
namespace {

// A picture that is missing or fails to decode is recorded as a failure and returns a default
// Picture.
gp8pack::Picture Load(uint32_t id) {
  gp8pack::Picture p;
  auto bytes = platform::FindResource(platform::ResourceKind::Picture, id);
  std::string error;
  EXPECT_TRUE(bytes && gp8pack::Decode(*bytes, &p, &error)) << "picture " << id << ": " << error;
  return p;
}

// A missing file reads as an empty vector, which the check for empty output catches.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RunningContent, SheetsAndTheirMasks) {
  const struct {
    uint32_t picture, mask;
    int width, height;
  } sheets[] = {{kScenePicture, kSceneMask, kSheetWidth, kSheetHeight}, {kPreviewPicture, kPreviewMask, kPreviewSheetWidth, kPreviewSheetHeight}};
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.width);
    gp8pack::Picture picture = Load(s.picture), mask = Load(s.mask);
    EXPECT_EQ(picture.header.width, s.width);
    EXPECT_EQ(picture.header.height, s.height);
    // The mask shares the picture's palette.
    EXPECT_EQ(mask.palette, picture.palette);
    ASSERT_EQ(mask.pixels.size(), picture.pixels.size());
    // The mask is 1 wherever the picture is non-zero and 0 elsewhere.
    for (size_t i = 0; i < picture.pixels.size(); ++i) ASSERT_EQ(mask.pixels[i], picture.pixels[i] ? 1 : 0) << "pixel " << i;
    // Index 0 is the transparent background; every other pixel must be an art colour.
    for (uint8_t v : picture.pixels) ASSERT_TRUE(v == 0 || (v >= kFirstArtColour && v < kEndArtColour)) << int(v);
  }
  // The fill is the sky at the horizon, not black; the backdrop's colours are art colours.
  gp8pack::Picture picture = Load(kScenePicture);
  // Bytes 4 to 6 of the palette summing past 300 rules out a black or near-black fill.
  EXPECT_GT(picture.palette[4] + picture.palette[5] + picture.palette[6], 300);
  for (uint8_t v : kSkyColours) EXPECT_TRUE(v >= kFirstArtColour && v < kEndArtColour) << int(v);
  for (uint8_t v : kGroundColours) EXPECT_TRUE(v >= kFirstArtColour && v < kEndArtColour) << int(v);
}

TEST(RunningContent, PatternsHaveTheSizesTheSceneCountsOn) {
  // Every figure frame, 0 to kLastFigureFrame, is a square of kFigureSize with no drawing offset.
  for (int n = 0; n <= kLastFigureFrame; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_TRUE(p.width == kFigureSize && p.height == kFigureSize && p.ox == 0 && p.oy == 0) << "figure " << n;
  }
  // Each course piece from kHouse through kShop is exactly the size PieceSizeOf gives it.
  for (int n = kHouse; n <= kShop; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_EQ(p.width, PieceSizeOf(n).width) << n;
    EXPECT_EQ(p.height, PieceSizeOf(n).height) << n;
    EXPECT_TRUE(p.ox == 0 && p.oy == 0) << n;
  }
  for (int n = 0; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    // Every pattern has a positive size and lies wholly inside the sheet.
    EXPECT_TRUE(p.width > 0 && p.height > 0 && p.sx + p.width <= kSheetWidth && p.sy + p.height <= kSheetHeight) << n;
  }
  for (int n = 0; n < kPreviewPatternCount; ++n) {
    const saverhost::Pattern& p = kPreviewPatterns[n];
    // The first 12 preview patterns are 64 × 64 at offset (64,28), covering x 64–127 and y 28–91;
    // the rest are 28 × 60 at (100,30).
    const bool small = n >= 12;
    EXPECT_EQ(p.width, small ? 28 : 64) << n;
    EXPECT_EQ(p.height, small ? 60 : 64) << n;
    EXPECT_EQ(p.ox, small ? 100 : 64) << n;
    EXPECT_EQ(p.oy, small ? 30 : 28) << n;
    EXPECT_TRUE(p.sx + p.width <= kPreviewSheetWidth && p.sy + p.height <= kPreviewSheetHeight) << n;
  }
}

TEST(RunningContent, ScriptsRunOnTheEngineAndDrawOnlyTheirTable) {
  const saverhost::SceneConfig config = SceneConfig();
  for (int i = 0; i < kScriptCount; ++i) {
    std::string why;
    EXPECT_TRUE(saverhost::CheckScript(kScripts[i], config, saverhost::Engine::A, &why)) << "script " << i << ": " << why;
    // The preview script draws from the preview table; every other script draws from the scene
    // table.
    const int limit = i == static_cast<int>(ScriptId::Preview) ? kPreviewPatternCount : kPatternCount;
    std::span<const uint8_t> s = kScripts[i];
    // Walks the bytecode: a wait is 2 bytes, end and restart are 1 byte, and each draw is 4 bytes
    // with its pattern number in the second byte.
    for (size_t j = 0; j < s.size();) {
      const uint8_t op = s[j];
      if (op == saverhost::kOpWait) {
        j += 2;
      } else if (op == saverhost::kOpEnd || op == saverhost::kOpRestart) {
        j += 1;
      } else {
        // Any other opcode stops the walk, since the length of the next instruction is unknown.
        ASSERT_TRUE(op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawComposed ||
                    op == saverhost::kOpDrawMiddle)
            << "script " << i << " byte " << j;
        EXPECT_LT(s[j + 1], limit) << "script " << i;
        j += 4;
      }
    }
  }
  // The timer waits three ticks and ends; the run cycle is 9 .. 14, three ticks each.
  EXPECT_EQ(std::vector<uint8_t>(Script(ScriptId::Timer).begin(), Script(ScriptId::Timer).end()), (std::vector<uint8_t>{0x80, 3, 0xFF}));
  std::span<const uint8_t> run = Script(ScriptId::Run);
  // Each of the six run frames takes 6 bytes, a 4-byte keyed draw and then a wait of 1; frame 2
  // thus draws kRunFirst + 2 at byte 12 and waits at byte 16.
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(run[f * 6], saverhost::kOpDrawKeyed);
    EXPECT_EQ(run[f * 6 + 1], kRunFirst + f);
    EXPECT_EQ(run[f * 6 + 4], saverhost::kOpWait);
    EXPECT_EQ(run[f * 6 + 5], 1);
  }
}

TEST(RunningContent, GeneratingAgainGivesTheSameBytes) {
  const std::filesystem::path dir = testsupport::FreshTestDir("running-content");
  // Two runs of the generator into separate directories, `a` and `b`.
  for (const char* run : {"a", "b"}) {
    std::filesystem::create_directories(dir / run);
    std::string cmd = testsupport::Built("running_content") + " " + (dir / run).string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  for (const char* file : {"running.gp8", "running_mask.gp8", "running_preview.gp8", "running_preview_mask.gp8", "running_tables.cpp"}) {
    std::vector<uint8_t> a = ReadFile(dir / "a" / file);
    // An empty output would make the equality check pass vacuously.
    EXPECT_FALSE(a.empty()) << file;
    EXPECT_EQ(a, ReadFile(dir / "b" / file)) << file;
  }
  // And the same as what this program carries.
  auto compiled = platform::FindResource(platform::ResourceKind::Picture, kScenePicture);
  ASSERT_TRUE(compiled);
  // The compiled-in scene picture must match the regenerated running.gp8 byte for byte.
  EXPECT_EQ(std::vector<uint8_t>(compiled->begin(), compiled->end()), ReadFile(dir / "a" / "running.gp8"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace running
