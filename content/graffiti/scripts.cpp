#include "content/graffiti/scripts.h"

#include <string>

#include "content/graffiti/graffiti_content.h"

namespace graffiti {
namespace {

using namespace scriptkit;

// Six drawing steps over her five frames of a direction (the middle one
// again last), each followed by a wait of 4 ticks, for ever.
Items Cycle(int first) {
  Items out;
  for (int i : {0, 1, 2, 3, 4, 2}) out = out + Items{DrawKeyed(first + i), Wait(4)};
  return out + Items{Restart()};
}

Items Hold(int frame, int ticks) { return {DrawKeyed(frame), Wait(ticks), End()}; }

// A finished drawing come alive: its two frames copied onto the wall in
// turn, each 16 pixels further left, for as long as the scene lets it run.
Items Slide(int drawing) {
  const int a = kDrawingTable[drawing].pattern;
  return {Extra(kOpOntoWall, {a + 1, kSlideStep, 0}), Wait(kSlideHold), Extra(kOpOntoWall, {a + 2, kSlideStep, 0}), Wait(kSlideHold),
          Restart()};
}

Items Preview() {
  Items out;
  for (int i = 0; i < kPreviewPatternCount; ++i) out = out + Items{DrawCopy(i), Wait(i < 6 ? 8 : 16)};
  return out + Items{Restart()};
}

}  // namespace

std::vector<scriptkit::Script> MakeScripts() {
  std::vector<scriptkit::Script> s(kScriptCount);
  auto set = [&](ScriptId id, std::string name, Items items) { s[static_cast<int>(id)] = {std::move(name), std::move(items)}; };
  for (int d = 0; d < kDirections; ++d) {
    set(WalkScript(d), "walk " + std::to_string(d), Cycle(WalkFrame(d, 0)));
    set(SprayScript(d), "spray " + std::to_string(d), Cycle(SprayFrame(d, 0)));
  }
  set(ScriptId::Intro, "intro",
      {DrawKeyed(kFrameIntro), Wait(45), DrawKeyed(kFrameIntro + 1), Wait(30), DrawKeyed(kFrameIntro + 2), Wait(60),
       DrawKeyed(kFrameIntro + 1), Wait(30), DrawKeyed(kFrameIntro), Wait(40), End()});
  set(ScriptId::Pose, "pose", {DrawKeyed(kFramePoseA), Wait(30), DrawKeyed(kFramePoseB), Wait(40), End()});
  set(ScriptId::Stand, "stand", Hold(kFrameStand, 24));
  set(ScriptId::Shake, "shake", Hold(kFrameShake, 12));
  set(ScriptId::PoseUpper, "pose upper", Hold(kFramePoseUpper, 40));
  set(ScriptId::PoseLower, "pose lower", Hold(kFramePoseLower, 40));
  set(ScriptId::PoseDone, "pose done", Hold(kFramePoseDone, 40));
  for (int j = 0; j < kDrawings; ++j) set(SlideScript(j), "slide " + std::to_string(j + 1), Slide(j));
  set(ScriptId::Preview, "preview", Preview());
  return s;
}

}  // namespace graffiti
