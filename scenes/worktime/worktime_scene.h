#pragma once
// The worktime saver: a sketch in three acts and a closing scene at a small
// bakery, on a black screen. The main figure serves behind the counter at the
// bottom centre, a colleague works beside her, a customer comes in from the
// right, buys her bread and leaves, and something small moves above them.
// Each act fades in and out; after the closing scene the cycle begins again.
// Pictures, pattern table and scripts are compiled in (content_worktime).
#include <array>
#include <cstdint>
#include <memory>

#include "content/worktime/worktime_content.h"
#include "saverhost/saver_app.h"

namespace worktime {

// Phases of the scene; the numbers are those of its state table.
enum Phase : int {
  kPhaseCycle = 0,         // on the next hook for slot 0: set up act 1
  kPhaseWalkerIn = 1,      // the customer walks in to the counter
  kPhaseWalkerStop = 2,
  kPhaseWalkerLooks = 3,
  kPhaseWalkerBuys = 4,
  kPhaseWalkerServed = 5,
  kPhaseAct1 = 6,          // 6 .. 10: act 1 after the customer has been served
  kPhaseAct1WalkOff = 10,  // acts 1 and 2 end when the colleague has walked off
  kPhaseNextAct = 11,      // on any hook: set up act 2 or act 3
  kPhaseAct2WalkIn = 12,
  kPhaseAct2 = 13,         // 13 .. 21
  kPhaseAct3WalkIn = 22,
  kPhaseAct3Settle = 23,
  kPhaseAct3 = 24,         // 24 .. 28
  kPhaseAct3WalkOff = 28,
  kPhaseClosing = 29,      // on any hook: set up the closing scene
  kPhaseClosingRun = 30,
  kPhaseFadeToCycle = 252,  // waiting for a fade to end
  kPhaseFadeToClosing = 253,
  kPhaseFadeToNextAct = 254,
  kPhaseSettingUp = 255,    // held while slots are stepped during a set-up: no event
};

inline constexpr int kMainSlot = 0, kColleagueSlot = 1, kTopSlot = 2, kWalkerSlot = 3;

struct Place {
  int x, y;
  friend bool operator==(const Place&, const Place&) = default;
};

// A position that moves towards `stop` (by `direction`, +1 or -1) has
// arrived when it reaches or passes it; it is then placed exactly on it.
bool Arrive(int32_t& position, int32_t stop, int direction);

class WorktimeScene final : public saverhost::Scene {
 public:
  WorktimeScene(platform::Platform& platform, platform::WindowId window);

  int phase() const { return phase_; }
  int act() const { return act_; }  // 0, 1, 2 during acts 1, 2, 3

  // Where the actors start, from the canvas's size.
  Place MainStart() const;
  Place MainClosingStart() const;
  Place ColleagueStart(int act) const;  // act 1 at the counter; acts 2 and 3 enter from the left
  Place TopStart(int act) const;        // act 3: the closing scene
  Place WalkerStart() const;
  // Where the customer (and the closing runner) stops, and the colleagues of acts 2 and 3.
  int WalkerStopX() const { return back_.stride / 2 - 20; }
  int ColleagueStopX(int act) const { return back_.stride / 2 - (act == 1 ? 60 : 68); }
  static constexpr int kOffLeft = -128;  // a colleague is gone once her x is below this

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void SceneTick() override;
  void AfterStep(int slot) override { Hook(slot); }
  void AfterStepPreview(int slot) override { PreviewHook(slot); }
  bool ExtraOperation(int slot, uint16_t op) override;

 private:
  void Hook(int slot);
  void PreviewHook(int slot);
  bool SetUpCycle();
  void SetUpNextAct();
  void SetUpClosing();
  void Act1(int slot);
  void Act2(int slot);
  void Act3(int slot);

  // Cues read from a slot's script at its position: the next item is its
  // end, or the next item draws pattern n.
  bool AtEnd(int slot) const;
  bool AboutToDraw(int slot, int pattern) const;
  bool WalkedOff(int slot) const { return slot == kWalkerSlot && this->slot(slot).x >= back_.stride; }

  void Give(int slot, ScriptId script);
  void SetUpAt(int slot, ScriptId script, Place at);
  void StepAllRunning();
  void FadeToPicture(int divisor);
  void FadeToBlack(int divisor);

  int phase_ = kPhaseCycle;
  int act_ = 0;
  std::array<uint8_t, 1024> palette_{};  // as decoded: blue, green, red, spare
};

saverhost::SaverInfo WorktimeSaverInfo();

}  // namespace worktime
