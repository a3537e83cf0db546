// The graffiti saver run as a user would: headless, with its archive in the
// machine root's system directory, or without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/headless/headless_platform.h"
#include "platform/png/png_io.h"
#include "scenes/graffiti/graffiti_scene.h"
#include "tests/graffiti/graffiti_fixture.h"
#include "tests/support/archive_program.h"
#include "tools/arctool/arc_pack.h"

namespace graffiti::testing {
namespace {


class GraffitiProgram : public testsupport::ArchiveProgramTest {
 protected:
  GraffitiProgram() : ArchiveProgramTest("graffiti", kArchiveName) {}
};

TEST_F(GraffitiProgram, RunsLongWithoutFaultOnSmallAndLargeScreens) {
  ExpectLongRunsWithoutFault();
}

TEST_F(GraffitiProgram, MidDrawingShowsPaintAndTheGirl) {
  const pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:00\" --run-for 60000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  // Most of the screen is the bare wall; some of it is paint and some her.
  std::map<uint32_t, int> colours;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3)
    ++colours[img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]];
  int wall = 0;
  for (const auto& [c, n] : colours) wall = std::max(wall, n);
  EXPECT_GT(wall, 640 * 480 / 2);
  EXPECT_LT(wall, 640 * 480 - 4000);
  EXPECT_GT(colours.size(), 20u);
}

TEST_F(GraffitiProgram, PreviewDrawsInItsWindow) {
  const pngio::Image img = Shot("/p 1234 --run-for 3000");
  ASSERT_EQ(img.width, 152u);
  ASSERT_EQ(img.height, 112u);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) colours.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 10u);
}

// Without the archive the saver names it and ends; with an archive that
// lacks an entry it ends without a word.
TEST_F(GraffitiProgram, MissingArchiveOrEntry) {
  ExpectMissingArchiveNamed(GraffitiSaverInfo());
  // An archive with the preview only: the full screen finds no picture set.
  KeepOnly({kPreviewPicture, kPreviewMask});
  ExpectSilentEndWithout(GraffitiSaverInfo());
  EXPECT_EQ(Run("/p 1234 --run-for 2000"), 0);  // the preview has its pictures
}

// The about box ends on OK (or its close box) only: Escape does nothing.
TEST_F(GraffitiProgram, AboutBoxIgnoresEscapeAndClosesOnOk) {
  platform::CommonOptions o = Options();
  o.answers = {platform::kBoxCancel, platform::kBoxOk, platform::kBoxCancel};
  platform::headless::HeadlessPlatform p(o);
  EXPECT_EQ(saverhost::SaverMain(p, {"graffiti"}, GraffitiSaverInfo()), 0);
  ASSERT_EQ(p.boxLog().size(), 1u);
  EXPECT_NE(p.boxLog()[0].text.find("らくがき Version 1.0"), std::string::npos);
  // Escape and OK were taken by the box; the third answer is left over.
  EXPECT_EQ(p.dialogs().MessageBox(0, "", "", platform::BoxButtons::OkCancel), platform::kBoxCancel);
}

}  // namespace
}  // namespace graffiti::testing
