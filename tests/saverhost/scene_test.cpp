#include <gtest/gtest.h>

#include "saverhost/arrive.h"
#include "tests/saverhost/scene_fixture.h"

namespace saverhost {
namespace {

using testing::SceneTest;

SceneConfig EngineB() {
  SceneConfig c;
  c.slotCount = 4;
  c.engine = Engine::B;
  return c;
}

SceneConfig EngineA() {
  SceneConfig c = EngineB();
  c.engine = Engine::A;
  return c;
}

TEST_F(SceneTest, CanvasesAreAtLeastVgaAndFilledWithOne) {
  auto s = Make(EngineB());
  EXPECT_EQ(s->backBuffer().stride, 640);
  EXPECT_EQ(s->backBuffer().height, 480);
  EXPECT_EQ(s->Back(639, 479), 1);
  EXPECT_EQ(*PixelAddress(s->background(), 0, 0), 1);
}

TEST_F(SceneTest, ClipToCanvasAtEachEdge) {
  auto s = Make(EngineB(), {{20, 10, 30, 20, -5, -4}});  // pattern 10: 30x20 with an offset
  struct Case {
    int x, y;
    Scene::Clipped want;
  };
  const Case cases[] = {
      {100, 100, {20, 10, 30, 20, 95, 96}},   // inside
      {0, 100, {25, 10, 25, 20, 0, 96}},      // left: 5 columns cut by the offset
      {-40, 100, {60, 10, 0, 20, 0, 96}},     // entirely left
      {625, 100, {20, 10, 20, 20, 620, 96}},  // right
      {700, 100, {20, 10, 0, 20, 695, 96}},   // entirely right
      {100, 2, {20, 12, 30, 18, 95, 0}},      // top
      {100, 474, {20, 10, 30, 10, 95, 470}},  // bottom
  };
  for (const auto& c : cases) {
    Scene::Clipped got = s->ClipToCanvas(10, c.x, c.y);
    EXPECT_EQ(got.width, c.want.width) << c.x << "," << c.y;
    EXPECT_EQ(got.height, c.want.height) << c.x << "," << c.y;
    if (got.width && got.height) {
      EXPECT_EQ(got.sx, c.want.sx) << c.x;
      EXPECT_EQ(got.sy, c.want.sy) << c.y;
      EXPECT_EQ(got.dx, c.want.dx) << c.x;
      EXPECT_EQ(got.dy, c.want.dy) << c.y;
    }
  }
}

TEST_F(SceneTest, EngineBScriptDrawsOnTheFifthStepAndFreesOnTheSixth) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x80, 3, 0x10, 5, 2, 0, 0xFF};
  s->SetupSlot(0, script);
  s->SetPosition(0, 100, 100);
  s->StartSlot(0);
  for (int step = 1; step <= 4; ++step) {
    s->StepActor(0);
    EXPECT_EQ(s->Back(100, 100), 1) << "step " << step;
  }
  s->StepActor(0);
  EXPECT_EQ(s->Back(100, 100), 55);
  EXPECT_EQ(s->slot(0).x, 102);
  EXPECT_EQ(s->slot(0).state, kSlotRunning);
  s->StepActor(0);
  EXPECT_EQ(s->slot(0).state, kSlotFree);
  EXPECT_EQ(s->Back(100, 100), 55);  // the frame stays
}

TEST_F(SceneTest, EngineBErasesTheOldFrameBeforeDrawingTheNext) {
  auto s = Make(EngineB());
  s->SetBackground(100, 100, 7);
  const uint8_t script[] = {0x20, 1, 10, 0, 0x20, 2, 10, 0, 0xFF};
  s->SetupSlot(0, script);
  s->SetPosition(0, 100, 100);
  s->StartSlot(0);
  s->StepActor(0);
  EXPECT_EQ(s->Back(100, 100), 51);
  s->StepActor(0);
  EXPECT_EQ(s->Back(100, 100), 7);  // background restored through the mask
  EXPECT_EQ(s->Back(110, 100), 52);
  EXPECT_EQ(s->dirty(0), platform::Rect::FromXYWH(100, 100, 20, 10));
}

