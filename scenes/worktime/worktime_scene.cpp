/*
 * Runs the worktime scene as one phase machine. Hook takes a slot number and, depending on phase_,
 * checks that slot's position or upcoming script item, then hands new scripts to the main,
 * colleague, top and walker slots. A cycle decodes the picture and plays act 1. It then fades to
 * black and back for act 2 and again for act 3, plays the closing scene, and fades out to start
 * over. The customer's walk-in, stop, look, buy and serve phases are shared by all three acts;
 * act_ picks which colleague script follows. SceneTick moves the fade phases on.
 */
#include "scenes/worktime/worktime_scene.h"

#include <algorithm>

#include "platform/resources.h"

namespace worktime {
namespace {

// Act 2's sequences for its colleague in phases 13 .. 18, each given when the
// one before ends; the last loops until the customer has left.
constexpr ScriptId kAct2Sequence[] = {ScriptId::Act2Wipe, ScriptId::Act2Taste, ScriptId::Act2Caught,
                                      ScriptId::Act2Share, ScriptId::Act2Lift, ScriptId::Act2Wait};

}  // namespace

// Returns true once the position has reached or passed stop in the given direction, snapping it to
// exactly stop. With direction -1 and stop 320, position 330 returns false, while 300 becomes 320
// and returns true.
bool Arrive(int32_t& position, int32_t stop, int direction) {
  if (direction > 0 ? position < stop : position > stop) return false;
  position = stop;
  return true;
}

WorktimeScene::WorktimeScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()) {}

// With a 640 x 480 back buffer, this puts the main figure at (268, 352).
Place WorktimeScene::MainStart() const { return {back_.stride / 2 - 52, back_.height - 128}; }
Place WorktimeScene::MainClosingStart() const { return {back_.stride / 2 - 128, back_.height - 168}; }
// x equals the stride, so the walker starts just past the right edge.
Place WorktimeScene::WalkerStart() const { return {back_.stride, back_.height - 184}; }

// Only act 0's colleague starts on screen. Acts 1 and 2 start at kOffLeft and walk in, and any act
// above 1 uses act 2's spot.
Place WorktimeScene::ColleagueStart(int act) const {
  switch (act) {
    case 0:
      return {back_.stride / 2 - 52, back_.height - 168};
    case 1:
      return {kOffLeft, back_.height - 176};
    default:
      return {kOffLeft, back_.height - 160};
  }
}

// Act 3 is the closing scene's spot. With a width of 640, act 1 starts at x = 160 + 320 - 60 =
// 420.
Place WorktimeScene::TopStart(int act) const {
  const int w = back_.stride;
  switch (act) {
    case 0:
      return {w / 2 - 60, 32};
    case 1:
      return {w / 4 + w / 2 - 60, 96};
    case 2:
      return {w - 120, 160};
    default:
      return {w / 2 - 152, 32};
  }
}

bool WorktimeScene::StartFull() {
  phase_ = kPhaseCycle;
  Hook(kMainSlot);
  // SetUpCycle moves phase_ on to kPhaseWalkerIn. If decoding fails, phase_ stays kPhaseCycle, so
  // this returns false.
  return phase_ != kPhaseCycle;
}

bool WorktimeScene::StartPreview() {
  phase_ = kPhaseCycle;
  PreviewHook(kMainSlot);
  return phase_ != kPhaseCycle;
}

// The phases that wait for a fade move on at the first tick after it.
void WorktimeScene::SceneTick() {
  switch (phase_) {
    case kPhaseFadeToNextAct:
      phase_ = kPhaseNextAct;
      break;
    case kPhaseFadeToClosing:
      phase_ = kPhaseClosing;
      break;
    case kPhaseFadeToCycle:
      phase_ = kPhaseCycle;
      break;
    default:
      break;
  }
}

bool WorktimeScene::ExtraOperation(int slot, uint16_t op) {
  // Only kOpRedraw is handled here; any other op returns false.
  if (op != kOpRedraw) return false;
  RedrawKeyed(slot);
  return true;
}

bool WorktimeScene::AtEnd(int s) const {
  const saverhost::ActorSlot& a = slot(s);
  // Checking position against the size guards reading past the script. The result is true only
  // while the next item is kOpEnd.
  return a.position < a.script.size() && a.script[a.position] == saverhost::kOpEnd;
}

