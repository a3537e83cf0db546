#pragma once
// The message-board saver: girls walk in from the left one after another,
// each lifting a sign with one character of the user's text (at most 13),
// line up in one or two rows, hold the text up for a while and walk off to
// the right; then again at a new height with other girls. Its configuration
// mode edits the text (dialog 104, settings_dialog.h). Pictures, pattern
// tables and scripts are compiled in (content_msgboard).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "content/msgboard/msgboard_content.h"
#include "platform/fonts.h"
#include "saverhost/saver_app.h"
#include "scenes/msgboard/message.h"

namespace msgboard {

inline constexpr int kTimerSlot = 0;
inline constexpr int kHoldTimerSlot = 19;
inline constexpr int kFadeEntries = 236;
inline constexpr int kFinished = -1;  // a position's machine is done

// States of the sequencer.
enum Sequence : int {
  kStart = 0,
  kLayout = 5,
  kFirstEntrance = 10,    // 10, 20, .. 120: position state/10 enters
  kLastEntered = 130,
  kHolding = 131,
  kSwap = 132,
  kFirstExit = 200,       // 200, 210, .. 320: position (state - 200)/10 leaves
  kAllLeaving = 400,
  kAllGone = 410,
};

class MsgboardScene final : public saverhost::Scene {
 public:
  MsgboardScene(platform::Platform& platform, platform::WindowId window);

  const Settings& settings() const { return settings_; }
  int sequence() const { return sequence_; }
  int characters() const { return count_; }
  int secondRowFirst() const { return secondRow_; }
  struct Position {
    int targetX = 0, targetY = 0;  // the centre the figure stands on
    int state = kFinished;
    int counter = 0;
    int carrier = -1;
  };
  const Position& position(int k) const { return positions_[k]; }
  // The slot of position k while it enters (after the swap of state 132,
  // slot k + 1 holds it).
  static int EntranceSlot(int k) { return 13 - k; }

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void AfterStep(int slot) override;
  void AfterStepPreview(int) override {}

 private:
  void Sequencer();
  void Layout();
  void StartTimer(int slot);
  void StartTimerKeepingFrame(int slot);
  bool TimerRan(int slot) const { return slot_state(slot) == saverhost::kSlotFree; }
  uint8_t slot_state(int slot) const { return this->slot(slot).state; }
  void StartEntrance(int k);
  void StartExit(int k);
  void Entrance(int k, int slot);
  void Exit(int k, int slot);
  // A carrier's script s, started in the slot and placed on the position's target.
  void Play(int slot, int k, int s, bool place);
  void RedrawStanding(int k, bool leaving);

  Settings settings_;
  std::unique_ptr<platform::Font> font_;
  std::array<uint8_t, 1024> palette_{};
  int sequence_ = kStart;
  int counter_ = 0;
  int count_ = 0;
  int secondRow_ = -1;
  size_t cursor_ = 0;
  std::array<Position, kMaxCharacters> positions_{};
  std::array<int, kCarriers> carrierUsedBy_{};
};

saverhost::SaverInfo MsgboardSaverInfo();

}  // namespace msgboard
