#pragma once
// The batting scene on a headless window, and the compiled-in sheets decoded
// for comparing what the scene draws with the frames it was given.
#include <string>

#include "scenes/batting/batting_scene.h"
#include "tests/support/saver_scene.h"
#include "tests/support/scene_watch.h"

namespace batting::testing {

// The compiled-in pictures, decoded once.
struct Sheets : testsupport::SaverSheets {
  Sheets() : SaverSheets(kPatterns, kScenePicture, kSceneMask, kPreviewPicture, kPreviewMask) {}
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
};

class BattingTest : public testsupport::SceneTest<BattingScene> {
 protected:
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:08", bool preview = false) {
    SceneTest::Start(width, height, localTime, preview);
  }
  const saverhost::ActorSlot& Batter() const { return scene->slot(kBatterSlot); }
  const saverhost::ActorSlot& Ball() const { return scene->slot(kBallSlot); }
  const saverhost::ActorSlot& Fielder(int slot) const { return scene->slot(slot); }
  // Pixels of the rectangle where the back buffer is not the background with
  // the actors' frames over it. A ball at rest is gone: caught and erased,
  // or off the screen.
  int Mismatches(int left, int top, int right, int bottom, std::string* first) const {
    const Sheets& s = Sheets::Get();
    auto shown = [&](int slot) { return slot != kBallSlot || scene->slot(slot).state != saverhost::kSlotFree; };
    return testsupport::ScreenMismatches(*scene, kPatterns, s.sprites.pixels, s.sprites.header.width, shown, left, top, right, bottom,
                                         first);
  }
};

}  // namespace batting::testing
