// The three-layer variation of the actor engine: the four draw modes and how
// each is taken off again, kept slots, redraw flags, long waits, the preview,
// far-off positions, and a long random run that must always leave the layers
// as a fresh composition of the slots' frames.
#include <gtest/gtest.h>

#include <random>

#include "tests/saverhost/scene_fixture.h"
#include "tests/support/layers.h"

namespace saverhost {
namespace {

using testing::SceneTest;

SceneConfig ThreeLayersB() {
  SceneConfig c;
  c.slotCount = 6;
  c.engine = Engine::B;
  c.threeLayers = true;
  c.redrawFlags = true;
  return c;
}

// As the running scene has it: engine A with its erase pass in full screen
// only, three-byte moves, three layers and keep flags.
SceneConfig ThreeLayersA(int slots = 6) {
  SceneConfig c;
  c.slotCount = slots;
  c.engine = Engine::A;
  c.erasePassFullScreenOnly = true;
  c.moveOnlyThreeBytes = true;
  c.finishingErasesAgain = true;
  c.threeLayers = true;
  c.keepFlags = true;
  return c;
}

// Pattern 1 (value 51) drawn at (100, 100): its pixel (0, 0) is transparent,
// (1, 0) opaque. Under both: clean 3, middle 7, back 9.
constexpr int kHole = 100, kInk = 101, kY = 100;

class LayersTest : public SceneTest {
 public:
  struct Pixels {
    int backHole, backInk, middleHole, middleInk;
    friend bool operator==(const Pixels&, const Pixels&) = default;
    friend void PrintTo(const Pixels& p, std::ostream* out) {
      *out << "back " << p.backHole << "," << p.backInk << " middle " << p.middleHole << "," << p.middleInk;
    }
  };

