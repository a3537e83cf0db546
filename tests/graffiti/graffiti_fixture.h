#pragma once
// The graffiti scene on a headless window, with a machine root whose system
// directory holds the PULKA.ARC the build packed, and that archive's sheets
// decoded for comparing what the scene paints with the pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/archive.h"
#include "platform/headless/headless_platform.h"
#include "scenes/graffiti/graffiti_scene.h"
#include "tests/support/built.h"
#include "tools/arctool/arc_pack.h"
#include "tools/gp8tool/gp8_pack.h"

namespace graffiti::testing {

// A machine root whose system directory holds a copy of the built archive
// (or nothing, or an archive of the given entries).
inline std::filesystem::path MakeRoot(const std::string& name, bool withArchive = true) {
  const auto root = std::filesystem::path(::testing::TempDir()) / ("graffiti-" + name);
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "C" / "WINDOWS" / "SYSTEM");
  if (withArchive)
    std::filesystem::copy_file(testsupport::Built(kArchiveName), root / "C" / "WINDOWS" / "SYSTEM" / kArchiveName);
  return root;
}

// The pictures of the built archive, decoded.
inline gp8pack::Picture ArchivePicture(const std::string& entry) {
  std::string error;
  auto file = arcpack::OpenHostFile(testsupport::Built(kArchiveName), &error);
  EXPECT_TRUE(file) << error;
  gp8pack::Picture p;
  if (!file) return p;
  formats::PackedArchive archive(std::move(file));
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(archive.ReadEntry(entry, bytes, &error)) << entry << ": " << error;
  EXPECT_TRUE(gp8pack::Decode(bytes, &p, &error)) << entry << ": " << error;
  return p;
}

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

// Paints every message into the scene, as the saver's window does, so that
// the headless screen shows what was repainted.
class PaintingWindow : public platform::WindowHandler {
 public:
  int64_t OnMessage(const platform::Message& m) override {
    if (m.type == platform::MsgType::Paint && host && scene) {
      platform::PaintSession s = host->windows().BeginPaint(m.window);
      scene->Paint(s);
      host->windows().EndPaint(s);
    }
    return 0;
  }
  platform::Platform* host = nullptr;
  saverhost::Scene* scene = nullptr;
};

template <class SceneT = GraffitiScene>
class SceneFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    scene.reset();
    host.reset();
  }
  // A scene on a screen of the given size, its clock's local time fixed (the seed).
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:00", bool preview = false) {
    scene.reset();
    platform::CommonOptions o;
    o.headless = true;
    o.root = MakeRoot(::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    o.screenSize = platform::Size{width, height};
    o.localTime = localTime;
    host = std::make_unique<platform::headless::HeadlessPlatform>(o);
    platform::WindowSpec spec;
    spec.kind = preview ? platform::WindowKind::Framed : platform::WindowKind::FullScreen;
    spec.clientSize = {152, 112};
    window = host->windows().Create(spec, &handler);
    host->windows().Show(window, true);
    scene = std::make_unique<SceneT>(*host, window);
    ASSERT_EQ(scene->ready, 1);
    handler.host = host.get();
    handler.scene = scene.get();
    ASSERT_EQ(preview ? scene->InitPreview() : scene->InitFull(), 1);
  }
  // Ticks until `done` holds (checked after each tick); false after `limit` ticks.
  bool TickUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      scene->Tick();
      if (done()) return true;
    }
    return false;
  }
  uint8_t Wall(int x, int y) const { return *formats::PixelAddress(scene->background(), x, y); }
  uint8_t Back(int x, int y) const { return *formats::PixelAddress(scene->backBuffer(), x, y); }
  int W() const { return scene->backBuffer().stride; }
  int H() const { return scene->backBuffer().height; }

  PaintingWindow handler;
  std::unique_ptr<platform::headless::HeadlessPlatform> host;
  platform::WindowId window = 0;
  std::unique_ptr<SceneT> scene;
};

using GraffitiTest = SceneFixture<>;

}  // namespace graffiti::testing
