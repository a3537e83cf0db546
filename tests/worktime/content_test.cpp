// The worktime saver's generated content: the pictures compiled in, the
// pattern table and the scripts the phases rely on, and that generating them
// again gives the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "content/worktime/frames.h"
#include "tests/support/built.h"
#include "tests/worktime/worktime_fixture.h"

namespace worktime::testing {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WorktimeContent, PicturesHaveTheirSizesAndTheArtsColours) {
  const Sheets& s = Sheets::Get();
  EXPECT_EQ(s.sprites.header.width, kSheetWidth);
  EXPECT_EQ(s.sprites.header.height, kSheetHeight);
  EXPECT_EQ(s.preview.header.width, kPreviewSheetWidth);
  EXPECT_EQ(s.preview.header.height, kPreviewSheetHeight);
  EXPECT_EQ(s.preview.palette, s.sprites.palette);
  for (const auto* p : {&s.sprites, &s.preview})
    for (uint8_t v : p->pixels) ASSERT_TRUE(v == 0 || (v >= kFirstArtColour && v < kEndArtColour)) << int(v);
}

// Each frame lies on its sheet and inside the box the scene places it by:
// the main figure's 104 x 72 and 200 x 128, second figures at most 128 wide,
// the preview's loop whole at (48, 28).
TEST(WorktimeContent, PatternsLieOnTheirSheetsInsideTheirBoxes) {
  const struct {
    int first, last, width, height;
  } boxes[] = {{0, 2, 200, 128}, {5, 10, 104, 72}, {11, 153, 128, 136}, {154, 162, 120, 120}, {163, 177, 128, 144},
               {193, 198, 304, 88}, {199, 207, 128, 144}};
  for (const auto& b : boxes)
    for (int n = b.first; n <= b.last; ++n) {
      const saverhost::Pattern& p = kPatterns[n];
      EXPECT_TRUE(p.width > 0 && p.height > 0 && p.sx + p.width <= kSheetWidth && p.sy + p.height <= kSheetHeight) << n;
      EXPECT_TRUE(p.ox >= 0 && p.oy >= 0 && p.ox + p.width <= b.width && p.oy + p.height <= b.height)
          << "pattern " << n << ": " << p.width << " x " << p.height << " at " << p.ox << ", " << p.oy;
    }
  for (int n = kFirstPreviewFrame; n < kFirstClosingTopFrame; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_TRUE(p.sx + p.width <= kPreviewSheetWidth && p.sy + p.height <= kPreviewSheetHeight) << n;
    EXPECT_TRUE(p.ox >= 48 && p.oy >= 28 && p.ox + p.width <= 112 && p.oy + p.height <= 92) << n;
  }
  for (int n = kFirstPreviewLoopFrame; n <= kLastPreviewLoopFrame; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    EXPECT_TRUE(p.width == 64 && p.height == 64 && p.ox == 48 && p.oy == 28) << n;
  }
}

// A script walked through: the patterns it draws, its moves, how it ends.
struct Walked {
  std::vector<int> drawn, waits;
  std::vector<int> moves;
  bool restarts = false;
  std::vector<std::pair<int, int>> cues;  // pattern drawn after a non-draw item, and that item's index
};

Walked Walk(std::span<const uint8_t> s) {
  Walked w;
  int item = 0;
  bool previousDraw = false;
  for (size_t i = 0; i < s.size(); ++item) {
    const uint8_t op = s[i];
    if (op == saverhost::kOpWait) {
      w.waits.push_back(s[i + 1]);
      i += 2;
      previousDraw = false;
    } else if (op == saverhost::kOpEnd || op == saverhost::kOpRestart) {
      w.restarts = op == saverhost::kOpRestart;
      break;
    } else if (op == kOpRedraw) {
      i += 1;
      previousDraw = false;
    } else {
      if (op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawComposed) {
        if (!previousDraw && item > 0) w.cues.push_back({s[i + 1], item});
        w.drawn.push_back(s[i + 1]);
      }
      w.moves.push_back(static_cast<int8_t>(s[i + 2]));
      i += 4;
      previousDraw = true;
    }
  }
  return w;
}

TEST(WorktimeContent, ScriptsRunOnEngineAAndDrawFromTheirSheet) {
  for (int i = 0; i < kScriptCount; ++i) {
    std::string error;
    EXPECT_TRUE(saverhost::CheckScript(kScripts[i], SceneConfig(), saverhost::Engine::A, &error)) << i << ": " << error;
    const bool preview = i == static_cast<int>(ScriptId::Preview);
    for (int p : Walk(kScripts[i]).drawn) EXPECT_EQ(p >= kFirstPreviewFrame && p < kFirstClosingTopFrame, preview) << "script " << i;
  }
}

