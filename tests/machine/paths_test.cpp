/*
 * Tests path handling in two layers. ParseWindowsPath turns a path string into a drive letter and
 * a list of parts, relative to a given current directory. Paths resolves such a path to a host
 * path under a TemporaryRoot, matching each part against the host folder without case. Along the
 * way it maps Shift JIS names to UTF-8 host names, expands short names and refuses symbolic links
 * that lead out of their drive. A path that climbs above its drive root is refused rather than
 * clamped to the root.
 */
#include "platform/machine/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/machine/sjis_text.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

// expected is compared only when error is success.
struct ParseCase {
  std::string path;
  std::string expected;  // the normalized path, or "" when an error is expected
  pm::WinError error = pm::kErrorSuccess;
};

TEST(ParseWindowsPath, NormalizesAgainstTheCurrentDirectory) {
  // The current directory is C:\WINDOWS, which the relative and drive-relative cases build on.
  pm::WindowsPath current{'C', {"WINDOWS"}};
  // '/' and '\' both separate parts, repeated separators collapse, the drive letter is upper-cased
  // and names keep their case. So "..\X" from C:\WINDOWS becomes C:\X, but ".." above a root is
  // access denied. One name of 256 bytes, or a whole path of 3+200+1+60 = 264, is too long.
  const ParseCase cases[] = {
      {"C:\\WINDOWS\\SYSTEM\\BALLING.ARC", "C:\\WINDOWS\\SYSTEM\\BALLING.ARC"},
      {"c:/windows/system/x", "C:\\windows\\system\\x"},
      {"\\saver\\X.SCR", "C:\\saver\\X.SCR"},
      {"saver\\X.SCR", "C:\\WINDOWS\\saver\\X.SCR"},
      {".\\X", "C:\\WINDOWS\\X"},
      {"..\\X", "C:\\X"},
      {"Q:X", "Q:\\X"},           // another drive: from its root
      {"C:X", "C:\\WINDOWS\\X"},  // the current drive: from the current directory
      {"C:\\a\\\\b\\", "C:\\a\\b"},
      {"C:\\a\\b.. ", "C:\\a\\b"},         // trailing dots and spaces go
      {"C:\\a\\\x94.", "C:\\a\\\x94."},    // ... but not a '.' that is the second byte of a character
      {"/etc/passwd", "C:\\etc\\passwd"},  // a host path is a path on the current drive
      {"C:\\", "C:\\"},
      {"", "", pm::kErrorPathNotFound},
      {"C:\\..", "", pm::kErrorAccessDenied},
      {"..\\..\\..\\etc", "", pm::kErrorAccessDenied},
      {"C:\\WINDOWS\\..\\..\\x", "", pm::kErrorAccessDenied},
      {"\\\\server\\share\\x", "", pm::kErrorBadPathname},
      {"\\\\.\\PhysicalDrive0", "", pm::kErrorBadPathname},
      {"C:\\a<b", "", pm::kErrorInvalidName},
      {"a|b", "", pm::kErrorInvalidName},
      {"C:\\a:b", "", pm::kErrorInvalidName},
      {"1:\\x", "", pm::kErrorInvalidName},
      {"C:\\a\x01", "", pm::kErrorInvalidName},
      {std::string("C:\\a\0b", 6), "", pm::kErrorInvalidName},
      {"C:\\...", "", pm::kErrorInvalidName},
      {"C:\\" + std::string(256, 'a'), "", pm::kErrorFilenameExcedRange},
      {"C:\\" + std::string(200, 'a') + "\\" + std::string(60, 'b'), "", pm::kErrorFilenameExcedRange},
  };
  for (const ParseCase& c : cases) {
    pm::WindowsPath out;
    // out is checked only on success.
    pm::WinError e = pm::ParseWindowsPath(c.path, current, out);
    EXPECT_EQ(e, c.error) << c.path;
    if (c.error == pm::kErrorSuccess) {
      EXPECT_EQ(out.ToString(), c.expected) << c.path;
    }
  }
}

TEST(ParseWindowsPath, SecondBytesOfTwoByteCharactersAreNotSeparators) {
  std::string so = Sjis("ソ");  // second byte 0x5C, the byte of '\'
  std::string po = Sjis("ポ");  // second byte 0x7C, the byte of '|'
  ASSERT_EQ(so[1], '\\');
  ASSERT_EQ(po[1], '|');
  pm::WindowsPath out;
  // The lead byte and its second byte are taken together, so the 0x5C and 0x7C second bytes
  // neither split a part nor count as invalid characters, leaving exactly three parts.
  ASSERT_EQ(pm::ParseWindowsPath("C:\\" + so + Sjis("フト") + "\\" + po + "\\x", {'C', {}}, out), pm::kErrorSuccess);
  ASSERT_EQ(out.parts.size(), 3u);
  EXPECT_EQ(out.parts[0], so + Sjis("フト"));
  EXPECT_EQ(out.parts[1], po);
}

