// The kindness scene run tick by tick: the street on screens of several
// sizes, the traffic, the crossing lane by lane with the two deadlocks it
// had, the pan to the next crossing and a quit in the middle of it, and the
// preview.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/machine/machine.h"
#include "saverhost/random.h"
#include "saverhost/saver_app.h"
#include "tests/kindness/kindness_fixture.h"
#include "tests/support/sanitized.h"

namespace kindness::testing {
namespace {

using saverhost::kSlotFree;

using testsupport::kSanitized;

constexpr int kHour = 180000;  // ticks of 20 ms

TEST_F(KindnessTest, TheStreetFollowsTheScreen) {
  const struct {
    int w, h, n, m;
    std::vector<int> lanes;
    std::vector<int> crossings;
    int farSide;
  } cases[] = {
      {640, 480, 1, 4, {92, 220}, {132}, 348},
      {1024, 768, 2, 20, {108, 236, 364, 492}, {148, 404}, 620},
      {800, 600, 1, 64, {152, 280}, {192}, 408},
      {1280, 1024, 2, 20, {108, 236, 364, 492}, {148, 404}, 620},  // never more than two lanes each way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h, "2024-05-01 10:00:07");
    EXPECT_EQ(scene->lanePairs(), c.n);
    EXPECT_EQ(scene->margin(), c.m);
    EXPECT_EQ(scene->FarSideY(), c.farSide);
    EXPECT_EQ(scene->crossingX(), 184);
    // The crossing lies in both canvases, once a lane pair.
    const saverhost::Pattern& p = kPatterns[kFrameCrossing];
    const gp8pack::Picture sheet = LoadPicture(kScenePicture);
    for (int y0 : c.crossings)
      for (int y = 0; y < p.height; y += 7)
        for (int x = 0; x < p.width; x += 5) {
          const uint8_t want = sheet.pixels[static_cast<size_t>(p.sy + y) * kSheetWidth + p.sx + x];
          ASSERT_EQ(Back(184 + x, y0 + y), want) << x << "," << y;
          ASSERT_EQ(Background(184 + x, y0 + y), want) << x << "," << y;
        }
    // She waits at the kerb; the cars start off the screen, rightward lanes first.
    EXPECT_EQ(Heroine().x, 280);
    EXPECT_EQ(Heroine().y, c.m);
    EXPECT_EQ(Heroine().script.data(), Script(ScriptId::Waiting).data());
    uint32_t seed = saverhost::SeedFromLocalTime(host->clock().Local());
    for (int i = 0; i < 2 * c.n; ++i) {
      SCOPED_TRACE("lane " + std::to_string(i));
      const int kind = static_cast<int>(saverhost::NextRandom(seed, 0, kCarKinds));
      EXPECT_EQ(scene->car(i).kind, kind);  // drawn in lane order when it starts
      EXPECT_EQ(CarIn(i).y, c.lanes[i]);
      const bool right = i < c.n;
      EXPECT_EQ(scene->car(i).leftward, !right);
      EXPECT_EQ(CarIn(i).x, right ? -232 * (i + 1) : W() + 232 * (i - c.n + 1));
      EXPECT_EQ(scene->car(i).speed, kBaseSpeed[kind] * (right ? c.n : 1));
      EXPECT_EQ(CarIn(i).script.data(), CarScript(kind, right ? 0 : 1).data());
    }
  }
}

// Rightward cars go at n times their speed; leftward ones from their second pass on.
TEST_F(KindnessTest, LeftwardCarsSpeedUpWhenReplaced) {
  Start(1024, 768, "2024-05-01 10:00:07");
  const int lane = 3;
  int x = CarIn(lane).x;
  bool replaced = false;
  for (int t = 0; t < 20000 && !replaced; ++t) {
    Tick();
    if (CarIn(lane).state == kSlotFree) break;
    if (CarIn(lane).x > x + 100) {
      replaced = true;
      EXPECT_EQ(CarIn(lane).x, W() + 348);
      EXPECT_EQ(scene->car(lane).speed, kBaseSpeed[scene->car(lane).kind] * 2);
    } else if (CarIn(lane).x != x && x < W()) {
      EXPECT_EQ(x - CarIn(lane).x, scene->car(lane).speed);  // one step a tick, by its speed
    }
    x = CarIn(lane).x;
  }
  EXPECT_TRUE(replaced);
}

// A whole hour: every cycle takes the two across, and every new crossing
// stands on an even column between 82 and W - 350.
TEST_F(KindnessTest, AnHourOfCrossings) {
  // Under the sanitizers whole cycles are run by the held-car tests below.
  if (kSanitized) GTEST_SKIP() << "an hour of the saver: run in the release build";
  Start(640, 480, "2024-05-01 10:00:07");
  std::set<int> crossings;
  int state = scene->state(), cycles = 0, reachedFarSide = 0;
  for (int t = 0; t < kHour; ++t) {
    Tick();
    if (scene->state() == kLettingGo && state != kLettingGo) {
      EXPECT_EQ(Heroine().y, scene->FarSideY());
      ++reachedFarSide;
    }
    if (scene->state() == kTrafficEnding && state != kTrafficEnding) {
      // When traffic stops, the cars not yet on the screen are gone at once.
      for (int i = 0; i < 2 * scene->lanePairs(); ++i) {
        const auto& car = CarIn(i);
        if (car.state == kSlotFree) continue;
        EXPECT_TRUE(scene->car(i).leftward ? car.x < W() : car.x > -232) << "lane " << i << " at " << car.x;
      }
    }
    if (scene->cycles() != cycles) {
      cycles = scene->cycles();
      const int cx = scene->crossingX();
      EXPECT_EQ(cx % 2, 0) << cx;
      EXPECT_GE(cx, 82);
      EXPECT_LE(cx, W() - 350);
      crossings.insert(cx);
      EXPECT_EQ(Heroine().x, cx + 96);
      EXPECT_EQ(Heroine().y, scene->margin());
    }
    state = scene->state();
  }
  EXPECT_GE(cycles, 20);
  EXPECT_GE(reachedFarSide, cycles);
  EXPECT_GT(crossings.size(), 3u);
}

// She steps out only when the lane ahead is clear, and while she is in a
// lane its car does not come through.
TEST_F(KindnessTest, SheCrossesEachLaneOnlyWhenItIsClear) {
  Start(1024, 768, "2024-05-02 18:31:40");
  int state = scene->state(), crossed = 0;
  const int lanes = kSanitized ? 2 : 8;
  for (int t = 0; t < 40000 && crossed < lanes; ++t) {
    Tick();
    const int now = scene->state(), j = scene->lane();
    if (state == kWaitingForLane && now == kSteppingOut) {
      const auto& car = CarIn(j);
      const bool right = !scene->car(j).leftward;
      const int x = car.x, her = Heroine().x;
      EXPECT_TRUE(car.state == kSlotFree || (right ? x <= -232 || x >= her + 234 : x >= W() || x + 288 <= her))
          << "lane " << j << " car at " << x << ", she at " << her;
      ++crossed;
    }
    if (now == kCrossingLane) {
      // Her lane's car is either gone by or held back off the screen.
      const auto& car = CarIn(j);
      const bool right = !scene->car(j).leftward;
      if (car.state != kSlotFree) {
        EXPECT_TRUE(right ? car.x <= -232 || car.x > Heroine().x + 150 : car.x >= W() || car.x + 232 < Heroine().x);
      }
    }
    state = now;
  }
  EXPECT_EQ(crossed, lanes);
}

// Runs until she looks at `lane`, forces that lane's car into the band off
// the screen where cars hold back during a crossing, and then checks that
// she still crosses and that the cycle ends.
void CrossWithACarHeldAt(KindnessTest& t, int lane, int heldX) {
  KindnessScene& s = *t.scene;
  ASSERT_TRUE(t.TickUntil([&] { return s.state() == kWaitingForLane && s.lane() == lane; }, 20000));
  s.SetPosition(s.carSlot(lane), heldX, t.CarIn(lane).y);
  // The car stays put, and she goes: an off-screen car leaves the lane clear.
  ASSERT_TRUE(t.TickUntil([&] { return s.state() == kSteppingOut; }, 600)) << "she waits for a car that waits for her";
  EXPECT_EQ(t.CarIn(lane).x, heldX);
  ASSERT_TRUE(t.TickUntil([&] { return s.lane() > lane; }, 4000));
  EXPECT_EQ(t.CarIn(lane).x, heldX);  // held while she crossed
  // Across the street the crossing is over: the held car comes, and the pan comes.
  ASSERT_TRUE(t.TickUntil([&] { return s.state() == kLettingGo; }, 6000));
  ASSERT_TRUE(t.TickUntil([&] { return t.CarIn(lane).state == kSlotFree || t.CarIn(lane).x != heldX; }, 200));
  const int cycles = s.cycles();
  ASSERT_TRUE(t.TickUntil([&] { return s.cycles() > cycles; }, 6000)) << "the street never empties";
}

TEST_F(KindnessTest, ARightwardCarHeldOffTheScreenDoesNotStopTheCrossing) {
  Start(640, 480, "2024-05-01 10:00:07");
  CrossWithACarHeldAt(*this, 0, -300);
}

TEST_F(KindnessTest, TheCarHeldAtTheLastLaneIsReleasedAndTheStreetEmpties) {
  Start(640, 480, "2024-05-01 10:00:07");
  CrossWithACarHeldAt(*this, 1, W() + 100);
}

TEST_F(KindnessTest, ThePanBringsInTheNewCrossingAndItsLastStepChangesNoPixel) {
  Start(640, 480, "2024-05-01 10:00:07");
  ASSERT_TRUE(TickUntil([&] { return scene->state() == kTrafficEnding && AllCarsGone(); }, 20000));
  const int oldCx = scene->crossingX();
  const uint64_t before = host->virtualClock().Elapsed();
  ASSERT_TRUE(TickUntil([&] { return scene->cycles() == 1; }, 200));
  const int s = scene->scrollSteps(), cx = scene->crossingX();
  EXPECT_EQ(s, (W() + oldCx - cx) / 2);
  EXPECT_EQ(scene->scrollStepsDone(), s);
  EXPECT_FALSE(scene->showingCleanLayer());
  EXPECT_GE(host->virtualClock().Elapsed() - before, 5u * s);  // every step shows for 5 ms at least
  // The clean layer the pan moved is the view the back canvas was laid with:
  // outside her frame, the two are the same picture.
  const auto& her = Heroine();
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x) {
      if (x >= her.x && x < her.x + kFigureWidth && y >= her.y && y < her.y + kFigureHeight) continue;
      ASSERT_EQ(Back(x, y), Background(x, y)) << x << "," << y;
    }
  // The new crossing is there.
  const gp8pack::Picture sheet = LoadPicture(kScenePicture);
  const saverhost::Pattern& p = kPatterns[kFrameCrossing];
  for (int y = 0; y < p.height; y += 3)
    for (int x = 0; x < p.width; x += 3)
      ASSERT_EQ(Background(cx + x, scene->margin() + 128 + y), sheet.pixels[static_cast<size_t>(p.sy + y) * kSheetWidth + p.sx + x]);
}

// The saver itself, ticked by hand up to the pan, with a message waiting in
// its queue for the pan to take.
class KindnessPanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CommonOptions o;
    o.headless = true;
    o.root = ::testing::TempDir();
    o.localTime = "2024-05-01 10:00:07";
    host = std::make_unique<platform::headless::HeadlessPlatform>(o);
    info = KindnessSaverInfo();
    app = std::make_unique<saverhost::SaverApp>(*host, info, false);
    ASSERT_TRUE(app->CreateSaverWindow(0));
    app->ShowSaverWindow();
    scene = static_cast<KindnessScene*>(app->scene());
    ASSERT_NE(scene, nullptr);
  }
  // Ticks until the street has emptied and the next step of hers will pan.
  void TickToThePan() {
    auto empty = [&] {
      for (int i = 0; i < 2 * scene->lanePairs(); ++i)
        if (scene->slot(scene->carSlot(i)).state != kSlotFree) return false;
      return true;
    };
    for (int t = 0; t < 20000 && !(scene->state() == kTrafficEnding && empty()); ++t) Tick();
    ASSERT_EQ(scene->state(), kTrafficEnding);
  }
  // A tick, and the messages waiting handled as the main loop would.
  void Tick() {
    app->OnTick();
    host->virtualClock().Sleep(20);
    platform::Message m;
    while (host->windows().Peek(m, true)) host->windows().Dispatch(m);
  }
  // Ticks until the pan has begun (and, here, ended early).
  void TickThroughThePan() {
    for (int t = 0; t < 200 && scene->state() == kTrafficEnding; ++t) app->OnTick();
  }
  std::unique_ptr<platform::headless::HeadlessPlatform> host;
  saverhost::SaverInfo info;
  std::unique_ptr<saverhost::SaverApp> app;
  KindnessScene* scene = nullptr;
};

