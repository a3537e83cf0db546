// The worktime scene run tick by tick: where the actors start and stop, the
// cycle of acts and its fades, the cues between the actors, the redraw
// operation, the preview, and an hour without a frozen screen.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "content/worktime/frames.h"
#include "tests/worktime/worktime_fixture.h"

namespace worktime::testing {
namespace {

using saverhost::kSlotFree;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The phases one cycle goes through, as seen after each tick. 0, 11 and 29
// act on the next hook call, which a tick when every actor waits does not
// make, so they may or may not be seen; they are left out. 255 only lasts
// inside a tick.
const std::vector<int> kCycle = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 254, 12, 1,  2,  3,  4,  5,  13, 14, 15, 16, 17,
                                 18, 19, 20, 21, 10, 254, 22, 23, 1, 2, 3,  4,  5,  24, 25, 26, 27, 28, 253, 30, 252};

TEST_F(WorktimeTest, ActorsStartWhereTheCanvasSays) {
  const struct {
    int w, h;
    Place main, colleague, top[3], mainClosing, topClosing;
  } sizes[] = {
      {640, 480, {268, 352}, {268, 312}, {{260, 32}, {420, 96}, {520, 160}}, {192, 312}, {168, 32}},
      {1024, 768, {460, 640}, {460, 600}, {{452, 32}, {708, 96}, {904, 160}}, {384, 600}, {360, 32}},
  };
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    Start(s.w, s.h);
    auto at = [&](int slot) { return Place{Slot(slot).x, Slot(slot).y}; };
    EXPECT_EQ(at(kMainSlot), s.main);
    EXPECT_EQ(at(kColleagueSlot), s.colleague);
    EXPECT_EQ(at(kTopSlot), s.top[0]);
    // The customer's first frame was drawn at the right edge before she moved.
    EXPECT_EQ((Place{Slot(kWalkerSlot).prevX, Slot(kWalkerSlot).prevY}), (Place{s.w, s.h - 184}));
    EXPECT_TRUE(Runs(kMainSlot, ScriptId::IdleA));
    EXPECT_TRUE(Runs(kColleagueSlot, ScriptId::Act1Loop));
    EXPECT_TRUE(Runs(kWalkerSlot, ScriptId::WalkerIn));
    // Acts 2 and 3: the colleague comes from beyond the left edge.
    for (int act = 1; act <= 2; ++act) {
      ASSERT_TRUE(TickToPhase(act == 1 ? kPhaseAct2WalkIn : kPhaseAct3WalkIn));
      EXPECT_EQ(at(kTopSlot), s.top[act]);
      EXPECT_EQ(at(kMainSlot), s.main);
      EXPECT_EQ(Slot(kColleagueSlot).y, s.h - (act == 1 ? 176 : 160));
      EXPECT_LT(Slot(kColleagueSlot).prevX, -64);
      EXPECT_EQ(scene->act(), act);
    }
    ASSERT_TRUE(TickToPhase(kPhaseClosingRun));
    EXPECT_EQ(at(kMainSlot), s.mainClosing);
    EXPECT_EQ(at(kTopSlot), s.topClosing);
    EXPECT_EQ((Place{Slot(kWalkerSlot).prevX, Slot(kWalkerSlot).prevY}), (Place{s.w, s.h - 184}));
    EXPECT_TRUE(Runs(kWalkerSlot, ScriptId::RunIn));
  }
}

// The customer walks in by 8, 8, 8, 10, 8 and 12: at 640 her 38th step
// lands on 300; at 1024 her 60th takes her from 496 to 484, past 492.
TEST_F(WorktimeTest, TheCustomerStopsExactlyAtTheCounter) {
  const struct {
    int w, draws, lastFrom;
  } cases[] = {{640, 38, 308}, {1024, 60, 496}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.w);
    Start(c.w, 768);
    int draws = 1;  // the set-up stepped her once
    int32_t x = Slot(kWalkerSlot).x;
    while (scene->phase() == kPhaseWalkerIn && draws < 1000) {
      scene->Tick();
      if (Slot(kWalkerSlot).x != x) ++draws;
      x = Slot(kWalkerSlot).x;
    }
    EXPECT_EQ(scene->phase(), kPhaseWalkerStop);
    EXPECT_EQ(draws, c.draws);
    EXPECT_EQ(Slot(kWalkerSlot).prevX, c.lastFrom);
    EXPECT_EQ(Slot(kWalkerSlot).x, c.w / 2 - 20);
    // She stands there: the stop frame is drawn at exactly that place.
    ASSERT_TRUE(TickUntil([&] { return Slot(kWalkerSlot).pattern == frames::kWalkerStop; }, 10));
    EXPECT_EQ(Slot(kWalkerSlot).prevX, c.w / 2 - 20);
  }
}

