/*
 * Builds the saver's 40 animation scripts from the frame plan, as lists of items that scriptkit
 * later turns into bytes. Small helpers turn a Run of pattern numbers into draw-and-wait items.
 * Loop, Walk, Steps and Preview close with Restart, so they repeat; Once closes with End, so it
 * plays a single time. MakeScripts fills one entry per ScriptId, so the enum's order decides where
 * each script lands. The generator then checks that each draw takes its frame from the right sheet
 * and that no other item's operand equals a cue's pattern.
 */
#include "content/worktime/scripts.h"

#include "content/worktime/frames.h"
#include "content/worktime/worktime_content.h"

namespace worktime {
namespace {

using namespace scriptkit;
using frames::Run;

// No operand, one byte as SceneConfig registers it, so it can stand just before a cue's draw
// without an operand of its own that could read as a cue.
Item Redraw() { return Extra(kOpRedraw, {}); }

// Each frame of a run drawn keyed in place, each followed by a wait.
Items Frames(Run run, int wait) {
  Items out;
  // A run of count n gives 2n items: kCounterWrite {8, 3} draws 8, 9 and 10, each followed by
  // Wait(3).
  for (int i = 0; i < run.count; ++i) out = out + Items{DrawKeyed(run.at(i)), Wait(wait)};
  return out;
}

// A single pattern held for `wait`; used to hold a run's last frame longer and to draw a cue's
// frame on its own.
Items Shown(int pattern, int wait) { return {DrawKeyed(pattern), Wait(wait)}; }

// A walk: the run's frames in turn, each moved by dx and followed by a wait.
Items Walk(Run run, int dx, int wait) {
  Items out;
  // With each frame the actor shifts by dx: kA1WalkLeft at -16 covers 64 pixels left per pass of
  // its 4 frames before the pass restarts.
  for (int i = 0; i < run.count; ++i) out = out + Items{DrawKeyed(run.at(i), dx, 0), Wait(wait)};
  return out + Items{Restart()};
}

Items Loop(Run run, int wait) { return Frames(run, wait) + Items{Restart()}; }
// End instead of Restart, so the items play a single time.
Items Once(Items items) { return items + Items{End()}; }

// The customer's steps: two passes of the legs in six items, the passing
// frame used twice.
Items Steps(Run run, const int (&order)[6], const int (&moves)[6]) {
  Items out;
  // order picks frames from the run and moves[i] shifts that step; with kInOrder, run.at(0) is
  // drawn at steps 0 and 3. Walker in travels -8-8-8-10-8-12 = -54 pixels per pass, walker out
  // 8+8+8+7+6+8 = 45; every step waits 5.
  for (int i = 0; i < 6; ++i) out = out + Items{DrawKeyed(run.at(order[i]), moves[i], 0), Wait(5)};
  return out + Items{Restart()};
}

Items Preview() {
  Items out;
  // Drawn composed rather than keyed, as CheckArt requires these frames to be whole 64 x 64
  // pictures; patterns 179 .. 190, each held for 7.
  for (int i = 0; i < frames::kPreviewLoop.count; ++i) out = out + Items{DrawComposed(frames::kPreviewLoop.at(i)), Wait(7)};
  return out + Items{Restart()};
}

// Frames in reverse order.
Items Backwards(Run run, int wait) {
  Items out;
  // Act1Leave runs this on {21, 3} after the forward 20 .. 24, giving 23, 22, 21, so the wave
  // swings back without showing 24 or 20 twice in a row.
  for (int i = run.count - 1; i >= 0; --i) out = out + Items{DrawKeyed(run.at(i)), Wait(wait)};
  return out;
}

}  // namespace

// Cue patterns (44, 67, 73, 81, 176) appear here only as draws of their own frames, through
// kA1Resume, kA1Sneeze, kA2Bow, kA2Bite and kWalkerTake.
std::vector<scriptkit::Script> MakeScripts() {
  using namespace frames;
  // Sized to kScriptCount and filled by index; a ScriptId with no set call below keeps a
  // default-made Script.
  std::vector<scriptkit::Script> s(kScriptCount);
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };

  set(ScriptId::IdleA, "idle loop A", Loop(kCounterWrite, 3));
  set(ScriptId::IdleB, "idle loop B", Loop(kCounterChat, 3));
  set(ScriptId::IdleC, "idle loop C", Loop(kClosingWave, 3));

  // The walker's out and in runs share this order of legs; only the per-step moves differ.
  static constexpr int kInOrder[6] = {0, 1, 2, 0, 3, 4};
  static constexpr int kInMoves[6] = {-8, -8, -8, -10, -8, -12};
  static constexpr int kOutMoves[6] = {8, 8, 8, 7, 6, 8};
  set(ScriptId::WalkerIn, "walker in", Steps(kWalkerIn, kInOrder, kInMoves));
  set(ScriptId::WalkerOut, "walker out", Steps(kWalkerOut, kInOrder, kOutMoves));
  set(ScriptId::WalkerStop, "walker stop", Once(Shown(kWalkerStop, 50)));
  // She looks over the bread, points, thinks again.
  set(ScriptId::WalkerA, "walker sequence A", Once(Shown(kWalkerPoint, 14) + Shown(kWalkerStop, 12) + Shown(kWalkerPoint, 16)));
  // She asks, pays, takes her bag (the redraw before it is the cue) and waves.
  set(ScriptId::WalkerB, "walker sequence B",
      Once(Shown(kWalkerPoint, 20) + Shown(kWalkerPay, 20) + Items{Redraw()} + Shown(kWalkerTake, 20) + Items{Wait(20)} +
           Shown(kWalkerWave, 50)));
  set(ScriptId::RunIn, "closing run in", Walk(kRunner, -16, 3));