// A key ends the saver inside the pan: the pan takes the key (the window is
// asked to close), then the close (the window goes), and stops there; the
// quit that the window's going posts is left for the main loop.
TEST_F(KindnessPanTest, AKeyEndsThePanAtOnce) {
  TickToThePan();
  const platform::WindowId w = app->window();
  host->windows().Post({w, platform::MsgType::KeyDown, 32, 0, 0});
  const uint64_t before = host->virtualClock().Elapsed();
  TickThroughThePan();
  EXPECT_TRUE(scene->ended());
  EXPECT_EQ(scene->scrollStepsDone(), 2);  // key, then close: two steps
  EXPECT_GT(scene->scrollSteps(), 100);
  EXPECT_FALSE(host->windows().Exists(w));
  EXPECT_EQ(app->window(), 0u);
  EXPECT_LT(host->virtualClock().Elapsed() - before, 50u);
  platform::Message m;
  ASSERT_TRUE(host->windows().Peek(m, true));
  EXPECT_EQ(m.type, platform::MsgType::Quit);
  // Nothing more happens: the scene draws no more.
  const int state = scene->state();
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(scene->state(), state);
}

// A quit message waiting in the queue ends the pan at its first step and is
// posted again, with its code, for the main loop.
TEST_F(KindnessPanTest, AQuitInThePanIsPostedAgain) {
  TickToThePan();
  host->windows().PostQuit(7);
  TickThroughThePan();
  EXPECT_TRUE(scene->ended());
  EXPECT_EQ(scene->scrollStepsDone(), 1);
  platform::Message m;
  ASSERT_TRUE(host->windows().Peek(m, true));
  EXPECT_EQ(m.type, platform::MsgType::Quit);
  EXPECT_EQ(m.wparam, 7u);
  EXPECT_FALSE(host->windows().Peek(m, true));
}

