#pragma once
// The nothrow saver: in a room, a girl clears a pile of 29 things. She idles
// and wanders, walks to a thing and carries it to her friend in the lower
// left corner, or chases a puppy that runs through, catches it and throws a
// thing for it to fetch. Soap bubbles drift by and a wind-up mouse scurries
// across. When every thing has gone, the room fades to black and comes back
// in one of its three looks. Pictures come from KUVO.ARC in the system
// directory; the pattern table and scripts are compiled in (content_nothrow).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/nothrow/nothrow_content.h"
#include "formats/archive.h"
#include "saverhost/saver_app.h"

namespace nothrow {

enum State : int {
  kStateSetUp = 0,
  kStateIdle = 1,
  kStateWalk = 2,
  kStatePickUpHigh = 3,
  kStateLiftHigh = 4,
  kStatePickUpLow = 5,
  kStateLiftLow = 6,
  kStateAtFriend = 7,
  kStateHandOver = 8,
  kStateReaction1 = 9,
  kStateReaction2 = 10,
  kStateReaction3 = 11,
  kStateChase = 12,
  kStateThrow = 13,
  kStateFetch = 14,
  kStateRunnerSits = 15,
  kStateRunnerGoes = 16,
  kStateRestart = 99,  // fading to black; then state 0 again
};

enum class Goal : int { PickUpHigh, PickUpLow, HandOver, Throw, Wander };

inline constexpr int kDrifterSlots[3] = {0, 1, 49};
inline constexpr int kHeroineSlot = 14;
inline constexpr int kHeldSlot = 15;  // the thing she goes for, carries or throws
inline constexpr int kFirstThingSlot = 16, kLastThingSlot = 44;
inline constexpr int kRunnerSlot = 45;
inline constexpr int kFriendSlot = 47;
inline constexpr int kWalkerSlot = 48;

// Her jitter while idling, and the 32 scripts she picks from when one loops or ends.
extern const int kJitter[36];
extern const ScriptId kIdleChoice[32];

// The thing to throw: slot 16 when present, else random slots 17 .. 44 (at
// most 28 tries, each a draw of `next`), else the first present in slot
// order; -1 when none is present.
int PickThrowThing(const std::function<bool(int)>& present, const std::function<uint32_t(uint32_t)>& next);

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

class NothrowScene : public saverhost::Scene {
 public:
  NothrowScene(platform::Platform& platform, platform::WindowId window);

  int state() const { return state_; }
  int look() const { return look_; }            // 0, 1, 2: a, b, c
  const std::string& backgroundName() const { return background_name_; }
  Point backgroundAt() const { return backgroundAt_; }
  Point target() const { return target_; }
  Goal goal() const { return goal_; }
  bool forced() const { return force_; }
  bool Present(int s) const { return slot(s).state != saverhost::kSlotFree; }
  int ThingsLeft() const;

 protected:
  bool StartFull() override;
  bool StartPreview() override;
  void SceneTick() override;
  void AfterStep(int slot) override;

 private:
  bool SetUp();
  bool LoadPicture(const std::string& name, formats::Canvas& canvas, uint8_t* palette, int x, int y);
  int DrifterY();
  void Give(int slot, ScriptId script);
  void EraseNow(int slot);
  void Remove(int slot);
  void InvalidateFrame(int slot);
  void PlaceThing(int slot, int pattern, int x, int y);
  void MoveThing(int slot, int x, int y);
  void Take(int slot);
  void WalkTo(Point target, Goal goal, bool carrying);
  void Wander();
  void Approach(Point target);
  void Heroine(bool drew, bool ended);
  void Idle(bool drew, bool ended);
  void TryPickUp(bool aboveLeft);
  void TryRunner();
  void Arrived();
  void AtFriend();
  void Chase();
  void Runner(bool drew, bool ended);
  void Friend(bool ended);
  void Wrap(int slot);

  std::unique_ptr<formats::PackedArchive> archive_;
  std::array<uint8_t, 1024> palette_{};
  int state_ = kStateSetUp;
  int look_ = 0;
  std::string background_name_;
  Point backgroundAt_;
  Point target_;
  Goal goal_ = Goal::Wander;
  bool force_ = false;
  bool fresh_ = false;        // her script was just given
  bool hookOff_ = false;      // while set-up steps every actor once
  bool runnerFromRight_ = false;
  bool thingLeft_ = false;    // the thrown thing lay left of her
  bool throwing_ = false;     // her throw is playing
  int stepping_ = -1;         // the slot whose step this tick has reached; -1 before the step pass
};

std::unique_ptr<saverhost::Scene> MakeNothrowScene(platform::Platform& platform, platform::WindowId window);
saverhost::SaverInfo NothrowSaverInfo();

}  // namespace nothrow