// Every position rule of the cycle, on screens whose widths make the steps
// land on their stops or overshoot them by different amounts.
TEST_F(WorktimeTest, EveryArrivalPlacesTheActorExactly) {
  const std::vector<int> widths = kSanitized ? std::vector<int>{640, 900, 1366} : std::vector<int>{640, 800, 900, 1024, 1366, 1920};
  for (int w : widths) {
    SCOPED_TRACE(w);
    Start(w, 600);
    std::vector<std::pair<int, int>> stops;  // phase entered, x
    int phase = scene->phase();
    for (int tick = 0; tick < 40000 && phase != kPhaseFadeToCycle; ++tick) {
      scene->Tick();
      const int from = phase;
      phase = scene->phase();
      if (phase == from) continue;
      if (phase == kPhaseWalkerStop || phase == kPhaseFadeToCycle) stops.push_back({phase, Slot(kWalkerSlot).x});
      if (from == kPhaseAct2WalkIn || from == kPhaseAct3WalkIn) stops.push_back({phase, Slot(kColleagueSlot).x});
    }
    const int half = W() / 2;
    const std::vector<std::pair<int, int>> want = {
        {kPhaseWalkerStop, half - 20},                                     // act 1's customer
        {kPhaseWalkerIn, half - 60},  {kPhaseWalkerStop, half - 20},       // act 2's colleague, customer
        {kPhaseAct3Settle, half - 68}, {kPhaseWalkerStop, half - 20},      // act 3's colleague, customer
        {kPhaseFadeToCycle, half - 20},                                    // the closing runner
    };
    EXPECT_EQ(stops, want);
  }
}

TEST_F(WorktimeTest, ACycleRunsThroughItsPhasesAndBeginsAgain) {
  const std::vector<std::pair<int, int>> sizes =
      kSanitized ? std::vector<std::pair<int, int>>{{640, 480}} : std::vector<std::pair<int, int>>{{640, 480}, {1920, 1080}};
  for (auto [w, h] : sizes) {
    SCOPED_TRACE(w);
    Start(w, h);
    std::vector<int> seen = {scene->phase()};
    int since = 0, longest = 0;
    for (int tick = 0; tick < 60000 && seen.size() < kCycle.size() + 2; ++tick) {
      scene->Tick();
      // A script that ends where nobody waits for it would leave its frame
      // behind: the colleague is freed only off the left edge, the customer
      // only off the right edge or once the closing scene has begun to fade out.
      const auto& colleague = Slot(kColleagueSlot);
      const auto& walker = Slot(kWalkerSlot);
      ASSERT_NE(Slot(kMainSlot).state, kSlotFree);
      if (colleague.state == kSlotFree) {
        ASSERT_LT(colleague.x, WorktimeScene::kOffLeft) << "phase " << scene->phase();
      }
      if (walker.state == kSlotFree) {
        ASSERT_TRUE(walker.x >= W() || scene->phase() == kPhaseFadeToCycle || scene->phase() == kPhaseCycle) << "phase " << scene->phase();
      }
      const int phase = scene->phase();
      if (phase != seen.back() && phase != kPhaseCycle && phase != kPhaseNextAct && phase != kPhaseClosing) {
        seen.push_back(phase);
        since = 0;
      }
      longest = std::max(longest, ++since);
    }
    std::vector<int> want = kCycle;
    want.insert(want.end(), {1, 2});
    EXPECT_EQ(seen, want);
    EXPECT_LT(longest, 1600) << "a phase lasted " << longest << " ticks";
  }
}

