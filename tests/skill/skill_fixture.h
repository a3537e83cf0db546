#pragma once
// The skill scene on a headless window, with its one random choice decided
// by the test when it wants, and the compiled-in sheets decoded for
// comparing what the scene draws with the frames it was given.
#include <string>

#include "scenes/skill/skill_scene.h"
#include "tests/support/saver_scene.h"
#include "tests/support/scene_watch.h"

namespace skill::testing {

// The compiled-in pictures, decoded once.
struct Sheets : testsupport::SaverSheets {
  Sheets() : SaverSheets(kPatterns, kScenePicture, kSceneMask, kPreviewPicture, kPreviewMask) {}
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
};

// The scene with its choice of another throw answered by the test: -1 leaves
// it to the random numbers.
class DecidedSkill : public SkillScene {
 public:
  using SkillScene::SkillScene;
  int answer = -1;

 protected:
  uint32_t Choose(uint32_t n) override {
    const uint32_t r = SkillScene::Choose(n);
    return answer < 0 ? r : static_cast<uint32_t>(answer);
  }
};

class SkillTest : public testsupport::SceneTest<DecidedSkill> {
 protected:
  // The scene's one choice is made long after it has started.
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:00", bool preview = false, int answer = -1) {
    SceneTest::Start(width, height, localTime, preview);
    scene->answer = answer;
  }
  const saverhost::ActorSlot& Player() const { return scene->slot(kPlayerSlot); }
  const saverhost::ActorSlot& Ball() const { return scene->slot(kBallSlot); }
  const saverhost::ActorSlot& Target() const { return scene->slot(kTargetSlot); }
  bool Shows(const formats::Canvas& canvas, int n, int x, int y) const { return testsupport::Shows(canvas, Sheets::Get(), n, x, y); }
  // Pixels of the rectangle where the back buffer is not the background with
  // the actors' frames over it (a ball the scene has taken away is gone).
  int Mismatches(int left, int top, int right, int bottom, std::string* first) const {
    const Sheets& s = Sheets::Get();
    auto shown = [&](int slot) {
      return slot != kBallSlot || scene->slot(slot).state != saverhost::kSlotFree || scene->ballPhase() != kBallIdle;
    };
    return testsupport::ScreenMismatches(*scene, kPatterns, s.sprites.pixels, s.sprites.header.width, shown, left, top, right, bottom,
                                         first);
  }
};

}  // namespace skill::testing
