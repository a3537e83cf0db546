// The fishing scene run tick by tick: where everything stands on screens of
// several sizes, the drift (also where the box is upside down), whole passes
// of the sequence with their catches, loads and the thrower, and the preview.
#include <algorithm>
#include <set>
#include <vector>

#include "tests/fishing/fishing_fixture.h"
#include "tests/support/sanitized.h"

namespace fishing::testing {
namespace {

using saverhost::kSlotFree;

using testsupport::kSanitized;
using testsupport::Ticks;

constexpr int kHour = Ticks(180000, 1500);  // ticks of 20 ms: an hour, or half a minute under the sanitizers

TEST_F(FishingTest, TheBoxTheReferenceAndTheWaterlineFollowTheScreen) {
  const struct {
    int w, h;
    DriftBox box;
    int refX, refY;
  } cases[] = {
      {640, 480, {200, 320, 240, 200}, 300, 190},   // the box upside down
      {800, 560, {200, 480, 280, 280}, 460, 212},   // a box of no height
      {1024, 768, {200, 704, 384, 488}, 684, 420},
      {800, 352, {200, 480, 180, 72}, 460, 190},    // a short screen counts as 480
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h);
    const int h = std::max(c.h, 480);
    const DriftBox want = c.h < 480 ? DriftBox{200, c.w - 320, h / 2, h - 280} : c.box;
    EXPECT_EQ(scene->box().left, want.left);
    EXPECT_EQ(scene->box().right, want.right);
    EXPECT_EQ(scene->box().top, want.top);
    EXPECT_EQ(scene->box().bottom, want.bottom);
    EXPECT_EQ(scene->referenceX(), c.refX);
    EXPECT_EQ(scene->referenceY(), c.refY);
    EXPECT_EQ(scene->waterline(), c.refY + 152);
    EXPECT_EQ(scene->state(), kMainArrive);
    EXPECT_EQ(Boat().x, W() + 48);
    EXPECT_EQ(Boat().y, c.refY);
    EXPECT_EQ(Boat().script.data(), Script(ScriptId::BoatRock).data());
    // The gulls set off at once.
    EXPECT_EQ(scene->birdState(), kBirdsFlying);
    EXPECT_EQ(Actor(scene->roles().birdA).x, -120);
    EXPECT_EQ(Actor(scene->roles().birdB).x, -270);
    EXPECT_EQ(Actor(scene->roles().birdB).y, 40);
  }
}

TEST_F(FishingTest, TheBoatComesInTwoPixelsAStepToTheReferenceAndSheGetsUp) {
  Start(640, 480);
  // The fade runs first; nothing moves.
  ASSERT_TRUE(TickUntil([&] { return !scene->display().IsPaletteFading(); }, 40));
  EXPECT_EQ(Boat().x, 688);
  int steps = 0, x = Boat().x;
  ASSERT_TRUE(TickUntil(
      [&] {
        if (Boat().x != x) {
          EXPECT_EQ(Boat().x, x - 2);
          x = Boat().x;
          ++steps;
        }
        return scene->state() != kMainArrive;
      },
      5000));
  EXPECT_EQ(steps, 194);
  EXPECT_EQ(Boat().x, 300);
  EXPECT_EQ(scene->state(), kMainStandUp);
  EXPECT_EQ(Actor(scene->roles().heroine).state, kSlotFree);
  // She gets up once the boat has settled, 152 left of and 24 above it.
  ASSERT_TRUE(TickUntil([&] { return scene->state() == kMainBeforeCast; }, 200));
  EXPECT_EQ(Heroine().x, Boat().x - 152);
  EXPECT_EQ(Heroine().y, Boat().y - 24);
  EXPECT_EQ(Boat().script.data(), Script(ScriptId::BoatStart).data());
}

// The unloaded boat keeps near its box on every size, also where the box has
// no height or stands upside down: an hour on the smallest screen, three
// minutes on the others (under the sanitizers: a little drifting on the
// smallest).
TEST_F(FishingTest, TheDriftStaysNearTheBox) {
  const struct {
    int w, h, yLow, yHigh;
    bool insideBox;
    int ticks;
  } cases[] = {{640, 480, 184, 204, false, kHour}, {800, 560, 206, 284, false, kHour / 20}, {1024, 768, 384, 488, true, kHour / 20}};
  for (const auto& c : cases) {
    if (kSanitized && c.w != 640) continue;
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h, "2024-05-01 10:00:07");
    int drifted = 0, lowest = 1 << 30, highest = -(1 << 30);
    for (int t = 0; t < c.ticks || (kSanitized && drifted < 600); ++t) {
      Tick();
      const int s = scene->state();
      const bool drifting = (s >= kMainBeforeCast && s <= kMainShowing) || s == kMainAwaitThrower;
      if (!drifting || scene->loadCount() != 0) continue;
      ++drifted;
      lowest = std::min(lowest, Boat().y);
      highest = std::max(highest, Boat().y);
      ASSERT_GE(Boat().y, c.yLow) << "tick " << t;
      ASSERT_LE(Boat().y, c.yHigh) << "tick " << t;
      if (c.insideBox) {
        ASSERT_GE(Boat().x, scene->box().left) << "tick " << t;
        ASSERT_LE(Boat().x, scene->box().right) << "tick " << t;
      }
      // Everything aboard drifts with the boat.
      ASSERT_EQ(Heroine().x - Boat().x, kHeroineFromBoatX) << "tick " << t;
      ASSERT_EQ(scene->referenceY() + 152, scene->waterline());
    }
    EXPECT_GT(drifted, std::min(c.ticks / 3, 600));
    EXPECT_GT(highest - lowest, 3);  // it does drift
  }
}

