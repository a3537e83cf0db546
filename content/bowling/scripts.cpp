/*
 * Builds the saver's script table, one named item list for each ScriptId, out of scriptkit's
 * DrawKeyed, DrawComposed, Wait, Move, Repeat, End and Restart items. Small helpers turn lists of
 * pattern numbers into DrawKeyed and Wait pairs, and callers join those with + and close each
 * script with End() or Restart(). The pattern numbers are those the art files draw, such as 175 ..
 * 191 for the result figures and kFirstPlate onward for the name plates. The preview script alone
 * takes its timing from art: each wait comes from art::PreviewHold, so the script keeps step with
 * the preview loop.
 */
#include "content/bowling/scripts.h"

#include "content/bowling/art.h"
#include "content/bowling/bowling_content.h"

namespace bowling {
namespace {

using namespace scriptkit;

// Frames drawn keyed in place, each followed by a wait.
Items Frames(std::initializer_list<int> frames, int wait) {
  // The list is left open, so callers add End() or Restart() or join it to more items.
  Items out;
  for (int p : frames) out = out + Items{DrawKeyed(p), Wait(wait)};
  return out;
}

// A walk: each frame moves the actor by (dx, dy) once drawn.
Items Walk(std::initializer_list<int> frames, int dx, int dy, int wait) {
  Items out;
  // With frames {64, 65, 66, 65} and dy 8, one pass moves the actor 32 pixels down before
  // Restart() begins the cycle again.
  for (int p : frames) out = out + Items{DrawKeyed(p, dx, dy), Wait(wait)};
  return out + Items{Restart()};
}

// The pair a, b, with `wait` after each, is handed to Repeat with `times`.
Items Alternate(int a, int b, int wait, int times) { return Repeat(times, Frames({a, b}, wait)); }

Items PinFalling() {
  Items out;
  // Patterns 1 .. 10 play one tick apart, then the fall starts over.
  for (int p = 1; p <= 10; ++p) out = out + Items{DrawKeyed(p), Wait(1)};
  return out + Items{Restart()};
}

// The two walking in from the right: 96 pixels in steps of 8, then they stop.
Items WalkIn() {
  // Move(96, 0) first puts them 96 to the right; the twelve steps of −8 then bring them back by
  // exactly 96, cycling patterns 148 .. 151 as i % 4.
  Items out{Move(96, 0)};
  for (int i = 0; i < 12; ++i) out = out + Items{DrawKeyed(148 + i % 4, -8, 0), Wait(2)};
  // They end on 152, a short pause, and then 153, where they stay.
  return out + Items{DrawKeyed(152), Wait(4), DrawKeyed(153), End()};
}

Items Preview() {
  Items out;
  // Every pattern from kFirstPreview up to the last is drawn with DrawComposed rather than
  // DrawKeyed; PreviewHold returns 3 for any pattern past the preview loop.
  for (int p = kFirstPreview; p < kPatternCount; ++p) out = out + Items{DrawComposed(p), Wait(art::PreviewHold(p))};
  return out + Items{Restart()};
}

Items Throw(std::initializer_list<int> frames, std::initializer_list<int> waits) {
  Items out;
  // Frames and waits pair by position, so `waits` must have at least as many entries as `frames`;
  // the iterator is advanced without a check.
  auto w = waits.begin();
  for (int p : frames) out = out + Items{DrawKeyed(p), Wait(*w++)};
  return out;
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  // The vector is sized to kScriptCount and filled by the enum's value, so each ScriptId lands in
  // its own slot; a slot never set stays default, and a second set for the same id replaces the
  // first.
  std::vector<scriptkit::Script> s(kScriptCount);
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::PinStanding, "pin standing", {DrawKeyed(kFramePin), Restart()});
  set(ScriptId::PinFalling, "pin falling", PinFalling());
  set(ScriptId::BallRolling, "ball rolling", {DrawKeyed(25), DrawKeyed(24), DrawKeyed(23), DrawKeyed(22), DrawKeyed(21), Restart()});
  set(ScriptId::BallFlying, "ball flying back", {DrawKeyed(21), DrawKeyed(22), DrawKeyed(23), DrawKeyed(24), DrawKeyed(25), Restart()});
  set(ScriptId::RackEmpty, "rack empty", {DrawKeyed(kFrameRackEmpty), Restart()});
  set(ScriptId::BallResting, "ball resting", {DrawKeyed(kFrameBallResting), Restart()});
  set(ScriptId::BallComingUp, "ball coming up",
      {DrawKeyed(28), Wait(0), Wait(1), DrawKeyed(29), Wait(0), Wait(1), DrawKeyed(30), Wait(0), Wait(1), DrawKeyed(31), End()});
  set(ScriptId::TurnPause, "turn pause", {Wait(100), End()});
  set(ScriptId::ResultsPause, "results pause", {Wait(100), Wait(100), Wait(100), End()});