class PathsTest : public ::testing::Test {
 protected:
  pm::Paths& paths() { return root.machine().paths(); }
  // Turns a path relative to the machine's root into the host string that Resolve is expected to
  // return.
  std::string Host(const std::string& relative) { return root.machine().root() + "/" + relative; }

  pm::TemporaryRoot root;
};

TEST_F(PathsTest, LooksUpNamesWithoutCaseAndKeepsTheStoredCase) {
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\SYSTEM\\Balling.Arc", "x"));
  pm::HostPath hp;
  // Resolve reports the stored spelling in both the Windows path and the host path, whatever case
  // was asked for.
  ASSERT_EQ(paths().Resolve("c:\\windows\\system\\BALLING.ARC", hp), pm::kErrorSuccess);
  EXPECT_TRUE(hp.exists);
  EXPECT_FALSE(hp.directory);
  EXPECT_EQ(hp.path.ToString(), "C:\\WINDOWS\\SYSTEM\\Balling.Arc");
  EXPECT_EQ(hp.host, Host("C/WINDOWS/SYSTEM/Balling.Arc"));
}

TEST_F(PathsTest, AMissingLastNameIsNotAnErrorButAMissingFolderIs) {
  pm::HostPath hp;
  // Only the last part may be missing. It keeps the asked spelling, and the host path points to
  // where it would be created.
  ASSERT_EQ(paths().Resolve("C:\\windows\\New.Txt", hp), pm::kErrorSuccess);
  EXPECT_FALSE(hp.exists);
  EXPECT_EQ(hp.host, Host("C/WINDOWS/New.Txt"));
  // A missing middle folder, a file used as a folder and an unknown drive all give path not found.
  EXPECT_EQ(paths().Resolve("C:\\WINDOWS\\nowhere\\x", hp), pm::kErrorPathNotFound);
  ASSERT_TRUE(root.Put("C:\\file", ""));
  EXPECT_EQ(paths().Resolve("C:\\file\\x", hp), pm::kErrorPathNotFound);
  EXPECT_EQ(paths().Resolve("D:\\x", hp), pm::kErrorPathNotFound);  // no such drive
}