 protected:
  std::unique_ptr<testing::ProbeScene> MakeLayered(SceneConfig c) {
    auto s = Make(std::move(c));
    s->PaintPixel(1, 0, 0, 0);
    for (int x : {kHole, kInk}) {
      s->SetClean(x, kY, 3);
      s->SetBackground(x, kY, 7);
      s->SetBack(x, kY, 9);
    }
    return s;
  }
  static Pixels Read(const testing::ProbeScene& s) { return {s.Back(kHole, kY), s.Back(kInk, kY), s.Middle(kHole, kY), s.Middle(kInk, kY)}; }
};

TEST_F(LayersTest, EachDrawModeAndItsErase) {
  const struct {
    uint8_t op;
    Pixels drawn;
    bool onMiddle;
    Pixels erased;
  } cases[] = {
      // Copy writes the transparent pixel too; erasing restores the back buffer from the middle layer under the mask.
      {kOpDrawCopy, {0, 51, 7, 7}, false, {0, 7, 7, 7}},
      {kOpDrawKeyed, {9, 51, 7, 7}, false, {9, 7, 7, 7}},
      // Composed over the middle layer.
      {kOpDrawComposed, {7, 51, 7, 7}, false, {7, 7, 7, 7}},
      // Keyed onto the middle layer and the whole rectangle shown; erasing
      // restores the middle layer from the clean layer under the mask and shows the rectangle again.
      {kOpDrawMiddle, {7, 51, 7, 51}, true, {7, 3, 7, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    auto s = MakeLayered(ThreeLayersB());
    const uint8_t script[] = {c.op, 1, 0, 0, kOpEnd};
    s->SetupSlot(0, script);
    s->SetPosition(0, kHole, kY);
    s->StartSlot(0);
    s->StepActor(0);
    EXPECT_EQ(Read(*s), c.drawn);
    EXPECT_EQ(s->slot(0).onMiddle, c.onMiddle);
    s->StopSlot(0);
    s->StepActor(0);
    EXPECT_EQ(Read(*s), c.erased);
  }
}

TEST_F(LayersTest, DrawingOnTheBackBufferAgainLeavesTheMiddleLayer) {
  auto s = MakeLayered(ThreeLayersB());
  const uint8_t script[] = {kOpDrawMiddle, 1, 0, 0, kOpDrawKeyed, 1, 0, 0, kOpEnd};
  s->SetupSlot(0, script);
  s->SetPosition(0, kHole, kY);
  s->StartSlot(0);
  s->StepActor(0);
  ASSERT_TRUE(s->slot(0).onMiddle);
  s->StepActor(0);
  EXPECT_FALSE(s->slot(0).onMiddle);
  EXPECT_EQ(Read(*s), (Pixels{7, 51, 7, 3}));
}

// Engine A with keep flags: the erase pass takes every frame off; a kept slot
// redraws in its own mode while it waits and when it ends, others are gone.
TEST_F(LayersTest, KeptSlotsStayWhileTheyWaitAndAfterTheirEnd) {
  const struct {
    uint8_t op;
    Pixels drawn;
  } modes[] = {{kOpDrawCopy, {0, 51, 7, 7}}, {kOpDrawKeyed, {7, 51, 7, 7}}, {kOpDrawComposed, {7, 51, 7, 7}}, {kOpDrawMiddle, {7, 51, 7, 51}}};
  for (const auto& m : modes) {
    for (bool keep : {true, false}) {
      SCOPED_TRACE(std::to_string(m.op) + (keep ? " kept" : " not kept"));
      auto s = MakeLayered(ThreeLayersA());
      s->SetBack(kHole, kY, 7);  // the erase pass restores the back buffer from the middle layer
      const uint8_t script[] = {m.op, 1, 0, 0, kOpWait, 2, kOpEnd};
      s->SetupSlot(0, script);
      s->SetPosition(0, kHole, kY);
      s->SetKeep(0, keep);
      s->StartSlot(0);
      const bool middle = m.op == kOpDrawMiddle;
      const Pixels gone{7, middle ? 3 : 7, 7, middle ? 3 : 7};
      // Ticks: draw, the wait item, two waiting, the end, then free.
      for (int tick = 1; tick <= 6; ++tick) {
        s->Tick();
        const bool shown = tick == 1 || keep;
        Pixels want = shown ? m.drawn : gone;
        if (!shown && m.op == kOpDrawCopy) want.backHole = 0;  // the hole is outside the mask: never restored
        EXPECT_EQ(Read(*s), want) << "tick " << tick << ": ";
      }
      EXPECT_EQ(s->slot(0).state, kSlotFree);
    }
  }
}

TEST_F(LayersTest, RedrawFlagPutsABackFrameOverAMiddleFrameAgain) {
  auto s = Make(ThreeLayersB());
  // Slot 1 holds frame 2 on the back buffer and waits; slot 0 walks on the
  // middle layer behind it, and showing its rectangle covers slot 1's frame.
  const uint8_t walker[] = {kOpDrawMiddle, 1, 0, 0, kOpWait, 1, kOpRestart};
  const uint8_t holder[] = {kOpDrawKeyed, 2, 0, 0, kOpWait, 200, kOpEnd};
  for (bool flags : {false, true}) {
    SCOPED_TRACE(flags ? "with redraw flags" : "without");
    s = Make(ThreeLayersB());
    s->SetupSlot(0, walker);
    s->SetupSlot(1, holder);
    s->SetPosition(0, 95, 100);
    s->SetPosition(1, 100, 100);
    s->StartSlot(0);
    s->StartSlot(1);
    s->onAfterStep = [&](int slot) {
      if (slot == 0 && flags) s->SetRedraw(1, true);
    };
    for (int t = 0; t < 9; ++t) s->Tick();
    EXPECT_EQ(s->Back(102, 100), flags ? 52 : 51);  // where both overlap
    EXPECT_EQ(s->Back(108, 100), 52);               // slot 1 alone
  }
  // On the middle layer the flag is cleared and does nothing: frame 3 of
  // slot 2 lies under frame 4 of slot 3 there, and must not come back on top.
  s = Make(ThreeLayersB());
  const uint8_t under[] = {kOpDrawMiddle, 3, 0, 0, kOpWait, 50, kOpEnd};
  const uint8_t over[] = {kOpDrawMiddle, 4, 0, 0, kOpWait, 50, kOpEnd};
  s->SetupSlot(2, under);
  s->SetupSlot(3, over);
  for (int i : {2, 3}) {
    s->SetPosition(i, 300, 300);
    s->StartSlot(i);
  }
  s->Tick();
  ASSERT_EQ(s->Back(300, 300), 54);
  s->SetRedraw(2, true);
  s->Tick();
  EXPECT_EQ(s->Back(300, 300), 54);
  EXPECT_FALSE(s->slot(2).redraw);
}

TEST_F(LayersTest, RedrawFlagActsOnceAlsoWhileWaiting) {
  auto s = Make(ThreeLayersB());
  const uint8_t holder[] = {kOpDrawKeyed, 2, 0, 0, kOpWait, 100, kOpEnd};
  s->SetupSlot(1, holder);
  s->SetPosition(1, 100, 100);
  s->StartSlot(1);
  s->Tick();
  s->Tick();  // waiting now
  s->SetBack(104, 104, 9);  // something covers it
  s->SetRedraw(1, true);
  s->Tick();
  EXPECT_EQ(s->Back(104, 104), 52);
  EXPECT_FALSE(s->slot(1).redraw);
  s->SetBack(104, 104, 9);
  s->Tick();
  EXPECT_EQ(s->Back(104, 104), 9);  // only once
}

TEST_F(LayersTest, WordScriptsWaitLongerThan255Ticks) {
  SceneConfig c = ThreeLayersB();
  c.wordItems = true;
  c.noPattern = 0xFFFF;
  auto s = Make(c);
  const uint8_t script[] = {kOpWait, 0, 0x2C, 0x01, kOpEnd, 0};  // wait 300
  s->SetupSlot(0, script);
  s->StartSlot(0);
  for (int t = 0; t < 301; ++t) s->Tick();
  EXPECT_EQ(s->slot(0).state, kSlotRunning);
  s->Tick();
  EXPECT_EQ(s->slot(0).state, kSlotFree);
}

TEST_F(LayersTest, WordScriptMovesCountTheirLowByte) {
  SceneConfig c = ThreeLayersB();
  c.wordItems = true;
  c.noPattern = 0xFFFF;
  auto s = Make(c);
  const uint8_t script[] = {kOpDrawKeyed, 0, 1, 0, 0xFC, 0x12, 0x05, 0x00, kOpEnd, 0};  // dx = 0x12FC: -4
  s->SetupSlot(0, script);
  s->SetPosition(0, 50, 50);
  s->StartSlot(0);
  s->StepActor(0);
  EXPECT_EQ(s->slot(0).x, 46);
  EXPECT_EQ(s->slot(0).y, 55);
}

TEST_F(LayersTest, ThePreviewErasesNothing) {
  for (SceneConfig c : {ThreeLayersB(), ThreeLayersA()}) {
    SCOPED_TRACE(c.engine == Engine::A ? "engine A" : "engine B");
    c.sheetWidth = 200;
    c.sheetHeight = 40;
    auto s = std::make_unique<testing::ProbeScene>(*p, window, c);
    for (int i = 0; i < 10; ++i) s->patterns.push_back({static_cast<uint16_t>(i * 10), 0, 10, 10, 0, 0});
    ASSERT_EQ(s->InitPreview(), 1);
    ASSERT_TRUE(s->preview());
    for (int i = 0; i < 10; ++i) s->PaintFrame(i, static_cast<uint8_t>(50 + i));
    const uint8_t script[] = {kOpDrawComposed, 1, 20, 0, kOpDrawMiddle, 2, 20, 0, kOpRestart};
    s->SetupSlot(0, script);
    s->SetPosition(0, 100, 100);
    s->SetKeep(0, true);
    s->StartSlot(0);
    for (int t = 0; t < 4; ++t) s->Tick();
    EXPECT_EQ(s->Back(100, 100), 51);
    EXPECT_EQ(s->Back(120, 100), 52);
    EXPECT_EQ(s->Back(140, 100), 51);
    EXPECT_EQ(s->Middle(120, 100), 52);
  }
}

// Course positions on wide screens pass 65,535; as 16-bit values they would
// land on the screen.
TEST_F(LayersTest, FarOffPositionsDrawNothingOnTheScreen) {
  auto s = Make(ThreeLayersA());
  const uint8_t script[] = {kOpDrawMiddle, 1, 0, 0, kOpEnd};
  s->SetupSlot(0, script);
  s->SetKeep(0, true);
  s->SetPosition(0, 65536 + 100, 100);
  s->StartSlot(0);
  s->Tick();
  s->Tick();
  s->DrawIntoPicture(2, 65536 + 200, 100);
  s->DrawIntoPicture(2, 100, 65536 + 300);
  for (int x = 0; x < 640; ++x) {
    ASSERT_EQ(s->Back(x, 100), 1) << x;
    ASSERT_EQ(s->Middle(x, 100), 1) << x;
  }
  ASSERT_EQ(s->Back(100, 300), 1);
  EXPECT_TRUE(s->dirty(0).Empty());
  Scene::Clipped c = s->ClipToCanvas(1, 65536 + 100, 100);
  EXPECT_EQ(c.width, 0);
  EXPECT_LE(c.dx, 640);
}

TEST_F(LayersTest, DrawIntoPictureAndClearPicture) {
  auto s = Make(ThreeLayersA());
  s->DrawIntoPicture(3, 200, 200);
  EXPECT_EQ(s->Back(205, 205), 53);
  EXPECT_EQ(s->Middle(205, 205), 53);
  EXPECT_EQ(*formats::PixelAddress(s->cleanLayer(), 205, 205), 53);
  // A middle-layer frame passing over it and taken off again leaves it.
  const uint8_t script[] = {kOpDrawMiddle, 4, 0, 0, kOpEnd};
  s->SetupSlot(0, script);
  s->SetPosition(0, 200, 200);
  s->StartSlot(0);
  s->Tick();
  EXPECT_EQ(s->Back(205, 205), 54);
  s->Tick();  // erased, not kept
  EXPECT_EQ(s->Back(205, 205), 53);
  EXPECT_EQ(s->Middle(205, 205), 53);
  s->ClearPicture();
  for (const formats::Canvas* c : {&s->backBuffer(), &s->middleLayer(), &s->cleanLayer()})
    EXPECT_EQ(*formats::PixelAddress(*c, 205, 205), 1);
}

// Random scripts in every mode (frames with holes; copies of opaque frames), moved about by the scene, swapped, restarted,
// with frames drawn into the picture between ticks: after every tick the
// layers are what composing the frames afresh gives.
TEST_F(LayersTest, LongRunAlwaysEqualsAFreshComposition) {
  const int slots = 12;
  std::vector<Pattern> extra;
  for (int i = 0; i < 6; ++i)
    extra.push_back({static_cast<uint16_t>(i * 30), 10, static_cast<uint16_t>(20 + 2 * i), static_cast<uint16_t>(28 - 3 * i),
                     static_cast<int16_t>(i - 3), static_cast<int16_t>(2 - i)});
  SceneConfig c = ThreeLayersA(slots);
  c.sheetWidth = 200;
  c.sheetHeight = 40;
  auto s = Make(c, extra);
  std::mt19937 rng(20240501);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  const int patterns = static_cast<int>(s->patterns.size());
  for (int n = 10; n < patterns; ++n) {
    s->PaintFrame(n, static_cast<uint8_t>(60 + n * 7));
    const Pattern& pt = s->patterns[n];
    for (int k = 0; k < pt.width * pt.height / 3; ++k) s->PaintPixel(n, pick(pt.width), pick(pt.height), 0);
  }
  std::vector<std::vector<uint8_t>> scripts(slots);
  const uint8_t ops[] = {kOpDrawCopy, kOpDrawKeyed, kOpDrawComposed, kOpDrawMiddle, kOpDrawMiddle, kOpDrawKeyed};
  for (int i = 0; i < slots; ++i) {
    auto& b = scripts[i];
    for (int d = 1 + pick(4); d > 0; --d) {
      // Copies are for opaque frames (0 .. 9): their transparent pixels would stay behind.
      const uint8_t op = ops[pick(6)];
      const int pattern = op == kOpDrawCopy ? pick(10) : pick(patterns);
      b.insert(b.end(), {op, static_cast<uint8_t>(pattern), static_cast<uint8_t>(pick(13) - 6), static_cast<uint8_t>(pick(13) - 6)});
      if (pick(2)) b.insert(b.end(), {kOpWait, static_cast<uint8_t>(pick(4))});
    }
    b.push_back(pick(3) ? kOpRestart : kOpEnd);
    std::string why;
    ASSERT_TRUE(CheckScript(b, s->config(), Engine::A, &why)) << why;
    s->SetupSlot(i, b);
    s->SetKeep(i, true);
    s->SetPosition(i, pick(680) - 20, pick(520) - 20);
    s->StartSlot(i);
  }
  // The scene keeps things moving: one-shots start again at once, some slots drift.
  s->onAfterStep = [&](int i) {
    if (s->slot(i).state == kSlotFree) s->RestartSlot(i);
    if (i % 3 == 0) s->SetPosition(i, s->slot(i).x + pick(9) - 4, s->slot(i).y + pick(9) - 4);
  };
  for (int tick = 0; tick < 1500; ++tick) {
    if (tick % 97 == 0) s->DrawIntoPicture(pick(patterns), pick(640), pick(480));
    if (tick % 61 == 0) s->SwapSlots(pick(slots), pick(slots));
    if (tick % 37 == 0) {
      const int i = pick(slots);
      s->SetPosition(i, pick(700) - 30, pick(540) - 30);
    }
    s->Tick();
    std::string d = testsupport::LayersDiffer(*s);
    ASSERT_EQ(d, "") << "tick " << tick;
  }
}

}  // namespace
}  // namespace saverhost
