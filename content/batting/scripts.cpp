/*
 * Builds every animation script of the batting saver into a vector indexed by ScriptId, each entry
 * a name and a list of items: keyed or composed draws of pattern numbers, waits, and a closing End
 * or, for the preview, Restart. Swing turns (pose, wait) pairs into draw-and-wait steps, and
 * MakeScripts fills the batter's walks, turns, swings, exchanges and rest, then the ball's flight,
 * then each fielder's scripts by fielder and facing, and the preview last.
 */
#include "content/batting/scripts.h"

#include "content/batting/batting_content.h"

namespace batting {
namespace {

using namespace scriptkit;

// Poses of the swing by number, each followed by its wait.
Items Swing(int first, std::initializer_list<std::pair<int, int>> poses) {
  Items out;
  // Each pose is an offset from first, so with pose 13 the right-facing swing draws frame
  // kFrameSwing + 13; pairs are appended in the order given.
  for (auto [pose, wait] : poses) out = out + Items{DrawKeyed(first + pose), Wait(wait)};
  return out;
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  // Sized to kScriptCount so set can index by the id's integer value; a second set on the same id
  // replaces the first.
  std::vector<scriptkit::Script> s(kScriptCount);
  auto set = [&](ScriptId id, std::string name, Items items) { s[static_cast<int>(id)] = {std::move(name), std::move(items)}; };
  set(ScriptId::WalkRight, "batter walk right", Frames(kFrameWalk, kFrameWalk + 7, {Wait(0), Wait(1)}, 8) + Items{End()});
  set(ScriptId::WalkLeft, "batter walk left", Frames(kFrameWalk + 8, kFrameWalk + 15, {Wait(0), Wait(1)}, -8) + Items{End()});
  set(ScriptId::TurnToLeft, "batter turn to the left", {DrawKeyed(kFrameTurn), Wait(1), DrawKeyed(kFrameTurn + 1), Wait(0), End()});
  set(ScriptId::TurnToRight, "batter turn to the right", {DrawKeyed(kFrameTurn + 2), Wait(1), DrawKeyed(kFrameTurn + 3), Wait(0), End()});
  // The swing: a waggle or two, the toss, the stride and the hit, ending on
  // the frame with the bat up at the corner where the ball leaves it.
  for (int facing : {kFacingRight, kFacingLeft}) {
    // The left-facing poses form their own block, facing * kSwingPoses frames after kFrameSwing,
    // so the same pose numbers serve both sides.
    const int first = kFrameSwing + facing * kSwingPoses;
    const char* side = facing == kFacingRight ? "right" : "left";
    // Shared ending of both swings: poses 2 to 5, then pose 6 drawn with no wait before End.
    const Items hit = Swing(first, {{2, 1}, {2, 1}, {3, 1}, {3, 1}, {4, 0}, {5, 0}}) + Items{DrawKeyed(first + 6), End()};
    set(facing == kFacingRight ? ScriptId::SwingRight1 : ScriptId::SwingLeft1, std::string("batter swing 1 ") + side,
        Waits(9, 1) + Swing(first, {{0, 1}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {13, 1}, {13, 1}, {0, 1}}) + hit);
    set(facing == kFacingRight ? ScriptId::SwingRight2 : ScriptId::SwingLeft2, std::string("batter swing 2 ") + side,
        Swing(first, {{8, 1}, {8, 1}, {9, 1}, {9, 1}, {10, 0}, {11, 1}, {10, 0}, {11, 1}, {12, 1}, {12, 0}, {0, 1}}) + hit);
  }
  for (int f : {kFielderA, kFielderB}) {
    const int e = ExchangeFrame(f);
    set(f == kFielderA ? ScriptId::ExchangeA : ScriptId::ExchangeB, f == kFielderA ? "batter exchange A" : "batter exchange B",
        Items{DrawKeyed(e), Wait(12), DrawKeyed(e + 1), Wait(10), DrawKeyed(e + 2), Wait(12), DrawKeyed(e + 3), Wait(10),
              DrawKeyed(e + 4), Wait(12), DrawKeyed(e + 5), Wait(8), End()});
  }
  set(ScriptId::Rest, "batter rest", {DrawKeyed(kFrameRest), End()});
  Items upRight, upLeft;
  for (int i = 0; i < 5; ++i) {
    // i % 4 cycles the four ball frames, so the fifth step draws the first frame again; each draw
    // carries an offset of 16 across and 16 up.
    upRight = upRight + Items{DrawKeyed(kFrameBall + i % 4, 16, -16), Wait(0)};
    upLeft = upLeft + Items{DrawKeyed(kFrameBall + i % 4, -16, -16), Wait(0)};
  }
  set(ScriptId::BallUpRight, "ball up-right", upRight + Items{End()});
  set(ScriptId::BallUpLeft, "ball up-left", upLeft + Items{End()});
  // Indexed by f and facing, so these rely on the fielder and facing constants being 0 and 1.
  const char* fielder[2] = {"A", "B"};
  const char* facingName[2] = {"right", "left"};
  for (int f : {kFielderA, kFielderB})
    for (int facing : {kFacingRight, kFacingLeft}) {
      // The sign sets the direction of both the run's 4-pixel steps and the fast run's 16-pixel
      // steps.
      const int dx = facing == kFacingRight ? 1 : -1;
      const std::string who = std::string(fielder[f]) + " " + facingName[facing];
      // FielderScript derives each fielder's and facing's slot from the fielder-A, right-facing id
      // passed to it.
      const int run = RunFrame(f, facing), c = CatchFrame(f, facing), look = LookFrame(f, facing);
      set(FielderScript(ScriptId::RunARight, f, facing), "fielder run " + who, Frames(run, run + 3, {Wait(0), Wait(1)}, 4 * dx) + Items{End()});
      set(FielderScript(ScriptId::CatchARight, f, facing), "fielder catch " + who,
          Items{DrawKeyed(c), Wait(1), DrawKeyed(c + 1), Wait(0), DrawKeyed(c + 2), Wait(1), DrawKeyed(c + 3), Wait(1), DrawKeyed(c + 4),
                Wait(1), DrawKeyed(c + 5), Wait(1), End()});
      set(FielderScript(ScriptId::LookARight, f, facing), "fielder look " + who,
          {DrawKeyed(look), Wait(10), DrawKeyed(look + 1), Wait(10), End()});
      set(FielderScript(ScriptId::FastARight, f, facing), "fielder run fast " + who,
          {DrawKeyed(run, 16 * dx, 0), DrawKeyed(run + 2, 16 * dx, 0), End()});
    }
  for (int f : {kFielderA, kFielderB}) {
    const std::string who = fielder[f];
    set(FielderScript(ScriptId::DescendA, f), "fielder descend " + who,
        Frames(DescendFrame(f), DescendFrame(f) + 3, {Wait(0)}, 0, 16) + Items{End()});
    set(FielderScript(ScriptId::StandA, f), "fielder stand " + who,
        {DrawKeyed(StandFrame(f)), Wait(3), DrawKeyed(StandFrame(f) + 1), End()});
    set(FielderScript(ScriptId::HoldA, f), "fielder hold " + who, {DrawKeyed(HoldFrame(f)), End()});
    set(FielderScript(ScriptId::WalkOffA, f), "fielder walk-off " + who,
        Frames(RunFrame(f, kFacingRight), RunFrame(f, kFacingRight) + 3, {}, 8) + Items{End()});
  }
  Items preview;
  // One composed draw per preview step, each held 4 ticks; Restart replays the preview instead of
  // ending it.
  for (int i = 0; i < kPreviewSteps; ++i) preview = preview + Items{DrawComposed(kFirstPreviewFrame + i), Wait(4)};
  set(ScriptId::Preview, "preview", preview + Items{Restart()});
  return s;
}

}  // namespace batting
