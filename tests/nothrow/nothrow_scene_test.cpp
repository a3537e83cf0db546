// The nothrow scene run tick by tick: the room for each screen size, the
// pile, the set-up's draws, an hour of her work with its rules, the bounded
// catch and the preview.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "saverhost/random.h"
#include "scenes/nothrow/nothrow_scene.h"
#include "tests/support/archive_scene.h"

namespace nothrow {
namespace {

using saverhost::kSlotFree;

class NothrowTest : public testsupport::ArchiveSceneTest<NothrowScene> {
 protected:
  NothrowTest() : ArchiveSceneTest(kArchiveName) {}
};

// Minutes of 40 ms ticks.
constexpr int kMinute = 60 * 25;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLongRun[2] = {2 * kMinute, 0};
constexpr int kCheckedRun = kMinute / 2;
#else
constexpr int kCheckedRun = 2 * kMinute;
constexpr int kLongRun[2] = {60 * kMinute, 15 * kMinute};
#endif

TEST_F(NothrowTest, TheRoomForTheScreenIsDrawnCentred) {
  struct Case {
    int w, h;
    const char* prefix;
    Point at;
  };
  const Case cases[] = {
      {640, 480, "640", {0, 0}},    {800, 600, "800", {0, 0}},      {1024, 700, "800", {112, 50}},
      {1024, 768, "1024", {0, 0}},  {1280, 1024, "1280", {0, 0}},   {1100, 800, "1024", {38, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h);
    const std::string letter(1, kSetLetters[scene->look()]);
    EXPECT_EQ(scene->backgroundName(), std::string(c.prefix) + letter + ".gp8");
    EXPECT_EQ(scene->backgroundAt(), c.at);
    const gp8pack::Picture room = testsupport::ArchivePicture(kArchiveName, scene->backgroundName());
    const int rw = room.header.width, rh = room.header.height;
    for (int y = 0; y < H(); y += 7)
      for (int x = 0; x < W(); x += 5) {
        const bool inside = x >= c.at.x && y >= c.at.y && x < c.at.x + rw && y < c.at.y + rh;
        const uint8_t want = inside ? room.pixels[static_cast<size_t>(y - c.at.y) * rw + x - c.at.x] : kFill;
        ASSERT_EQ(Background(x, y), want) << x << "," << y;
      }
  }
}

TEST_F(NothrowTest, ThePileStandsInColumnsFromTheRight) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> columns;  // x, things in it
  };
  const Case cases[] = {{640, 480, {{560, 6}, {496, 6}, {432, 6}, {368, 6}, {304, 3}}},
                        {800, 600, {{720, 8}, {656, 8}, {592, 8}, {528, 3}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    Start(c.w, c.h);
    EXPECT_EQ(scene->slot(16).x, 16);
    EXPECT_EQ(scene->slot(16).y, 16);
    EXPECT_EQ(scene->slot(17).x, 16);
    EXPECT_EQ(scene->slot(17).y, 80);
    std::vector<std::pair<int, int>> got;
    for (int s = 18; s <= kLastThingSlot; ++s) {
      const auto& t = scene->slot(s);
      ASSERT_NE(t.state, kSlotFree);
      if (got.empty() || got.back().first != t.x) got.push_back({t.x, 0});
      EXPECT_EQ(t.y, 16 + 64 * got.back().second) << "slot " << s;
      ++got.back().second;
      EXPECT_EQ(t.pattern, ThingFrame(s));
    }
    EXPECT_EQ(got, c.columns);
    EXPECT_EQ(scene->ThingsLeft(), kThings);
  }
}

// At 10:00:05 on 1 May 2024 the fields of the local time add up to 2048, a
// seed for which every draw of the set-up is 0.
TEST_F(NothrowTest, TheDegenerateSeedDrawsZeroEverywhere) {
  Start(640, 480, "2024-05-01 10:00:05");
  EXPECT_EQ(saverhost::SeedFromLocalTime(host->clock().Local()), 2048u);
  EXPECT_EQ(scene->look(), 0);
  for (int s : kDrifterSlots) {
    EXPECT_EQ(scene->slot(s).x, 0) << s;
    EXPECT_EQ(scene->slot(s).y, 0) << s;
  }
  EXPECT_EQ(scene->slot(kHeroineSlot).x, 64);
  EXPECT_EQ(scene->slot(kHeroineSlot).y, 74);
  EXPECT_EQ(scene->slot(kWalkerSlot).y, 0);
  EXPECT_EQ(scene->slot(kFriendSlot).x, 0);
  EXPECT_EQ(scene->slot(kFriendSlot).y, 320);
}

// A long run: while idling she keeps to her band; the room begins again only
// once all 29 things are gone; after her friend's reaction the next
// hand-over succeeds; the puppy is caught and fetches.
TEST_F(NothrowTest, ALongRunOfHerWorkKeepsItsRules) {
  const std::pair<int, int> sizes[2] = {{640, 480}, {1024, 768}};
  for (int run = 0; run < 2 && kLongRun[run] > 0; ++run) {
    const auto& size = sizes[run];
    SCOPED_TRACE(size.first);
    painted = false;
    Start(size.first, size.second, "2024-05-01 10:00:03");
    const int w = W(), h = H();
    int restarts = 0, handOvers = 0, reactions = 0, throws = 0, idleTicks = 0;
    int last = scene->state();
    for (int t = 0; t < kLongRun[run]; ++t) {
      scene->Tick();
      const auto& her = scene->slot(kHeroineSlot);
      const int now = scene->state();
      if (now == kStateIdle && !scene->display().IsPaletteFading()) {
        ++idleTicks;
        ASSERT_GE(her.x, 64) << "tick " << t;
        ASSERT_LE(her.x, w - 384) << "tick " << t;
        ASSERT_GE(her.y, 0) << "tick " << t;
        ASSERT_LE(her.y, h - 256) << "tick " << t;
      }
      ASSERT_NE(her.state, kSlotFree) << "she vanished at tick " << t << " in state " << now;
      if (now != last) {
        if (now == kStateRestart) {
          ++restarts;
          ASSERT_EQ(scene->ThingsLeft(), 0);
          ASSERT_FALSE(scene->Present(kHeldSlot));
        }
        if (last == kStateRestart) {
          ASSERT_EQ(scene->ThingsLeft(), kThings);
        }
        if (now == kStateHandOver) ++handOvers;
        if (now == kStateReaction1) ++reactions;
        if (now == kStateFetch) ++throws;
        // After a reaction she is at her friend again, and this time hands over.
        if (last == kStateReaction3) {
          ASSERT_EQ(now, kStateAtFriend);
        }
        if (last == kStateAtFriend && scene->forced()) {
          ASSERT_EQ(now, kStateHandOver);
        }
        last = now;
      }
    }
    std::printf("%dx%d: %d restarts, %d hand-overs, %d reactions, %d throws\n", size.first, size.second, restarts, handOvers,
                reactions, throws);
    EXPECT_GT(idleTicks, kLongRun[run] / 8);
    EXPECT_GE(handOvers, 3);
#if !defined(__SANITIZE_ADDRESS__)
    if (run == 0) {
      EXPECT_GE(restarts, 1);
      EXPECT_GE(reactions, 1);
      EXPECT_GE(throws, 1);
    }
#endif
  }
}

// Every tick the back buffer is the room with each actor's frame drawn over
// it in slot order, and nothing else: no frame cut by another's erase, no
// copy left behind by an actor taken off; and the screen shows it.
TEST_F(NothrowTest, TheBackBufferIsTheRoomWithItsActorsAndTheScreenShowsIt) {
  painted = true;
  Start(640, 480, "2024-05-01 10:00:03");
  const gp8pack::Picture sheet = testsupport::ArchivePicture(kArchiveName, std::string("kuvo") + kSetLetters[scene->look()] + ".gp8");
  const int w = W(), h = H();
  std::vector<uint8_t> composed(static_cast<size_t>(w) * h);
  int checked = 0;
  for (int t = 0; t < kCheckedRun; ++t) {
    scene->Tick();
    if (t % 5 || scene->display().IsPaletteFading() || scene->state() == kStateRestart) continue;
    composed = testsupport::CanvasRows(scene->background());
    for (int s = 0; s < kSlotCount; ++s) {
      const auto& a = scene->slot(s);
      if (a.state == kSlotFree || a.pattern == 255) continue;
      const saverhost::Pattern& p = kPatterns[a.pattern];
      for (int fy = 0; fy < p.height; ++fy)
        for (int fx = 0; fx < p.width; ++fx) {
          const int x = a.prevX + p.ox + fx, y = a.prevY + p.oy + fy;
          const uint8_t v = sheet.pixels[static_cast<size_t>(p.sy + fy) * sheet.header.width + p.sx + fx];
          if (v && x >= 0 && y >= 0 && x < w && y < h) composed[static_cast<size_t>(y) * w + x] = v;
        }
    }
    host->windows().Update(window);  // paints still pending, as the message loop delivers them
    const auto* fb = host->Framebuffer(window);
    ASSERT_NE(fb, nullptr);
    const testsupport::PixelDiff back = testsupport::CompareRows(scene->backBuffer(), composed);
    ASSERT_EQ(back.count, 0) << "the back buffer differs first at " << back.x << "," << back.y << " after tick " << t
                             << " in state " << scene->state();
    const testsupport::PixelDiff screen = testsupport::CompareShown(*fb, w, h, scene->backBuffer(), ShownColours(), {0, 0, w, h});
    ASSERT_EQ(screen.count, 0) << "the screen differs from the back buffer after tick " << t;
    ++checked;
  }
  EXPECT_GT(checked, kCheckedRun / 6);
}

TEST(NothrowTables, HerJitterAndHerIdleChoices) {
  std::map<int, int> jitter;
  for (int v : kJitter) ++jitter[v];
  EXPECT_EQ(jitter, (std::map<int, int>{{-9, 1}, {-4, 1}, {-3, 3}, {-2, 4}, {-1, 5}, {0, 7}, {1, 5}, {2, 4}, {3, 3}, {4, 2}, {5, 1}}));
  std::map<ScriptId, int> choices;
  for (ScriptId id : kIdleChoice) ++choices[id];
  EXPECT_EQ(choices, (std::map<ScriptId, int>{{ScriptId::Fidget, 1},
                                               {ScriptId::LookLeft, 1},
                                               {ScriptId::Stand, 22},
                                               {ScriptId::Yawn, 1},
                                               {ScriptId::Hum, 1},
                                               {ScriptId::LookRightA, 2},
                                               {ScriptId::LookRightB, 2},
                                               {ScriptId::RunnerMood, 1},
                                               {ScriptId::PostThrow, 1}}));
}

// With one tick's count the generator can cycle short of the one present
// thing: from state 2034 at tick 9 the draws of 28 never give 27 (slot 44).
TEST(NothrowCatch, TheRandomTriesAreBounded) {
  uint32_t state = 2034;
  std::set<uint32_t> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(saverhost::NextRandom(state, 9, 28));
  ASSERT_EQ(seen.count(27), 0u) << "the fixture no longer cycles";
  const auto only = [](std::set<int> present) { return [present](int s) { return present.count(s) > 0; }; };
  struct Case {
    std::set<int> present;
    int want;
    int maxDraws;
  };
  const Case cases[] = {
      {{44}, 44, 28},        // never drawn: found in slot order after 28 tries
      {{}, -1, 28},          // nothing left: none
      {{16, 44}, 16, 0},     // slot 16 first, without a draw
      {{20, 30, 44}, -1, 28},
  };
  for (const Case& c : cases) {
    uint32_t s = 2034;
    int draws = 0;
    const int got = PickThrowThing(only(c.present), [&](uint32_t n) {
      ++draws;
      return saverhost::NextRandom(s, 9, n);
    });
    if (c.want != -1 || c.present.empty()) {
      EXPECT_EQ(got, c.want);
    } else {
      EXPECT_TRUE(c.present.count(got)) << got;
    }
    EXPECT_LE(draws, c.maxDraws);
  }
}

TEST_F(NothrowTest, PreviewShowsItsFourFiguresInTheirOwnColours) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  const gp8pack::Picture sheet = testsupport::ArchivePicture(kArchiveName, kPreviewSheet);
  const auto& cur = scene->display().palette().current;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(cur[i].green, sheet.palette[i * 4 + 1]);
  for (int s = 0; s < 4; ++s) {
    EXPECT_NE(scene->slot(s).state, kSlotFree);
    EXPECT_EQ(scene->slot(s).x, 0);
  }
  for (int t = 0; t < 50; ++t) scene->Tick();
  std::set<uint8_t> colours;
  int outside = 0;
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x) {
      if (x < 152 && y < 112) {
        colours.insert(Back(x, y));
      } else {
        outside += Back(x, y) != kFill;
      }
    }
  EXPECT_GT(colours.size(), 30u);
  EXPECT_EQ(outside, 0) << "the figures keep to the preview window";
}

}  // namespace
}  // namespace nothrow