// A fade moves a channel from 0 to 255 in at most `divisor` steps; the step
// after the last one ends it.
TEST_F(WorktimeTest, FadesTakeTheirOwnNumberOfSteps) {
  Start(640, 480);
  for (int divisor : {16, 8, 24}) {
    SCOPED_TRACE(divisor);
    saverhost::Display& d = scene->display();
    while (d.IsPaletteFading()) d.FadeStep();
    std::array<uint8_t, 1024> black{}, white{};
    d.SetTargetPalette(black.data());
    d.StartFade(0, 256, 2);
    while (d.IsPaletteFading()) d.FadeStep();
    white[0] = 255;
    d.SetTargetPalette(white.data());
    d.StartFade(0, 1, divisor);
    int steps = 0;
    while (d.palette().current[0].red != 255 && steps < 100) {
      d.FadeStep();
      ++steps;
    }
    EXPECT_EQ(steps, divisor);
    EXPECT_TRUE(d.IsPaletteFading());
    d.FadeStep();
    EXPECT_FALSE(d.IsPaletteFading());
  }
}

// The cycle's fades, counted in ticks: a fade in of 16 steps, the acts' fades
// of 8, the closing scene's fade out of 24, each with the tick that ends it.
// Nothing moves meanwhile, and the palette ends where it should.
TEST_F(WorktimeTest, TheCycleFadesInSixteenStepsAndOutInEightOrTwentyFour) {
  Start(640, 480);
  const auto& picture = Sheets::Get().sprites.palette;
  bool white = false;  // a channel that goes all the way from 0 to 255
  for (int i = 0; i < kFadeEntries * 4; ++i) white = white || (picture[i] == 255 && i % 4 != 3);
  ASSERT_TRUE(white);
  std::vector<int> fades;
  int run = 0;
  std::array<Place, 4> before{};
  for (int tick = 0; tick < 40000 && fades.size() < 9; ++tick) {
    const bool fading = scene->display().IsPaletteFading();
    const int phase = scene->phase();
    for (int s = 0; s < 4; ++s) before[s] = {Slot(s).x, Slot(s).y};
    scene->Tick();
    if (fading) {
      ++run;
      EXPECT_EQ(scene->phase(), phase) << "the phase moved during a fade";
      for (int s = 0; s < 4; ++s) EXPECT_EQ((Place{Slot(s).x, Slot(s).y}), before[s]) << "slot " << s << " moved during a fade";
    } else if (run) {
      fades.push_back(run);
      run = 0;
      // After a fade out, 0 .. 235 are black; after a fade in, the picture's.
      const auto& current = scene->display().palette().current;
      for (int i = 0; i < 256; ++i) {
        const bool lit = fades.size() % 2 == 1 && i < kFadeEntries;
        const saverhost::PaletteEntry want =
            lit ? saverhost::PaletteEntry{picture[i * 4 + 2], picture[i * 4 + 1], picture[i * 4], current[i].flags}
                : saverhost::PaletteEntry{0, 0, 0, current[i].flags};
        ASSERT_EQ(current[i], want) << "entry " << i << " after fade " << fades.size();
      }
    }
  }
  EXPECT_EQ(fades, (std::vector<int>{17, 9, 9, 9, 9, 9, 9, 25, 17}));
}