TEST_F(SceneTest, DirtyRectangleCountsOffsetsAndStaysOnTheCanvas) {
  auto s = Make(EngineB(), {{0, 20, 10, 10, -6, -6}});  // pattern 10, offset up and left
  const uint8_t script[] = {0x20, 10, 0, 0, 0x20, 10, 0, 0, 0xFF};
  s->SetupSlot(0, script);
  s->SetPosition(0, 2, 3);
  s->StartSlot(0);
  s->StepActor(0);
  // The first frame has no old one; it starts at (-4, -3), clipped to the canvas.
  EXPECT_EQ(s->dirty(0), (platform::Rect{0, 0, 6, 7}));
  s->SetPosition(0, 20, 20);
  s->StepActor(0);
  EXPECT_EQ(s->dirty(0), (platform::Rect{0, 0, 24, 24}));
}

// A hook that starts a slot's next script at once, somewhere else, steps the
// slot twice in one tick: the frame its first step erased is repainted too,
// not only the one its second step erased.
TEST_F(SceneTest, ASlotSteppedTwiceInATickRepaintsWhatBothStepsErased) {
  auto s = Make(EngineB());
  const uint8_t walk[] = {0x20, 1, 8, 0, 0x20, 1, 8, 0, 0xFF};
  const uint8_t elsewhere[] = {0x20, 2, 0, 0, 0xFF};
  s->SetupSlot(0, walk);
  s->SetPosition(0, 100, 100);
  s->StartSlot(0);
  s->Tick();  // frame 1 at 100
  s->onAfterStep = [&](int slot) {
    if (slot != 0 || s->slot(0).x != 116) return;  // after the walk's second frame, at 108
    s->SetPosition(0, 300, 300);
    s->StartScript(0, elsewhere);
    s->StepActor(0);
  };
  s->Tick();
  EXPECT_EQ(s->Back(100, 100), 1);
  EXPECT_EQ(s->Back(108, 100), 1);
  EXPECT_EQ(s->Back(300, 300), 52);
  EXPECT_EQ(s->dirty(0), (platform::Rect{100, 100, 310, 310}));
  // Next tick the slot draws once again: only its own old and new frames.
  const uint8_t stay[] = {0x20, 3, 0, 0, 0xFF};
  s->onAfterStep = nullptr;
  s->StartScript(0, stay);
  s->Tick();
  EXPECT_EQ(s->dirty(0), platform::Rect::FromXYWH(300, 300, 10, 10));
}

TEST_F(SceneTest, StoppedSlotVanishesOnItsNextStepAndIsRepainted) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x20, 3, 0, 0, 0x83};
  s->SetupSlot(0, script);
  s->SetPosition(0, 200, 200);
  s->StartSlot(0);
  s->Tick();
  s->Tick();
  EXPECT_EQ(s->Back(200, 200), 53);
  s->StopSlot(0);
  s->Tick();
  EXPECT_EQ(s->slot(0).state, kSlotFree);
  EXPECT_EQ(s->Back(200, 200), 1);
}

TEST_F(SceneTest, SwappedSlotsChangeWhichDrawsOnTop) {
  auto s = Make(EngineB());
  const uint8_t a[] = {0x20, 1, 0, 0, 0x80, 1, 0x83};
  const uint8_t b[] = {0x20, 2, 0, 0, 0x80, 1, 0x83};
  s->SetupSlot(0, a);
  s->SetupSlot(1, b);
  s->SetPosition(0, 300, 300);
  s->SetPosition(1, 305, 300);
  s->StartSlot(0);
  s->StartSlot(1);
  s->Tick();
  EXPECT_EQ(s->Back(307, 300), 52);  // slot 1 drawn later, on top
  s->SwapSlots(0, 1);
  s->Tick();
  s->Tick();
  s->Tick();  // both redrawn after their waits
  EXPECT_EQ(s->Back(307, 300), 51);
}

