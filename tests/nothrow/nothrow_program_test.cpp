// The nothrow saver run as a user would: headless, with its archive in the
// machine root's system directory, or without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/headless/headless_platform.h"
#include "platform/png/png_io.h"
#include "scenes/nothrow/nothrow_scene.h"
#include "tests/support/archive_program.h"

namespace nothrow {
namespace {


class NothrowProgram : public testsupport::ArchiveProgramTest {
 protected:
  NothrowProgram() : ArchiveProgramTest("nothrow", kArchiveName) {}
};

TEST_F(NothrowProgram, RunsLongWithoutFaultOnSmallAndLargeScreens) {
  ExpectLongRunsWithoutFault();
}

TEST_F(NothrowProgram, ShowsTheRoomWithNoBlackLeft) {
  const pngio::Image img = Shot("/s --local-time \"2024-05-01 10:00:00\" --run-for 20000");
  ASSERT_EQ(img.width, 640u);
  int black = 0;
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) {
    black += img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] == 0;
    colours.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
  }
  EXPECT_EQ(black, 0) << "the room covers the screen once faded in";
  EXPECT_GT(colours.size(), 100u);
}

TEST_F(NothrowProgram, MissingArchiveOrEntry) {
  ExpectMissingArchiveNamed(NothrowSaverInfo());
  // An archive with the preview sheet only: the full screen ends silently.
  KeepOnly({kPreviewSheet});
  ExpectSilentEndWithout(NothrowSaverInfo());
  EXPECT_EQ(Run("/p 1234 --run-for 2000"), 0);
}

// The about box ends on OK or on Escape.
TEST_F(NothrowProgram, AboutBoxClosesOnEscape) {
  platform::CommonOptions o = Options();
  o.answers = {platform::kBoxCancel, platform::kBoxOk};
  platform::headless::HeadlessPlatform p(o);
  EXPECT_EQ(saverhost::SaverMain(p, {"nothrow"}, NothrowSaverInfo()), 0);
  ASSERT_EQ(p.boxLog().size(), 1u);
  EXPECT_NE(p.boxLog()[0].text.find("捨てちゃだめ！ Version 1.0"), std::string::npos);
  EXPECT_EQ(p.dialogs().MessageBox(0, "", "", platform::BoxButtons::OkCancel), platform::kBoxOk);
}

}  // namespace
}  // namespace nothrow