// The main figure follows the others: back to work and laughing on the
// colleagues' cues, serving when the customer takes her bag.
TEST_F(WorktimeTest, CuesSwitchTheMainFigureJustBeforeTheirFrames) {
  Start(640, 480);
  struct Switch {
    int phase;
    bool idleA;
    int nextDrawn;  // the pattern the cueing actor draws next
  };
  std::vector<Switch> seen;
  const void* script = Slot(kMainSlot).script.data();
  while (seen.size() < 8 && scene->phase() != kPhaseAct3) {
    const int phase = scene->phase();
    scene->Tick();
    if (Slot(kMainSlot).script.data() == script) continue;
    script = Slot(kMainSlot).script.data();
    if (phase == kPhaseAct1WalkOff) continue;  // the act's end: back to the ledger
    const int cueing = phase == kPhaseWalkerBuys ? kWalkerSlot : kColleagueSlot;
    const uint16_t now = Slot(cueing).pattern;
    ASSERT_TRUE(TickUntil([&] { return Slot(cueing).pattern != now; }, 100));
    seen.push_back({phase, Runs(kMainSlot, ScriptId::IdleA), Slot(cueing).pattern});
  }
  const std::vector<std::tuple<int, bool, int>> want = {
      {kPhaseWalkerBuys, false, kCueServed}, {kPhaseAct1, true, kCueBackToWorkAct1}, {kPhaseAct1, false, kCueLaughAct1},
      {kPhaseWalkerBuys, false, kCueServed}, {kPhaseAct2, true, kCueBackToWorkAct2}, {kPhaseAct2 + 2, false, kCueLaughAct2},
      {kPhaseWalkerBuys, false, kCueServed}};
  std::vector<std::tuple<int, bool, int>> got;
  for (const Switch& s : seen) got.emplace_back(s.phase, s.idleA, s.nextDrawn);
  EXPECT_EQ(got, want);
}

// Scripts handed to act 1's colleague while her cues are read: only a draw of
// the cue's pattern is a cue, a wait of as many ticks is none; the redraw
// item draws the frame again where it stands and can mark a cue.
TEST_F(WorktimeTest, OnlyADrawIsACueAndTheRedrawStaysPut) {
  static const uint8_t kWaitOf44[] = {0x20, 30, 5, 0, 0x80, 44, 0x80, 3, 0xFF};
  static const uint8_t kDrawOf44[] = {0x20, 30, 5, 0, 0x80, 3, 0x20, 44, 0, 0, 0x80, 3, 0xFF};
  static const uint8_t kRedrawThen44[] = {0x20, 30, 5, 0, kOpRedraw, 0x20, 44, 0, 0, 0x80, 3, 0xFF};
  const struct {
    const char* name;
    std::span<const uint8_t> script;
    bool cue;
  } cases[] = {{"wait of 44", kWaitOf44, false}, {"draw of 44", kDrawOf44, true}, {"redraw, then 44", kRedrawThen44, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start(640, 480);
    ASSERT_TRUE(TickToPhase(kPhaseAct1));
    ASSERT_TRUE(Runs(kMainSlot, ScriptId::IdleB));
    const int32_t x = Slot(kColleagueSlot).x, y = Slot(kColleagueSlot).y;
    scene->SetupSlot(kColleagueSlot, c.script);
    scene->SetPosition(kColleagueSlot, x, y);
    scene->StartSlot(kColleagueSlot);
    scene->Tick();  // draws 30 where she stands and moves 5 right
    EXPECT_EQ(Slot(kColleagueSlot).x, x + 5);
    if (c.script[4] == kOpRedraw) {
      // The redraw: after the erase pass the frame is back, all of it, and nothing moved.
      scene->Tick();
      EXPECT_EQ(Slot(kColleagueSlot).x, x + 5);
      EXPECT_EQ(Slot(kColleagueSlot).pattern, 30);
      const saverhost::Pattern& p = kPatterns[30];
      const gp8pack::Picture& sheet = Sheets::Get().sprites;
      int pixels = 0, shown = 0;
      for (int fy = 0; fy < p.height; ++fy)
        for (int fx = 0; fx < p.width; ++fx) {
          const uint8_t v = sheet.pixels[static_cast<size_t>(p.sy + fy) * sheet.header.width + p.sx + fx];
          if (!v) continue;
          ++pixels;
          shown += Back(x + p.ox + fx, y + p.oy + fy) == v;
        }
      EXPECT_GT(pixels, 100);
      EXPECT_EQ(shown, pixels);
    }
    ASSERT_TRUE(TickUntil([&] { return scene->phase() != kPhaseAct1 || !Runs(kMainSlot, ScriptId::IdleB); }, 200));
    EXPECT_EQ(Runs(kMainSlot, ScriptId::IdleA), c.cue);
    if (!c.cue) {  // only its end moved the phase on
      EXPECT_TRUE(Runs(kColleagueSlot, ScriptId::Act1Dusting));
    }
  }
}

// "At its end": the next script is given when the last item before the end
// marker has run, and a wait that item started still runs out first.
TEST_F(WorktimeTest, AtItsEndTheNextScriptWaitsForThePendingWait) {
  Start(640, 480);
  ASSERT_TRUE(TickToPhase(kPhaseWalkerLooks));
  EXPECT_TRUE(Runs(kWalkerSlot, ScriptId::WalkerA));
  EXPECT_EQ(Slot(kWalkerSlot).wait, 50);
  EXPECT_EQ(Slot(kWalkerSlot).pattern, frames::kWalkerStop);
  for (int i = 0; i < 50; ++i) {
    scene->Tick();
    ASSERT_EQ(Slot(kWalkerSlot).pattern, frames::kWalkerStop) << "tick " << i;
  }
  scene->Tick();
  EXPECT_EQ(Slot(kWalkerSlot).pattern, frames::kWalkerPoint);
}

TEST_F(WorktimeTest, PreviewPlaysInTheMiddleOfItsWindowWithItsColoursAtOnce) {
  Start(640, 480, true);
  EXPECT_FALSE(scene->display().IsPaletteFading());
  const auto& picture = Sheets::Get().preview.palette;
  const auto& current = scene->display().palette().current;
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(current[i], (saverhost::PaletteEntry{picture[i * 4 + 2], picture[i * 4 + 1], picture[i * 4], current[i].flags})) << i;
  EXPECT_TRUE(Runs(kMainSlot, ScriptId::Preview));
  EXPECT_EQ((Place{Slot(kMainSlot).x, Slot(kMainSlot).y}), (Place{0, 0}));
  std::set<size_t> pictures;  // hashes of what the preview's frame shows
  for (int tick = 0; tick < 12 * 9; ++tick) {  // a draw, a wait item and 7 ticks of waiting each
    scene->Tick();
    std::vector<uint8_t> inside;
    for (int y = 28; y < 92; ++y)
      for (int x = 48; x < 112; ++x) inside.push_back(Back(x, y));
    if (tick % 9 == 0) {  // each frame, once
      for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x)
          if (x < 48 || x >= 112 || y < 28 || y >= 92) {
            ASSERT_LE(Back(x, y), 1) << "drawn outside the preview's frame at " << x << "," << y;
          }
    }
    pictures.insert(std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(inside.data()), inside.size())));
  }
  EXPECT_EQ(pictures.size(), 12u);  // every frame of the loop shown
  for (int s = 1; s < kSlotCount; ++s) EXPECT_EQ(Slot(s).state, kSlotFree);
}

