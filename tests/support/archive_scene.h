#pragma once
// A scene saver that reads its pictures from an archive in the system
// directory, on a headless window: a machine root per test with a copy of the
// archive the build packed, the archive's pictures decoded for comparing, and
// a window that paints like the saver's, so that the headless screen shows
// what the scene had repainted.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/archive.h"
#include "platform/headless/headless_platform.h"
#include "saverhost/scene.h"
#include "tests/support/built.h"
#include "tools/arctool/arc_pack.h"
#include "tools/gp8tool/gp8_pack.h"

namespace testsupport {

// A machine root named after `name` whose system directory holds a copy of
// the built `archive` (or nothing).
inline std::filesystem::path MakeArchiveRoot(const std::string& name, const std::string& archive, bool withArchive = true) {
  const auto root = std::filesystem::path(::testing::TempDir()) / ("root-" + name);
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "C" / "WINDOWS" / "SYSTEM");
  if (withArchive) std::filesystem::copy_file(Built(archive), root / "C" / "WINDOWS" / "SYSTEM" / archive);
  return root;
}

// An entry of the built archive, as bytes and decoded as a picture.
inline std::vector<uint8_t> ArchiveEntry(const std::string& archive, const std::string& entry) {
  std::string error;
  std::vector<uint8_t> bytes;
  auto file = arcpack::OpenHostFile(Built(archive), &error);
  EXPECT_TRUE(file) << error;
  if (!file) return bytes;
  formats::PackedArchive arc(std::move(file));
  EXPECT_TRUE(arc.ReadEntry(entry, bytes, &error)) << entry << ": " << error;
  return bytes;
}

inline gp8pack::Picture ArchivePicture(const std::string& archive, const std::string& entry) {
  gp8pack::Picture p;
  std::string error;
  EXPECT_TRUE(gp8pack::Decode(ArchiveEntry(archive, entry), &p, &error)) << entry << ": " << error;
  return p;
}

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

template <class SceneT>
class ArchiveSceneTest : public ::testing::Test {
 protected:
  explicit ArchiveSceneTest(std::string archive) : archive_(std::move(archive)) {}
  void TearDown() override {
    scene.reset();
    host.reset();
  }
  // A scene on a screen of the given size, its clock's local time fixed (the seed).
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:00", bool preview = false) {
    scene.reset();
    platform::CommonOptions o;
    o.headless = true;
    o.root = MakeArchiveRoot(::testing::UnitTest::GetInstance()->current_test_info()->name(), archive_).string();
    o.screenSize = platform::Size{width, height};
    o.localTime = localTime;
    host = std::make_unique<platform::headless::HeadlessPlatform>(o);
    platform::WindowSpec spec;
    spec.kind = preview ? platform::WindowKind::Framed : platform::WindowKind::FullScreen;
    spec.clientSize = {152, 112};
    window = host->windows().Create(spec, &handler);
    host->windows().Show(window, paint);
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
  uint8_t Background(int x, int y) const { return *formats::PixelAddress(scene->background(), x, y); }
  uint8_t Back(int x, int y) const { return *formats::PixelAddress(scene->backBuffer(), x, y); }
  int W() const { return scene->backBuffer().stride; }
  int H() const { return scene->backBuffer().height; }

  std::string archive_;
  bool paint = true;  // false: the window stays hidden and nothing is painted (long runs)
  PaintingWindow handler;
  std::unique_ptr<platform::headless::HeadlessPlatform> host;
  platform::WindowId window = 0;
  std::unique_ptr<SceneT> scene;
};

}  // namespace testsupport
