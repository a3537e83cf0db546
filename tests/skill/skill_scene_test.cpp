// The skill scene run tick by tick: where things stand, every stop at many
// screen widths, the arcs, the hops, the number of throws, the hoop kept in
// the background while it gives way, the screen always what the actors make,
// the preview, and a long run that never stalls.
#include <cstdio>
#include <set>
#include <vector>

#include "tests/skill/skill_fixture.h"

namespace skill::testing {
namespace {

using saverhost::kSlotFree;
using saverhost::kSlotRunning;

using testsupport::kSceneLongRunMs;
constexpr int kCheckEvery = testsupport::kScreenCheckEvery;

TEST(Arcs, FactorAndOffset) {
  const struct {
    uint32_t dx, dy, k;
  } factors[] = {
      {240, 299, 51}, {432, 267, 14}, {192, 299, 81}, {400, 10, 1},  // a flat arc still rises
      {400, 0, 0},    {0, 299, 0},    // no length at all: never asked for, 0
      {0x10000 + 240, 0x20000 + 299, 51},  // both taken as 16-bit
  };
  for (const auto& f : factors) EXPECT_EQ(ArcFactor(f.dx, f.dy), f.k) << f.dx << ", " << f.dy;
  EXPECT_EQ(ArcOffset(51, 232), 274u);
  EXPECT_EQ(ArcOffset(51, 0), 0u);
  EXPECT_EQ(ArcOffset(14, 432), 261u);
}

TEST_F(SkillTest, SetsUpWhereTheScreenSizeSays) {
  const struct {
    int w, h, startX, standY;
  } cases[] = {{640, 480, 648, 352}, {800, 600, 808, 472}, {900, 600, 904, 472}, {1366, 768, 1376, 640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h);
    EXPECT_EQ(scene->phase(), kPhaseWalkIn);
    EXPECT_EQ(scene->StandY(), c.standY);
    // The hoop at rest at (16, 16), in the background and on the screen.
    EXPECT_EQ(Target().x, 16);
    EXPECT_EQ(Target().y, 16);
    EXPECT_EQ(Target().script.data(), Script(ScriptId::TargetRest).data());
    EXPECT_TRUE(Shows(scene->background(), kFrameTargetRest, 16, 16));
    EXPECT_TRUE(Shows(scene->backBuffer(), kFrameTargetRest, 16, 16));
    EXPECT_EQ(Player().x, c.startX);
    EXPECT_EQ(Player().y, c.standY);
    EXPECT_EQ(Player().state, kSlotRunning);
    EXPECT_EQ(Player().script.data(), Script(ScriptId::WalkLeft).data());
    EXPECT_EQ(Ball().state, kSlotFree);
    EXPECT_TRUE(scene->display().IsPaletteFading());
  }
}

// One whole cycle at each width, every throw answered "again" so that all
// five throws happen: each stop is reached exactly, wherever the steps fall.
// Stops tested for equality instead would miss 448 from 140 (the drop at
// 640 x 480), 99 from 68 (the first hop), -32 from 69 (the roll), 772 from
// 448, 272 from 772 and 900 from -128 (at 900 wide), and the cycle would
// never end.
TEST_F(SkillTest, EveryStopIsReachedAtEveryWidth) {
  const struct {
    int w, h, stop, longStop, slideEnd;
  } cases[] = {{640, 480, 320, 512, 640},    {800, 600, 400, 672, 800},    {900, 600, 448, 772, 900},
               {1024, 768, 512, 896, 1024}, {1100, 700, 544, 972, 1100}, {1366, 768, 680, 1240, 1368}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h, "2024-05-01 10:00:00", false, 1);
    const int F = scene->StandY(), floor = F + 96, dunkFloor = (c.h - 32) / 8 * 8;
    // Where each half-hop ends: apexes d/2 apart from where the ball landed,
    // the last in her hands.
    auto halves = [&](int x0, int catchX) {
      std::vector<std::pair<int, int>> ends;
      const int half = (catchX - x0) / 4 / 2;
      for (int i = 1; i <= 7; ++i) ends.push_back({x0 + i * half, i % 2 ? F : floor});
      ends.push_back({catchX, F + 32});
      return ends;
    };
    std::vector<std::pair<int, int>> hopEnds, wantHops;
    for (int series = 0; series < 6; ++series)
      for (auto e : halves(68, series < 5 ? c.stop : c.longStop)) wantHops.push_back(e);
    std::vector<std::pair<int, int>> flights, drops;
    std::set<int> stops;  // phases whose stop was checked
    int phase = scene->phase(), ball = scene->ballPhase(), ticks = 0;
    int cycles = 0;
    for (; ticks < 40000 && cycles < 1; ++ticks) {
      const int lastPhase = phase, lastBall = ball;
      scene->Tick();
      phase = scene->phase();
      ball = scene->ballPhase();
      if (ball != lastBall) {
        if ((lastBall == kBallFlight || lastBall == kBallLongFlight) && ball == kBallIn) flights.push_back({Ball().x, Ball().y});
        if ((lastBall == kBallDrop || lastBall == kBallLongDrop) && ball == lastBall + 1) drops.push_back({Ball().x, Ball().y});
        const bool hop = (lastBall >= kBallHops && lastBall < kBallHops + 8) || (lastBall >= kBallLongHops && lastBall < kBallLongHops + 8);
        if (hop) hopEnds.push_back({Ball().x, Ball().y});
        if (lastBall == kBallDunked) {
          EXPECT_EQ(Ball().y, dunkFloor);
          stops.insert(100 + kBallDunked);
        }
        if (lastBall == kBallRoll) {
          EXPECT_EQ(Ball().x, -32);
          stops.insert(100 + kBallRoll);
        }
      }
      if (phase == lastPhase) continue;
      switch (lastPhase) {
        case kPhaseWalkIn:
          EXPECT_EQ(Player().x, c.stop);
          EXPECT_EQ(Player().y, F);
          break;
        case kPhaseWalkRight:
          EXPECT_EQ(Player().x, c.longStop);
          EXPECT_EQ(scene->throws(), kMostThrows);
          break;
        case kPhaseWalkLeft:
          EXPECT_EQ(Player().x, 272);
          break;
        case kPhaseJump:
          EXPECT_EQ(Player().x, 72);
          EXPECT_EQ(Player().y, 36);
          break;
        case kPhaseGiveWay + 1:
          EXPECT_EQ(Player().y, F);
          EXPECT_EQ(Target().y, F + 32);
          break;
        case kPhaseExit:
          EXPECT_EQ(Player().x, -128);
          break;
        case kPhaseClearedAway:
          EXPECT_EQ(Player().x, c.slideEnd);
          EXPECT_TRUE(scene->display().IsPaletteFading());
          ++cycles;
          break;
        default:
          continue;
      }
      stops.insert(lastPhase);
    }
    ASSERT_EQ(cycles, 1) << "the cycle did not end; phase " << phase << ", ball phase " << ball;
    EXPECT_EQ(stops.size(), 9u);
    EXPECT_EQ(flights, (std::vector<std::pair<int, int>>(6, {80, 53})));
    EXPECT_EQ(drops, (std::vector<std::pair<int, int>>(6, {68, floor})));
    // Five throws and the long shot, eight halves each.
    EXPECT_EQ(hopEnds, wantHops);
  }
}

// At 640 x 480: the first throw from (320, 352) flies along the arc with
// factor 51 (the ball at x = 312 flies at y = 327) into (80, 53); then it
// drops to 448 and hops back at 99, 130, ... 285 and into her hands at 320.
TEST_F(SkillTest, TheFirstThrowAndItsHopsAt640) {
  Start(640, 480, "2024-05-01 10:00:00", false, 0);
  ASSERT_TRUE(TickUntil([&] { return scene->ballPhase() == kBallFlight; }, 2000));
  EXPECT_EQ(Ball().x, 320);
  EXPECT_EQ(Ball().y, 352);
  std::vector<std::pair<int, int>> path;
  while (scene->ballPhase() == kBallFlight && path.size() < 100) {
    const auto before = std::pair{Ball().x, Ball().y};
    scene->Tick();
    if (std::pair{Ball().x, Ball().y} != before) path.push_back({Ball().x, Ball().y});
  }
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.front(), (std::pair{312, 327}));
  EXPECT_EQ(path.back(), (std::pair{80, 53}));
  for (auto [x, y] : path) EXPECT_EQ(y, static_cast<int>(ArcOffset(51, x - 80)) + 53) << x;
  ASSERT_TRUE(TickUntil([&] { return scene->ballPhase() == kBallHops; }, 500));
  std::vector<std::pair<int, int>> ends;
  while (scene->ballPhase() != kBallIdle && ends.size() < 10) {
    const int b = scene->ballPhase();
    scene->Tick();
    if (scene->ballPhase() != b) ends.push_back({Ball().x, Ball().y});
  }
  EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{
                      {99, 352}, {130, 448}, {161, 352}, {192, 448}, {223, 352}, {254, 448}, {285, 352}, {320, 384}}));
  EXPECT_EQ(Player().script.data(), Script(ScriptId::Catch).data());
  EXPECT_EQ(scene->phase(), kPhaseCaught);
}