// The next item must be a draw: a wait or a move whose operand happens to be
// the pattern's number is no cue.
bool WorktimeScene::AboutToDraw(int s, int pattern) const {
  const saverhost::ActorSlot& a = slot(s);
  // The pattern number is the item after the op, so both bytes must lie inside the script.
  if (static_cast<size_t>(a.position) + 1 >= a.script.size()) return false;
  const uint8_t op = a.script[a.position];
  const bool draw = op == saverhost::kOpDrawCopy || op == saverhost::kOpDrawKeyed || op == saverhost::kOpDrawComposed;
  return draw && a.script[a.position + 1] == pattern;
}

// Unlike SetUpAt, this keeps the slot's current position, so the figure carries on from where it
// stands.
void WorktimeScene::Give(int s, ScriptId script) {
  SetScript(s, Script(script));
  StartSlot(s);
}

void WorktimeScene::SetUpAt(int s, ScriptId script, Place at) {
  SetupSlot(s, Script(script));
  SetPosition(s, at.x, at.y);
  StartSlot(s);
}

// Each running slot takes one step, so it has a frame in place before the fade in reveals it.
void WorktimeScene::StepAllRunning() {
  for (int s = 0; s < kSlotCount; ++s)
    if (slot(s).state != saverhost::kSlotFree) StepActor(s);
}

void WorktimeScene::FadeToPicture(int divisor) { display_.FadeTo(palette_.data(), 0, kFadeEntries, divisor); }

void WorktimeScene::FadeToBlack(int divisor) { display_.FadeTo(nullptr, 0, kFadeEntries, divisor); }

// The start of a cycle: the picture decoded again, act 1 set up, a fade in.
bool WorktimeScene::SetUpCycle() {
  // Every slot is freed, and its script position and both values are reset, so nothing from the
  // last cycle survives into the new one.
  for (int s = 0; s < kSlotCount; ++s) {
    FreeSlot(s);
    saverhost::ActorSlot& a = mutableSlot(s);
    a.position = 0;
    a.values[0] = a.values[1] = 0;
  }
  std::fill(backBits_.begin(), backBits_.end(), 1);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1);
  auto picture = platform::FindResource(platform::ResourceKind::Picture, kScenePicture);
  // On failure, no slot has been set up yet; Hook then calls Fail.
  if (!picture || !display_.DecodePicture(*picture, sprites_, palette_.data(), 0, 0)) return false;
  SetPatterns(kPatterns);
  SetUpAt(kMainSlot, ScriptId::IdleA, MainStart());
  SetUpAt(kColleagueSlot, ScriptId::Act1Loop, ColleagueStart(0));
  SetUpAt(kTopSlot, ScriptId::TopClock, TopStart(0));
  SetUpAt(kWalkerSlot, ScriptId::WalkerIn, WalkerStart());
  act_ = 0;
  // phase_ is set before stepping and replaced afterwards, so it is never kPhaseWalkerIn while the
  // slots take their first steps.
  phase_ = kPhaseSettingUp;
  StepAllRunning();
  FadeToPicture(16);
  phase_ = kPhaseWalkerIn;
  platform_.windows().Invalidate(window_);
  return true;
}

// Acts 2 and 3 begin with their colleague walking in from the left.
void WorktimeScene::SetUpNextAct() {
  std::fill(backBits_.begin(), backBits_.end(), 1);
  SetUpAt(kMainSlot, ScriptId::IdleA, MainStart());
  // act_ goes from 0 to 1, and from any other value to 2.
  if (act_ == 0) {
    SetUpAt(kColleagueSlot, ScriptId::Act2WalkIn, ColleagueStart(1));
    SetUpAt(kTopSlot, ScriptId::TopWindow, TopStart(1));
    act_ = 1;
  } else {
    SetUpAt(kColleagueSlot, ScriptId::Act3WalkIn, ColleagueStart(2));
    SetUpAt(kTopSlot, ScriptId::TopShelf, TopStart(2));
    act_ = 2;
  }
  // The walker is set up again only once the new colleague has arrived, in Act2 or Act3.
  FreeSlot(kWalkerSlot);
  phase_ = kPhaseSettingUp;
  StepAllRunning();
  // Only each running slot's dirty area is marked for repaint, not the whole window.
  for (int s = 0; s < kSlotCount; ++s)
    if (slot(s).state != saverhost::kSlotFree) {
      const platform::Rect& d = dirty(s);
      InvalidateArea(d.left, d.top, d.Width(), d.Height());
    }
  FadeToPicture(8);
  phase_ = act_ == 1 ? kPhaseAct2WalkIn : kPhaseAct3WalkIn;
}

