// The batting scene run tick by tick: the batter's crossings, the
// fielders' counters and turns, the catch test, the catcher coming down, the
// machines that call each other so that no phase waits for ever, the
// exchanges that leave nothing of a fielder behind, the screen always what
// the actors make, the palette, the preview and a long run.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "tests/batting/batting_fixture.h"

namespace batting::testing {
namespace {

using saverhost::kSlotFree;
using saverhost::kSlotRunning;

using testsupport::kSceneLongRunMs;
constexpr int kCheckEvery = testsupport::kScreenCheckEvery;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSeeds = 6;
#else
constexpr int kSeeds = 30;
#endif

std::string LocalTime(int second) {
  char text[32];
  std::snprintf(text, sizeof text, "2024-05-01 10:%02d:%02d", second / 60, second % 60);
  return text;
}

TEST(Catching, TheAreaAndItsEdges) {
  const int fx = 200, fy = 100;
  const struct {
    int bx, by;
    bool caught;
  } cases[] = {
      {fx, fy + 16, true},       {fx + 64, fy + 40, true}, {fx + 32, fy + 28, true},
      {fx - 1, fy + 20, false},  {fx + 65, fy + 20, false},  // left and right of the area
      {fx + 10, fy + 15, false}, {fx + 10, fy + 41, false},  // above and below it
  };
  for (const auto& c : cases) EXPECT_EQ(Catches(c.bx, c.by, fx, fy), c.caught) << c.bx - fx << ", " << c.by - fy;
  EXPECT_EQ(DescentCycles(100, 328), 3);
  EXPECT_EQ(DescentCycles(8, 328), 5);
  EXPECT_EQ(DescentCycles(175, 328), 2);
}

// The seed decides where she comes in: 2051 ("10:00:08") from the left,
// 2050 ("10:00:07") from the right; her rows are the screen's last 152.
TEST_F(BattingTest, ComesInFromTheSideTheSeedSays) {
  const struct {
    const char* time;
    bool right;
    int x;
  } cases[] = {{"2024-05-01 10:00:08", true, -136}, {"2024-05-01 10:00:07", false, 640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    Start(640, 480, c.time);
    EXPECT_EQ(scene->facingRight(), c.right);
    EXPECT_EQ(Batter().x, c.x);
    EXPECT_EQ(Batter().y, 328);
    EXPECT_EQ(scene->BatterY() + kBatterHeight, 480);
    EXPECT_EQ(Batter().script.data(), Script(c.right ? ScriptId::WalkRight : ScriptId::WalkLeft).data());
    EXPECT_EQ(scene->phase(), kPhaseCross);
    EXPECT_TRUE(scene->display().IsPaletteFading());
  }
}

// At 640 x 480 the first crossing is 10 cycles of 64 (-136 to 504), the
// later ones 7; the fielders come out after the first turn with counters
// 45 and, for the one in the lower band started a cycle later, 45 + 6 + 1.
TEST_F(BattingTest, CrossingsAndTheFieldersCounters) {
  Start(640, 480);
  std::vector<int> turns;  // where she turns
  bool counted = false;
  int phase = scene->phase();
  while (turns.size() < 2) {
    scene->Tick();
    if (phase == kPhaseCross && scene->phase() == kPhaseTurned) turns.push_back(Batter().x);
    phase = scene->phase();
    ASSERT_LT(scene->tickCounter(), 3000u);
    if (turns.size() == 1 && scene->partner() == kPartnerSecondRunner) {
      // Just out: the one started at once at 45, the other at 51 and waiting.
      const int started = Fielder(kFirstFielderSlot).state == kSlotRunning ? kFirstFielderSlot : kSecondFielderSlot;
      const int other = started == kFirstFielderSlot ? kSecondFielderSlot : kFirstFielderSlot;
      if (!counted) {
        counted = true;
        EXPECT_EQ(scene->counter(started), 45);
        EXPECT_EQ(scene->counter(other), 51);
        EXPECT_EQ(Fielder(other).state, kSlotFree);
        EXPECT_GE(Fielder(other).y, 96);  // the lower band
        EXPECT_LT(Fielder(started).y, 96);
        // Running left, the way she now faces: in from 96 and 192 beyond the right edge.
        EXPECT_EQ(Fielder(started).prevX, 640 + 96);
        EXPECT_EQ(Fielder(other).x, 640 + 192);
        ASSERT_TRUE(TickUntil([&] { return scene->partner() == kPartnerField; }, 100));
        EXPECT_EQ(scene->counter(other), 52);
        EXPECT_EQ(scene->counter(started), 44);
        EXPECT_EQ(Fielder(other).state, kSlotRunning);
      }
    }
  }
  EXPECT_TRUE(counted);
  EXPECT_EQ(turns[0], 504);        // 10 cycles from -136
  EXPECT_EQ(turns[1], 504 - 448);  // 7 back
  EXPECT_TRUE(scene->facingRight());
}

// Fielders turn at the edges: a counter at 0 puts the runner at the edge,
// 34 cycles of 16 from the other (17 of 32 when running fast).
TEST_F(BattingTest, FieldersTurnAtTheEdges) {
  Start(640, 480);
  // No catches: every ball leaves the screen.
  ASSERT_TRUE(TickUntil([&] { return scene->partner() == kPartnerField; }, 3000));
  std::map<int, int> turned;  // slot -> turns seen
  std::array<bool, 2> right{scene->fielderRight(1), scene->fielderRight(2)};
  for (int t = 0; t < 6000 && scene->partner() == kPartnerField; ++t) {
    scene->Tick();
    for (int s : {1, 2}) {
      if (scene->fielderRight(s) == right[s - 1]) continue;
      right[s - 1] = scene->fielderRight(s);
      ++turned[s];
      EXPECT_EQ(scene->counter(s), 34) << "slot " << s;
      EXPECT_EQ(Fielder(s).x, right[s - 1] ? 0 : 640 - 88) << "slot " << s;
    }
  }
  EXPECT_GT(turned[1] + turned[2], 0);
}

// A caught ball: the catcher comes down 64 a cycle, (328 - y + 64) / 64 - 1
// cycles, and stands at 392 beside the batter; then the other runs fast.
TEST_F(BattingTest, TheCatcherComesDownAndStands) {
  int seen = 0;
  for (int second = 0; second < 40 && seen < 3; ++second) {
    Start(640, 480, LocalTime(second));
    if (!TickUntil([&] { return scene->partner() == kPartnerCaught; }, 20000)) continue;
    const int s = Fielder(1).script.data() == Script(FielderScript(ScriptId::CatchARight, scene->fielder(1), 0)).data() ||
                          Fielder(1).script.data() == Script(FielderScript(ScriptId::CatchARight, scene->fielder(1), 1)).data()
                      ? 1
                      : 2;
    const int y0 = Fielder(s).y;
    int lowest = y0;
    ASSERT_TRUE(TickUntil(
        [&] {
          if (scene->partner() == kPartnerCaught) lowest = std::max(lowest, Fielder(s).y);
          return scene->partner() == kPartnerSwap;
        },
        2000));
    // Down all its cycles of 64, then standing beside the batter.
    EXPECT_EQ(lowest, y0 + 64 * DescentCycles(y0, 328)) << "from " << y0;
    EXPECT_EQ(Fielder(s).y, 392);
    EXPECT_EQ(scene->firstCatcher(), scene->fielder(s));
    ASSERT_TRUE(TickUntil([&] { return scene->partner() == kPartnerFast; }, 2000));
    EXPECT_EQ(scene->fielder(1), scene->firstCatcher());  // the catcher is in slot 1 now
    EXPECT_EQ(Fielder(1).y, 392);
    EXPECT_EQ(scene->counter(2), 17);
    EXPECT_EQ(scene->phase(), kPhaseToSpot2);  // the batter walks on at once
    ++seen;
  }
  EXPECT_GE(seen, 1);
}

// Every phase of both machines is left within a bounded time, over many
// seeds, and each round ends with the batter back for the next. A machine
// left to its own actors' steps would stop: after a ball flies off the
// screen nothing would run the batter's next phase.
TEST_F(BattingTest, EveryPhaseIsLeftInTime) {
  const int limit = 30 * 50;  // 30 seconds in any one phase
  int rounds = 0;
  for (int seed = 0; seed < kSeeds; ++seed) {
    SCOPED_TRACE(seed);
    Start(640, 480, LocalTime(seed * 7));
    int phase = scene->phase(), partner = scene->partner(), since = 0, partnerSince = 0;
    std::set<std::pair<int, int>> steps;  // phase changes seen after a tick
    for (int t = 0; t < 12000; ++t) {
      scene->Tick();
      ++since;
      ++partnerSince;
      if (scene->phase() != phase) {
        if (phase == kPhaseLeave) ++rounds;
        steps.insert({phase, scene->phase()});
        phase = scene->phase();
        since = 0;
      }
      if (scene->partner() != partner) {
        partner = scene->partner();
        partnerSince = 0;
      }
      // The fielders wait for a catch and the batter for fielders walking off; nothing else waits long.
      ASSERT_LT(since, phase == kPhaseRest ? 2 * limit : limit) << "phase " << phase;
      if (partner != kPartnerField && partner != kPartnerFast && partner < kPartnerWaitFirst) {
        ASSERT_LT(partnerSince, limit) << "partner phase " << partner;
      }
    }
    // A ball left the screen and she walked on at once, to a new spot.
    EXPECT_TRUE(steps.count({kPhaseBallUp, kPhaseToSpot}));
  }
  EXPECT_GT(rounds, kSeeds / 3);
}

// Through whole rounds the screen is the background with the actors' frames
// over them: nothing of a ball or a fielder stays behind (a fielder freed at
// an exchange is covered by it), and no actor passing another cuts a hole
// into it; and the window shows what the back buffer holds.
TEST_F(BattingTest, TheScreenIsAlwaysWhatTheActorsMake) {
  painted = true;
  Start(640, 480);
  int rounds = 0, ticks = 0;
  int phase = scene->phase();
  while (rounds < 1 && ticks++ < 20000) {
    scene->Tick();
    if (phase == kPhaseLeave && scene->phase() != kPhaseLeave) ++rounds;
    phase = scene->phase();
    if (scene->display().IsPaletteFading() || ticks % kCheckEvery != 0) continue;
    std::string first;
    for (const platform::Rect& a : testsupport::AreasToCheck(*scene, ticks))
      ASSERT_EQ(Mismatches(a.left, a.top, a.right, a.bottom, &first), 0)
          << "tick " << ticks << ", phase " << scene->phase() << "/" << scene->partner() << ": " << first;
    if (ticks % (25 * kCheckEvery) == 0) {
      ASSERT_EQ(WindowMismatches(&first), 0) << "tick " << ticks << ", phase " << scene->phase() << "/" << scene->partner() << ": "
                                             << first;
    }
  }
  EXPECT_EQ(rounds, 1);
}

// The picture's entry 1 is a dark colour of its own; the scene fades to the
// mask's palette, black there.
TEST_F(BattingTest, FadesToTheMasksPalette) {
  Start(640, 480);
  const auto& picture = Sheets::Get().sprites.palette;
  const auto& mask = Sheets::Get().masks.palette;
  EXPECT_NE(picture[4] + picture[5] + picture[6], 0);
  EXPECT_EQ(mask[4] + mask[5] + mask[6], 0);
  ASSERT_TRUE(TickUntil([&] { return !scene->display().IsPaletteFading(); }, 40));
  const auto& current = scene->display().palette().current;
  for (int i = 0; i < 256; ++i) {
    saverhost::PaletteEntry want{mask[i * 4 + 2], mask[i * 4 + 1], mask[i * 4], current[i].flags};
    if (i >= kFadeEntries) want = {0, 0, 0, current[i].flags};
    EXPECT_EQ(current[i], want) << i;
  }
}

TEST_F(BattingTest, PreviewPlaysInItsCornerWithItsColoursAtOnce) {
  Start(640, 480, "2024-05-01 10:00:08", true);
  EXPECT_EQ(Batter().script.data(), Script(ScriptId::Preview).data());
  testsupport::ExpectPreviewInItsCorner(*scene, Sheets::Get().previewMasks.palette, kPreviewX, kPreviewY, kPreviewX + kPreviewWidth,
                                        kPreviewY + kPreviewHeight, 400);
}

TEST_F(BattingTest, NeverStallsInALongRun) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(w);
    Start(w, h);
    testsupport::SceneWatch watch = testsupport::WatchScene(*scene, 20, kSceneLongRunMs, 5000);
    EXPECT_LE(watch.longestStillMs, 30000u);
    EXPECT_EQ(host->LiveWindows().size(), 1u);
  }
}

}  // namespace
}  // namespace batting::testing
