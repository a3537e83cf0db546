// The flowers scene run tick by tick: where things stand, the walk from
// flower to flower, the stamps in the background, the fades and the preview.
#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "saverhost/random.h"
#include "saverhost/saver_app.h"
#include "tests/flowers/flowers_fixture.h"

namespace flowers::testing {
namespace {

using saverhost::kSlotFree;
using saverhost::kSlotRunning;

// Colours the girl's frames use and nothing else on the sheet does.
std::set<uint8_t> FigureOnlyColours() {
  std::set<uint8_t> figure, other;
  for (int n = 0; n < kFirstPreviewFrame; ++n) {
    const saverhost::Pattern& p = kPatterns[n];
    bool isFigure = p.width == kFigureSize && p.height == kFigureSize;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (uint8_t v = Sheets::Get().Frame(n, x, y)) (isFigure ? figure : other).insert(v);
  }
  std::set<uint8_t> only;
  for (uint8_t v : figure)
    if (!other.count(v)) only.insert(v);
  return only;
}

// The scene's choices come from the local time it starts at, and from nothing else.
TEST_F(FlowersTest, SameLocalTimeSameChoicesAnotherTimeOthers) {
  auto run = [&](const std::string& localTime) {
    Start(1366, 768, localTime);
    for (int i = 0; i < 2500; ++i) scene->Tick();  // fifty seconds: the first flowers' variants are chosen
    const auto& b = scene->backBuffer();
    return std::make_pair(scene->row(), std::vector<uint8_t>(b.bits, b.bits + static_cast<size_t>(b.stride) * b.height));
  };
  const auto first = run("2024-05-01 10:00:00");
  EXPECT_EQ(run("2024-05-01 10:00:00"), first);
  int differing = 0;
  for (const char* other : {"2024-05-01 10:00:01", "2024-05-01 10:00:02", "2024-05-01 10:00:03"})
    differing += run(other) != first;
  EXPECT_GE(differing, 2);
}

TEST_F(FlowersTest, TheSaversTickTitleAndCaption) {
  const saverhost::SaverInfo info = FlowersSaverInfo();
  EXPECT_EQ(info.tickPeriodMs, 20u);
  EXPECT_EQ(info.aboutTitle, "花とカスリ Version 1.0");
  // Unlike the other savers' captions, this one ends in a blank.
  EXPECT_EQ(info.aboutCaption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ ");
  // And the about box shows them.
  platform::CommonOptions o;
  o.headless = true;
  o.root = ::testing::TempDir();
  platform::headless::HeadlessPlatform p(o);
  EXPECT_EQ(saverhost::SaverMain(p, {"flowers"}, info), 0);
  ASSERT_EQ(p.boxLog().size(), 1u);
  EXPECT_EQ(p.boxLog()[0].dialogId, 100);
  EXPECT_EQ(p.boxLog()[0].caption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ ");
  EXPECT_NE(p.boxLog()[0].text.find("花とカスリ Version 1.0"), std::string::npos);
}

TEST_F(FlowersTest, TheRowAndTheGirlStandWhereTheScreenSizeSays) {
  const struct {
    int w, h;
  } sizes[] = {{640, 480}, {800, 600}, {1024, 768}, {1366, 768}};
  for (auto size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    Start(size.w, size.h);
    const int w = (size.w + 3) & ~3, f = w / 5;
    EXPECT_EQ(W(), w);
    const int r = scene->row();
    // The first draw of the scene's numbers, seeded by the local time, picks one of the H/160 rows.
    uint32_t state = saverhost::SeedFromLocalTime(platform::LocalTime{2024, 5, 3, 1, 10, 0, 0, 0});
    EXPECT_EQ(r, 160 * static_cast<int>(saverhost::NextRandom(state, 0, static_cast<uint32_t>(size.h / 160))));
    for (int j = 0; j < kFlowers; ++j) {
      EXPECT_EQ(scene->FlowerX(j), j * f + (f - kFlowerWidth) / 2);
      const auto& flower = scene->slot(kFirstFlowerSlot + j);
      EXPECT_EQ(flower.state, kSlotRunning);
      EXPECT_EQ(flower.x, scene->FlowerX(j));
      EXPECT_EQ(flower.y, r + 96);
      EXPECT_TRUE(Stamped(kFrameFlower, flower.x, flower.y)) << "flower " << j << " is in the background";
    }
    const auto& girl = scene->slot(kFigureSlot);
    EXPECT_EQ(girl.state, kSlotRunning);
    EXPECT_EQ(girl.x, w);
    EXPECT_EQ(girl.y, r + 12);
    EXPECT_EQ(girl.script.data(), Script(ScriptId::Walk).data());
    EXPECT_EQ(scene->target(), 4);
    EXPECT_EQ(scene->phase(), kPhaseWalk);
  }
  Start(640, 480);
  const std::array<int, 5> at640 = {40, 168, 296, 424, 552};
  for (int j = 0; j < kFlowers; ++j) EXPECT_EQ(scene->FlowerX(j), at640[j]);
}

TEST_F(FlowersTest, FadesInToThePicturesColoursButEntriesFrom236StayBlack) {
  Start(640, 480);
  const auto& picture = Sheets::Get().sprites.palette;
  bool topColoured = false;  // the picture does have colours there
  for (int i = kFadeEntries; i < 256; ++i) topColoured = topColoured || picture[i * 4] || picture[i * 4 + 1] || picture[i * 4 + 2];
  ASSERT_TRUE(topColoured);
  EXPECT_TRUE(scene->display().IsPaletteFading());
  int ticks = 0;
  while (scene->display().IsPaletteFading() && ticks < 100) {
    scene->Tick();
    ++ticks;
  }
  EXPECT_LE(ticks, 17);
  const auto& current = scene->display().palette().current;
  for (int i = 0; i < 256; ++i) {
    saverhost::PaletteEntry want{picture[i * 4 + 2], picture[i * 4 + 1], picture[i * 4], current[i].flags};
    if (i >= kFadeEntries) want = {0, 0, 0, current[i].flags};
    EXPECT_EQ(current[i], want) << "entry " << i;
  }
  // No actor moved during the fade.
  EXPECT_EQ(scene->slot(kFigureSlot).x, W());
}

// One cycle at 640 x 480: the girl stops at each flower from right to left as
// soon as her x is at most the flower's x + 12, leaves no pose in the
// background, walks off and the screen fades out.
TEST_F(FlowersTest, WalksFromFlowerToFlowerAndOff) {
  Start(640, 480);
  const std::set<uint8_t> figureOnly = FigureOnlyColours();
  ASSERT_FALSE(figureOnly.empty());
  auto noPoseInBackground = [&] {
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        if (figureOnly.count(Background(x, y))) return false;
    return true;
  };
  std::vector<int> arrivals;
  int phase = scene->phase();
  for (int tick = 0; tick < 40000 && scene->phase() != kPhaseWalkOff; ++tick) {
    const int k = scene->target();
    scene->Tick();
    if (phase == kPhaseWalk && scene->phase() == kPhaseCrouch) {
      arrivals.push_back(scene->slot(kFigureSlot).x);
      EXPECT_EQ(scene->target(), k);
    }
    if (phase != kPhaseWalk && phase != kPhaseCrouch && (scene->phase() == kPhaseWalk || scene->phase() == kPhaseWalkOff)) {
      EXPECT_TRUE(noPoseInBackground()) << "after flower " << k;
    }
    phase = scene->phase();
  }
  EXPECT_EQ(arrivals, (std::vector<int>{560, 432, 304, 176, 48}));
  ASSERT_EQ(scene->phase(), kPhaseWalkOff);
  // Off to the left: the fade out starts once she is past x = -127.
  ASSERT_TRUE(TickUntil([&] { return scene->phase() == kPhaseSetUp; }, 4000));
  EXPECT_LT(scene->slot(kFigureSlot).x, -127);
  EXPECT_GE(scene->slot(kFigureSlot).x, -135);
  for (int s = 1; s < kSlotCount; ++s) EXPECT_EQ(scene->slot(s).state, kSlotFree) << s;
  EXPECT_TRUE(scene->display().IsPaletteFading());
  for (int i = 0; i < kFadeEntries; ++i) EXPECT_EQ(scene->display().palette().target[i].red, 0);
  // After the fade the next cycle begins with a fresh background.
  ASSERT_TRUE(TickUntil([&] { return scene->phase() == kPhaseWalk; }, 40));
  EXPECT_EQ(scene->target(), 4);
  EXPECT_EQ(scene->slot(kFigureSlot).x, W());
  EXPECT_TRUE(noPoseInBackground());
}

TEST_F(FlowersTest, ArrivesAsSoonAsItsXIsWithinTwelveOfTheFlower) {
  for (auto [w, h] : {std::pair{800, 600}, std::pair{1024, 768}}) {
    SCOPED_TRACE(w);
    Start(w, h);
    int phase = scene->phase(), seen = 0;
    for (int tick = 0; tick < 40000 && scene->phase() != kPhaseWalkOff; ++tick) {
      const int k = scene->target();
      scene->Tick();
      if (phase == kPhaseWalk && scene->phase() == kPhaseCrouch) {
        const int x = scene->slot(kFigureSlot).x, fx = scene->FlowerX(k);
        EXPECT_LE(x, fx + 12) << "flower " << k;
        EXPECT_GT(x + 8, fx + 12) << "flower " << k;
        ++seen;
      }
      phase = scene->phase();
    }
    EXPECT_EQ(seen, 5);
  }
}

// Several cycles: every variant happens, the flowers that grow or bloom stay
// stamped in the background for the rest of the cycle, the row is drawn anew.
TEST_F(FlowersTest, EveryVariantLeavesItsFlowerAndNoPose) {
  Start(640, 480, "2024-05-01 10:00:07");
  std::set<int> variants, rows;
  struct Kept {
    int frame, x, y;
  };
  std::vector<Kept> kept;
  int phase = scene->phase(), cycles = 0;
  for (int tick = 0; tick < 400000 && cycles < 10; ++tick) {
    const int k = scene->target();
    scene->Tick();
    const int now = scene->phase();
    if (phase == kPhaseKneel && now != kPhaseKneel) variants.insert(now < kPhaseBloom ? 0 : now < kPhaseGrow1 ? 1 : now < kPhaseButterfly2 ? 2 : now < kPhaseGrow2 ? 3 : 4);
    if (phase != now && (now == kPhaseWalk || now == kPhaseWalkOff) && phase >= kPhaseButterfly1) {
      // The flower left behind is the final frame of its variant, in the flower's slot.
      const auto& flower = scene->slot(kFirstFlowerSlot + k);
      if (phase == kPhaseBloom + 8) kept.push_back({kFrameSmallEnd, flower.x, flower.y});
      if (phase == kPhaseGrow1 + 1) kept.push_back({kFrameGrow1End, flower.x, flower.y});
      if (phase == kPhaseGrow2 + 1) kept.push_back({kFrameGrow2End, flower.x, flower.y});
      for (const Kept& f : kept) EXPECT_TRUE(Stamped(f.frame, f.x, f.y)) << "frame " << f.frame << " at " << f.x;
    }
    if (phase == kPhaseWalkOff && now == kPhaseSetUp) {
      for (const Kept& f : kept) EXPECT_TRUE(Stamped(f.frame, f.x, f.y)) << "frame " << f.frame << " until the fade";
      kept.clear();
      ++cycles;
    }
    if (phase == kPhaseSetUp && now == kPhaseWalk) rows.insert(scene->row());
    phase = now;
  }
  EXPECT_EQ(cycles, 10);
  EXPECT_EQ(variants, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_GT(rows.size(), 1u);
  for (int r : rows) EXPECT_TRUE(r == 0 || r == 160 || r == 320) << r;
}

// At flower 4 of a 640-wide screen the kneeling girl stands at x = 560 and
// her frame runs past the right edge: the stamp is clipped, not dropped or
// wrapped, and taken off again once the butterfly has gone.
TEST_F(FlowersTest, TheKneelingStampAtTheRightEdgeIsClipped) {
  bool found = false;
  for (int second = 0; second < 60 && !found; ++second) {
    Start(640, 480, "2024-05-01 10:00:" + std::string(second < 10 ? "0" : "") + std::to_string(second));
    ASSERT_TRUE(TickUntil([&] { return scene->phase() != kPhaseWalk && scene->phase() != kPhaseCrouch && scene->phase() != kPhaseKneel; },
                          5000));
    // The variant's first phase runs at once: the girl already has pose A.
    found = scene->phase() == kPhaseButterfly1 + 1 || scene->phase() == kPhaseButterfly2 + 1;
  }
  ASSERT_TRUE(found) << "no start time gave a butterfly at the first flower";
  const int base = scene->phase() - 1;
  ASSERT_TRUE(TickUntil([&] { return scene->phase() == base + 4; }, 5000));  // stamped, the butterfly rises
  const auto& girl = scene->slot(kFigureSlot);
  EXPECT_EQ(girl.x, 560);
  EXPECT_TRUE(Stamped(kFrameKneel, girl.x, girl.y));
  // The visible columns hold the frame; nothing spilled to the left edge.
  for (int y = girl.y; y < girl.y + kFigureSize; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(Background(x, y), 1) << x << "," << y;
  const std::set<uint8_t> figureOnly = FigureOnlyColours();
  ASSERT_TRUE(TickUntil([&] { return scene->phase() == kPhaseWalk; }, 20000));
  EXPECT_GT(scene->slot(kFirstEffectSlot + 4).x, W());
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x) ASSERT_FALSE(figureOnly.count(Background(x, y))) << x << "," << y;
}

TEST_F(FlowersTest, PreviewPlaysInTheCornerWithItsColoursAtOnce) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  EXPECT_FALSE(scene->display().IsPaletteFading());
  const auto& picture = Sheets::Get().previewSprites.palette;
  const auto& current = scene->display().palette().current;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(current[i].red, picture[i * 4 + 2]) << i;
  const auto& slot = scene->slot(kFigureSlot);
  EXPECT_EQ(slot.script.data(), Script(ScriptId::Preview).data());
  EXPECT_EQ(slot.x, 0);
  EXPECT_EQ(slot.y, 0);
  std::set<int> butterflyColumns;
  int girlPixels = 0;
  for (int tick = 0; tick < 400; ++tick) {
    scene->Tick();
    int left = 1000;
    for (int y = 0; y < 112; ++y)
      for (int x = 0; x < 152; ++x) {
        if (Back(x, y) <= 1) continue;
        if (x >= 88 && x < 124 && y >= 28 && y < 92) ++girlPixels;
        if (y >= 80 && y < 100 && x < 80) left = std::min(left, x);
      }
    if (left < 1000) butterflyColumns.insert(left);
  }
  // Nothing outside the window's corner.
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x)
      if (x >= 152 || y >= 112) {
        ASSERT_LE(Back(x, y), 1) << "drawn outside the preview at " << x << "," << y;
      }
  EXPECT_GT(girlPixels, 1000);
  EXPECT_GT(butterflyColumns.size(), 8u);  // the butterfly flutters to and fro
  EXPECT_EQ(scene->slot(kFigureSlot).state, kSlotRunning);
}

}  // namespace
}  // namespace flowers::testing