  set(ScriptId::TopClock, "top loop: clock", Loop(kTopClock, 9));
  set(ScriptId::TopWindow, "top loop: window", Loop(kTopWindow, 9));
  set(ScriptId::TopShelf, "top loop: shelf", Loop(kTopShelf, 9));
  set(ScriptId::TopNight, "closing top loop", Loop(kClosingTop, 6));
  set(ScriptId::Preview, "preview", Preview());

  // Act 1.
  set(ScriptId::Act1Loop, "act 1: dusting (first loop)", Loop(kA1Loop, 3));
  set(ScriptId::Act1Farewell, "act 1: farewell, a yawn and a sneeze",
      Once(Frames(kA1Wave, 3) + Frames(kA1Dust, 3) + Shown(kA1Resume, 4) + Frames(kA1Stretch, 3) + Shown(kA1Stretch.last(), 12) +
           Frames(kA1Doze, 4) + Frames(kA1Tickle, 3) + Shown(kA1Sneeze, 10) + Frames(kA1Sorry, 5) + Shown(kA1Sorry.last(), 8)));
  set(ScriptId::Act1Dusting, "act 1: dusting", Loop(kA1Dust, 3));
  set(ScriptId::Act1Clock, "act 1: the clock", Once(Frames(kA1Clock, 4) + Shown(kA1Clock.last(), 24)));
  set(ScriptId::Act1Leave, "act 1: goodbye", Once(Frames(kA1Bye, 4) + Backwards({kA1Bye.first + 1, 3}, 4) + Shown(kA1Bye.last(), 6)));
  set(ScriptId::Act1WalkOff, "act 1: walk off left", Walk(kA1WalkLeft, -16, 2));

  // Act 2.
  set(ScriptId::Act2WalkIn, "act 2: walk in", Walk(kA2WalkRight, 16, 2));
  set(ScriptId::Act2Arrange, "act 2: setting out bread", Loop(kA2Arrange, 4));
  set(ScriptId::Act2Bow, "act 2: a bow", Once(Frames(kA2Turn, 3) + Shown(kA2Bow, 12) + Frames(kA2Rise, 3)));
  set(ScriptId::Act2Wipe, "act 2: wipes her brow", Once(Frames(kA2Wipe, 4) + Shown(kA2Wipe.last(), 8)));
  set(ScriptId::Act2Taste, "act 2: a taste",
      Once(Shown(kA2Peek.at(0), 8) + Shown(kA2Peek.at(1), 8) + Shown(kA2Peek.at(0), 6) + Shown(kA2Bite, 8) + Frames(kA2Munch, 4) +
           Shown(kA2Munch.at(1), 4) + Shown(kA2Munch.at(0), 4)));
  set(ScriptId::Act2Caught, "act 2: caught", Once(Frames(kA2Caught, 5) + Shown(kA2Caught.last(), 10)));
  set(ScriptId::Act2Share, "act 2: shares the loaf", Once(Frames(kA2Share, 5) + Shown(kA2Share.last(), 16)));
  set(ScriptId::Act2Lift, "act 2: a stretch", Once(Frames(kA2Stretch, 6) + Shown(kA2Stretch.at(0), 6)));
  set(ScriptId::Act2Wait, "act 2: munching", Frames(kA2Munch, 4) + Shown(kA2Munch.at(1), 4) + Items{Restart()});
  set(ScriptId::Act2Stack, "act 2: more bread", Once(Frames(kA2Arrange, 4)));
  set(ScriptId::Act2Bye, "act 2: goodbye", Once(Frames(kA2Bye, 4) + Frames(kA2Bye, 4)));
  set(ScriptId::Act2WalkOff, "act 2: walk off left", Walk(kA2WalkLeft, -16, 2));

  // Act 3.
  set(ScriptId::Act3WalkIn, "act 3: walk in", Walk(kA3WalkRight, 16, 2));
  set(ScriptId::Act3Look, "act 3: looks round", Once(Frames(kA3Look, 4) + Shown(kA3Look.last(), 10)));
  set(ScriptId::Act3Sweep, "act 3: sweeping", Loop(kA3Sweep, 3));
  set(ScriptId::Act3Wave, "act 3: waves after the customer", Once(Frames(kA3Wave, 4) + Shown(kA3Wave.last(), 8)));
  set(ScriptId::Act3SweepOn, "act 3: sweeping, humming", Frames(kA3Sweep, 3) + Shown(kA3Look.at(0), 10) + Items{Restart()});
  set(ScriptId::Act3Find, "act 3: a coin on the floor", Once(Frames(kA3Find, 4) + Shown(kA3Find.last(), 10)));
  set(ScriptId::Act3Show, "act 3: shows the coin", Once(Frames(kA3Show, 4) + Shown(kA3Show.last(), 12)));
  set(ScriptId::Act3WalkOff, "act 3: walk off left", Walk(kA3WalkLeft, -16, 2));
  return s;
}

}  // namespace worktime
