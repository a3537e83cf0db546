/*
 * Builds the saver's animation scripts, one per ScriptId, as named lists of scriptkit items. Each
 * list draws keyed frames from the shared frame numbering, waits between them, and finishes either
 * with End, after a fixed run, or with Restart, to play for ever. The small helpers here build the
 * recurring shapes: a single frame held, a cycle of frames, a three-frame throw and a drifting
 * bubble. MakeScripts then fills each ScriptId's position with the right helper's output or with a
 * list written out by hand.
 */
#include "content/nothrow/scripts.h"

#include "content/nothrow/nothrow_content.h"

namespace nothrow {
namespace {

using namespace scriptkit;

// A frame shown `times` times with 2-tick waits, then the end.
Items Shown(int frame, int times) { return Repeat(times, {DrawKeyed(frame), Wait(2)}) + Items{End()}; }

// Frames in turn, each followed by a wait, for ever.
Items Loop(std::initializer_list<int> frames, int wait) {
  // Builds the list by concatenation in the given order; for example, Loop({14, 15}, 2) yields
  // draw 14, wait 2, draw 15, wait 2, restart.
  Items out;
  for (int f : frames) out = out + Items{DrawKeyed(f), Wait(wait)};
  return out + Items{Restart()};
}

// Draws the three consecutive frames from `first`; the last is held for 20 ticks before End, so
// ThrowRight plays 22, 23, 24 and ThrowLeft plays 25, 26, 27.
Items Throw(int first) {
  return {DrawKeyed(first), Wait(2), DrawKeyed(first + 1), Wait(2), DrawKeyed(first + 2), Wait(20), End()};
}

// A drifter: three frames, one step of `dx` pixels a cycle.
Items Drift(int dx) {
  // Only the third draw carries the (-dx, 0) offset, so the drifter moves once per cycle of three
  // 4-tick waits.
  return {DrawKeyed(kFrameDrifter), Wait(4), DrawKeyed(kFrameDrifter + 1), Wait(4), DrawKeyed(kFrameDrifter + 2, -dx, 0), Wait(4),
          Restart()};
}

}  // namespace

// Returns a vector of kScriptCount entries in ScriptId order, so a script's position equals its
// id's value.
std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  // Stores the name and items at the id's integer value; an id that is never passed here keeps a
  // default-constructed script.
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::Stand, "stand", Loop({kFrameStand}, 2));
  set(ScriptId::LookLeft, "look left", Shown(kFrameLookLeft, 7));
  set(ScriptId::LookRightA, "look right A", Shown(kFrameLookRightA, 5));
  set(ScriptId::LookRightB, "look right B", Shown(kFrameLookRightB, 5));
  set(ScriptId::Yawn, "yawn", Shown(kFrameYawn, 7));
  set(ScriptId::Hum, "hum", Shown(kFrameHum, 7));
  set(ScriptId::RunnerMood, "runner mood", Shown(kFrameRunnerMood, 5));
  {
    Items fidget;
    // Steps out and back over the four fidget frames (8, 9, 10, 11, 10, 9, 8), seven draws in all,
    // each with a 2-tick wait.
    for (int f : {0, 1, 2, 3, 2, 1, 0}) fidget = fidget + Items{DrawKeyed(kFrameFidget + f), Wait(2)};
    set(ScriptId::Fidget, "fidget", fidget + Items{End()});
  }
  set(ScriptId::PostThrow, "post-throw", Shown(kFrameWave, 7));
  set(ScriptId::PickUpHigh, "pick up high", {DrawKeyed(kFramePickUpHigh), Wait(10), End()});
  set(ScriptId::PickUpLow, "pick up low", {DrawKeyed(kFramePickUpLow), Wait(10), End()});
  set(ScriptId::Carry, "carry", Loop({kFrameCarry, kFrameCarry + 1}, 2));
  set(ScriptId::HandOver, "hand over", {DrawKeyed(kFrameHandOver), Wait(12), DrawKeyed(kFrameHandOver + 1), Wait(10), End()});
  set(ScriptId::HoldOut, "hold out", Loop({kFrameHandOver}, 2));
  set(ScriptId::Catch, "catch", Loop({kFrameCatch, kFrameCatch + 1}, 2));
  set(ScriptId::Reach, "reach", Loop({kFrameReach, kFrameReach + 1}, 2));
  set(ScriptId::ThrowRight, "throw right", Throw(kFrameThrowRight));
  set(ScriptId::ThrowLeft, "throw left", Throw(kFrameThrowLeft));
  set(ScriptId::WalkRight, "walk right", Loop({kFrameWalkRight, kFrameWalkRight + 1}, 2));
  set(ScriptId::WalkLeft, "walk left", Loop({kFrameWalkLeft, kFrameWalkLeft + 1}, 2));
  set(ScriptId::CompanionIdle, "companion idle",
      {DrawKeyed(kFrameCompanionIdle), Wait(30), DrawKeyed(kFrameCompanionIdle + 1), Wait(3), Restart()});
  set(ScriptId::Reaction1, "reaction 1", {DrawKeyed(kFrameCompanionSurprise), Wait(16), End()});
  set(ScriptId::Reaction2, "reaction 2", {DrawKeyed(kFrameCompanionPout), Wait(24), End()});
  set(ScriptId::Reaction3, "reaction 3", {DrawKeyed(kFrameCompanionLaugh), Wait(12), Wait(50), End()});
  set(ScriptId::CompanionLong, "companion long",
      Repeat(4, {DrawKeyed(kFrameCompanionDance), Wait(6), DrawKeyed(kFrameCompanionDance + 1), Wait(6)}) + Items{End()});
  set(ScriptId::RunRight, "run right", Loop({kFrameRunRight, kFrameRunRight + 1}, 1));
  set(ScriptId::RunLeft, "run left", Loop({kFrameRunLeft, kFrameRunLeft + 1}, 1));
  set(ScriptId::RunnerSit, "runner sits", {DrawKeyed(kFrameSit), Wait(14), End()});
  set(ScriptId::Drifter0, "drifter 0", Drift(3));
  set(ScriptId::Drifter1, "drifter 1", Drift(4));
  set(ScriptId::Drifter49, "drifter 49", Drift(5));
  set(ScriptId::Walker, "walker", {DrawKeyed(kFrameWalker, -8, 0), Wait(1), DrawKeyed(kFrameWalker + 1, -8, 0), Wait(1), Restart()});
  set(ScriptId::Thing, "thing", {Wait(255), Restart()});
  set(ScriptId::PreviewRoom, "preview room", Loop({kFrameFirstPreview + 9, kFrameFirstPreview + 10}, 12));
  set(ScriptId::PreviewHeroine, "preview heroine", Loop({kFrameFirstPreview, kFrameFirstPreview + 1, kFrameFirstPreview + 2, kFrameFirstPreview + 1}, 5));
  set(ScriptId::PreviewRunner, "preview runner", Loop({kFrameFirstPreview + 3, kFrameFirstPreview + 4, kFrameFirstPreview + 5}, 3));
  set(ScriptId::PreviewCompanion, "preview companion", Loop({kFrameFirstPreview + 6, kFrameFirstPreview + 7, kFrameFirstPreview + 8, kFrameFirstPreview + 7}, 6));
  // All 37 ids, from Stand through PreviewCompanion, have been set by this point.
  return s;
}

}  // namespace nothrow