// The closing scene: the main figure by the door, the night sky, and
// act 1's colleague running in.
void WorktimeScene::SetUpClosing() {
  std::fill(backBits_.begin(), backBits_.end(), 1);
  SetUpAt(kMainSlot, ScriptId::IdleC, MainClosingStart());
  SetUpAt(kTopSlot, ScriptId::TopNight, TopStart(3));
  SetUpAt(kWalkerSlot, ScriptId::RunIn, WalkerStart());
  phase_ = kPhaseSettingUp;
  StepAllRunning();
  FadeToPicture(8);
  phase_ = kPhaseClosingRun;
}

void WorktimeScene::Hook(int s) {
  // A reference is taken so that Arrive can snap the walker's x in place.
  saverhost::ActorSlot& walker = mutableSlot(kWalkerSlot);
  switch (phase_) {
    case kPhaseCycle:
      // Only the main slot's hook starts a cycle, so the setup runs once even though every slot
      // calls Hook.
      if (s == kMainSlot && !SetUpCycle()) Fail();
      return;
    case kPhaseWalkerIn:
      if (s == kWalkerSlot && Arrive(walker.x, WalkerStopX(), -1)) {
        Give(kWalkerSlot, ScriptId::WalkerStop);
        phase_ = kPhaseWalkerStop;
      }
      return;
    case kPhaseWalkerStop:
    case kPhaseWalkerLooks:
      if (s == kWalkerSlot && AtEnd(kWalkerSlot)) {
        Give(kWalkerSlot, phase_ == kPhaseWalkerStop ? ScriptId::WalkerA : ScriptId::WalkerB);
        // This steps from kPhaseWalkerStop to kPhaseWalkerLooks, then on to kPhaseWalkerBuys, so
        // those phase values must be consecutive.
        ++phase_;
      }
      return;
    case kPhaseWalkerBuys:
      // The cue fires on the step just before the walker draws kCueServed, so the main figure
      // reacts as the walker is served.
      if (s == kWalkerSlot && AboutToDraw(kWalkerSlot, kCueServed)) {
        Give(kMainSlot, ScriptId::IdleB);
        phase_ = kPhaseWalkerServed;
      }
      return;
    case kPhaseWalkerServed: {
      if (s != kWalkerSlot || !AtEnd(kWalkerSlot)) return;
      // Both tables are indexed by act_ (0 .. 2), sending each act to its own colleague script and
      // phase.
      static constexpr ScriptId kFirst[3] = {ScriptId::Act1Farewell, ScriptId::Act2Bow, ScriptId::Act3Wave};
      static constexpr int kNext[3] = {kPhaseAct1, kPhaseAct2, kPhaseAct3};
      Give(kWalkerSlot, ScriptId::WalkerOut);
      Give(kColleagueSlot, kFirst[act_]);
      phase_ = kNext[act_];
      return;
    }
    case kPhaseAct1WalkOff:
      if (s == kColleagueSlot && slot(kColleagueSlot).x < kOffLeft) {
        FreeSlot(kColleagueSlot);
        Give(kMainSlot, ScriptId::IdleA);
        // The main figure returns to its standing spot before the fade, ready for the next act.
        SetPosition(kMainSlot, MainStart().x, MainStart().y);
        FadeToBlack(8);
        phase_ = kPhaseFadeToNextAct;
      }
      return;
    // This phase is reached from SceneTick once the fade has ended, and it runs on the first hook
    // call after that.
    case kPhaseNextAct:
      SetUpNextAct();
      return;
    case kPhaseClosing:
      SetUpClosing();
      return;
    case kPhaseClosingRun:
      if (s == kWalkerSlot && Arrive(walker.x, WalkerStopX(), -1)) {
        // Every slot except slot 0 is freed before the fade back to a new cycle.
        for (int k = 1; k < kSlotCount; ++k) FreeSlot(k);
        FadeToBlack(24);
        phase_ = kPhaseFadeToCycle;
      }
      return;
    default:
      break;
  }
  // Any phase not handled above is routed by range. Act 2's range ends where act 3's walk-in
  // begins.
  if (phase_ >= kPhaseAct1 && phase_ < kPhaseAct1WalkOff) {
    Act1(s);
  } else if (phase_ >= kPhaseAct2WalkIn && phase_ < kPhaseAct3WalkIn) {
    Act2(s);
  } else if (phase_ >= kPhaseAct3WalkIn && phase_ <= kPhaseAct3WalkOff) {
    Act3(s);
  }
}

