#pragma once
// The fishing saver: a boat comes in from the right and drifts about the
// lower half of the screen; the girl in it casts, waits, strikes and lands
// ten catches, one of them always her little companion, who then rides along.
// A girl in a balloon then tosses things down into the boat until it sits
// deep in the water; she hands them all out again, and the boat is rowed
// away to the left before everything starts over. Two gulls cross the sky
// while she fishes. Pictures, pattern tables and scripts are compiled in
// (content_fishing).
#include <array>
#include <cstdint>
#include <memory>

#include "content/fishing/fishing_content.h"
#include "saverhost/random.h"
#include "saverhost/saver_app.h"

namespace fishing {

// States of the main sequence; the numbers are those of its state table.
enum MainState : int {
  kMainSetUp = 0,
  kMainArrive = 1,      // the boat comes in to the reference x
  kMainStandUp = 2,     // she gets up in the boat
  kMainBeforeCast = 3,
  kMainCasting = 4,
  kMainHolding = 5,
  kMainWaiting = 6,
  kMainStrike = 7,
  kMainLanding = 8,
  kMainShowing = 9,
  kMainLastCast = 10,
  kMainLastCastOut = 11,
  kMainAwaitThrower = 12,
  kMainLoaded = 13,
  kMainLoadedWait = 14,
  kMainUnloading = 15,
  kMainUnloaded = 16,
  kMainPackUp = 17,
  kMainLeave = 40,
  kMainReset = 50,
  kMainLoading = 70,
  kMainFarewell = 82,
  kMainLieDown = 83,
  kMainGone = 84,
};

// States of the line of the birds and the thrower.
enum BirdState : int {
  kThrowerEnter = 1,
  kThrowerApproach = 2,
  kThrowerTossing = 3,
  kThrowerLeave = 4,
  kThrowerLeaving = 6,
  kThrowerGone = 7,
  kThrowerReady = 20,
  kBirdsStart = 51,
  kBirdsFlying = 52,
};

// The slots that play each part; the catch and the companion trade slots
// when she catches the companion.
struct Roles {
  int catchSlot = 0, heroine = 1, boat = 2, companion = 3, load = 4;
  std::array<int, 4> things = {5, 6, 7, 8};
  std::array<int, 3> overlays = {9, 10, 13};  // below the boat, left of it, over the hull
  int floatSlot = 11;
  int birdA = 12;  // also the thrower
  int birdB = 14;
};

struct DriftBox {
  int left = 0, right = 0, top = 0, bottom = 0;
};

class FishingScene final : public saverhost::Scene {
 public:
  FishingScene(platform::Platform& platform, platform::WindowId window);

  // --- state, for tests ---
  int state() const { return state_; }
  int birdState() const { return birdState_; }
  const Roles& roles() const { return roles_; }
  const DriftBox& box() const { return box_; }
  int referenceX() const { return refX_; }
  int referenceY() const { return refY_; }
  int waterline() const { return waterline_; }
  int targetX() const { return targetX_; }
  int targetY() const { return targetY_; }
  int catchCount() const { return catchCount_; }
  int catchKind() const { return catchKind_; }
  bool companionAboard() const { return companionAboard_; }
  int loadCount() const { return loadCount_; }
  int landings() const { return landings_; }
  int tossed() const { return tossed_; }
  bool birdsAllowed() const { return birdsAllowed_; }
  int horizon() const { return horizon_; }
  int throwerAim() const { return throwerAim_; }
  // Where a hidden actor is put: below the screen.
  int Below() const { return back_.height; }

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;
  void AfterStepPreview(int slot) override;

 private:
  void LayBackdrop();
  void Reset(bool first);
  void Give(int slot, ScriptId script);
  void Show(int slot, std::span<const uint8_t> script, int x, int y);
  void MoveBy(int slot, int dx, int dy);
  void MoveAboard(int dy);  // the boat and all it carries, with the waterline
  bool Drew(int slot, ScriptId script, int pattern) const;
  bool TimerDone(int index) { return timers_.TimerRunning(index) == 0; }

  // The main sequence, by the actor whose step runs it.
  void BoatStep();
  void HeroineStep();
  void FloatStep();
  void CompanionStep();
  void Drift();
  void ChooseTarget(int pos, int& target, int& dir, int low, int high);
  void ShowThing();
  void HideThing();
  void LoadUp();
  void Unload();
  // The birds and the thrower.
  void BirdLine(int slot);
  void ThingStep(int index);

  saverhost::CountdownBank timers_;
  std::array<uint8_t, 1024> palette_{};  // as decoded: blue, green, red, spare
  Roles roles_;
  int state_ = kMainSetUp;
  int birdState_ = kBirdsStart;
  DriftBox box_;
  int refX_ = 0, refY_ = 0, waterline_ = 0, horizon_ = 0;
  int targetX_ = 0, targetY_ = 0, dirX_ = 1, dirY_ = 1;
  bool driftTurn_ = false;  // the drift acts on every second boat step
  int catchCount_ = 0, catchKind_ = 0, lastPlaced_ = -1;
  bool companionAboard_ = false;
  bool heroineShown_ = false, floatShown_ = false, thingShown_ = false, catchHeld_ = false;
  int loadCount_ = 0, pendingLoads_ = 0, reelSteps_ = 0;
  bool birdsAllowed_ = true, throwerDone_ = false;
  int throwerAim_ = 0;
  // The four tossed things.
  enum class Thing { Landed, ToToss, Falling };
  struct Tossed {
    Thing mode = Thing::Landed;
    int height = 0;
    int fall = 0;  // grows with every fall step, never reset
  };
  std::array<Tossed, 4> things_{};
  int tossed_ = 0, landings_ = 0, halfway_ = 0;
  bool tossing_ = false;
};

std::unique_ptr<saverhost::Scene> MakeFishingScene(platform::Platform& platform, platform::WindowId window);
saverhost::SaverInfo FishingSaverInfo();

}  // namespace fishing
