/*
 * Builds the flowers saver's animation scripts as scriptkit item lists. Helpers in the anonymous
 * namespace assemble the longer sequences, and MakeScripts stores each one with its name in the
 * slot of its ScriptId. Every script ends in End() except the preview, which ends in Restart().
 */
#include "content/flowers/scripts.h"

#include "content/flowers/art.h"
#include "content/flowers/flowers_content.h"

namespace flowers {
namespace {

using namespace scriptkit;

Items SingleFrame(int pattern) { return {DrawKeyed(pattern), End()}; }

Items Walk() {
  Items out;
  // Each of the six steps draws its pattern shifted by (-8, 0), then waits 1 and 3; pattern 103
  // appears twice, at the first and fourth steps.
  for (int p : {103, 104, 105, 103, 106, 107}) out = out + Items{DrawKeyed(p, -8, 0), Wait(1), Wait(3)};
  return out + Items{End()};
}

Items Fly(int spread, int up, int half) {
  Items out;
  // Four steps in the order up, spread, half, spread, each shifted by (8, 0); Fly(80, 81, 82)
  // draws 81, 80, 82, 80.
  for (int p : {up, spread, half, spread}) out = out + Items{DrawKeyed(p, 8, 0), Wait(3)};
  return out + Items{End()};
}

// The butterfly wakes on the flower slowly, then flutters up quickly.
Items Rise(int first) { return Frames(first, first + 7, {Wait(3)}) + Frames(first + 8, first + 19, {Wait(1)}) + Items{End()}; }

Items PoseB() {
  // Shows 6, then alternates 5 and 4 five times, returns to 6, and ends on 7, with runs of waits
  // between.
  return Waits(8, 3) + Items{DrawKeyed(6)} + Waits(3, 3) + Items{DrawKeyed(5), Wait(3), DrawKeyed(4), Wait(3), DrawKeyed(5), Wait(3),
                                                                  DrawKeyed(4), Wait(3), DrawKeyed(5), Wait(3), DrawKeyed(6)} +
         Waits(2, 3) + Items{DrawKeyed(7)} + Waits(4, 3) + Items{End()};
}

Items Preview() {
  Items out{Wait(5)};
  // Each step uses two consecutive patterns: step 1 composes kFirstPreviewFrame + 2 and copies
  // kFirstPreviewFrame + 3.
  for (int i = 0; i < art::kPreviewSteps; ++i)
    out = out + Items{DrawComposed(kFirstPreviewFrame + 2 * i), DrawCopy(kFirstPreviewFrame + 2 * i + 1), Wait(5)};
  // Restart rather than End, so the preview loops.
  return out + Items{Restart()};
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  // Indexing by ScriptId makes the order of set calls irrelevant; a slot never set keeps a default
  // Script.
  auto set = [&](ScriptId id, const char* name, Items items) { s[static_cast<int>(id)] = {name, std::move(items)}; };
  set(ScriptId::Flower, "flower", SingleFrame(kFrameFlower));
  set(ScriptId::Walk, "walk", Walk());
  set(ScriptId::Crouch, "crouch", Repeat(8, {DrawKeyed(58), Wait(3), Wait(3), DrawKeyed(59), Wait(3), Wait(3)}) + Items{End()});
  set(ScriptId::Kneel, "kneel", SingleFrame(kFrameKneel));
  set(ScriptId::PoseA, "pose A",
      Waits(5, 3) + Items{DrawKeyed(54)} + Waits(10, 3) + Items{DrawKeyed(55)} + Waits(10, 3) + Items{DrawKeyed(54), End()});
  set(ScriptId::PoseB, "pose B", PoseB());
  set(ScriptId::PoseC, "pose C", {DrawKeyed(6), Wait(3), DrawKeyed(kFramePoseC), End()});
  set(ScriptId::PoseD, "pose D", Items{DrawKeyed(57)} + Waits(12, 3) + Items{DrawKeyed(56), End()});
  set(ScriptId::Rise1, "rise 1", Rise(61));
  set(ScriptId::Rise2, "rise 2", Rise(19));
  set(ScriptId::Fly1, "fly 1", Fly(80, 81, 82));
  set(ScriptId::Fly2, "fly 2", Fly(38, 39, 40));
  set(ScriptId::Grow1, "grow 1", Frames(83, kFrameGrow1End, {Wait(4)}) + Items{End()});
  set(ScriptId::Grow2, "grow 2", Frames(41, kFrameGrow2End, {Wait(4)}) + Items{End()});
  set(ScriptId::Bloom, "bloom", Frames(11, kFrameBloomEnd, {Wait(6)}) + Items{End()});
  set(ScriptId::Sparkle, "sparkle", Frames(97, 102, {Wait(0), Wait(3)}) + Items{End()});
  set(ScriptId::Small, "small", Frames(8, kFrameSmallEnd, {Wait(6)}) + Items{End()});
  set(ScriptId::Frame17, "p17", SingleFrame(kFrameBloomEnd));
  set(ScriptId::Frame10, "p10", SingleFrame(kFrameSmallEnd));
  set(ScriptId::Frame95, "p95", SingleFrame(kFrameGrow1End));
  set(ScriptId::Frame53, "p53", SingleFrame(kFrameGrow2End));
  set(ScriptId::Preview, "preview", Preview());
  return s;
}

}  // namespace flowers