TEST_F(SkillTest, ThrowsAgainOnOddDrawsUpToFiveTimes) {
  for (auto [answer, throws] : {std::pair{1, 5}, std::pair{0, 1}}) {
    Start(640, 480, "2024-05-01 10:00:00", false, answer);
    ASSERT_TRUE(TickUntil([&] { return scene->phase() == kPhaseWalkRight; }, 20000));
    EXPECT_EQ(scene->throws(), throws) << "answer " << answer;
  }
  // Left to the random numbers, one to five throws.
  std::set<int> seen;
  for (int second = 10; second < 22; ++second) {
    char time[32];
    std::snprintf(time, sizeof time, "2024-05-01 10:00:%02d", second);
    Start(640, 480, time);
    ASSERT_TRUE(TickUntil([&] { return scene->phase() == kPhaseWalkRight; }, 20000));
    seen.insert(scene->throws());
  }
  EXPECT_GT(seen.size(), 1u);
  for (int t : seen) EXPECT_TRUE(t >= 1 && t <= kMostThrows) << t;
}

// From the climb until she gets up, the background holds the hoop alone, as
// it is now; she comes down in front of it and it stays whole behind her.
TEST_F(SkillTest, TheHoopIsKeptInTheBackgroundWhileItGivesWay) {
  Start(640, 480, "2024-05-01 10:00:00", false, 0);
  ASSERT_TRUE(TickUntil([&] { return scene->stamping(); }, 20000));
  int checked = 0;
  for (int tick = 1; scene->phase() < kPhaseGetUp && tick < 5000; ++tick) {
    scene->Tick();
    if (!scene->stamping() || Target().pattern == scene->config().noPattern || tick % kCheckEvery != 0) continue;
    ++checked;
    const saverhost::Pattern& p = kPatterns[Target().pattern];
    const int left = Target().prevX + p.ox, top = Target().prevY + p.oy;
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x) {
        const uint8_t v = Background(x, y);
        if (v == 1) continue;
        const bool inFrame = x >= left && y >= top && x < left + p.width && y < top + p.height;
        ASSERT_TRUE(inFrame && Sheets::Get().Frame(Target().pattern, x - left, y - top) == v)
            << "background (" << x << ", " << y << ") holds " << int(v) << " in phase " << scene->phase();
      }
  }
  EXPECT_GT(checked, 100 / kCheckEvery);
  EXPECT_EQ(Target().pattern, kFrameSlide);
  EXPECT_TRUE(Shows(scene->background(), kFrameSlide, Target().prevX, Target().prevY));
  EXPECT_FALSE(scene->stamping());
}

