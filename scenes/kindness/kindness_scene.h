#pragma once
// The kindness saver: a street with one or two lanes each way and a zebra
// crossing. A little girl comes along to the kerb where the heroine waits,
// bows and asks; the heroine takes her hand and walks her across, lane by
// lane, waiting at each lane until its car has gone by. On the far side they
// part, the little one goes off to the right, the picture pans along the
// street to a new crossing, and it begins again. Cars of fifteen kinds drive
// through the lanes. Pictures, pattern tables and scripts are compiled in
// (content_kindness).
#include <array>
#include <cstdint>
#include <memory>

#include "content/kindness/kindness_content.h"
#include "saverhost/random.h"
#include "saverhost/saver_app.h"

namespace kindness {

// States of the main sequence; the numbers are those of its state table.
enum State : int {
  kSetUp = 0,
  kCompanionEnters = 1,
  kCompanionWalksIn = 2,
  kCompanionLooks = 3,
  kCompanionWalksOn = 5,
  kCompanionBows = 7,
  kHeroineAnswers = 8,
  kTakingHands = 9,
  kTookHands = 10,
  kLookingAtLane = 12,
  kWaitingForLane = 13,
  kSteppingOut = 14,
  kCrossingLane = 15,
  kWalkingToFarSide = 16,
  kLettingGo = 17,
  kWaving = 18,
  kStanding = 19,
  kCompanionThanks = 20,
  kCompanionLeaves = 21,
  kTrafficEnding = 22,
  kScrolling = 24,
  kNewCrossing = 25,
};

struct Car {
  int kind = 0;
  int speed = 0;
  bool leftward = false;
};

class KindnessScene final : public saverhost::Scene {
 public:
  KindnessScene(platform::Platform& platform, platform::WindowId window);

  // --- state, for tests ---
  int state() const { return state_; }
  int lanePairs() const { return n_; }  // n
  int margin() const { return m_; }     // m
  int crossingX() const { return cx_; }
  int LaneY(int lane) const { return m_ + 88 + 128 * lane; }
  int FarSideY() const { return m_ + 256 * n_ + 88; }
  int lane() const { return lane_; }
  bool laneClear() const { return clear_; }
  bool crossingInProgress() const { return crossing_; }
  bool trafficStopped() const { return stopped_; }
  int heroineSlot() const { return heroine_; }
  int companionSlot() const { return companion_; }
  int carSlot(int lane) const { return carSlot_[lane]; }
  const Car& car(int lane) const { return cars_[lane]; }
  int cycles() const { return cycles_; }
  int scrollSteps() const { return scrollSteps_; }      // s of the last pan
  int scrollStepsDone() const { return scrollDone_; }  // how far the last pan got
  bool showingCleanLayer() const { return showClean_; }
  bool ended() const { return ended_; }

  void Paint(const platform::PaintSession& session) override;

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;

 private:
  void LayStreet(formats::Canvas& canvas);
  void DrawCrossing(formats::Canvas& canvas, int cx);
  void DrawKerb(formats::Canvas& canvas, int cx);
  void StampFrame(int pattern, int x, int y);
  void StartTraffic();
  void Traffic(int lane);
  void NewCar(int lane, int x, bool firstPass);
  void StopTraffic();
  void Sequence(int slot);
  void Give(int slot, ScriptId script);
  void Show(int slot, ScriptId script, int x, int y);
  void SwapRoles(int a, int b);
  void Scroll();
  void NewView();
  bool TimerDone() { return timers_.TimerRunning(0) == 0; }
  int HeroX() const { return slot(heroine_).x; }

  saverhost::CountdownBank timers_;
  std::array<uint8_t, 1024> palette_{};
  int state_ = kSetUp;
  int n_ = 1, m_ = 0, cx_ = 184, newCx_ = 184;
  int heroine_ = 0, companion_ = 1;
  std::array<int, 4> carSlot_ = {2, 3, 4, 5};
  std::array<Car, 4> cars_{};
  int lane_ = 0, walkSteps_ = 0;
  bool clear_ = false, crossing_ = false, stopped_ = false;
  int cycles_ = 0, scrollSteps_ = 0, scrollDone_ = 0;
  bool showClean_ = false, ended_ = false;
};

std::unique_ptr<saverhost::Scene> MakeKindnessScene(platform::Platform& platform, platform::WindowId window);
saverhost::SaverInfo KindnessSaverInfo();

}  // namespace kindness
