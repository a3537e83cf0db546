/*
 * Tests an emulated Windows file layer over a temporary root: drive C: accepts writes, while drive
 * Q: refuses every write and reports its files as read-only. Paths and names compare without
 * regard to case, and failures come back as Windows error codes. Listings begin with the dot
 * entries, filter by wildcard patterns and give 8.3 short names for long names. A per-drive
 * free-space override, kept in the machine's settings, is charged and refunded in whole clusters
 * as files are written, replaced and deleted.
 */
#include "platform/machine/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/machine/temporary_root.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

// SetUp gives every test a plain file, a read-only file, a folder that is not empty and three
// files on Q:, one of them with a name too long for 8.3.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\present.txt", "present"));
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\locked.txt", "locked"));
    ASSERT_EQ(files().SetReadOnly("C:\\WINDOWS\\locked.txt", true), pm::kErrorSuccess);
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\full\\inside.txt", "x"));
    ASSERT_TRUE(root.Put("Q:\\saver\\BOWLING.SCR", "bowling program"));
    ASSERT_TRUE(root.Put("Q:\\saver\\BALLING.ARC", "archive"));
    ASSERT_TRUE(root.Put("Q:\\saver\\Lunatera Flowers.scr", "flowers"));
  }
  pm::Files& files() { return root.machine().files(); }
  // A failed read records a non-fatal failure naming the path, and the test goes on with the
  // string as ReadWhole left it.
  std::string Read(const std::string& path) {
    std::string s;
    EXPECT_EQ(files().ReadWhole(path, s), pm::kErrorSuccess) << path;
    return s;
  }

  pm::TemporaryRoot root;
};

