// Runs the palette demo as a user would: headless, closed by a key, with a
// screenshot of its window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/png/png_io.h"
#include "tests/support/built.h"
#include "tests/support/processes.h"

namespace {

std::string Bin(const char* name) { return testsupport::Built(name); }

TEST(PaletteDemo, RunsHeadlessAndWritesItsWindowAsPng) {
  auto dir = std::filesystem::temp_directory_path() / ("oxa-demo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string png = (dir / "ramp.png").string();
  std::string cmd = Bin("palette-demo") + " --headless --root " + dir.string() + " --input 700:key:32 --screenshot " +
                    png;
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  pngio::Image img;
  std::string err;
  ASSERT_TRUE(pngio::Read(png, img, &err)) << err;
  EXPECT_EQ(img.width, 384u);
  EXPECT_EQ(img.height, 384u);
  // 256 cells of distinct colours: count the colours seen at the cell centres.
  std::set<uint32_t> colours;
  for (int cy = 0; cy < 16; ++cy)
    for (int cx = 0; cx < 16; ++cx) {
      size_t i = (static_cast<size_t>(cy * 24 + 12) * img.width + cx * 24 + 12) * 3;
      colours.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
    }
  EXPECT_GT(colours.size(), 200u);
  std::filesystem::remove_all(dir);
}

// A screenshot that cannot be written is a failure, and a failed write never
// leaves a file cut short in its place.
TEST(PaletteDemo, AScreenshotThatCannotBeWrittenFails) {
  auto dir = std::filesystem::temp_directory_path() / ("oxa-demo-full-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = Bin("palette-demo") + " --headless --root " + dir.string() + " --run-for 100 --screenshot ";
  testsupport::CommandResult full = testsupport::RunCommand(base + "/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("cannot write /dev/full: No space left on device"), std::string::npos) << full.err;
  // A folder where the picture should go: refused, and the folder stays.
  std::filesystem::create_directories(dir / "shot.png");
  testsupport::CommandResult folder = testsupport::RunCommand(base + (dir / "shot.png").string());
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "shot.png"));
  std::filesystem::remove_all(dir);
}

TEST(PaletteDemo, RejectsAMalformedCommonOption) {
  EXPECT_NE(std::system((Bin("palette-demo") + " --headless --run-for never 2>/dev/null").c_str()), 0);
}

}  // namespace