TEST_F(SceneTest, LoopingScriptShowsItsFrameAndTheRestartCostsNoTick) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x20, 4, 0, 0, 0x80, 2, 0x83};
  s->SetupSlot(0, script);
  s->SetPosition(0, 50, 50);
  s->StartSlot(0);
  std::vector<int> drawTicks;
  for (int t = 0; t < 12; ++t) {
    s->Tick();
    EXPECT_EQ(s->Back(50, 50), 54) << t;
    if (s->slot(0).position == 4) drawTicks.push_back(t);  // just drew
  }
  // draw; the wait item; two ticks of waiting; restart and draw in one tick.
  EXPECT_EQ(drawTicks, (std::vector<int>{0, 4, 8}));
}

TEST_F(SceneTest, RestartWithoutDrawingEndsTheStepInsteadOfRecursing) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x05, 1, 1, 0x83};  // move, restart: never draws, waits or ends
  s->SetupSlot(0, script);
  s->StartSlot(0);
  s->StepActor(0);
  s->StepActor(0);  // restart, then the move again in the same step
  EXPECT_EQ(s->slot(0).x, 2);
  const uint8_t only[] = {0x83};
  s->SetupSlot(1, only);
  s->StartSlot(1);
  s->StepActor(1);
  EXPECT_EQ(s->slot(1).state, kSlotRunning);
}

TEST_F(SceneTest, ScriptRunningOffItsEndEndsTheSlot) {
  auto s = Make(EngineB());
  const uint8_t cut[] = {0x20, 1};  // operands missing
  s->SetupSlot(0, cut);
  s->StartSlot(0);
  s->StepActor(0);
  s->StepActor(0);
  EXPECT_EQ(s->slot(0).state, kSlotFree);
}

TEST_F(SceneTest, FadeFreezesActorsWhileTheTickCounterAdvances) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x20, 1, 5, 0, 0x83};
  s->SetupSlot(0, script);
  s->StartSlot(0);
  std::array<uint8_t, 1024> white{};
  white.fill(255);
  s->display().SetTargetPalette(white.data());
  s->display().StartFade(0, 256);
  uint32_t t0 = s->tickCounter();
  for (int i = 0; i < 5; ++i) s->Tick();
  EXPECT_EQ(s->slot(0).x, 0);
  EXPECT_EQ(s->tickCounter(), t0 + 5);
  for (int i = 0; i < 20; ++i) s->Tick();
  EXPECT_FALSE(s->display().IsPaletteFading());
  EXPECT_GT(s->slot(0).x, 0);
}

TEST_F(SceneTest, EngineAErasesFirstAndRedrawsWhileWaiting) {
  auto s = Make(EngineA());
  s->SetBackground(60, 60, 9);
  const uint8_t script[] = {0x20, 2, 0, 0, 0x80, 2, 0x99, 0, 10, 0, 0xFF};  // 0x99: a 4-byte move
  s->SetupSlot(0, script);
  s->SetPosition(0, 60, 60);
  s->StartSlot(0);
  s->Tick();
  EXPECT_EQ(s->Back(60, 60), 52);
  s->Tick();  // wait item: erased by the pass, redrawn keyed
  s->Tick();
  EXPECT_EQ(s->Back(60, 60), 52);
  s->Tick();
  s->Tick();  // the move: erased, not redrawn
  EXPECT_EQ(s->Back(60, 60), 9);
  EXPECT_EQ(s->slot(0).x, 70);
}

TEST_F(SceneTest, ANeverDrawnSlotHasNothingToEraseOrRepaint) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x80, 5, 0xFF};
  s->SetupSlot(0, script);
  s->StartSlot(0);
  s->StopSlot(0);
  s->Tick();  // finishing with pattern "none": no erase, no repaint
  EXPECT_EQ(s->slot(0).state, kSlotFree);
  EXPECT_TRUE(s->dirty(0).Empty());
}