  // Heroine 0.
  set(ScriptId::H0Start, "h0 start", {DrawKeyed(74), End()});
  set(ScriptId::H0WalkDown, "h0 walk down", Walk({64, 65, 66, 65}, 0, 8, 3));
  set(ScriptId::H0PickUp, "h0 pick up", Frames({71, 72, 73}, 8) + Items{End()});
  set(ScriptId::H0WalkUp, "h0 walk up", Walk({61, 62, 63, 62}, 0, -8, 3));
  set(ScriptId::H0Stand, "h0 stand", {DrawKeyed(46), Wait(20), End()});
  // Both throws share this sequence: ThrowB plays 67 and 68 first, waiting 16 and 30, then the
  // same six frames.
  const Items throwA = Throw({54, 55, 56, 57, 58, 59}, {8, 5, 5, 4, 4, 2});
  set(ScriptId::H0ThrowA, "h0 throw A", throwA + Items{End()});
  set(ScriptId::H0ThrowB, "h0 throw B", Items{DrawKeyed(67), Wait(16), DrawKeyed(68), Wait(30)} + throwA + Items{End()});
  set(ScriptId::H0FollowThrough, "h0 follow-through", {DrawKeyed(60), Wait(30), DrawKeyed(74), End()});
  set(ScriptId::H0WalkAway, "h0 walk away", Frames({47}, 24) + Frames({48}, 16) + Frames({49}, 24) + Frames({50, 51, 52, 53}, 4) + Items{End()});
  set(ScriptId::H0WalkOff, "h0 walk off", Walk({77, 78, 79, 80, 81, 82}, 8, 0, 3));
  set(ScriptId::H0AllDown, "h0 all down", Items{Wait(30)} + Alternate(83, 84, 8, 5) + Items{End()});
  set(ScriptId::H0Miss, "h0 miss", Alternate(69, 70, 10, 2) + Alternate(75, 76, 7, 4) + Items{End()});

  // Heroine 1.
  set(ScriptId::H1Start, "h1 start", {DrawKeyed(89), End()});
  set(ScriptId::H1WalkDown, "h1 walk down", Walk({101, 102, 103, 102}, 0, 8, 2));
  set(ScriptId::H1PickUp, "h1 pick up", Frames({111, 112}, 8) + Items{End()});
  set(ScriptId::H1WalkUp, "h1 walk up", Walk({98, 99, 100, 99}, 0, -8, 2));
  set(ScriptId::H1Stand, "h1 stand", {DrawKeyed(88), Wait(16), End()});
  // As with heroine 0, ThrowB puts 104 .. 106 in front of the same throw.
  const Items throw1 = Throw({90, 91, 92, 93, 94, 95}, {5, 4, 4, 3, 3, 2});
  set(ScriptId::H1ThrowA, "h1 throw A", throw1 + Items{End()});
  set(ScriptId::H1ThrowB, "h1 throw B", Throw({104, 105, 106}, {10, 6, 16}) + throw1 + Items{End()});
  set(ScriptId::H1FollowThrough, "h1 follow-through", Throw({96, 97, 113, 114}, {5, 24, 12, 20}) + Items{End()});
  set(ScriptId::H1AllDown, "h1 all down", Alternate(115, 116, 6, 6) + Items{End()});
  set(ScriptId::H1Miss, "h1 miss", Throw({85, 86, 87}, {12, 14, 30}) + Items{End()});
  set(ScriptId::H1Surprised, "h1 surprised", {DrawKeyed(107), Wait(12), End()});
  set(ScriptId::H1Watches, "h1 watches", {DrawKeyed(107), Wait(250), Restart()});
  set(ScriptId::H1Relieved, "h1 relieved", Alternate(108, 109, 7, 4) + Items{DrawKeyed(107), End()});