// Other messages are handled on the way: a paint shows the clean layer, and
// the pan goes on to its end.
TEST_F(KindnessPanTest, OtherMessagesDoNotStopThePan) {
  if (kSanitized) GTEST_SKIP() << "a whole cycle: run in the release build";
  TickToThePan();
  const platform::WindowId w = app->window();
  host->windows().Post({w, platform::MsgType::User, 0, 0, 0});
  TickThroughThePan();
  EXPECT_FALSE(scene->ended());
  EXPECT_EQ(scene->scrollStepsDone(), scene->scrollSteps());
  EXPECT_TRUE(host->windows().Exists(w));
  EXPECT_EQ(scene->cycles(), 1);
}

// The whole saver with a key timed inside the pan: it ends there, with
// exit code 0 and the screen-saver setting back as it was.
TEST_F(KindnessPanTest, AKeyInThePanEndsTheSaverInThatStep) {
  if (kSanitized) GTEST_SKIP() << "three whole cycles: run in the release build";
  // Where the pan begins and how long it lasts, ticking by hand; the saver's
  // loop ticks on the same beat one period later.
  TickToThePan();
  const uint64_t start = host->virtualClock().Elapsed();
  for (int t = 0; t < 200 && scene->state() == kTrafficEnding; ++t) Tick();
  const uint64_t panStart = host->virtualClock().Elapsed() - 20 - 5 * scene->scrollSteps();
  ASSERT_GT(scene->scrollSteps(), 100);
  ASSERT_GE(panStart, start);
  const uint64_t key = panStart + 20 + 300;  // well inside a pan of more than half a second
  // Only one full-screen saver runs at a time: this one goes first.
  app.reset();
  host.reset();
  for (bool before : {true, false}) {
    platform::CommonOptions o;
    o.headless = true;
    o.root = ::testing::TempDir();
    o.localTime = "2024-05-01 10:00:07";
    o.input = std::to_string(key) + ":key:32";
    o.runForMs = static_cast<uint32_t>(key + 60000);
    platform::headless::HeadlessPlatform p(o);
    p.machine().settings().SetScreenSaverActive(before);
    EXPECT_EQ(saverhost::SaverMain(p, {"kindness", "/s"}, info), 0);
    EXPECT_EQ(p.machine().settings().ScreenSaverActive(), before);
    // It ended at the key, not when the pan would have ended.
    EXPECT_GE(p.virtualClock().Elapsed(), key);
    EXPECT_LT(p.virtualClock().Elapsed(), key + 50);
  }
}

TEST_F(KindnessTest, PreviewPlaysItsLoopInTheCorner) {
  Start(640, 480, "2024-05-01 10:00:00", true);
  EXPECT_FALSE(scene->display().IsPaletteFading());
  EXPECT_EQ(Actor(0).x, 46);
  EXPECT_EQ(Actor(0).y, 22);
  std::set<int> frames;
  for (int t = 0; t < 400; ++t) {
    Tick();
    frames.insert(Actor(0).pattern);
  }
  EXPECT_EQ(frames.size(), 9u);
  for (int y = 0; y < H(); ++y)
    for (int x = 0; x < W(); ++x)
      if (x >= 46 + kPreviewFrameWidth || y >= 22 + kPreviewFrameHeight || x < 46 || y < 22) {
        ASSERT_EQ(Back(x, y), kAsphalt) << x << "," << y;
      }
}

}  // namespace
}  // namespace kindness::testing