// Act 1 after the customer: the colleague's farewell (her cues send the main
// figure back to work and make her laugh), dusting until the customer has
// gone, the clock, goodbye, and off to the left.
void WorktimeScene::Act1(int s) {
  // Cues are checked in order: back to work, then laugh, then end of script. Only one of them acts
  // per call.
  if (s == kColleagueSlot) {
    switch (phase_) {
      case kPhaseAct1:
        if (AboutToDraw(kColleagueSlot, kCueBackToWorkAct1)) {
          Give(kMainSlot, ScriptId::IdleA);
        } else if (AboutToDraw(kColleagueSlot, kCueLaughAct1)) {
          Give(kMainSlot, ScriptId::IdleB);
        } else if (AtEnd(kColleagueSlot)) {
          Give(kColleagueSlot, ScriptId::Act1Dusting);
          // The dusting phase has no case of its own below. It loops until the walker's slot
          // reports WalkedOff.
          phase_ = kPhaseAct1 + 1;
        }
        return;
      case kPhaseAct1 + 2:
        if (AtEnd(kColleagueSlot)) {
          Give(kColleagueSlot, ScriptId::Act1Leave);
          phase_ = kPhaseAct1 + 3;
        }
        return;
      case kPhaseAct1 + 3:
        if (AtEnd(kColleagueSlot)) {
          Give(kColleagueSlot, ScriptId::Act1WalkOff);
          phase_ = kPhaseAct1WalkOff;
        }
        return;
      default:
        return;
    }
  }
  // If the customer leaves during the farewell or the dusting, the walker is freed and the
  // colleague goes straight to the clock.
  if (WalkedOff(s) && (phase_ == kPhaseAct1 || phase_ == kPhaseAct1 + 1)) {
    FreeSlot(kWalkerSlot);
    Give(kColleagueSlot, ScriptId::Act1Clock);
    phase_ = kPhaseAct1 + 2;
  }
}

// Act 2: the colleague walks in with her basket and sets out bread while the
// customer is served; then a bow (back to work), a taste (a laugh), and off.
void WorktimeScene::Act2(int s) {
  if (phase_ == kPhaseAct2WalkIn) {
    // The colleague enters from the left, so she arrives moving in the +1 direction. The customer
    // then comes in and the shared customer phases run; serving leads to kPhaseAct2.
    if (Arrive(mutableSlot(kColleagueSlot).x, ColleagueStopX(1), +1)) {
      Give(kColleagueSlot, ScriptId::Act2Arrange);
      SetUpAt(kWalkerSlot, ScriptId::WalkerIn, WalkerStart());
      phase_ = kPhaseWalkerIn;
    }
    return;
  }
  if (phase_ == kPhaseAct2 + 6) {  // 19: until the customer has gone
    if (WalkedOff(s)) {
      FreeSlot(kWalkerSlot);
      Give(kColleagueSlot, ScriptId::Act2Stack);
      phase_ = kPhaseAct2 + 7;
    }
    return;
  }
  if (s != kColleagueSlot) return;
  if (phase_ < kPhaseAct2 + 6) {  // 13 .. 18
    if (AboutToDraw(kColleagueSlot, kCueBackToWorkAct2)) {
      Give(kMainSlot, ScriptId::IdleA);
    } else if (AboutToDraw(kColleagueSlot, kCueLaughAct2)) {
      Give(kMainSlot, ScriptId::IdleB);
    } else if (AtEnd(kColleagueSlot)) {
      // phase_ - kPhaseAct2 picks the script: phase 13 gives Act2Wipe and 18 gives Act2Wait, after
      // which phase_ becomes 19.
      Give(kColleagueSlot, kAct2Sequence[phase_ - kPhaseAct2]);
      ++phase_;
    }
    return;
  }
  // Phase 20 gives Act2Bye and moves to 21. Phase 21 gives Act2WalkOff and reuses act 1's walk-off
  // phase. That phase frees the colleague and fades to the next act, where SetUpNextAct moves act_
  // from 1 to 2.
  if (AtEnd(kColleagueSlot)) {  // 20, 21
    const bool last = phase_ == kPhaseAct2 + 8;
    Give(kColleagueSlot, last ? ScriptId::Act2WalkOff : ScriptId::Act2Bye);
    phase_ = last ? kPhaseAct1WalkOff : phase_ + 1;
  }
}

