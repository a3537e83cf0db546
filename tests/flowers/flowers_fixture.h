#pragma once
// The flowers scene on a headless window, and the compiled-in sheets decoded
// for comparing what the scene draws with the frames it was given.
#include <string>

#include "scenes/flowers/flowers_scene.h"
#include "tests/support/saver_scene.h"

namespace flowers::testing {

// The compiled-in pictures, decoded once.
struct Sheets : testsupport::SaverSheets {
  Sheets() : SaverSheets(kPatterns, kScenePicture, kSceneMask, kPreviewPicture, kPreviewMask) {}
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
};

class FlowersTest : public testsupport::SceneTest<FlowersScene> {
 protected:
  // Whether the background holds pattern n's pixels at (x, y) (clipped to the canvas).
  bool Stamped(int n, int x, int y) const { return testsupport::Shows(scene->background(), Sheets::Get(), n, x, y); }
};

}  // namespace flowers::testing
