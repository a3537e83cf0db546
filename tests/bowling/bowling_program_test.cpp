// The bowling saver run as a user would: headless, with BALLING.ARC in the
// machine root's system directory, without it, or with it damaged.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/machine/machine.h"
#include "platform/png/png_io.h"
#include "scenes/bowling/bowling_scene.h"
#include "tests/support/archive_program.h"
#include "tests/bowling/bowling_fixture.h"

namespace bowling {
namespace {

class BowlingProgram : public testsupport::ArchiveProgramTest {
 protected:
  BowlingProgram() : ArchiveProgramTest("bowling", kArchiveName) {}

  void Rewrite(const EntryChange& change) { RewriteArchive(System() / archive_, change); }
  // Runs the saver in this process for at most ten virtual seconds (a
  // preview in a window 1234 of another program): true when it ended before
  // then as a saver that could not start, without a message box.
  bool EndsSilentlyAtOnce(std::vector<std::string> args) {
    platform::CommonOptions o = Options();
    o.runForMs = 10000;
    platform::headless::HeadlessPlatform p(o);
    p.AddNativeWindow(1234, platform::Rect{0, 0, 152, 112});
    args.insert(args.begin(), "bowling");
    const int exit = saverhost::SaverMain(p, args, BowlingSaverInfo());
    EXPECT_TRUE(p.boxLog().empty());
    const bool early = p.virtualClock().Elapsed() < 10000;
    EXPECT_EQ(exit, early ? 1 : 0) << "a saver that cannot start ends with 1, one that ran with 0";
    return p.boxLog().empty() && early;
  }
};

// Long runs: an hour was run by hand at 640 x 480 and 3840 x 2160; here a
// few minutes of virtual time cover several turns at both sizes.
TEST_F(BowlingProgram, RunsWithoutFaultOnSmallAndHugeScreens) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string small = "30000", huge = "8000";
#else
  const std::string small = "300000", huge = "120000";
#endif
  EXPECT_EQ(Run("/s --run-for " + small), 0);
  EXPECT_EQ(Run("/s --size 3840x2160 --local-time \"1998-03-14 21:05:09\" --run-for " + huge), 0);
}

TEST_F(BowlingProgram, ShowsTheLaneTheRackAndTheSheet) {
  const pngio::Image img = Shot("/s --local-time \"2025-01-15 08:30:00\" --run-for 8000");
  ASSERT_EQ(img.width, 640u);
  ASSERT_EQ(img.height, 480u);
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3) colours.insert(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 60u) << "faded in to the heroine's palette";
  // The score sheet's paper at the bottom of the band is light.
  const size_t at = (static_cast<size_t>(470) * img.width + 320) * 3;
  EXPECT_GT(img.pixels[at] + img.pixels[at + 1] + img.pixels[at + 2], 3 * 150);
}

TEST_F(BowlingProgram, AMissingArchiveIsNamedOnBothKindsOfWindows) {
  ExpectMissingArchiveNamed(BowlingSaverInfo());
  // On Windows NT the system directory is SYSTEM32.
  platform::headless::HeadlessPlatform p(Options());
  ASSERT_EQ(p.machine().settings().SetKind(platform::machine::PlatformKind::WindowsNT), platform::machine::kErrorSuccess);
  EXPECT_EQ(saverhost::SaverMain(p, {"bowling", "/s"}, BowlingSaverInfo()), 1);
  ASSERT_EQ(p.boxLog().size(), 1u);
  EXPECT_EQ(p.boxLog()[0].text, "ファイルオープンエラー 2");
  EXPECT_EQ(p.boxLog()[0].caption, "C:\\WINDOWS\\SYSTEM32\\BALLING.ARC");
}

// A damaged archive, a missing first sheet or a picture that does not
// decode ends the saver at once, without a box, as a saver that could not
// start; the preview likewise.
TEST_F(BowlingProgram, ADamagedArchiveOrFirstSheetEndsSilently) {
  struct Case {
    const char* what;
    EntryChange change;
  };
  const Case cases[] = {
      {"no first sheet", Without("neza.gp8")},
      {"no first mask", Without("mask.gp8")},
      {"a cut first sheet", CutShort("neza.gp8")},
  };
  EXPECT_FALSE(EndsSilentlyAtOnce({"/s"})) << "the whole archive plays on";
  EXPECT_FALSE(EndsSilentlyAtOnce({"/p", "1234"})) << "and shows its preview";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rewrite(c.change);
    EXPECT_TRUE(EndsSilentlyAtOnce({"/s"}));
  }
  // A directory that claims more entries than the file holds.
  std::string error;
  ASSERT_TRUE(arcpack::WriteHostFile((System() / archive_).string(), {0xFF, 0xFF, 0x00, 0x00, 1, 2, 3, 4, 5}, &error)) << error;
  EXPECT_TRUE(EndsSilentlyAtOnce({"/s"}));
  // The preview without its background.
  Rewrite(Without("prebg.gp8"));
  EXPECT_TRUE(EndsSilentlyAtOnce({"/p", "1234"}));
}

TEST_F(BowlingProgram, AboutBoxNamesTheSaver) {
  platform::CommonOptions o = Options();
  o.answers = {platform::kBoxOk};
  platform::headless::HeadlessPlatform p(o);
  EXPECT_EQ(saverhost::SaverMain(p, {"bowling"}, BowlingSaverInfo()), 0);
  ASSERT_EQ(p.boxLog().size(), 1u);
  EXPECT_NE(p.boxLog()[0].text.find("みんなでボーリング Version 1.0"), std::string::npos);
}

}  // namespace
}  // namespace bowling