TEST_F(PathsTest, ShiftJisNamesBecomeUtf8HostNames) {
  std::string folder = "C:\\" + Sjis("ソフト");
  ASSERT_EQ(root.machine().files().CreateFolder(folder), pm::kErrorSuccess);
  EXPECT_TRUE(fs::is_directory(Host("C/ソフト")));
  pm::HostPath hp;
  ASSERT_EQ(paths().Resolve(folder + "\\" + Sjis("壁紙.bmp"), hp), pm::kErrorSuccess);
  EXPECT_EQ(hp.host, Host("C/ソフト/壁紙.bmp"));
  // A name with no code page 932 form on the host is not seen; one that
  // would hold a separator ("¥" becomes 0x5C) is not seen either.
  ASSERT_TRUE(root.Put("C:\\seen.txt", ""));
  for (const char* hostName : {"\xF0\x9F\x98\x80.txt",
                               "a\xC2\xA5"
                               "b"}) {
    std::FILE* f = std::fopen(Host(std::string("C/") + hostName).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // ReadFolder returns, in Shift JIS, only the names that survive conversion, so the two host
  // files made above are left out.
  std::vector<pm::FolderEntry> entries = pm::Paths::ReadFolder(Host("C"));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Program Files", "seen.txt", "WINDOWS", Sjis("ソフト")}));
}

TEST_F(PathsTest, SymbolicLinksMayNotLeadOutOfTheDrive) {
  pm::TemporaryRoot outside;
  // Four links: one to another root, one inside the drive, one to nothing, and one to a host file
  // outside the root.
  ASSERT_EQ(symlink(outside.path().c_str(), Host("C/out").c_str()), 0);
  ASSERT_EQ(symlink(Host("C/WINDOWS").c_str(), Host("C/in").c_str()), 0);
  ASSERT_EQ(symlink(Host("C/nothing").c_str(), Host("C/dangling").c_str()), 0);
  ASSERT_EQ(symlink("/etc/passwd", Host("C/WINDOWS/passwd").c_str()), 0);
  pm::HostPath hp;
  EXPECT_EQ(paths().Resolve("C:\\out\\x", hp), pm::kErrorAccessDenied);
  EXPECT_EQ(paths().Resolve("C:\\out", hp), pm::kErrorAccessDenied);
  EXPECT_EQ(paths().Resolve("C:\\WINDOWS\\passwd", hp), pm::kErrorAccessDenied);
  EXPECT_EQ(paths().Resolve("C:\\dangling", hp), pm::kErrorAccessDenied);  // creating through it is refused
  // A link within the same drive is followed, and the host path is the link's target.
  ASSERT_EQ(paths().Resolve("C:\\IN\\system", hp), pm::kErrorSuccess);
  EXPECT_TRUE(hp.directory);
  EXPECT_EQ(hp.host, Host("C/WINDOWS/SYSTEM"));
  // Resolving through the dangling link must not create its target.
  EXPECT_FALSE(fs::exists(Host("C/nothing")));
}

TEST_F(PathsTest, TheCdDriveMayBeAFolderElsewhereButNotBeLeft) {
  pm::TemporaryRoot cd;
  ASSERT_TRUE(cd.Put("C:\\saver\\X.SCR", "scr"));
  fs::remove_all(Host("Q"));
  // Q becomes a link to another root's C folder. The drive itself may live elsewhere, and onCd
  // marks paths resolved under Q.
  ASSERT_EQ(symlink((cd.machine().root() + "/C").c_str(), Host("Q").c_str()), 0);
  pm::HostPath hp;
  ASSERT_EQ(paths().Resolve("Q:\\SAVER\\x.scr", hp), pm::kErrorSuccess);
  EXPECT_TRUE(hp.exists);
  EXPECT_TRUE(hp.onCd);
  // ".." above the Q root is refused, as on any other drive.
  EXPECT_EQ(paths().Resolve("Q:\\..\\C\\x", hp), pm::kErrorAccessDenied);
}

TEST_F(PathsTest, ShortNamesFindTheirLongNames) {
  ASSERT_TRUE(root.Put("C:\\Program Files\\calendar.exe", ""));
  ASSERT_TRUE(root.Put("C:\\Program Flies\\x", ""));
  pm::HostPath hp;
  // PROGRA~1 finds Program Files and progra~2 finds Program Flies, with the short names matched
  // without case.
  ASSERT_EQ(paths().Resolve("C:\\PROGRA~1\\CALENDAR.EXE", hp), pm::kErrorSuccess);
  EXPECT_EQ(hp.path.ToString(), "C:\\Program Files\\calendar.exe");
  ASSERT_EQ(paths().Resolve("C:\\progra~2\\x", hp), pm::kErrorSuccess);
  EXPECT_EQ(hp.path.ToString(), "C:\\Program Flies\\x");
}

TEST_F(PathsTest, RelativePathsFollowTheCurrentDirectory) {
  // The machine starts in C:\WINDOWS. A failed SetCurrentDirectory, checked last, leaves the
  // previous directory in place.
  EXPECT_EQ(paths().CurrentDirectory().ToString(), "C:\\WINDOWS");
  ASSERT_EQ(paths().SetCurrentDirectory("q:\\"), pm::kErrorSuccess);
  std::string full;
  // FullPath joins the relative path to the new current directory, Q:\.
  ASSERT_EQ(paths().FullPath("saver\\X.SCR", full), pm::kErrorSuccess);
  EXPECT_EQ(full, "Q:\\saver\\X.SCR");
  EXPECT_EQ(paths().SetCurrentDirectory("C:\\nowhere"), pm::kErrorPathNotFound);
  EXPECT_EQ(paths().CurrentDirectory().ToString(), "Q:\\");
}

TEST(ShortNames, AreValidOnlyInEightDotThreeForm) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {{"BALLING.ARC", true},    {"flowers.scr", true}, {"README", true},     {"A.B.C", false},
                        {"TOOLONGNAME.X", false}, {"X.LONG", false},     {"has space", false}, {".x", false},
                        {Sjis("壁紙.BMP"), true}, {"a+b.txt", false}};
  // IsShortName accepts a non-empty base of up to eight characters and an optional extension of up
  // to three after a single dot, with no spaces or '+'. Shift JIS characters are allowed in the
  // name.
  for (const Case& c : cases) EXPECT_EQ(pm::IsShortName(c.name), c.valid) << c.name;
}

}  // namespace
