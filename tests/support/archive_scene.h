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
#include "tests/support/scene_fixture.h"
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

// A scene on a machine root of its own per test, with the built archive in
// its system directory.
template <class SceneT>
class ArchiveSceneTest : public SceneTest<SceneT> {
 protected:
  explicit ArchiveSceneTest(std::string archive) : archive_(std::move(archive)) {}
  void TearDown() override {
    this->scene.reset();
    this->host.reset();
  }
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:00", bool preview = false) {
    this->scene.reset();
    this->root = MakeArchiveRoot(::testing::UnitTest::GetInstance()->current_test_info()->name(), archive_).string();
    SceneTest<SceneT>::Start(width, height, localTime, preview);
  }

  std::string archive_;
};

}  // namespace testsupport
