#pragma once
// The flowers scene on a headless window, and the compiled-in sheets decoded
// for comparing what the scene draws with the frames it was given.
#include <string>

#include "scenes/flowers/flowers_scene.h"
#include "tests/support/scene_fixture.h"

namespace flowers::testing {

using testsupport::LoadPicture;

// The compiled-in pictures, decoded once.
struct Sheets {
  gp8pack::Picture sprites = LoadPicture(kScenePicture), masks = LoadPicture(kSceneMask);
  gp8pack::Picture previewSprites = LoadPicture(kPreviewPicture), previewMasks = LoadPicture(kPreviewMask);
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
  // Pixel (x, y) of pattern n's frame in the full-screen sheet.
  uint8_t Frame(int n, int x, int y) const {
    const saverhost::Pattern& p = kPatterns[n];
    return sprites.pixels[static_cast<size_t>(p.sy + y) * sprites.header.width + p.sx + x];
  }
};

class FlowersTest : public testsupport::SceneTest<FlowersScene> {
 protected:
  // Whether the background holds pattern n's pixels at (x, y) (clipped to the canvas).
  bool Stamped(int n, int x, int y) const {
    const saverhost::Pattern& p = kPatterns[n];
    int shown = 0;
    for (int fy = 0; fy < p.height; ++fy)
      for (int fx = 0; fx < p.width; ++fx) {
        int bx = x + p.ox + fx, by = y + p.oy + fy;
        uint8_t v = Sheets::Get().Frame(n, fx, fy);
        if (!v || bx < 0 || by < 0 || bx >= W() || by >= H()) continue;
        if (Background(bx, by) != v) return false;
        ++shown;
      }
    return shown > 0;
  }
};

}  // namespace flowers::testing
