#pragma once
// The batting saver: a batter walks to and fro along the bottom of a black
// screen and hits balls high into the air, while two fielders run to and fro
// above her. When a ball comes into a fielder's catching area she catches
// it and comes down; the batter hits until the other fielder has caught one
// too, walks to each of them for a short exchange after which the fielder
// walks off to the right, walks off herself, and comes back for the next
// round. Pictures, pattern table and scripts are compiled in
// (content_batting).
#include <array>
#include <cstdint>
#include <memory>

#include "content/batting/batting_content.h"
#include "saverhost/saver_app.h"

namespace batting {

// Phases of the main machine (the batter and the ball); the numbers are
// those of its state table.
enum Phase : int {
  kPhaseSetUp = 0,
  kPhaseCross = 1,        // walking across, cycle by cycle
  kPhaseTurned = 2,
  kPhaseSwing = 3,
  kPhaseWalkOn = 4,
  kPhaseToSpot = 5,
  kPhaseHit = 6,
  kPhaseBallUp = 7,
  kPhaseSwing2 = 8,       // 8 .. 12: the same for the balls after the first catch
  kPhaseWalkOn2 = 9,
  kPhaseToSpot2 = 10,
  kPhaseHit2 = 11,
  kPhaseBallUp2 = 12,
  kPhaseToFirst = 13,     // to the first catcher: 13 .. 16
  kPhaseTurnToFirst = 14,
  kPhaseWalkToFirst = 15,
  kPhaseExchangeFirst = 16,
  kPhaseToSecond = 17,    // to the second: 17 .. 20
  kPhaseTurnToSecond = 18,
  kPhaseWalkToSecond = 19,
  kPhaseExchangeSecond = 20,
  kPhaseSeeSecondOff = 21,
  kPhaseLeave = 22,
  kPhaseReenter = 23,
  kPhaseSeeFirstOff = 24,
  kPhaseRest = 100,
};

// Phases of the partner machine (the fielders).
enum PartnerPhase : int {
  kPartnerStart = 0,
  kPartnerSecondRunner = 1,
  kPartnerField = 2,
  kPartnerCaught = 4,      // 4, 5: the catcher comes down
  kPartnerStand = 6,
  kPartnerSwap = 7,
  kPartnerFast = 8,
  kPartnerCaught2 = 10,    // 10 .. 13 as 4 .. 7
  kPartnerStand2 = 12,
  kPartnerBothCaught = 13,
  kPartnerWaitFirst = 14,  // waiting for the batter's first exchange
  kPartnerFirstOff = 15,
  kPartnerWaitSecond = 16,
  kPartnerSecondOff = 17,
  kPartnerWaitLeave = 18,
};

inline constexpr int kBatterSlot = 0, kFirstFielderSlot = 1, kSecondFielderSlot = 2, kBallSlot = 3;
inline constexpr int kFadeEntries = 236;  // palette entries 0 .. 235 fade; the rest stay black

// The catch test: a ball at (bx, by) is in the catching area of a fielder at (fx, fy).
constexpr bool Catches(int bx, int by, int fx, int fy) {
  return bx >= fx && fx + kCatchWidth >= bx + kBallBox && by >= fy + kCatchTop && fy + kCatchBottom >= by + kBallBox;
}
// How many cycles of 64 a catcher at fy comes down towards a batter at batterY.
constexpr int DescentCycles(int fy, int batterY) { return (batterY - fy + 64) / 64 - 1; }

class BattingScene : public saverhost::Scene {
 public:
  BattingScene(platform::Platform& platform, platform::WindowId window);

  int phase() const { return phase_; }
  int partner() const { return partner_; }
  bool facingRight() const { return facing_ == kFacingRight; }
  int passes() const { return passes_; }
  int cycles() const { return cycles_; }
  int spot() const { return spot_; }
  // The fielder in a slot (1 or 2): who, which way she runs, her counter.
  int fielder(int slot) const { return who_[slot - 1]; }
  bool fielderRight(int slot) const { return fielderFacing_[slot - 1] == kFacingRight; }
  int counter(int slot) const { return counter_[slot - 1]; }
  int firstCatcher() const { return firstCatcher_; }  // who caught first, -1 before
  int BatterY() const { return back_.height - kBatterHeight; }
  bool BallGone() const;  // the ball has left the screen

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;
  void AfterStepPreview(int slot) override;
  void AfterDraw(int slot, int pattern, int mode, const Clipped& where) override;
  void BeforeErase(int slot) override;

 private:
  bool SetUp();
  void Give(int s, ScriptId script) { StartScript(s, Script(script)); }
  void Put(int s, int32_t x, int32_t y, ScriptId script) { StartScriptAt(s, x, y, Script(script)); }
  bool Done(int s) const { return slot(s).state == saverhost::kSlotFree; }
  // The machines: each runs its phase, and runs on at once while the phase
  // changes; a machine that sets the other's phase runs it at once.
  void RunMain();
  void RunPartner();
  bool MainStep();
  bool PartnerStep();
  void SetMain(int phase);
  void SetPartner(int phase);
  // The batter's moves.
  void Walk();
  void Turn();
  void StartBall();
  bool BallUp(int catchPhase, int nextPhase);
  void ChooseSpot();
  bool AtSpot() const;
  bool ToFielder(int fielderSlot, int turnPhase, int walkPhase, int exchangePhase);
  bool WalkToFielder(int exchangePhase);
  void Exchange(int fielderSlot, int fielder, int partnerPhase, int nextPhase);
  void SeeOff(int fielderSlot, int partnerPhase);
  bool WalkOff(int fielderSlot, int nextMain, int nextPartner);
  // The fielders.
  void StartFielders();
  void RunCycle(int slot, bool fast);
  bool TryCatch(int slot, int nextPartner);
  bool ComeDown(int stand);
  bool Stand(int next);

  int phase_ = kPhaseSetUp;
  int partner_ = kPartnerStart;
  bool partnerStarted_ = false;
  int depth_ = 0;  // machines calling each other
  int facing_ = kFacingRight;
  int passes_ = 0, cycles_ = 0;
  int32_t spot_ = 0;    // where the batter walks to before she swings again
  int32_t target_ = 0;  // where she walks to for an exchange
  std::array<int, 2> who_{kFielderA, kFielderB};
  std::array<int, 2> fielderFacing_{};
  std::array<int, 2> counter_{};
  int started_ = kFirstFielderSlot;  // the fielder started at once
  int catcher_ = 0;                  // the slot of the fielder coming down
  int descent_ = 0;
  int firstCatcher_ = -1;
  std::array<uint8_t, 1024> palette_{};  // the mask's, the scene's colours
};

saverhost::SaverInfo BattingSaverInfo();

}  // namespace batting
