#pragma once
// The graffiti scene on a headless window with PULKA.ARC in its machine
// root, and the archive's first picture set decoded.
#include <string>

#include "scenes/graffiti/graffiti_scene.h"
#include "tests/support/archive_scene.h"

namespace graffiti::testing {

inline gp8pack::Picture ArchivePicture(const std::string& entry) { return testsupport::ArchivePicture(kArchiveName, entry); }

struct Sheets {
  gp8pack::Picture sprites = ArchivePicture(kSetPicture[0]);
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
  // Pixel (x, y) of pattern n's frame.
  uint8_t Frame(int n, int x, int y) const {
    const saverhost::Pattern& p = kPatterns[n];
    return sprites.pixels[static_cast<size_t>(p.sy + y) * sprites.header.width + p.sx + x];
  }
};

template <class SceneT = GraffitiScene>
class SceneFixture : public testsupport::ArchiveSceneTest<SceneT> {
 protected:
  SceneFixture() : testsupport::ArchiveSceneTest<SceneT>(kArchiveName) {}
  uint8_t Wall(int x, int y) const { return this->Background(x, y); }
};

using GraffitiTest = SceneFixture<>;

}  // namespace graffiti::testing
