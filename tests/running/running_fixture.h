#pragma once
// The running scene on a headless window of a given size, ticked until
// something holds.
#include "scenes/running/running_scene.h"
#include "tests/support/scene_fixture.h"

namespace running::testing {

class RunningTest : public testsupport::SceneTest<RunningScene> {
 public:
  void Start(int width, int height, bool preview = false) {
    SceneTest::Start(width, height, "2024-05-01 10:00:00", preview);
  }
  bool TickToState(int state, int limit = 20000) {
    return TickUntil([&] { return scene->state() == state; }, limit);
  }
  const saverhost::ActorSlot& Slot(int i) const { return scene->slot(i); }
};

}  // namespace running::testing
