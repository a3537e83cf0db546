/*
 * Builds the kindness saver's engine A scripts and the cars' scripts. Looping scripts draw each
 * frame and then wait its ticks before restarting. One-shot scripts end instead, so the scene can
 * wait on them. MakeScripts fills a vector of kScriptCount slots by ScriptId, so the order of the
 * set calls does not matter. MakeCarScripts appends kind by kind, right before left, which matches
 * CarScript's kind * 2 + leftward index.
 */
#include "content/kindness/scripts.h"

#include "content/kindness/kindness_content.h"

namespace kindness {
namespace {

using namespace scriptkit;

// A loop over frames, each held its own number of ticks.
Items Loop(std::initializer_list<std::pair<int, int>> frames) {
  Items out;
  // Each pair appends a keyed draw and then a wait; {{kFrameSteppingOut, 20}}, for example, gives
  // DrawKeyed(66), Wait(20) and then Restart.
  for (auto [p, ticks] : frames) out = out + Items{DrawKeyed(p), Wait(ticks)};
  return out + Items{Restart()};
}

// She waves for longer than the scene waits on it.
Items Waving() {
  Items out;
  // Three rounds of four frames at 6 ticks each take 72 ticks. The closing frame adds 6 more, so
  // the script ends after 78 ticks.
  for (int k = 0; k < 3; ++k)
    for (int p : std::initializer_list<int>{kFirstWave, kFirstWave + 1, kFirstWave + 2, kFirstWave + 1}) out = out + Items{DrawKeyed(p), Wait(6)};
  return out + Items{DrawKeyed(kFirstWave), Wait(6), End()};
}

Items Preview() {
  Items out;
  // There are nine holds, one for each of the kPreviewPatternCount composed frames. The two long
  // holds of 59 ticks sit on frames 0 and 2, and one pass lasts 185 ticks.
  const int holds[9] = {59, 11, 59, 11, 9, 9, 9, 9, 9};
  for (int i = 0; i < 9; ++i) out = out + Items{DrawComposed(i), Wait(holds[i])};
  return out + Items{Restart()};
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  // Each set call writes the slot for its id, so a name and script land at the index that
  // Script(id) reads.
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::Waiting, "waiting", Loop({{kFrameWaiting, 60}, {kFrameWaitingBlink, 4}, {kFrameWaiting, 80}, {kFrameWaitingBlink, 4}}));
  set(ScriptId::Looking, "looking", Loop({{kFirstLooking, 16}, {kFirstLooking + 1, 12}, {kFirstLooking + 2, 16}, {kFirstLooking + 1, 12}}));
  set(ScriptId::SteppingOut, "stepping out", Loop({{kFrameSteppingOut, 20}}));
  set(ScriptId::WalkingDown, "walking down",
      Loop({{kFirstWalkingDown, 3}, {kFirstWalkingDown + 1, 3}, {kFirstWalkingDown + 2, 3}, {kFirstWalkingDown + 3, 3}}));
  set(ScriptId::HandInHand, "hand in hand", Loop({{kFrameHandInHand, 20}}));
  set(ScriptId::Waving, "waving", Waving());
  set(ScriptId::Standing, "standing", Loop({{kFrameStanding, 40}, {kFirstAnswer + 3, 4}}));
  // Position 12 is reached at the step that draws her offered hand.
  set(ScriptId::Answer, "answering", {DrawKeyed(kFirstAnswer), Wait(10), Wait(8), DrawKeyed(kFirstAnswer + 1), Wait(12),
                                      DrawKeyed(kFirstAnswer + 2), Wait(10), End()});
  set(ScriptId::CompanionWalk, "companion walking",
      Loop({{kFirstCompanionWalk, 3}, {kFirstCompanionWalk + 1, 3}, {kFirstCompanionWalk + 2, 3}, {kFirstCompanionWalk + 3, 3}}));
  // The 90-tick look at the traffic, then again a moment: position 10 passes 9.
  set(ScriptId::Worried, "companion worried", {DrawKeyed(kFrameWorried), Wait(90), DrawKeyed(kFrameWorried), Wait(4), End()});
  set(ScriptId::Lowering, "companion bowing", Loop({{kFrameLowering, 30}}));
  set(ScriptId::Thanks, "companion thanking", Loop({{kFrameThanks, 30}}));
  set(ScriptId::WalkingOff, "companion walking off", Loop({{kFirstWalkingOff, 4}, {kFirstWalkingOff + 1, 4}}));
  set(ScriptId::Preview, "preview", Preview());
  return s;
}

std::vector<scriptkit::Script> MakeCarScripts() {
  std::vector<scriptkit::Script> s;
  for (int kind = 0; kind < kCarKinds; ++kind)
    for (int left = 0; left < 2; ++left) {
      // For example, kind 12 leftward gives i = 50, so a is pattern 58 + 2 = 60 and b is 61.
      const int a = CarPattern(kind, left, 0), b = CarPattern(kind, left, 1);
      // No waits appear here: each frame is drawn on two consecutive steps, so one cycle takes
      // four ticks before Restart.
      s.push_back({"car " + std::to_string(kind) + (left ? " left" : " right"), {DrawKeyed(a), DrawKeyed(a), DrawKeyed(b), DrawKeyed(b), Restart()}});
    }
  return s;
}

}  // namespace kindness
