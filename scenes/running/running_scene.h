#pragma once
// The running saver: a girl jogs to her friend's house and away; then a
// course of fifteen pieces of scenery scrolls past while she runs in the
// middle of the screen and her friend peeks out from behind the features,
// hides behind a notice board, hands her a drink at a juice stand and cheers
// her at the finish; a closing tableau, and round again from the house.
// Pictures, pattern tables and scripts are compiled in (content_running).
#include <array>
#include <cstdint>
#include <memory>

#include "content/running/running_content.h"
#include "saverhost/saver_app.h"

namespace running {

inline constexpr int kCompanionSlot = 0;
inline constexpr int kHouseSlot = 1;
inline constexpr int kFirstCourseSlot = 1, kCourseSlots = 15;
inline constexpr int kHeroineSlot = 17;
inline constexpr int kTimerSlot = 18;
inline constexpr int kEffectSlot = 19;
inline constexpr int kTableauSlot = 20;
inline constexpr int kFadeEntries = 236;  // palette entries 0 .. 235 fade; the rest stay black

class RunningScene final : public saverhost::Scene {
 public:
  RunningScene(platform::Platform& platform, platform::WindowId window);

  int state() const { return state_; }
  int centreX() const { return cx_; }
  int centreY() const { return cy_; }
  int ground() const { return ground_; }
  int houseX() const { return cx_ - PieceSizeOf(kHouse).width / 2; }
  // How many steps each course slot has moved (8 pixels each).
  int moves(int slot) const { return moves_[slot]; }
  bool courseMoving() const { return movingNow_; }

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void SceneTick() override;
  void AfterStep(int slot) override;
  void AfterStepPreview(int) override {}

 private:
  uint8_t Backdrop(int x, int y) const;
  void PaintSkyAndGround();
  void FadeIn();
  void FadeOut();
  bool Fading() { return display_.IsPaletteFading(); }
  // Slots.
  void Give(int slot, ScriptId script);  // a new script, from its start
  void Show(int slot, ScriptId script, int32_t x, int32_t y);
  void Pause(int slot);                  // stops stepping; the frame stays
  void RunTimer();
  void KeepTimer(bool on);
  bool TimerDone() const { return slot(kTimerSlot).state == saverhost::kSlotFree; }
  // The course.
  void SetUpCourse();
  void MoveCourse(int slot);
  int PieceX(int k) const { return slot(k).x; }
  int PieceWidth(int k) const { return PieceSizeOf(kCourse[k - 1]).width; }
  int PieceCentre(int k) const { return PieceX(k) + PieceWidth(k) / 2; }
  bool PieceOnScreen(int k) const { return PieceX(k) < back_.stride; }
  void Follow(int k);
  // The companion at a piece's edge, `offset_` out of hiding.
  enum class Side { None, Left, Right, Centre };
  void Peek(int piece, Side side, ScriptId script);
  void TakeOutOfPicture(int pattern, int32_t x, int32_t y);
  // The sequence's counting: a new state; `steps` steps counted; the
  // companion's walk; the companion going by with the course.
  void Next(int state);
  bool Counted(int steps);
  bool Walked(int slot, int dx, int steps);
  bool RodeOff(int slot);
  // Parts of the sequence.
  void Prologue(int slot);  // states 10 .. 90
  void Course(int slot);    // 110 .. 440
  void PeekAt(int slot, int piece, ScriptId left, ScriptId right, int back);
  void NoticeBoard(int slot);
  void JuiceStand(int slot);
  void Finish(int slot);
  void Closing(int slot);   // 450 .. 510, then 10 again

  int state_ = 0;
  int count_ = 0;
  int offset_ = 0;
  int followed_ = 0;
  Side side_ = Side::None;
  int tableau_ = 0;
  int cx_ = 0, cy_ = 0, ground_ = 0;
  bool moving_ = false, movingNow_ = false;
  std::array<bool, kCourseSlots + 1> live_{};
  std::array<int, kCourseSlots + 1> moves_{};
  std::array<uint8_t, 1024> palette_{};  // as decoded: blue, green, red, spare
};

saverhost::SaverInfo RunningSaverInfo();

}  // namespace running