// Through a whole cycle the screen is always the background with the
// actors' frames over it: a ball taken out of the ring leaves nothing behind,
// and nobody passing in front of the hoop cuts a hole in it; and the window
// shows what the back buffer holds.
TEST_F(SkillTest, TheScreenIsAlwaysWhatTheActorsMake) {
  painted = true;
  Start(640, 480, "2024-05-01 10:00:00", false, 1);
  int ticks = 0;
  bool cycled = false;
  while (ticks++ < 20000 && !cycled) {
    const int before = scene->phase();
    scene->Tick();
    cycled = before == kPhaseClearedAway && scene->phase() == kPhaseSetUp;
    if (scene->display().IsPaletteFading() || ticks % kCheckEvery != 0) continue;
    std::string first;
    for (const platform::Rect& a : testsupport::AreasToCheck(*scene, ticks))
      ASSERT_EQ(Mismatches(a.left, a.top, a.right, a.bottom, &first), 0) << "tick " << ticks << ", phase " << scene->phase() << ": "
                                                                          << first;
    if (ticks % (25 * kCheckEvery) == 0) {
      ASSERT_EQ(WindowMismatches(&first), 0) << "tick " << ticks << ", phase " << scene->phase() << ": " << first;
    }
  }
  EXPECT_TRUE(cycled);
}

TEST_F(SkillTest, PreviewPlaysInItsCornerWithItsColoursAtOnce) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  EXPECT_EQ(Target().script.data(), Script(ScriptId::Preview).data());
  testsupport::ExpectPreviewInItsCorner(*scene, Sheets::Get().previewSprites.palette, kPreviewX, kPreviewY, kPreviewX + kPreviewWidth,
                                        kPreviewY + kPreviewHeight, 200);
  EXPECT_EQ(Target().state, kSlotRunning);
}

// A long run, in memory: something on the screen changes at least every 30
// seconds, and the scene never gives up its window.
TEST_F(SkillTest, NeverStallsInALongRun) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(w);
    Start(w, h, "2024-05-01 10:00:08");
    testsupport::SceneWatch watch = testsupport::WatchScene(*scene, 20, kSceneLongRunMs, 5000);
    EXPECT_LE(watch.longestStillMs, 30000u);
    EXPECT_EQ(host->LiveWindows().size(), 1u);
  }
}

}  // namespace
}  // namespace skill::testing