// What a slot's step asks to repaint: the area of its old and new frames,
// widened by the scene's margin and clamped to the canvas at every edge (a
// widened area that ran past the left or top edge would otherwise start far
// beyond the right or bottom one and repaint nothing).
TEST_F(SceneTest, InvalidationMarginWidensTheSlotAreaAndClampsItToTheCanvas) {
  struct Recorder : platform::WindowHandler {
    platform::Platform* host = nullptr;
    std::vector<platform::Rect> painted;
    int64_t OnMessage(const platform::Message& m) override {
      if (m.type == platform::MsgType::Paint) {
        platform::PaintSession s = host->windows().BeginPaint(m.window);
        painted.push_back(s.bounds);
        host->windows().EndPaint(s);
      }
      return 0;
    }
  };
  struct Case {
    int margin, x, y;
    platform::Rect want;
  };
  const Case cases[] = {
      {0, 300, 200, {300, 200, 310, 210}},    // no margin: the frame's own area
      {64, 300, 200, {236, 136, 374, 274}},   // inside: 64 pixels on every side
      {64, 10, 3, {0, 0, 84, 77}},            // near the left and top edges
      {64, -8, -8, {0, 0, 66, 66}},           // partly off the screen
      {64, 625, 465, {561, 401, 640, 480}},   // near the right and bottom edges
      {1000, 300, 200, {44, 0, 566, 466}},    // a margin beyond 256 counts as 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "margin " << c.margin << " at " << c.x << "," << c.y);
    Recorder recorder;
    recorder.host = p.get();
    platform::WindowSpec spec;
    spec.kind = platform::WindowKind::FullScreen;
    const platform::WindowId w = p->windows().Create(spec, &recorder);
    p->windows().Show(w, true);
    SceneConfig config = EngineB();
    config.invalidationMargin = c.margin;
    config.sheetWidth = 200;
    config.sheetHeight = 40;
    testing::ProbeScene s(*p, w, config);
    s.patterns.push_back({0, 0, 10, 10, 0, 0});
    ASSERT_EQ(s.InitFull(), 1);
    const uint8_t script[] = {0x20, 0, 0, 0, 0x80, 50, 0xFF};
    s.SetupSlot(0, script);
    s.SetPosition(0, c.x, c.y);
    s.StartSlot(0);
    p->windows().Update(w);  // what was pending since the window opened
    recorder.painted.clear();
    s.Tick();
    ASSERT_EQ(recorder.painted.size(), 1u);
    EXPECT_EQ(recorder.painted[0], c.want);
    p->windows().Destroy(w);
  }
}

// A slot the scene marks works as engine A: the erase pass takes its frame
// off and it redraws while it waits, so an engine-A actor passing over it
// does not leave a hole in it. Unmarked, the hole stays until it draws again.
TEST_F(SceneTest, ASlotMarkedAsEngineAIsMendedUnderAPassingActor) {
  for (bool marked : {false, true}) {
    SCOPED_TRACE(marked ? "marked" : "unmarked");
    SceneConfig c = EngineB();
    c.engineBSlotsBelow = 1;  // slot 0 engine B, the others engine A
    c.moveOnlyThreeBytes = true;
    auto s = Make(c);
    if (marked) s->asEngineA = {0};
    const uint8_t still[] = {0x20, 1, 0, 0, 0x80, 200, 0xFF};    // drawn once, then a long wait
    const uint8_t passing[] = {0x20, 2, 0, 0, 0x01, 4, 0, 0x83};  // drawn, moved 4 to the right
    s->SetupSlot(0, still);
    s->SetPosition(0, 100, 100);
    s->StartSlot(0);
    s->SetupSlot(1, passing);
    s->SetPosition(1, 96, 100);
    s->StartSlot(1);
    for (int t = 0; t < 12; ++t) s->Tick();  // slot 1 has passed over slot 0 and gone on
    EXPECT_GE(s->slot(1).x, 116);
    EXPECT_EQ(s->Back(101, 101), marked ? 51 : 1);
  }
}

// Stamps go into the background only, clipped to it like any frame, and
// unstamping paints the frame's shape back to the fill colour.
TEST_F(SceneTest, StampsAndUnstampsAreClippedToTheBackground) {
  auto s = Make(EngineB(), {{100, 0, 30, 20, -5, 0}});  // pattern 10: 30x20, offset 5 left
  const auto& bg = s->background();
  s->Stamp(10, 630, 470);  // 15 columns and 10 rows past the corner
  EXPECT_EQ(*PixelAddress(bg, 625, 470), 60);
  EXPECT_EQ(*PixelAddress(bg, 639, 479), 60);
  EXPECT_EQ(*PixelAddress(bg, 624, 470), 1);
  EXPECT_EQ(s->Back(630, 475), 1) << "the back buffer is not touched";
  s->Stamp(10, 2, 0);  // cut on the left by the offset
  EXPECT_EQ(*PixelAddress(bg, 0, 0), 60);
  EXPECT_EQ(*PixelAddress(bg, 26, 19), 60);
  EXPECT_EQ(*PixelAddress(bg, 27, 0), 1);
  s->SetBackground(639, 479, 7);  // under the frame's shape: painted back to the fill
  s->Unstamp(10, 630, 470);
  s->Unstamp(10, 2, 0);
  for (auto [x, y] : {std::pair{625, 470}, {639, 479}, {0, 0}, {26, 19}}) EXPECT_EQ(*PixelAddress(bg, x, y), 1) << x << "," << y;
}