// The codes a Windows program shows in its messages ("ファイルオープンエラー %x").
TEST_F(FilesTest, FailuresGiveWindowsErrorCodes) {
  // Shared by reference with every lambda below; their outputs are never checked.
  std::unique_ptr<pm::File> f;
  std::vector<pm::DirEntry> list;
  struct Case {
    const char* what;
    std::function<pm::WinError()> run;
    pm::WinError expected;
  };
  // Trying to open above the root with ".." gives access denied rather than reaching outside the
  // temporary root. Copying a file onto itself under a differently-cased name is caught as a
  // sharing violation. A listing tells a missing folder (path not found) apart from an empty match
  // (file not found).
  const Case cases[] = {
      {"open a missing file", [&] { return files().Open("C:\\WINDOWS\\SYSTEM\\BALLING.ARC", pm::OpenMode::Read, f); },
       pm::kErrorFileNotFound},
      {"open in a missing folder", [&] { return files().Open("C:\\nowhere\\x", pm::OpenMode::Read, f); },
       pm::kErrorPathNotFound},
      {"open a folder", [&] { return files().Open("C:\\WINDOWS", pm::OpenMode::Read, f); }, pm::kErrorAccessDenied},
      {"create a new file over one",
       [&] { return files().Open("C:\\WINDOWS\\present.txt", pm::OpenMode::CreateNew, f); }, pm::kErrorFileExists},
      {"write a read-only file", [&] { return files().Open("C:\\WINDOWS\\locked.txt", pm::OpenMode::Create, f); },
       pm::kErrorAccessDenied},
      {"write on the CD", [&] { return files().Open("Q:\\new.txt", pm::OpenMode::Create, f); }, pm::kErrorAccessDenied},
      {"open above the root", [&] { return files().Open("C:\\..\\..\\etc\\passwd", pm::OpenMode::Read, f); },
       pm::kErrorAccessDenied},
      {"delete a missing file", [&] { return files().Delete("C:\\WINDOWS\\gone.txt"); }, pm::kErrorFileNotFound},
      {"delete a folder", [&] { return files().Delete("C:\\WINDOWS\\full"); }, pm::kErrorAccessDenied},
      {"delete a read-only file", [&] { return files().Delete("C:\\WINDOWS\\locked.txt"); }, pm::kErrorAccessDenied},
      {"delete on the CD", [&] { return files().Delete("Q:\\saver\\BOWLING.SCR"); }, pm::kErrorAccessDenied},
      {"copy a missing file", [&] { return files().Copy("Q:\\saver\\NONE.SCR", "C:\\WINDOWS\\x", false); },
       pm::kErrorFileNotFound},
      {"copy over, failing if it exists",
       [&] { return files().Copy("Q:\\saver\\BOWLING.SCR", "C:\\WINDOWS\\present.txt", true); }, pm::kErrorFileExists},
      {"copy over a read-only file",
       [&] { return files().Copy("Q:\\saver\\BOWLING.SCR", "C:\\WINDOWS\\locked.txt", false); },
       pm::kErrorAccessDenied},
      {"copy into a missing folder", [&] { return files().Copy("Q:\\saver\\BOWLING.SCR", "C:\\no\\x", false); },
       pm::kErrorPathNotFound},
      {"copy a file onto itself",
       [&] { return files().Copy("C:\\WINDOWS\\present.txt", "c:\\windows\\PRESENT.TXT", false); },
       pm::kErrorSharingViolation},
      {"create an existing folder", [&] { return files().CreateFolder("C:\\WINDOWS\\full"); }, pm::kErrorAlreadyExists},
      {"create a folder in a missing one", [&] { return files().CreateFolder("C:\\a\\b"); }, pm::kErrorPathNotFound},
      {"create a folder on the CD", [&] { return files().CreateFolder("Q:\\new"); }, pm::kErrorAccessDenied},
      {"remove a folder that is not empty", [&] { return files().RemoveFolder("C:\\WINDOWS\\full"); },
       pm::kErrorDirNotEmpty},
      {"remove a missing folder", [&] { return files().RemoveFolder("C:\\WINDOWS\\gone"); }, pm::kErrorFileNotFound},
      {"remove a file as a folder", [&] { return files().RemoveFolder("C:\\WINDOWS\\present.txt"); },
       pm::kErrorDirectory},
      {"list a missing folder", [&] { return files().List("C:\\nowhere\\*.*", list); }, pm::kErrorPathNotFound},
      {"list with no match", [&] { return files().List("Q:\\saver\\*.dll", list); }, pm::kErrorFileNotFound},
      {"set read-only on the CD", [&] { return files().SetReadOnly("Q:\\saver\\BOWLING.SCR", false); },
       pm::kErrorAccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
  // Nothing above changed the files it refused to touch.
  EXPECT_EQ(Read("C:\\WINDOWS\\present.txt"), "present");
  EXPECT_EQ(Read("C:\\WINDOWS\\locked.txt"), "locked");
  EXPECT_TRUE(files().Exists("Q:\\saver\\BOWLING.SCR"));
}

// Seek -2 from the end of 6 bytes gives 4. Read asks for 4 bytes but gets 2, and leaves the
// position at 6. ReadAt(1) then fills all 4 bytes with 2..5 without moving the position. Seeking
// -7 from 6 would go below zero.
TEST_F(FilesTest, AnOpenFileReadsWritesAndSeeks) {
  std::unique_ptr<pm::File> f;
  ASSERT_EQ(files().Open("C:\\WINDOWS\\data.bin", pm::OpenMode::Create, f), pm::kErrorSuccess);
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(f->Write(bytes), pm::kErrorSuccess);
  EXPECT_EQ(f->Size(), 6u);
  uint64_t pos = 0;
  ASSERT_EQ(f->Seek(-2, pm::File::From::End, &pos), pm::kErrorSuccess);
  EXPECT_EQ(pos, 4u);
  uint8_t out[4] = {};
  size_t done = 0;
  ASSERT_EQ(f->Read(out, done), pm::kErrorSuccess);
  EXPECT_EQ(done, 2u);  // stops at the end of the file
  EXPECT_EQ(out[0], 5);
  ASSERT_EQ(f->ReadAt(1, out, done), pm::kErrorSuccess);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(f->Position(), 6u);  // ReadAt leaves the position alone
  EXPECT_EQ(f->Seek(-7, pm::File::From::Current), pm::kErrorNegativeSeek);
  f.reset();

  // Reopened under an upper-case name in read mode; the write is refused and the size stays 6.
  ASSERT_EQ(files().Open("C:\\WINDOWS\\DATA.BIN", pm::OpenMode::Read, f), pm::kErrorSuccess);
  EXPECT_EQ(f->Write(bytes), pm::kErrorAccessDenied);
  EXPECT_EQ(f->Size(), 6u);
}

TEST_F(FilesTest, CopiesFromTheCdArriveReadOnlyUntilCleared) {
  ASSERT_EQ(files().Copy("Q:\\saver\\BOWLING.SCR", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", false), pm::kErrorSuccess);
  EXPECT_EQ(Read("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"), "bowling program");
  pm::DirEntry e;
  ASSERT_EQ(files().Stat("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", e), pm::kErrorSuccess);
  EXPECT_TRUE(e.readOnly);
  EXPECT_EQ(files().Delete("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"), pm::kErrorAccessDenied);
  ASSERT_EQ(files().SetReadOnly("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", false), pm::kErrorSuccess);
  // A second copy replaces the file.
  ASSERT_EQ(files().Copy("Q:\\saver\\BALLING.ARC", "C:\\WINDOWS\\SYSTEM\\bowling.scr", false), pm::kErrorSuccess);
  EXPECT_EQ(Read("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"), "archive");
  ASSERT_EQ(files().SetReadOnly("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", false), pm::kErrorSuccess);
  EXPECT_EQ(files().Delete("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"), pm::kErrorSuccess);
  EXPECT_FALSE(files().Exists("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"));
}

TEST_F(FilesTest, ListingsStartWithTheDotsAndMatchPatterns) {
  std::vector<pm::DirEntry> list;
  ASSERT_EQ(files().List("Q:\\saver\\*.*", list), pm::kErrorSuccess);
  std::vector<std::string> names;
  for (const auto& e : list) names.push_back(e.name);
  // Dots come first, then names in byte order: "BA" sorts before "BO" and upper-case "L".
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "BALLING.ARC", "BOWLING.SCR", "Lunatera Flowers.scr"}));
  EXPECT_TRUE(list[0].directory);
  // BOWLING.SCR holds "bowling program", 15 bytes.
  EXPECT_EQ(list[3].size, 15u);
  EXPECT_TRUE(list[3].readOnly);  // everything on a CD is
  // A name that already fits 8.3 has no short name; the long name with a space gets LUNATE~1.SCR.
  EXPECT_EQ(list[3].shortName, "");
  EXPECT_EQ(list[4].shortName, "LUNATE~1.SCR");

  ASSERT_EQ(files().List("q:\\SAVER\\*.scr", list), pm::kErrorSuccess);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "BOWLING.SCR");

  // A name without wildcards finds that one entry, whatever its case; a drive's root has no dots.
  ASSERT_EQ(files().List("Q:\\saver\\bowling.scr", list), pm::kErrorSuccess);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "BOWLING.SCR");
  ASSERT_EQ(files().List("C:\\*", list), pm::kErrorSuccess);
  // The root of C: has no dot entries, so its first entry is a real folder.
  EXPECT_EQ(list.front().name, "Program Files");
  EXPECT_EQ(list.front().shortName, "PROGRA~1");
}

