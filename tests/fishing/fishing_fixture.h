#pragma once
// The fishing scene on a headless window, with the clock's local time fixed
// (the seed), and the compiled-in sheets decoded for looking at frames.
#include <gtest/gtest.h>

#include "scenes/fishing/fishing_scene.h"
#include "tests/support/scene_fixture.h"

namespace fishing::testing {

using testsupport::LoadPicture;
using testsupport::NullWindow;

class FishingTest : public testsupport::SceneTest<FishingScene> {
 public:
  FishingTest() { tickMs = 20; }  // the clock moves on a tick period each tick
  using SceneTest::Tick;
  using SceneTest::TickUntil;
  using SceneTest::scene;
  using SceneTest::host;
  const saverhost::ActorSlot& Actor(int slot) const { return scene->slot(slot); }
  const saverhost::ActorSlot& Boat() const { return scene->slot(scene->roles().boat); }
  const saverhost::ActorSlot& Heroine() const { return scene->slot(scene->roles().heroine); }
  bool Shown(int slot) const { return Actor(slot).state != saverhost::kSlotFree && Actor(slot).y < scene->Below(); }
};

}  // namespace fishing::testing
