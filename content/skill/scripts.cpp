/*
 * Builds the skill saver's animation scripts from scriptkit items: keyed or composed draws of
 * sheet frames, waits, and an End or Restart to close each list. MakeScripts fills a vector of
 * kScriptCount entries, and each set call stores a named script at the index of its ScriptId, so
 * the order of the calls does not matter. Each of the 30 ids is set exactly once. Frame numbers
 * come from the ranges in skill_content.h, so a script follows those constants if they move.
 */
#include "content/skill/scripts.h"

#include "content/skill/skill_content.h"

namespace skill {
namespace {

using namespace scriptkit;

// A keyed draw of one pattern followed by a single Wait(ticks). Chaining these with + gives each
// frame of a sequence its own hold, as in the swing, ready and climb scripts.
Items Shown(int pattern, int ticks) { return {DrawKeyed(pattern), Wait(ticks)}; }

// A frame drawn on every step, for an actor the scene moves.
Items Held(int pattern) { return {DrawKeyed(pattern), Restart()}; }

}  // namespace

// Any id left unset would stay a default Script at its index, because the vector is sized up front
// rather than grown by the set calls.
std::vector<scriptkit::Script> MakeScripts() {
  // The index of a script is the integer value of its ScriptId, so this vector's order is the
  // enum's order.
  std::vector<scriptkit::Script> s(kScriptCount);
  // Puts the name and the moved item list at the id's index. A second call for the same id would
  // overwrite the first.
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::TargetRest, "target rest", {DrawKeyed(kFrameTargetRest), End()});
  set(ScriptId::TargetHit, "target hit", Frames(kFrameHit, kFrameHit + 3, {Wait(1)}) + Items{End()});
  set(ScriptId::TargetSwing, "target swing",
      Shown(kFrameSwing, 4) + Shown(kFrameSwing + 1, 4) + Shown(kFrameSwing + 2, 3) + Shown(kFrameSwing + 3, 6) + Items{End()});
  set(ScriptId::TargetTumble, "target tumble", Repeat(3, {DrawKeyed(kFrameTumble)}) + Repeat(3, {DrawKeyed(kFrameTumble + 1)}) +
                                                   Repeat(3, {DrawKeyed(kFrameTumble + 2)}) + Items{DrawKeyed(kFrameTumble + 3), End()});
  set(ScriptId::TargetFalling, "target falling", Held(kFrameTumble + 3));
  set(ScriptId::TargetFall, "target fall",
      Shown(kFrameFall, 2) + Shown(kFrameFall + 1, 2) + Shown(kFrameFall + 2, 1) + Shown(kFrameFall + 3, 1) + Shown(kFrameFall + 4, 2) +
          Shown(kFrameFall + 5, 2) + Shown(kFrameFall + 7, 6) + Items{End()});
  set(ScriptId::TargetLying, "target lying", {DrawKeyed(kFrameSlide), End()});
  set(ScriptId::TargetSlide, "target slide", Repeat(6, {DrawKeyed(kFrameSlide, 8, 0), Wait(0), Wait(1)}) + Items{End()});
  set(ScriptId::WalkLeft, "walk left", Frames(kFrameWalkLeft, kFrameWalkLeft + 5, {Wait(0), Wait(1)}, -8) + Items{End()});
  set(ScriptId::WalkRight, "walk right", Frames(kFrameWalkRight, kFrameWalkRight + 5, {Wait(0), Wait(1)}, 8) + Items{End()});
  set(ScriptId::Ready, "ready",
      Shown(kFrameReady, 36) + Shown(kFrameReady + 1, 5) + Shown(kFrameReady + 2, 36) + Shown(kFrameReady + 3, 24) + Items{End()});
  set(ScriptId::Throw, "throw",
      Items{DrawKeyed(kFrameThrow)} + Waits(12, 1) + Shown(kFrameThrow + 1, 3) + Items{DrawKeyed(kFrameThrow + 2), End()});
  set(ScriptId::Catch, "catch", Shown(kFrameCatch, 2) + Shown(kFrameCatch + 1, 20) + Items{End()});
  set(ScriptId::LongShot, "long-shot steps",
      Shown(kFrameLongShot, 20) + Shown(kFrameLongShot + 1, 5) + Shown(kFrameLongShot + 2, 20) + Shown(kFrameLongShot + 3, 10) +
          Items{DrawKeyed(kFrameLongShot + 4)} + Waits(12, 1) + Items{DrawKeyed(kFrameLongShot + 5), End()});
  set(ScriptId::ShotLand, "shot landing",
      Items{Wait(2)} + Shown(kFrameShotLand, 3) + Shown(kFrameShotLand + 1, 8) + Items{DrawKeyed(kFrameThrow + 2), End()});
  set(ScriptId::TakeOff, "take-off",
      Shown(kFrameTakeOff, 2) + Shown(kFrameTakeOff + 1, 3) + Shown(kFrameTakeOff + 2, 2) + Shown(kFrameTakeOff + 3, 1) + Items{End()});
  set(ScriptId::Jump, "jump", Frames(kFrameJump, kFrameJump + 5, {Wait(1)}) + Items{Restart()});
  set(ScriptId::Hang, "hang",
      Shown(kFrameHang, 6) + Shown(kFrameHang + 1, 8) + Shown(kFrameHang + 2, 8) + Shown(kFrameHang + 3, 30) + Items{End()});
  set(ScriptId::Climb, "climb", Shown(kFrameClimb, 20) + Shown(kFrameClimb + 1, 30) + Shown(kFrameClimb + 2, 16) + Items{End()});
  set(ScriptId::Drop, "drop", {DrawKeyed(kFrameDrop), End()});
  set(ScriptId::Falling, "falling", Held(kFrameDrop + 1));
  set(ScriptId::Land, "land", Shown(kFrameLand, 4) + Shown(kFrameLand + 1, 10) + Shown(kFrameLand + 2, 20) + Items{End()});
  set(ScriptId::Sit, "sit", Shown(kFrameSit, 24) + Shown(kFrameSit + 1, 30) + Items{End()});
  set(ScriptId::Dazed, "dazed", Frames(kFrameDazed, kFrameDazed + 2, {Wait(5)}) + Items{End()});
  set(ScriptId::Closing, "closing", Shown(kFrameClosing, 16) + Shown(kFrameClosing + 1, 40) + Shown(kFrameClosing + 2, 30) + Items{End()});
  set(ScriptId::Exit, "exit", Frames(kFrameExit, kFrameExit + 3, {Wait(1), Wait(3)}, -8) + Items{End()});
  set(ScriptId::Pause, "pause", {Wait(0), Restart()});
  set(ScriptId::Push, "push", Frames(kFramePush, kFramePush + 5, {Wait(0), Wait(1)}, 8) + Items{End()});
  set(ScriptId::Spin, "spin", Frames(kFrameBall, kFrameBall + 5, {}) + Items{End()});
  // The preview has one step per pattern from kFirstPreviewFrame to the end of the pattern table.
  // That is 128 − 107 = 21 steps, frames 107 to 127.
  Items preview;
  // Each step draws its composed preview frame and then waits Wait(2) before the next one. The
  // Restart appended after the loop sends the script back to the first step.
  for (int i = 0; i < kPreviewSteps; ++i) preview = preview + Items{DrawComposed(kFirstPreviewFrame + i), Wait(2)};
  set(ScriptId::Preview, "preview", preview + Items{Restart()});
  return s;
}

}  // namespace skill
