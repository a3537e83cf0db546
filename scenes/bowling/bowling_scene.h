#pragma once
// The bowling saver: three heroines play a game of ten-pin bowling in a
// random order on a lane seen from the side. Every ball's result is drawn at
// random and shown by a rolling ball and falling pins, the score sheet keeps
// the ordinary ten-pin score, each heroine reacts in her own way, a results
// screen ranks them, and a new game begins. The pictures come from
// BALLING.ARC in the system directory; the pattern table and the scripts are
// compiled in (content_bowling). The rules are pure functions (rules.h).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/bowling/bowling_content.h"
#include "formats/archive.h"
#include "saverhost/saver_app.h"
#include "scenes/bowling/rules.h"

namespace bowling {

// States of the scene; the numbers are those of its state table.
enum State : int {
  kStateNewGame = 0,
  kStateTurnStart = 1,
  kStateWalkToRack = 2,
  kStatePickUp = 3,
  kStateLeaveRack = 4,
  kStateWalkBack = 5,
  kStateChooseThrow = 10,
  kStateRelease = 11,
  kStateSecondTry = 40,
  kStateFlyBack = 50,
  kStateFlying = 51,
  kStateReaction = 60,
  kStateWalkAway = 70,
  kStateWalkOff = 71,
  kStateComeBack = 72,
  kStateChooseResult = 90,
  kStateGutter = 91,
  kStateGutterRoll = 92,       // heroines 0 and 2
  kStateGutterStops = 93,      // heroine 1, the ball stopping at the far end (it will fly back)
  kStateGutterRollsOff = 94,   // heroine 1, the ball rolling off
  kStateCount = 200,
  kStateDecide = 201,
  kStateTurnEnd = 300,
  kStateGameEnd = 301,
  kStateResults = 302,
  kStateShowResults = 400,
  kStateStopped = -1,  // the saver is ending
};
// The first state of the sequence for k pins (k = 1 .. 10).
inline constexpr int kRunStates[11] = {0, 100, 106, 113, 120, 129, 140, 146, 157, 173, 184};

// Slot roles.
inline constexpr int kSecondFigureSlot = 0, kHeroineSlot = 1, kReturnSlot = 2, kReleaseSlot = 8, kBallBehindSlot = 9,
                     kBallSlot = 20, kLaneEndSlot = 21, kBandTopSlot = 7, kFirstHitSlot = 22, kResultsPauseSlot = 11;

class BowlingScene final : public saverhost::Scene {
 public:
  BowlingScene(platform::Platform& platform, platform::WindowId window);

  // --- for tests ---
  int state() const { return state_; }
  const Geometry& geometry() const { return geometry_; }
  int player() const { return player_; }
  const std::array<int, kPlayers>& order() const { return order_; }
  const GameRecord& record(int p) const { return records_[p]; }
  int heroine() const { return order_[player_]; }
  int pinsStanding() const { return pinsStanding_; }
  bool pinStanding(int pin) const { return standing_[pin] != 0; }
  int ballSlot() const { return run_.ballSlot; }
  bool extraErase() const { return extraErase_; }
  bool flyingBall() const { return flyingBall_; }
  bool missRetry() const { return missRetry_; }
  bool walkedAway() const { return walkAway_; }
  const std::array<Ranked, kPlayers>& ranking() const { return ranking_; }
  // How many turns have ended and games have been finished since the start.
  int turnsEnded() const { return turnsEnded_; }
  int gamesFinished() const { return gamesFinished_; }

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;
  bool WorksAsEngineA(int slot) const override { return slot == kHeroineSlot && extraErase_; }

 private:
  // One ball on its way to the pins.
  struct Run {
    PinRun pins;             // the groups it knocks (none for a gutter ball)
    int ballSlot = kBallSlot;
    int releaseX = 0, releaseY = 0;
    int speed = 4;           // pixels a draw step until the first group
    int steps = 0;           // N: draw steps from the release to the first group
    int half = 0, limit = 0, sign = 0;
    bool reached = false;    // past the first group: its line is kept
    size_t nextGroup = 0;
    bool quick = false;      // past the first group: 16 a step, stopping at -64
    int stopX = 0;           // where it stops (with `stops`)
    bool stops = false;
    std::vector<int> stamped;  // pins drawn into the background while it passes
  };

  void Machine(int slot);
  void Fail(int reason = 0);
  bool Load(const char* sheet, const char* mask);
  bool LoadMaskPalette(const char* mask);
  void FadeToBlack();
  void FadeIn();
  // The lane into the back buffer and the background, the band's corners
  // kept in slots 21 and 7, a fresh rack of pins.
  void DrawLane();
  // The lane and the ball return drawn into the background again, over what
  // unstamping painted back to the fill.
  void RedrawLaneTiles();
  void DrawLaneInto(const formats::Canvas& canvas);
  void CopyPicture(int sx, int sy, int width, int height, const formats::Canvas& canvas, int dx, int dy);
  // A pattern drawn straight into the back buffer and repainted.
  void DrawAt(int pattern, int x, int y, int mode);
  void DrawPieces(const std::vector<Piece>& pieces);
  // A slot's frame taken off the back buffer at once and repainted; and the slot freed.
  void EraseFrame(int slot);
  void TakeOff(int slot);
  void SetUpPins();
  void StampPins(const std::vector<int>& pins);
  void UnstampPins();
  void Give(int slot, ScriptId script);
  void Place(int slot, int x, int y, ScriptId script);
  bool Done(int s) const { return slot(s).state == saverhost::kSlotFree; }
  int ReturnX() const;
  void Release(int x, int y);
  void TurnStart();
  void StartRun(int k);
  void StartGutter();
  void StepBall(int slot);
  void StepFallingPin(int slot);
  bool AtDrawStep(int slot) const;
  void EndRun();
  void Count();
  void Decide();
  void ThrowAgain();
  void EndTurn(bool gameOver);
  void ShowResults();
  void StartFlyingBack();
  void StepFlyingBall();

  std::unique_ptr<formats::PackedArchive> archive_;
  std::vector<uint8_t> entry_;             // the entry last read
  std::array<uint8_t, 1024> palette_{};    // of the colour sheet loaded last (blue, green, red, spare)
  bool heroineSheet_ = false;              // a heroine's sheet is loaded (it holds the lane)
  Geometry geometry_;
  int state_ = kStateNewGame;
  bool hookEnabled_ = true;
  std::array<int, kPlayers> order_{0, 1, 2};
  int player_ = 0;  // P
  std::array<GameRecord, kPlayers> records_{};
  std::array<int, kPins> standing_{};
  int pinsStanding_ = kPins;
  int ballsThisRack_ = 0;
  std::array<int, 3> downAfter_{};
  int speed_ = 4;  // S
  bool missRetry_ = false, flyingBall_ = false, walkAway_ = false, extraErase_ = false;
  Run run_;
  int apexX_ = 0, arcStartY_ = 0, arcFactor_ = 0;
  std::array<Ranked, kPlayers> ranking_{};
  int turnsEnded_ = 0, gamesFinished_ = 0;
};

std::unique_ptr<saverhost::Scene> MakeBowlingScene(platform::Platform& platform, platform::WindowId window);
saverhost::SaverInfo BowlingSaverInfo();

}  // namespace bowling
