#pragma once
// The kindness scene on a headless window, with the clock's local time fixed
// (the seed).
#include <gtest/gtest.h>

#include "scenes/kindness/kindness_scene.h"
#include "tests/support/scene_fixture.h"

namespace kindness::testing {

using testsupport::LoadPicture;

class KindnessTest : public testsupport::SceneTest<KindnessScene> {
 public:
  KindnessTest() { tickMs = 20; }  // the clock moves on a tick period each tick
  using SceneTest::Tick;
  using SceneTest::TickUntil;
  using SceneTest::scene;
  using SceneTest::host;
  const saverhost::ActorSlot& Actor(int slot) const { return scene->slot(slot); }
  const saverhost::ActorSlot& Heroine() const { return scene->slot(scene->heroineSlot()); }
  const saverhost::ActorSlot& CarIn(int lane) const { return scene->slot(scene->carSlot(lane)); }
  bool AllCarsGone() const {
    for (int i = 0; i < 2 * scene->lanePairs(); ++i)
      if (CarIn(i).state != saverhost::kSlotFree) return false;
    return true;
  }
};

}  // namespace kindness::testing