TEST_F(SceneTest, HooksRunAfterEachDrawAndBeforeEachErase) {
  auto s = Make(EngineB());
  const uint8_t script[] = {0x20, 2, 0, 0, 0x80, 1, 0x10, 3, 0, 0, 0x05, 4, 0, 0x83};
  s->SetupSlot(1, script);
  s->SetPosition(1, 635, 100);  // frames 10 wide: 5 columns on the screen
  s->StartSlot(1);
  for (int i = 0; i < 6; ++i) s->Tick();
  // Nothing to erase before the first frame; a wait neither draws nor erases;
  // a move-only item erases.
  EXPECT_EQ(s->hookCalls,
            (std::vector<std::string>{"draw 1 2 1", "erase 1", "draw 1 3 0", "erase 1", "erase 1", "draw 1 2 1"}));
  EXPECT_EQ(s->lastDrawn.dx, 639);  // after the move of 4
  EXPECT_EQ(s->lastDrawn.width, 1);
  s->hookCalls.clear();
  s->StopSlot(1);
  s->Tick();
  EXPECT_EQ(s->hookCalls, (std::vector<std::string>{"erase 1"}));
  // Engine A's erase pass goes through the hook as well.
  auto a = Make(EngineA());
  const uint8_t still[] = {0x20, 4, 0, 0, 0x80, 9, 0xFF};
  a->SetupSlot(0, still);
  a->StartSlot(0);
  a->Tick();
  a->Tick();
  EXPECT_EQ(a->hookCalls, (std::vector<std::string>{"draw 0 4 1", "erase 0"}));
}

// Slot 0 kept in the background through the hooks: another actor passing
// over it leaves it whole, and when slot 0 moves on its old place is clear.
TEST_F(SceneTest, AnActorKeptInTheBackgroundSurvivesOthersPassingOverIt) {
  auto s = Make(EngineB());
  s->stampSlot0 = true;
  const uint8_t stay[] = {0x20, 1, 30, 0, 0x80, 20, 0x20, 1, 0, 0, 0xFF};  // draws, waits, draws 30 further right
  const uint8_t pass[] = {0x20, 5, 4, 0, 0x80, 0, 0x83};                    // a frame moving 4 right a step
  s->SetupSlot(0, stay);
  s->SetPosition(0, 100, 100);
  s->StartSlot(0);
  s->SetupSlot(1, pass);
  s->SetPosition(1, 86, 104);
  s->StartSlot(1);
  for (int i = 0; i < 20; ++i) s->Tick();  // slot 1 crosses slot 0's frame and leaves it
  EXPECT_GT(s->slot(1).x, 120);
  for (int y = 100; y < 110; ++y)
    for (int x = 100; x < 110; ++x) ASSERT_EQ(s->Back(x, y), 51) << x << "," << y;
  EXPECT_EQ(s->BackgroundAt(105, 105), 51);
  s->StopSlot(1);
  for (int i = 0; i < 3; ++i) s->Tick();  // slot 0 draws again at x = 130
  EXPECT_EQ(s->Back(135, 100), 51);
  EXPECT_EQ(s->BackgroundAt(135, 100), 51);
  EXPECT_EQ(s->BackgroundAt(105, 100), 1);  // cleared before the old frame was erased
  EXPECT_EQ(s->Back(105, 100), 1);
}

