#pragma once
// The skill saver: a player walks in from the right under a hoop in the
// top-left corner and throws the ball into it in arcs; each time the ball
// drops through the net and hops back to her in four bounces. After a few
// throws she takes a long shot from the far right, then runs, jumps up to the
// ring with the ball, hangs on it, and comes down with the whole hoop. She
// sits up dazed, walks off, comes back pushing the fallen hoop away, and the
// scene fades to black and begins again. Pictures, pattern table and scripts
// are compiled in (content_skill).
#include <array>
#include <cstdint>
#include <memory>

#include "content/skill/skill_content.h"
#include "saverhost/saver_app.h"

namespace skill {

// Phases of the scene; the numbers are those of its state table.
enum Phase : int {
  kPhaseSetUp = 0,
  kPhaseWalkIn = 1,
  kPhaseReady = 2,
  kPhaseHit = 3,         // 3, 4: the ball went in
  kPhaseCaught = 5,
  kPhaseWalkRight = 6,
  kPhaseLongShot = 7,
  kPhaseLongHit = 8,     // 8, 9
  kPhaseCaughtLong = 10,
  kPhaseWalkLeft = 11,
  kPhaseTakeOff = 12,
  kPhaseJump = 13,
  kPhaseHang = 14,
  kPhaseClimb = 15,
  kPhaseGiveWay = 16,    // 16 .. 18: the hoop gives way; both fall and land
  kPhaseFallen = 19,
  kPhaseLying = 20,
  kPhaseDazed = 21,
  kPhaseGetUp = 22,
  kPhaseExit = 23,
  kPhasePause = 24,
  kPhaseClearAway = 25,
  kPhaseClearedAway = 26,
  kPhaseWaitForBall = 200,
};

// Phases of the ball.
enum BallPhase : int {
  kBallRelease = 0,    // waits for the player to let go of it
  kBallFlight = 1,     // into the ring
  kBallIn = 2,         // in the ring, until the scene takes it away
  kBallDrop = 3,       // out of the net to the floor
  kBallHops = 4,       // 4 .. 11: eight half-hops back to the player
  kBallLongFlight = 12,
  kBallLongDrop = 13,
  kBallLongHops = 14,  // 14 .. 21
  kBallDunked = 22,    // falls from under the net after the dunk
  kBallRoll = 23,      // and rolls off to the left
  kBallIdle = 200,
};

inline constexpr int kTargetSlot = 0, kPlayerSlot = 1, kBallSlot = 2;
inline constexpr int kFadeEntries = 236;  // palette entries 0 .. 235 fade; the rest stay black
inline constexpr int kMostThrows = 5;
inline constexpr int kPauseCalls = 128;

// The two integer functions that shape every parabola: the factor of an arc
// that falls dy over dx (dx and dy taken as 16-bit unsigned; a flat arc still
// gets 1; dx = 0 gives 0), and the drop of that arc at distance x from its apex.
uint32_t ArcFactor(uint32_t dx, uint32_t dy);
uint32_t ArcOffset(uint32_t k, uint32_t x);

class SkillScene : public saverhost::Scene {
 public:
  SkillScene(platform::Platform& platform, platform::WindowId window);

  int phase() const { return phase_; }
  int ballPhase() const { return ballPhase_; }
  int throws() const { return throws_; }
  bool stamping() const { return stamp_; }
  // F: where the player stands; her first stop; the long shot's spot; where she jumps.
  int StandY() const { return (back_.height - kPlayerSize) / 8 * 8; }
  int FirstStop() const { return back_.stride / 16 * 8; }
  int LongShotStop() const { return back_.stride - kPlayerSize; }
  int TakeOffX() const { return kTargetX + 256; }
  int BallFloor() const { return StandY() + 96; }
  int DunkFloor() const { return (back_.height - kBallSize) / 8 * 8; }

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;
  void AfterStepPreview(int slot) override;
  void AfterDraw(int slot, int pattern, int mode, const Clipped& where) override;
  void BeforeErase(int slot) override;
  // The scene's one random choice: another throw or the long shot.
  virtual uint32_t Choose(uint32_t n) { return NextRandom(n); }

 private:
  // One half of a hop, from where the ball is to (endX, endY): its height
  // follows the arc with its apex at (apexX, apexY), one end of the half.
  struct Half {
    int32_t endX = 0, endY = 0, apexX = 0, apexY = 0;
    int direction = 1;
    uint32_t factor = 0;
  };

  void Hook();
  void BallHook();
  bool SetUp();
  void Give(int s, ScriptId script) { StartScript(s, Script(script)); }
  void Put(int s, int32_t x, int32_t y, ScriptId script) { StartScriptAt(s, x, y, Script(script)); }
  void ClearBackground();
  bool Done(int s) const { return slot(s).state == saverhost::kSlotFree; }
  // Walks on until x has reached or passed `stop` (then exactly there).
  bool WalkTo(int slot, int32_t stop, int direction);
  // Whether the slot whose step just ran drew a frame in it.
  bool Drew(int slot) const;
  void StartThrow(int32_t x, int32_t y, int ballPhase);
  void StartHops();
  void StartHalf(int32_t endX, int32_t endY, bool rising);
  bool StepHalf();

  int phase_ = kPhaseSetUp;
  int ballPhase_ = kBallIdle;
  int throws_ = 0;
  int counter_ = 0;
  bool stamp_ = false;
  bool landed_[2] = {};  // target and player, while they fall
  std::array<bool, kSlotCount> drew_{};
  // The ball's arc: where it began and its factor; the hops.
  int32_t arcX_ = 0, arcY_ = 0;
  uint32_t arcFactor_ = 0;
  int32_t hopStart_ = 0, hopHalf_ = 0, catchX_ = 0;
  int half_ = 0;  // 0 .. 7
  Half hop_;
  std::array<uint8_t, 1024> palette_{};  // as decoded: blue, green, red, spare
};

saverhost::SaverInfo SkillSaverInfo();

}  // namespace skill