TEST(MatchPattern, FollowsTheWildcardRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"BOWLING.SCR", "*.*", true},
      {"README", "*.*", true},
      {".", "*.*", true},
      {"bowling.scr", "*.SCR", true},
      {"BOWLING.SCR", "*.ARC", false},
      {"QV03_800.bmp", "QV??_*.BMP", true},
      {"QV3_800.bmp", "QV??_*.BMP", false},
      {"README", "README.*", true},
      {"a.b.c", "*.c", true},
      {"abc", "a*b*c*", true},
      {"abd", "a*c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pm::Files::MatchPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FilesTest, FreeSpaceIsTheEmulatedOneWhenSet) {
  pm::DiskSpace space;
  ASSERT_EQ(files().FreeSpace("C:", space), pm::kErrorSuccess);
  EXPECT_GT(space.ClusterBytes(), 0u);
  // Without an override the reported free bytes never exceed 0x7FFFFFFF.
  EXPECT_LE(uint64_t{space.freeClusters} * space.ClusterBytes(), 0x7FFFFFFFu);
  // 8 × 512 gives 4096-byte clusters, with 3 free as the third field.
  pm::DiskSpace small{8, 512, 3, 100};
  ASSERT_EQ(root.machine().settings().SetDiskSpaceOverride('C', small), pm::kErrorSuccess);
  // A path below the drive's root gets the drive's override; an unknown drive gives path not
  // found.
  ASSERT_EQ(files().FreeSpace("C:\\WINDOWS\\SYSTEM", space), pm::kErrorSuccess);
  EXPECT_EQ(space, small);
  EXPECT_EQ(files().FreeSpace("X:", space), pm::kErrorPathNotFound);
}