TEST(WorktimeContent, ScriptsTheScenesNamesAreAsGiven) {
  const struct {
    ScriptId script;
    std::vector<int> drawn;
    std::vector<int> moves;
    bool restarts;
  } exact[] = {
      {ScriptId::IdleA, {8, 9, 10}, {0, 0, 0}, true},
      {ScriptId::IdleB, {5, 6, 7}, {0, 0, 0}, true},
      {ScriptId::IdleC, {0, 1, 2}, {0, 0, 0}, true},
      {ScriptId::WalkerIn, {168, 169, 170, 168, 171, 172}, {-8, -8, -8, -10, -8, -12}, true},
      {ScriptId::WalkerOut, {163, 164, 165, 163, 166, 167}, {8, 8, 8, 7, 6, 8}, true},
      {ScriptId::WalkerStop, {173}, {0}, false},
      {ScriptId::WalkerB, {174, 175, 176, 177}, {0, 0, 0, 0}, false},
      {ScriptId::Act1Loop, {25, 26, 27, 28, 29}, {0, 0, 0, 0, 0}, true},
      {ScriptId::Preview, {179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190}, std::vector<int>(12, 0), true},
  };
  for (const auto& e : exact) {
    SCOPED_TRACE(static_cast<int>(e.script));
    const Walked w = Walk(Script(e.script));
    EXPECT_EQ(w.drawn, e.drawn);
    EXPECT_EQ(w.moves, e.moves);
    EXPECT_EQ(w.restarts, e.restarts);
  }
  EXPECT_EQ(Walk(Script(ScriptId::IdleA)).waits, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(Walk(Script(ScriptId::WalkerStop)).waits, (std::vector<int>{50}));
  EXPECT_EQ(Walk(Script(ScriptId::WalkerB)).waits, (std::vector<int>{20, 20, 20, 20, 50}));
  EXPECT_EQ(Walk(Script(ScriptId::Preview)).waits, std::vector<int>(12, 7));
  // Walks of 16 pixels an item: in from the left, off to the left.
  for (ScriptId in : {ScriptId::Act2WalkIn, ScriptId::Act3WalkIn})
    for (int m : Walk(Script(in)).moves) EXPECT_EQ(m, 16);
  for (ScriptId off : {ScriptId::Act1WalkOff, ScriptId::Act2WalkOff, ScriptId::Act3WalkOff, ScriptId::RunIn})
    for (int m : Walk(Script(off)).moves) EXPECT_EQ(m, -16);
  // Scripts that run while the scene waits on something else never end: their
  // last frame would be left on the screen.
  for (ScriptId loop : {ScriptId::Act1Loop, ScriptId::Act1Dusting, ScriptId::Act2Arrange, ScriptId::Act2Wait, ScriptId::Act3Sweep,
                        ScriptId::Act3SweepOn, ScriptId::TopClock, ScriptId::TopWindow, ScriptId::TopShelf, ScriptId::TopNight})
    EXPECT_TRUE(Walk(Script(loop)).restarts) << static_cast<int>(loop);
}

// Cues are read from the item before the cue's frame, so that item must not
// be a draw (the hook would have run before it) and the frame never opens a
// script (nobody reads it there).
TEST(WorktimeContent, EveryCueFrameIsDrawnWhereItsPhaseCanSeeIt) {
  const struct {
    ScriptId script;
    int cue;
  } cues[] = {{ScriptId::Act1Farewell, kCueBackToWorkAct1}, {ScriptId::Act1Farewell, kCueLaughAct1},
              {ScriptId::Act2Bow, kCueBackToWorkAct2},      {ScriptId::Act2Taste, kCueLaughAct2},
              {ScriptId::WalkerB, kCueServed}};
  for (const auto& c : cues) {
    const Walked w = Walk(Script(c.script));
    bool found = false;
    for (auto [pattern, item] : w.cues) found = found || pattern == c.cue;
    EXPECT_TRUE(found) << "pattern " << c.cue << " in script " << static_cast<int>(c.script);
  }
  // No other script of a colleague draws a cue frame where it would be read.
  for (int i = 0; i < kScriptCount; ++i)
    for (auto [pattern, item] : Walk(kScripts[i]).cues) {
      if (pattern != kCueBackToWorkAct1 && pattern != kCueLaughAct1 && pattern != kCueBackToWorkAct2 && pattern != kCueLaughAct2) continue;
      const ScriptId id = static_cast<ScriptId>(i);
      EXPECT_TRUE(id == ScriptId::Act1Farewell || id == ScriptId::Act2Bow || id == ScriptId::Act2Taste) << "script " << i;
    }
}

// The generator run again gives what the build gave: the pictures this
// program carries, and the pattern table it was compiled with.
TEST(WorktimeContent, GeneratingAgainGivesTheSameBytes) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "worktime-content";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string cmd = testsupport::Built("worktime_content") + " " + dir.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (auto [id, file] : {std::pair{kScenePicture, "worktime.gp8"}, std::pair{kPreviewPicture, "worktime_preview.gp8"}}) {
    auto compiled = platform::FindResource(platform::ResourceKind::Picture, id);
    ASSERT_TRUE(compiled) << file;
    EXPECT_EQ(std::vector<uint8_t>(compiled->begin(), compiled->end()), ReadFile(dir / file)) << file;
  }
  const std::vector<uint8_t> bytes = ReadFile(dir / "worktime_tables.cpp");
  const std::string tables(bytes.begin(), bytes.end());
  size_t at = 0;
  for (int n = 0; n < kPatternCount; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    std::ostringstream entry;
    entry << "{" << p.sx << ", " << p.sy << ", " << p.width << ", " << p.height << ", " << p.ox << ", " << p.oy << "}";
    at = tables.find(entry.str(), at);
    ASSERT_NE(at, std::string::npos) << "pattern " << n << " " << entry.str();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace worktime::testing
