#include "content/fishing/scripts.h"

#include "content/fishing/fishing_content.h"

namespace fishing {
namespace {

using namespace scriptkit;

// Frames first .. last, each drawn keyed and held `ticks`.
Items Run(int first, int last, int ticks) {
  Items out;
  for (int p = first; p <= last; ++p) out = out + Items{DrawKeyed(p), Wait(ticks)};
  return out;
}

// A loop over frames, each held its own number of ticks.
Items Loop(std::initializer_list<std::pair<int, int>> frames) {
  Items out;
  for (auto [p, ticks] : frames) out = out + Items{DrawKeyed(p), Wait(ticks)};
  return out + Items{Restart()};
}

// Wings from up to down and back, one frame a step.
Items Wings(int first) {
  Items out;
  for (int i = 0; i < kBirdFrames; ++i) out.push_back(DrawKeyed(first + i));
  for (int i = kBirdFrames - 2; i > 0; --i) out.push_back(DrawKeyed(first + i));
  return out + Items{Restart()};
}

// She bends for the next thing (58) and holds it out (59): the scene shows
// the thing at the step that ends on position 14 and takes it at 20.
Items HandOut() {
  return {Wait(6), DrawKeyed(kFrameHandPick), Wait(10), Wait(4), DrawKeyed(kFrameHandGive), Wait(20), Wait(6), Wait(2), Restart()};
}

Items Strike() {
  Items out{DrawKeyed(kFrameStrikeJerk), Wait(2)};
  for (int p = kFirstStrike; p <= 155; ++p) {
    // The catch hangs over the boat while she jerks the rod again (150): a
    // moment only, as that frame's line still runs into the water.
    int ticks = p < 145 ? 2 : p == kFrameStrikeJerk ? 1 : 3;
    out = out + Items{DrawKeyed(p), Wait(ticks)};
  }
  return out + Items{End()};
}

Items Preview() {
  Items out;
  const int holds[] = {29, 9, 3, 3, 5, 9, 9};
  for (int i = 0; i < 7; ++i) out = out + Items{DrawComposed(i), Wait(holds[i])};
  for (int k = 0; k < 3; ++k) out = out + Items{DrawComposed(7), Wait(35), DrawComposed(8), Wait(35)};
  return out + Items{Restart()};
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::BoatRock, "boat rocking", {DrawKeyed(kFrameBoatRock), Wait(10), DrawKeyed(kFrameBoatRock + 1), Wait(10), Restart()});
  set(ScriptId::BoatStart, "boat as she gets up", Loop({{kFrameBoatStart, 6}, {kFrameBoatStart + 1, 6}}));
  set(ScriptId::BoatLeave, "boat rowed away", Loop({{kFrameBoatLeave, 8}, {kFrameBoatLeave + 1, 8}}));
  set(ScriptId::Ready, "ready", Loop({{kFrameReady, 4}}));
  set(ScriptId::Cast, "cast", Run(kFirstCast, 141, 3) + Items{DrawKeyed(kFrameCastHold), Wait(90), End()});
  set(ScriptId::SecondCast, "second cast", Run(kFrameReady, kFrameSecondCastEnd, 3) + Items{Wait(90), End()});
  set(ScriptId::HoldRod, "holding the rod", Loop({{kFrameHold, 4}}));
  set(ScriptId::Waiting, "waiting", Loop({{kFirstWaiting, 16}, {kFirstWaiting + 1, 16}, {kFirstWaiting + 2, 16}}));
  set(ScriptId::Strike, "strike", Strike());
  set(ScriptId::Showing, "showing the catch", Loop({{kFrameShow, 12}, {kFrameShow + 1, 12}}));
  set(ScriptId::Reel, "reeling in", Run(kFrameReel, kFrameReel + 1, 10) + Items{End()});
  set(ScriptId::HandOut, "handing out", HandOut());
  set(ScriptId::Content, "content", Loop({{kFrameContent, 4}}));
  set(ScriptId::Farewell, "farewell", Loop({{kFrameFarewell, 4}}));
  set(ScriptId::Float, "float", Loop({{kFrameFloat, 14}, {kFrameFloat + 1, 14}}));
  set(ScriptId::Seated, "companion seated", Loop({{kFrameSeated, 24}, {kFrameSeated + 1, 12}}));
  set(ScriptId::BirdA, "first bird", Wings(kFirstBirdA));
  set(ScriptId::BirdB, "second bird", Wings(kFirstBirdB));
  set(ScriptId::ThrowerArrive, "thrower arriving", Loop({{kFirstThrower, 6}, {kFirstThrower + 1, 6}}));
  set(ScriptId::ThrowerToss, "thrower tossing", Loop({{kFirstThrower + 2, 8}, {kFirstThrower + 3, 8}}));
  set(ScriptId::ThrowerLeave, "thrower leaving", Loop({{kFirstThrower + 4, 8}, {kFirstThrower + 5, 8}}));
  set(ScriptId::PreviewMain, "preview", Preview());
  set(ScriptId::PreviewLight, "preview light", {DrawCopy(10), Wait(15), DrawCopy(11), Wait(15), Restart()});
  return s;
}

std::vector<scriptkit::Script> MakeStills() {
  std::vector<scriptkit::Script> s(kPatternCount);
  auto still = [&](int p) { s[p] = {"still " + std::to_string(p), {DrawKeyed(p), Restart()}}; };
  for (int p : kCatchPattern) still(p);
  for (int k = 0; k < kTossedKinds; ++k) still(kFirstTossed + k);
  for (int k = 0; k < 10; ++k) {
    still(kFirstHandedOut + k);
    still(kFirstHandedOutB + k);
  }
  for (int k = 0; k < kLoadFrames; ++k) still(kFirstLoad + k);
  for (int p : {kFrameOverlayBelow, kFrameOverlayLeft, kFrameOverlayHull}) still(p);
  return s;
}

}  // namespace fishing