// Two actors crossing: each erase gives back the background, which cuts into
// the other actor where they overlapped, and a lower slot's new frame covers
// a higher one. Redrawn overlaps keep both whole and the higher on top; an
// actor taken off leaves nothing and no hole.
TEST_F(SceneTest, OverlappingActorsStayWholeWhenTheirOverlapsAreRedrawn) {
  for (bool redraw : {false, true}) {
    SCOPED_TRACE(redraw);
    auto s = Make(EngineB());
    s->redrawOverlaps = redraw;
    const uint8_t stay[] = {0x20, 1, 0, 0, 0x80, 3, 0x20, 1, 0, 0, 0x80, 200, 0xFF};  // drawn twice, then still
    const uint8_t pass[] = {0x20, 5, 3, 0, 0x80, 1, 0x83};                             // 3 further right every third tick
    s->SetupSlot(0, stay);
    s->SetPosition(0, 100, 100);
    s->StartSlot(0);
    s->SetupSlot(1, pass);
    s->SetPosition(1, 94, 100);
    s->StartSlot(1);
    bool holes = false, covered = false;
    for (int i = 0; i < 12; ++i) {
      s->Tick();
      const int x1 = s->slot(1).prevX;
      for (int x = 100; x < 110; ++x) {
        const uint8_t v = s->Back(x, 104);
        const bool underOne = x >= x1 && x < x1 + 10;
        holes = holes || v == 1;
        covered = covered || (underOne && v == 51);  // slot 0 over slot 1
      }
    }
    EXPECT_EQ(holes || covered, !redraw) << "holes " << holes << ", covered " << covered;
    if (!redraw) continue;
    // Taken off over the other: nothing of it stays, the other is whole.
    s->TakeOff(1);
    EXPECT_EQ(s->slot(1).state, kSlotFree);
    for (int x = 90; x < 140; ++x) EXPECT_EQ(s->Back(x, 104), x >= 100 && x < 110 ? 51 : 1) << x;
  }
}

// Every stop is "reached or passed", then exact: steps that do not divide the
// distance still stop, on the stop.
TEST(Arrive, StopsOnTheStopWhateverTheStep) {
  struct Case {
    int32_t from, stop, step;
    int steps;
  };
  const Case cases[] = {
      {648, 320, -8, 41},  // exact
      {140, 448, 16, 20},  // 140 + 16 * 19 = 444, then 460
      {68, 99, 4, 8},      // 96, then 100
      {69, -32, -4, 26},   // -31, then -35
      {448, 772, 8, 41},
      {772, 272, -8, 63},
      {-128, 900, 8, 129},
      {5, 5, 4, 0},        // already there
      {10, 3, 8, 0},       // already past
  };
  for (const Case& c : cases) {
    int32_t v = c.from;
    int steps = 0;
    const int dir = saverhost::Towards(c.from, c.stop);
    while (!saverhost::Arrive(v, c.stop, c.step > 0 ? 1 : -1) && steps < 1000) {
      v += c.step;
      ++steps;
    }
    EXPECT_EQ(v, c.stop) << c.from << " -> " << c.stop;
    EXPECT_EQ(steps, c.steps) << c.from << " -> " << c.stop;
    if (c.steps > 0) {
      EXPECT_EQ(dir, c.step > 0 ? 1 : -1);
    }
  }
  int32_t still = 7;
  EXPECT_FALSE(saverhost::Arrive(still, 8, 0));
  EXPECT_TRUE(saverhost::Arrive(still, 7, 0));
  int32_t short_of = 99;
  EXPECT_FALSE(saverhost::Arrive(short_of, 100, 1));
  EXPECT_EQ(short_of, 99);  // untouched until it arrives
}