// What happens in the passes of the sequence, as seen tick by tick.
struct Pass {
  std::vector<int> kinds;
  int companionAt = 0;  // which catch brought her aboard
  bool companionHandedOut = false;
  int maxLoad = 0, deepest = 0, loadAtEnd = -1;
  int landingsWhenThrowerLeft = -1;
  bool throwerAtAim = false;
  int refX = 0;
};

std::vector<Pass> RunPasses(FishingTest& t, FishingScene& s, int count, int limit, std::function<void()> each = {}) {
  std::vector<Pass> passes(1);
  int state = s.state(), bird = s.birdState();
  bool aboard = false;
  for (int i = 0; i < limit && static_cast<int>(passes.size()) <= count; ++i) {
    t.Tick();
    if (each) each();
    Pass& p = passes.back();
    const int now = s.state(), nowBird = s.birdState();
    if (state == kMainStrike && now == kMainLanding) p.kinds.push_back(s.catchKind());
    if (!aboard && s.companionAboard() && p.companionAt == 0) p.companionAt = s.catchCount();
    if (aboard && !s.companionAboard() && now == kMainUnloading) p.companionHandedOut = true;
    p.maxLoad = std::max(p.maxLoad, s.loadCount());
    if (s.loadCount() > 0) p.deepest = std::max(p.deepest, s.slot(s.roles().boat).y - s.referenceY());
    if (state == kMainUnloading && now == kMainUnloaded) p.loadAtEnd = s.loadCount();
    if (bird == kThrowerApproach && nowBird == kThrowerReady) p.throwerAtAim = s.slot(s.roles().birdA).x == s.throwerAim();
    if (bird == kThrowerTossing && nowBird != kThrowerTossing) p.landingsWhenThrowerLeft = s.landings();
    if (state == kMainReset && now == kMainArrive) {
      passes.push_back({});
      passes.back().refX = s.referenceX();
    }
    aboard = s.companionAboard();
    state = now;
    bird = nowBird;
  }
  passes.pop_back();  // the one that had just begun
  return passes;
}

