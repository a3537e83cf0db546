// The machine root the build lays next to its programs: every program finds
// its data files there and runs with no hand step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/png/png_io.h"
#include "tests/support/built.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadyRoot, EveryProgramRunsFromIt) {
  const fs::path ready = fs::path(testsupport::BuiltBin()).parent_path() / "machine";
  ASSERT_TRUE(fs::is_directory(ready)) << ready;
  struct Case {
    const char* program;
    const char* args;
    bool lit;  // its screen shows its pictures
  };
  const Case cases[] = {
      {"tilepuzzle", "/s", true},
      {"flowers", "/s", true},
      {"graffiti", "/s", true},  // PULKA.ARC in the system directory
      {"nothrow", "/s", true},   // KUVO.ARC in the system directory
      {"bowling", "/s", true},   // BALLING.ARC in the system directory
      {"launcher", "", false},  // its pictures are not drawn yet; it runs its start script from the CD
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // A copy: the programs write their settings into the root they run on.
    const fs::path root = testsupport::FreshTestDir(std::string("ready-root-") + c.program);
    fs::copy(ready, root, fs::copy_options::recursive);
    const std::string png = (root / "shot.png").string();
    const std::string cmd = testsupport::Built(c.program) + " --headless --root " + root.string() +
                            " --run-for 3000 --screenshot " + png + " " + c.args;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    pngio::Image img;
    std::string error;
    ASSERT_TRUE(pngio::Read(png, img, &error)) << error;
    size_t lit = 0;
    for (uint8_t v : img.pixels) lit += v != 0;
    if (c.lit) {
      EXPECT_GT(lit, img.pixels.size() / 100);
    }
    fs::remove_all(root);
  }
}

}  // namespace