TEST(CheckScript, AcceptsWellFormedAndRejectsBrokenScripts) {
  SceneConfig b;
  b.extraOps = {{0x50, 3}};
  struct Case {
    std::vector<uint8_t> bytes;
    Engine engine;
    bool ok;
  };
  const Case cases[] = {
      {{0x80, 3, 0x10, 5, 2, 0, 0xFF}, Engine::B, true},
      {{0x20, 1, 0, 0, 0x80, 3, 0x83}, Engine::B, true},
      {{0x05, 1, 1, 0xFF}, Engine::B, true},        // move-only: 3 bytes in engine B
      {{0x05, 0, 1, 1, 0xFF}, Engine::A, true},     // 4 bytes in engine A
      {{0x05, 1, 1, 0xFF}, Engine::A, false},       // cut inside the item
      {{0x50, 1, 2, 0xFF}, Engine::B, true},        // the scene's own operation
      {{0x83}, Engine::B, false},                   // restart before a draw, wait or end
      {{0x05, 1, 1, 0x83}, Engine::B, false},
      {{0x20, 1, 0, 0}, Engine::B, false},          // no end
      {{0x20, 1, 0}, Engine::B, false},             // cut
      {{0xFF, 0x20, 1, 0, 0}, Engine::B, false},    // dead items after the end
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(CheckScript(c.bytes, b, c.engine, &err), c.ok) << ::testing::PrintToString(c.bytes) << " " << err;
  }
  // With three layers 0x50 is a draw of four items; the scene's own
  // operations come first, and without three layers it is a move.
  SceneConfig layered;
  layered.threeLayers = true;
  const uint8_t middle[] = {0x50, 1, 0, 0, 0x83};
  EXPECT_TRUE(CheckScript(middle, layered, Engine::B, nullptr));
  EXPECT_TRUE(CheckScript(middle, layered, Engine::A, nullptr));
  EXPECT_FALSE(CheckScript(middle, SceneConfig{}, Engine::B, nullptr));  // a move, then items after nothing stops
  EXPECT_FALSE(CheckScript(std::span(middle, 4), layered, Engine::B, nullptr));
  SceneConfig words;
  words.wordItems = true;
  const uint8_t w[] = {0x80, 0, 3, 0, 0x10, 0, 0x2C, 0x01, 2, 0, 0, 0, 0xFF, 0};  // pattern 300
  EXPECT_TRUE(CheckScript(w, words, Engine::B, nullptr));
  EXPECT_FALSE(CheckScript(std::span(w, 13), words, Engine::B, nullptr));
}

// The position after a drawing item is where a slot stands at the step that
// drew it; moves, waits and the engine's item lengths count on the way there.
TEST(PositionAfterDraw, FindsTheStepThatDrewAFrame) {
  SceneConfig c;
  struct Case {
    std::vector<uint8_t> bytes;
    Engine engine;
    int pattern, occurrence, want;
  };
  const Case cases[] = {
      {{0x20, 7, 0, 0, 0x80, 3, 0x20, 8, 0, 0, 0x83}, Engine::A, 8, 0, 10},
      {{0x20, 7, 0, 0, 0x80, 3, 0x20, 8, 0, 0, 0x83}, Engine::A, 7, 0, 4},
      {{0x05, 0, 1, 1, 0x10, 9, 0, 0, 0xFF}, Engine::A, 9, 0, 8},  // a move-only item is 4 bytes in engine A
      {{0x05, 1, 1, 0x10, 9, 0, 0, 0xFF}, Engine::B, 9, 0, 7},     // and 3 in engine B
      {{0x40, 3, 0, 0, 0x40, 4, 0, 0, 0x40, 3, 0, 0, 0xFF}, Engine::A, 3, 1, 12},
      {{0x40, 3, 0, 0, 0x40, 4, 0, 0, 0x40, 3, 0, 0, 0xFF}, Engine::A, 3, 2, -1},
      {{0x80, 5, 0xFF, 0x20, 5, 0, 0}, Engine::A, 5, 0, -1},  // the wait's count is not a pattern; nothing after the end
      {{0x20, 5, 0}, Engine::A, 5, 0, -1},                    // cut inside the item
  };
  for (const auto& k : cases)
    EXPECT_EQ(PositionAfterDraw(k.bytes, k.pattern, c, k.engine, k.occurrence), k.want) << ::testing::PrintToString(k.bytes);
  // With word items, positions count bytes.
  SceneConfig words;
  words.wordItems = true;
  const uint8_t w[] = {0x80, 0, 3, 0, 0x10, 0, 0x2C, 0x01, 2, 0, 0, 0, 0xFF, 0};
  EXPECT_EQ(PositionAfterDraw(w, 300, words, Engine::B), 12);
}

}  // namespace
}  // namespace saverhost