TEST_F(FishingTest, EveryPassLandsTenCatchesTakesTheCompanionAboardAndHandsHerOut) {
  if (kSanitized) GTEST_SKIP() << "two passes of six minutes each: run in the release build";
  const struct {
    int w, h;
    const char* time;
  } runs[] = {{640, 480, "2024-05-01 10:00:07"}, {1024, 768, "2024-05-02 18:31:40"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.time);
    Start(run.w, run.h, run.time);
    // Gulls fly while she fishes: none starts out from her last cast until
    // the balloon has gone, and the balloon and a gull never share the sky.
    bool lastCastMade = false;
    int gullX = Actor(scene->roles().birdB).x;
    auto skyCheck = [&] {
      const int b = scene->birdState(), s = scene->state();
      const auto& gull = Actor(scene->roles().birdB);
      if (s == kMainLastCast || s == kMainLastCastOut || s == kMainAwaitThrower || s == kMainLoading) lastCastMade = true;
      if (b == kThrowerLeaving || b == kThrowerGone) lastCastMade = false;
      // A new crossing puts the second gull back at its start.
      if (gull.state != kSlotFree && gull.x < gullX) {
        EXPECT_FALSE(lastCastMade) << "a gull set out in state " << s;
      }
      gullX = gull.state != kSlotFree ? gull.x : 1 << 30;
      if (b != kBirdsStart && b != kBirdsFlying) {
        EXPECT_EQ(gull.state, kSlotFree) << "bird state " << b;
      }
    };
    std::vector<Pass> passes = RunPasses(*this, *scene, 2, 60000, skyCheck);
    ASSERT_EQ(passes.size(), 2u);
    for (size_t i = 0; i < passes.size(); ++i) {
      SCOPED_TRACE("pass " + std::to_string(i));
      const Pass& p = passes[i];
      ASSERT_EQ(p.kinds.size(), 10u);
      // The companion comes up exactly once, at the latest with the tenth catch.
      EXPECT_EQ(std::count(p.kinds.begin(), p.kinds.end(), kCompanionKind), 1);
      ASSERT_GE(p.companionAt, 1);
      EXPECT_EQ(p.kinds[p.companionAt - 1], kCompanionKind);
      EXPECT_TRUE(p.companionHandedOut);
      EXPECT_EQ(p.maxLoad, 4);
      EXPECT_EQ(p.deepest, 64);
      EXPECT_EQ(p.loadAtEnd, 0);
      EXPECT_GE(p.landingsWhenThrowerLeft, 20);
      EXPECT_TRUE(p.throwerAtAim);
    }
    // Later passes stop 20 pixels further right.
    EXPECT_EQ(passes[1].refX, W() - 320);
  }
}