// A drive with an emulated space fills and empties as files come and go:
// clusters of 4096 bytes, 3 free at the start. Each step runs on the state the
// steps before it left.
TEST_F(FilesTest, AnEmulatedDiskFillsAndEmpties) {
  ASSERT_TRUE(root.Put("Q:\\a8192", std::string(8192, 'a')));
  ASSERT_TRUE(root.Put("Q:\\b4097", std::string(4097, 'b')));
  ASSERT_TRUE(root.Put("Q:\\c4096", std::string(4096, 'c')));
  ASSERT_TRUE(root.Put("Q:\\empty", ""));
  ASSERT_EQ(root.machine().settings().SetDiskSpaceOverride('C', pm::DiskSpace{8, 512, 3, 100}), pm::kErrorSuccess);
  // Returns the open error if opening fails. Otherwise it seeks to the end and reports the write's
  // result, so the charge covers only the growth.
  auto append = [&](const char* path, size_t bytes) {
    std::unique_ptr<pm::File> f;
    if (pm::WinError e = files().Open(path, pm::OpenMode::ReadWrite, f)) return e;
    f->Seek(0, pm::File::From::End);
    return f->Write(std::vector<uint8_t>(bytes, 'w'));
  };
  auto create = [&](const char* path) {
    std::unique_ptr<pm::File> f;
    return files().Open(path, pm::OpenMode::Create, f);
  };
  // Copies from the CD arrive read-only: cleared, as the installer does, so that they can be replaced.
  auto copy = [&](const char* from, const char* to) {
    const pm::WinError e = files().Copy(from, to, false);
    // Read-only is cleared only after a successful copy; on failure the copy's own error is
    // returned.
    return e ? e : files().SetReadOnly(to, false);
  };
  const pm::WinError ok = pm::kErrorSuccess, full = pm::kErrorDiskFull;
  struct Step {
    const char* what;
    std::function<pm::WinError()> run;
    pm::WinError error;
    uint32_t free;
    const char* path;  // the file the step changes or leaves alone
    int64_t size;      // its size afterwards; -1: absent
  };
  // Free clusters trace as follows. From 3, 8192 bytes use 2, leaving 1. 4097 bytes need 2 and
  // fail. Replacing 8192 with 4096 frees 2 and uses 1, giving 2; 4097 then uses 2 of the 3
  // available, giving 1. 12289 bytes need 4 of 3 and fail; 12288 need exactly 3, giving 0.
  // Deleting refunds 3. Growing the empty file to 4097 uses 2, and 8192 still fits in those 2.
  // Truncating refunds them, and the 10-byte INI file takes 1.
  const Step steps[] = {
      {"8192 bytes take two clusters", [&] { return copy("Q:\\a8192", "C:\\one"); }, ok, 1, "C:\\one", 8192},
      {"4097 bytes need two: no file", [&] { return copy("Q:\\b4097", "C:\\two"); }, full, 1, "C:\\two", -1},
      {"an empty file takes none", [&] { return copy("Q:\\empty", "C:\\zero"); }, ok, 1, "C:\\zero", 0},
      {"a folder takes none", [&] { return files().CreateFolder("C:\\dir"); }, ok, 1, "C:\\one", 8192},
      {"a smaller replacement returns one", [&] { return copy("Q:\\c4096", "C:\\one"); }, ok, 2, "C:\\one", 4096},
      {"a replacement may use what it frees", [&] { return copy("Q:\\b4097", "C:\\one"); }, ok, 1, "C:\\one", 4097},
      {"a replacement that does not fit leaves the old file",
       [&] { return files().ReplaceWhole("C:\\one", std::string(12289, 'r')); }, full, 1, "C:\\one", 4097},
      {"a rewrite to exactly what is free", [&] { return files().ReplaceWhole("C:\\one", std::string(12288, 'r')); },
       ok, 0, "C:\\one", 12288},
      {"a write through an open file on a full disk", [&] { return append("C:\\zero", 1); }, full, 0, "C:\\zero", 0},
      {"deleting gives the clusters back", [&] { return files().Delete("C:\\one"); }, ok, 3, "C:\\one", -1},
      {"a write that grows a file", [&] { return append("C:\\zero", 4097); }, ok, 1, "C:\\zero", 4097},
      {"a write inside the last cluster", [&] { return append("C:\\zero", 4095); }, ok, 1, "C:\\zero", 8192},
      {"creating over a file empties it", [&] { return create("C:\\zero"); }, ok, 3, "C:\\zero", 0},
      {"an INI file, written under the machine's lock",
       [&] { return root.machine().ini().WriteString("C:\\one.ini", "s", "k", "v"); }, ok, 2, "C:\\one.ini", 10},
      {"deleting an empty file gives nothing back", [&] { return files().Delete("C:\\zero"); }, ok, 2, "C:\\zero", -1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.run(), s.error);
    // Another process sees the count: it is stored in the settings.
    EXPECT_EQ(pm::Machine(root.path(), false).settings().DiskSpaceOverride('C')->freeClusters, s.free);
    pm::DirEntry e;
    // A size of -1 means the step must leave no file at that path.
    if (s.size < 0) {
      EXPECT_FALSE(files().Exists(s.path));
    } else {
      ASSERT_EQ(files().Stat(s.path, e), pm::kErrorSuccess);
      EXPECT_EQ(e.size, static_cast<uint64_t>(s.size));
    }
  }
}

TEST_F(FilesTest, CopiesKeepTheExecutePermission) {
  ASSERT_TRUE(root.Put("Q:\\saver\\RUN.SCR", "#!/bin/sh\n"));
  // 0555 gives read and execute with no write permission.
  ASSERT_EQ(chmod((root.path() + "/Q/saver/RUN.SCR").c_str(), 0555), 0);
  ASSERT_EQ(files().Copy("Q:\\saver\\RUN.SCR", "C:\\WINDOWS\\RUN.SCR", false), pm::kErrorSuccess);
  ASSERT_EQ(files().Copy("Q:\\saver\\BOWLING.SCR", "C:\\WINDOWS\\PLAIN.SCR", false), pm::kErrorSuccess);
  ASSERT_EQ(files().SetReadOnly("C:\\WINDOWS\\RUN.SCR", false), pm::kErrorSuccess);
  struct stat st {};
  ASSERT_EQ(stat((root.path() + "/C/WINDOWS/RUN.SCR").c_str(), &st), 0);
  // Clearing read-only adds only the owner's write bit to the copied 0555, giving 0755; the copy
  // of a file without execute bits gets none.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(stat((root.path() + "/C/WINDOWS/PLAIN.SCR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

}  // namespace