// An hour of the saver (two minutes under the sanitizers): the cycle goes on
// and the picture never stands still for 30 seconds.
TEST_F(WorktimeTest, AnHourNeverStandsStill) {
  const int ticks = kSanitized ? 2 * 60 * 40 : 60 * 60 * 40;  // 25 ms a tick
  for (auto [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(w);
    Start(w, h);
    const formats::Canvas& back = scene->backBuffer();
    const size_t size = static_cast<size_t>(back.stride) * back.height;
    std::vector<uint8_t> last(back.bits, back.bits + size);
    auto palette = scene->display().palette().current;
    int still = 0, longest = 0, cycles = 0, phase = scene->phase();
    for (int tick = 1; tick <= ticks; ++tick) {
      scene->Tick();
      if (scene->phase() != phase && scene->phase() == kPhaseFadeToCycle) ++cycles;
      phase = scene->phase();
      if (tick % 40) continue;  // look once a second
      const bool same = std::memcmp(last.data(), back.bits, size) == 0 && palette == scene->display().palette().current;
      still = same ? still + 1 : 0;
      longest = std::max(longest, still);
      if (!same) {
        std::memcpy(last.data(), back.bits, size);
        palette = scene->display().palette().current;
      }
    }
    EXPECT_LT(longest, 30) << "the picture stood still for " << longest << " seconds";
    if (!kSanitized) {
      EXPECT_GE(cycles, 10);
    }
  }
}

}  // namespace
}  // namespace worktime::testing