// The catch hangs on her line: out of the water, then after each frame of the
// strike that moves it, at her position plus that frame's place less the
// kind's offset; shown in her hand once the strike is over.
TEST_F(FishingTest, TheCatchFollowsTheStrikeFrameByFrame) {
  Start(1024, 768, "2024-05-03 07:45:12");
  std::set<int> framesSeen, kindsSeen;
  int strikes = 0, state = scene->state(), lastPattern = -1, placedAfter = -1;
  const int wanted = kSanitized ? 1 : 6;
  // Until the landing after the last strike wanted is over.
  for (int t = 0; t < 40000 && (strikes < wanted || state == kMainLanding); ++t) {
    const int catchSlot = scene->roles().catchSlot;  // she may become the companion's
    Tick();
    const auto& her = Heroine();
    const auto& c = Actor(catchSlot);
    const int now = scene->state();
    const int off = kCatchOffset[scene->catchKind()];
    if (state == kMainStrike && now == kMainLanding) {
      // Out of the water where the float went under; placed again at her next step.
      EXPECT_EQ(c.x, her.x + kCatchFirstX);
      EXPECT_EQ(c.y, her.y + kCatchFirstY);
      EXPECT_EQ(c.script.data(), Still(kCatchPattern[scene->catchKind()]).data());
      kindsSeen.insert(scene->catchKind());
      ++strikes;
      placedAfter = kFrameStrikeCatch;
    } else if (now == kMainLanding) {
      if (her.pattern != lastPattern)
        for (const CatchPlace& p : kCatchPath)
          if (p.frame == her.pattern) placedAfter = p.frame;
      // Where the frame that last moved it put it; it drifts with her.
      for (const CatchPlace& p : kCatchPath)
        if (p.frame == placedAfter) {
          EXPECT_EQ(c.x, her.x + p.x - off) << "frame " << p.frame;
          EXPECT_EQ(c.y, her.y + p.y) << "frame " << p.frame;
          framesSeen.insert(p.frame);
        }
    }
    if (state == kMainLanding && now == kMainShowing) {
      EXPECT_EQ(c.x, her.x + kCatchShownX);
      EXPECT_EQ(c.y, her.y + kCatchShownY);
      EXPECT_EQ(her.script.data(), Script(ScriptId::Showing).data());
    }
    if (state == kMainShowing && now != kMainShowing) {
      if (scene->catchKind() == kCompanionKind) {
        // She stays: the catch's slot is hers from now on, seated in the boat.
        EXPECT_EQ(scene->roles().companion, catchSlot);
        EXPECT_EQ(c.script.data(), Script(ScriptId::Seated).data());
        EXPECT_EQ(c.x, Boat().x + kSeatedFromBoatX);
        EXPECT_EQ(c.y, Boat().y + kSeatedFromBoatY);
      } else {
        EXPECT_GE(c.y, scene->Below()) << "the catch is put away";
      }
    }
    lastPattern = now == kMainLanding ? her.pattern : -1;
    state = now;
  }
  EXPECT_EQ(strikes, wanted);
  EXPECT_EQ(framesSeen.size(), 6u);
  EXPECT_GE(kindsSeen.size(), kSanitized ? 1u : 3u);
}

TEST_F(FishingTest, PreviewShowsItsPictureAndKeepsTheLighthouseInTheCleanLayer) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  EXPECT_FALSE(scene->display().IsPaletteFading());
  const gp8pack::Picture back = LoadPicture(kPreviewBackground), sheet = LoadPicture(kPreviewPicture);
  const auto& current = scene->display().palette().current;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(current[i].red, sheet.palette[i * 4 + 2]) << i;
  // The background picture lies keyed in the corner of both canvases.
  for (int y = 0; y < kPreviewHeight; ++y)
    for (int x = 0; x < kPreviewWidth; ++x)
      if (uint8_t v = back.pixels[y * kPreviewWidth + x]) {
        ASSERT_EQ(Background(x, y), v) << x << "," << y;
      }
  EXPECT_EQ(Actor(0).x, 0);
  EXPECT_EQ(Actor(1).x, 140);
  EXPECT_EQ(Actor(1).y, 2);
  auto lightIs = [&](int frame) {
    const saverhost::Pattern& p = kPreviewPatterns[frame];
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (Background(140 + x, 2 + y) != sheet.pixels[(p.sy + y) * kPreviewSheetWidth + p.sx + x]) return false;
    return true;
  };
  std::set<int> lights;
  for (int t = 0; t < 400; ++t) {
    Tick();
    if (lightIs(10)) lights.insert(10);
    if (lightIs(11)) lights.insert(11);
    // Nothing outside the window's corner.
    if (t % 50 != 0) continue;
    for (int y = 0; y < H(); ++y)
      for (int x = kPreviewWidth; x < W(); ++x) ASSERT_EQ(Back(x, y), 1) << x << "," << y;
  }
  EXPECT_EQ(lights, (std::set<int>{10, 11}));  // the lamp goes on and off, in the clean layer too
  EXPECT_EQ(Actor(0).script.data(), Script(ScriptId::PreviewMain).data());
}

}  // namespace
}  // namespace fishing::testing
