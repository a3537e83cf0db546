#pragma once
// The worktime scene on a headless window, and the compiled-in sheets decoded
// for looking at what the scene was given.
#include <string>

#include "scenes/worktime/worktime_scene.h"
#include "tests/support/scene_fixture.h"

namespace worktime::testing {

using testsupport::LoadPicture;

// The compiled-in pictures, decoded once.
struct Sheets {
  gp8pack::Picture sprites = LoadPicture(kScenePicture), preview = LoadPicture(kPreviewPicture);
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
};

class WorktimeTest : public testsupport::SceneTest<WorktimeScene> {
 protected:
  void Start(int width, int height, bool preview = false) { SceneTest::Start(width, height, "2024-05-01 10:00:00", preview); }
  bool TickToPhase(int phase, int limit = 20000) {
    return TickUntil([&] { return scene->phase() == phase; }, limit);
  }
  const saverhost::ActorSlot& Slot(int s) const { return scene->slot(s); }
  bool Runs(int s, ScriptId script) const { return Slot(s).script.data() == Script(script).data(); }
};

}  // namespace worktime::testing
