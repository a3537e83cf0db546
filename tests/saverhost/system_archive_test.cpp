/*
 * Tests that OpenSystemArchive finds a packed archive in the machine's system directory under both
 * platform kinds, reports a missing archive in one message box, and returns null without a box for
 * unreadable bytes. Each test builds a headless platform over the fixture's temporary root, writes
 * files into that root under Windows paths, opens the archive by name, and checks the box log the
 * platform keeps.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_platform.h"
#include "platform/machine/temporary_root.h"
#include "saverhost/system_archive.h"
#include "tools/arctool/arc_pack.h"

namespace saverhost {
namespace {

class SystemArchiveTest : public ::testing::Test {
 protected:
  // Each call makes a new headless platform over the one temporary root the fixture owns.
  std::unique_ptr<platform::headless::HeadlessPlatform> Platform() {
    platform::CommonOptions o;
    o.headless = true;
    o.root = root.path();
    return std::make_unique<platform::headless::HeadlessPlatform>(o);
  }
  // Packs a single entry named PRE.GP8 holding three bytes and returns the packed bytes as a
  // string, the form root.Put takes.
  std::string Archive() {
    std::vector<uint8_t> bytes;
    std::string err;
    EXPECT_TRUE(arcpack::Pack({{"PRE.GP8", {1, 2, 3}}}, &bytes, &err)) << err;
    return std::string(bytes.begin(), bytes.end());
  }
  platform::machine::TemporaryRoot root;
};

TEST_F(SystemArchiveTest, OpensFromTheSystemDirectoryOfEitherKind) {
  for (auto kind : {platform::machine::PlatformKind::Windows95, platform::machine::PlatformKind::WindowsNT}) {
    auto p = Platform();
    p->machine().settings().SetKind(kind);
    // The kind is set before SystemDirectory is asked for, so the archive lands in the folder that
    // kind uses.
    ASSERT_TRUE(root.Put(p->machine().folders().SystemDirectory() + "\\BALLING.ARC", Archive()));
    auto arc = OpenSystemArchive(*p, "BALLING.ARC");
    ASSERT_NE(arc, nullptr);
    std::vector<uint8_t> out;
    // The entry was packed as PRE.GP8 but is read as pre.gp8, so the test expects the lookup to
    // ignore case.
    EXPECT_TRUE(arc->ReadEntry("pre.gp8", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(p->boxLog().empty());
  }
}

TEST_F(SystemArchiveTest, AMissingArchiveIsNamedInABox) {
  auto p = Platform();
  EXPECT_EQ(OpenSystemArchive(*p, "KUVO.ARC"), nullptr);
  ASSERT_EQ(p->boxLog().size(), 1u);
  // With the default machine the caption is the full path built from the system directory and the
  // requested name.
  EXPECT_EQ(p->boxLog()[0].text, "ファイルオープンエラー 2");
  EXPECT_EQ(p->boxLog()[0].caption, "C:\\WINDOWS\\SYSTEM\\KUVO.ARC");
}

TEST_F(SystemArchiveTest, ADamagedArchiveFailsWithoutABox) {
  auto p = Platform();
  // Four bytes that do not form an archive: opening fails but no box is shown.
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\SYSTEM\\PULKA.ARC", std::string("\xFF\xFF\xFF\x0F", 4)));
  EXPECT_EQ(OpenSystemArchive(*p, "PULKA.ARC"), nullptr);
  EXPECT_TRUE(p->boxLog().empty());
}

}  // namespace
}  // namespace saverhost