// Act 3: the colleague walks in with her broom, looks round, sweeps while the
// customer is served, finds a coin once the customer has gone, shows it, and
// leaves; then the closing scene.
void WorktimeScene::Act3(int s) {
  saverhost::ActorSlot& colleague = mutableSlot(kColleagueSlot);
  switch (phase_) {
    case kPhaseAct3WalkIn:
      if (Arrive(colleague.x, ColleagueStopX(2), +1)) {
        Give(kColleagueSlot, ScriptId::Act3Look);
        phase_ = kPhaseAct3Settle;
      }
      return;
    case kPhaseAct3Settle:
      // Sweeping begins as the customer enters, and the shared customer phases then lead to
      // kPhaseAct3.
      if (s == kColleagueSlot && AtEnd(kColleagueSlot)) {
        Give(kColleagueSlot, ScriptId::Act3Sweep);
        SetUpAt(kWalkerSlot, ScriptId::WalkerIn, WalkerStart());
        phase_ = kPhaseWalkerIn;
      }
      return;
    case kPhaseAct3 + 1:  // 25: until the customer has gone
      if (WalkedOff(s)) {
        FreeSlot(kWalkerSlot);
        Give(kColleagueSlot, ScriptId::Act3Find);
        phase_ = kPhaseAct3 + 2;
      }
      return;
    case kPhaseAct3WalkOff:
      if (s == kColleagueSlot && colleague.x < kOffLeft) {
        FreeSlot(kColleagueSlot);
        FadeToBlack(8);
        // After this fade, SceneTick moves to kPhaseClosing, and Hook then calls SetUpClosing.
        phase_ = kPhaseFadeToClosing;
      }
      return;
    default:  // 24, 26, 27
      if (s == kColleagueSlot && AtEnd(kColleagueSlot)) {
        static constexpr ScriptId kNext[4] = {ScriptId::Act3SweepOn, ScriptId::Act3SweepOn, ScriptId::Act3Show, ScriptId::Act3WalkOff};
        // phase_ - kPhaseAct3 picks the script. Phase 24 gives Act3SweepOn and moves to 25; 26
        // gives Act3Show and 27 gives Act3WalkOff.
        Give(kColleagueSlot, kNext[phase_ - kPhaseAct3]);
        phase_ = phase_ == kPhaseAct3 ? kPhaseAct3 + 1 : phase_ + 1;
      }
      return;
  }
}

void WorktimeScene::PreviewHook(int) {
  // This runs only once, while phase_ is kPhaseCycle.
  if (phase_ != kPhaseCycle) return;
  auto picture = platform::FindResource(platform::ResourceKind::Picture, kPreviewPicture);
  if (!picture || !display_.DecodePicture(*picture, sprites_, palette_.data(), 0, 0)) return;
  SetPatterns(kPatterns);
  SetUpAt(kMainSlot, ScriptId::Preview, {0, 0});
  // The preview sets its palette at once instead of fading in.
  display_.SetPalette(palette_.data());
  // Leaving kPhaseCycle is what makes StartPreview report success. A failed decode leaves phase_
  // unchanged.
  phase_ = kPhaseWalkerIn;
}

saverhost::SaverInfo WorktimeSaverInfo() {
  return saverhost::SceneSaverInfo<WorktimeScene>("worktime", 25, "セリカのお仕事 Version 1.0");
}

}  // namespace worktime