  // Heroine 2 and her little sister.
  set(ScriptId::H2WalkIn, "h2 walk in", WalkIn());
  set(ScriptId::H2GetReady, "h2 get ready", Throw({136, 137, 138, 139, 140}, {10, 16, 10, 10, 14}) + Items{End()});
  set(ScriptId::H2Throw, "h2 throw", Throw({141, 142, 143, 144}, {5, 6, 8, 20}) + Items{End()});
  set(ScriptId::H2AllDown, "h2 all down", Repeat(5, Frames({118, 119, 120}, 5)) + Items{End()});
  set(ScriptId::H2PushAgain, "h2 push again", {DrawKeyed(146), Wait(6), DrawKeyed(147), Wait(6), Restart()});
  set(ScriptId::H2Sulks, "h2 sulks", Throw({133, 134, 135}, {10, 12, 30}) + Items{DrawKeyed(121), End()});
  set(ScriptId::H2SecondStands, "h2 second stands", {DrawKeyed(kFrameSisterStanding), End()});
  set(ScriptId::H2SecondCheers, "h2 second cheers", Alternate(130, 131, 6, 6) + Items{End()});
  set(ScriptId::H2SecondUrges, "h2 second urges", Throw({125, 126, 127, 128, 129}, {8, 10, 10, 12, 12}) + Items{End()});
  set(ScriptId::H2SecondConsoles, "h2 second consoles", Throw({122, 123, 124}, {10, 10, 24}) + Items{End()});

  // The results.
  set(ScriptId::Winner0, "winner 0", Frames({175, 176}, 6) + Items{Restart()});
  set(ScriptId::Second0, "second 0", {DrawKeyed(177), End()});
  set(ScriptId::Third0, "third 0", Items{DrawKeyed(178), Wait(60), DrawKeyed(179), Wait(30), Restart()});
  set(ScriptId::Winner1, "winner 1", Frames({180, 181}, 4) + Items{Restart()});
  set(ScriptId::Second1, "second 1", {DrawKeyed(182), End()});
  set(ScriptId::Third1, "third 1", {DrawKeyed(183), Wait(120), DrawKeyed(184), End()});
  set(ScriptId::Winner2, "winner 2", Frames({185, 186, 187, 186}, 3) + Items{Restart()});
  set(ScriptId::Second2, "second 2", Frames({188, 189}, 4) + Items{Restart()});
  set(ScriptId::Third2, "third 2", Frames({190, 191}, 8) + Items{Restart()});
  // Rows are heroines and columns are places: winner, second, third.
  const ScriptId plates[3][3] = {{ScriptId::PlateWinner0, ScriptId::PlateSecond0, ScriptId::PlateThird0},
                                 {ScriptId::PlateWinner1, ScriptId::PlateSecond1, ScriptId::PlateThird1},
                                 {ScriptId::PlateWinner2, ScriptId::PlateSecond2, ScriptId::PlateThird2}};
  static const char* kPlateNames[3][3] = {{"plate winner 0", "plate second 0", "plate third 0"},
                                          {"plate winner 1", "plate second 1", "plate third 1"},
                                          {"plate winner 2", "plate second 2", "plate third 2"}};
  for (int h = 0; h < 3; ++h) {
    // In ResultsFrame the even plate of each pair is unlit and the odd one lit, so the winner
    // flashes between both, second shows the lit plate and third the unlit one.
    const int first = kFirstPlate + 2 * h;
    set(plates[h][0], kPlateNames[h][0], Frames({first, first + 1}, 4) + Items{Restart()});
    set(plates[h][1], kPlateNames[h][1], {DrawKeyed(first + 1), End()});
    set(plates[h][2], kPlateNames[h][2], {DrawKeyed(first), End()});
  }
  set(ScriptId::Badge, "badge", Frames({kFrameBadge, kFrameBadge + 1}, 4) + Items{Restart()});
  set(ScriptId::Preview, "preview", Preview());
  return s;
}

}  // namespace bowling
