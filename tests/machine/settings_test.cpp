/*
 * Tests the machine's stored settings, kept in settings.ini under a temporary root: their
 * defaults, sharing between Machine objects on one root, how damaged or unreadable values are
 * handled, and the saver-run record that lets a suspended screen saver switch be put back. Each
 * test builds a TemporaryRoot and reaches Settings through its Machine. Many tests then open a
 * second Machine on the same path, so they check what was stored rather than what one object
 * holds. The SaverRun tests fork child processes to show two things: the next Machine undoes a run
 * whose process died, and a live run is left in place. The last tests open the Machine through a
 * headless platform and from a root that cannot be used.
 */
#include "platform/machine/settings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless_platform.h"
#include "platform/machine/machine.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/host_files.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

// A fresh root with no settings file must open without a problem and give the defaults: saver on,
// no wallpaper, the Windows95 kind and its folder layout.
TEST(Settings, DefaultsOfAFreshMachine) {
  pm::TemporaryRoot root;
  pm::Machine& m = root.machine();
  EXPECT_TRUE(m.problem().empty()) << m.problem();
  EXPECT_TRUE(m.settings().ScreenSaverActive());
  EXPECT_EQ(m.settings().DesktopWallpaper(), "");
  EXPECT_EQ(m.settings().Kind(), pm::PlatformKind::Windows95);
  EXPECT_EQ(m.folders().WindowsDirectory(), "C:\\WINDOWS");
  EXPECT_EQ(m.folders().SystemDirectory(), "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(m.folders().CdRoot(), "Q:\\");
  // Every standard folder, not only the three compared above, must already exist in the machine's
  // files, so a fresh root is created with these folders in place.
  for (const std::string& folder :
       {m.folders().WindowsDirectory(), m.folders().SystemDirectory(), m.folders().CdRoot(),
        m.folders().StartMenuPrograms(), m.folders().StartupFolder(), m.folders().ProgramFiles()}) {
    EXPECT_TRUE(m.files().Exists(folder)) << folder;
  }
}

TEST(Settings, ChangesSurviveIntoAnotherProcess) {
  pm::TemporaryRoot root;
  pm::Settings& s = root.machine().settings();
  ASSERT_EQ(s.SetScreenSaverActive(false), pm::kErrorSuccess);
  ASSERT_EQ(s.SetDesktopWallpaper("C:\\WINDOWS\\QV03_800_256.bmp"), pm::kErrorSuccess);
  ASSERT_EQ(s.SetKind(pm::PlatformKind::WindowsNT), pm::kErrorSuccess);

  // A second Machine on the same root has its own Settings, so what it reads can only come from
  // the stored file.
  pm::Machine other(root.path());
  EXPECT_FALSE(other.settings().ScreenSaverActive());
  EXPECT_EQ(other.settings().DesktopWallpaper(), "C:\\WINDOWS\\QV03_800_256.bmp");
  EXPECT_EQ(other.settings().Kind(), pm::PlatformKind::WindowsNT);
  // Switching the kind to WindowsNT changes the system folder name to SYSTEM32, and that folder
  // must exist too.
  EXPECT_EQ(other.folders().SystemDirectory(), "C:\\WINDOWS\\SYSTEM32");
  EXPECT_TRUE(other.files().Exists(other.folders().SystemDirectory()));

  ASSERT_EQ(other.settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  EXPECT_TRUE(s.ScreenSaverActive());  // the first process sees the second one's change
  // The change also goes the other way, so each read must reflect the latest stored value rather
  // than a copy taken when the object was made.
  ASSERT_EQ(s.SetKind(pm::PlatformKind::Other), pm::kErrorSuccess);
  EXPECT_EQ(other.settings().Kind(), pm::PlatformKind::Other);
}

TEST(Settings, DiskSpaceOverridesComeAndGo) {
  pm::TemporaryRoot root;
  pm::Settings& s = root.machine().settings();
  EXPECT_EQ(s.DiskSpaceOverride('C'), std::nullopt);
  pm::DiskSpace space{64, 512, 10, 20};
  ASSERT_EQ(s.SetDiskSpaceOverride('C', space), pm::kErrorSuccess);
  // Read back through a temporary Machine on the same root, so the override is known to be on disk
  // and not only in memory.
  EXPECT_EQ(pm::Machine(root.path()).settings().DiskSpaceOverride('C'), space);
  // Setting nullopt removes the override, and the next read gives no override at all.
  ASSERT_EQ(s.SetDiskSpaceOverride('C', std::nullopt), pm::kErrorSuccess);
  EXPECT_EQ(s.DiskSpaceOverride('C'), std::nullopt);
}

TEST(Settings, ADamagedFileGivesTheDefaults) {
  pm::TemporaryRoot root;
  // The file opens with bytes that are not text, including a NUL, and its lines carry values the
  // parser refuses: a key with no '=', an unknown platform, a zero first field and a disk entry of
  // only two fields.
  const char text[] =
      "\xff\xfe\0\n[Settings]\nScreenSaveActive\nPlatform=Windows2000\n[DiskSpace]\nC=0,512,1,1\nD=1,2\n";
  // sizeof text - 1 drops only the literal's final terminator; a string built from the char
  // pointer alone would stop at the embedded NUL and lose the rest.
  std::ofstream(root.path() + "/settings.ini", std::ios::binary) << std::string(text, sizeof text - 1);
  pm::Settings& s = root.machine().settings();
  // Each refused value falls back to its default instead of failing the whole file.
  EXPECT_TRUE(s.ScreenSaverActive());
  EXPECT_EQ(s.Kind(), pm::PlatformKind::Windows95);
  EXPECT_EQ(s.DiskSpaceOverride('C'), std::nullopt);
  EXPECT_EQ(s.DiskSpaceOverride('D'), std::nullopt);
  // The damaged file must still be writable, and another Machine must read the new value.
  ASSERT_EQ(s.SetScreenSaverActive(false), pm::kErrorSuccess);
  EXPECT_FALSE(pm::Machine(root.path()).settings().ScreenSaverActive());
}

using testsupport::FileText;

// A value a program cannot read gives its default, is named, and stays as
// stored when other values change.
TEST(Settings, UnreadableValuesGiveTheDefaultsAndAreNamed) {
  // One settings file per case, with the single problem it should report and the three values it
  // should then give.
  struct Case {
    const char* text;
    const char* problem;  // a part of the one problem; null: none
    bool active;
    pm::PlatformKind kind;
    std::optional<pm::DiskSpace> driveC;
  };
  const pm::DiskSpace space{8, 512, 10, 20};
  const Case cases[] = {
      {"[Settings]\nScreenSaveActive=0\nPlatform=WindowsNT\n[DiskSpace]\nC=8,512,10,20\n", nullptr, false,
       pm::PlatformKind::WindowsNT, space},
      {"[Settings]\nScreenSaveActive=maybe\n", "ScreenSaveActive=maybe: neither 0 nor 1", true,
       pm::PlatformKind::Windows95, std::nullopt},
      {"[Settings]\nScreenSaveActive=\n", "ScreenSaveActive=: neither 0 nor 1", true, pm::PlatformKind::Windows95,
       std::nullopt},
      {"[Settings]\nPlatform=WinNT\n", "Platform=WinNT: neither", true, pm::PlatformKind::Windows95, std::nullopt},
      {"[DiskSpace]\nC=8,512\n", "[DiskSpace] C=8,512: not \"sectors", true, pm::PlatformKind::Windows95,
       std::nullopt},
      {"[DiskSpace]\nC=0,512,1,1\n", "[DiskSpace] C=0,512,1,1", true, pm::PlatformKind::Windows95, std::nullopt},
      {"[DiskSpace]\nCD=8,512,10,20\n", "CD=8,512,10,20: not a drive letter", true, pm::PlatformKind::Windows95,
       std::nullopt},
  };
  // Each case gets its own root, so problems and stored text do not carry over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    pm::TemporaryRoot root;
    std::ofstream(root.path() + "/settings.ini", std::ios::binary) << c.text;
    pm::Settings& s = root.machine().settings();
    // ValueProblems lists the values that could not be parsed; ReadProblem below stays empty
    // because the file itself was read.
    std::vector<std::string> problems = s.ValueProblems();
    if (c.problem) {
      ASSERT_EQ(problems.size(), 1u);
      // The expected text is only a part of the message and is matched with find.
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    } else {
      EXPECT_TRUE(problems.empty());
    }
    EXPECT_EQ(s.ReadProblem(), "");
    EXPECT_EQ(s.ScreenSaverActive(), c.active);
    EXPECT_EQ(s.Kind(), c.kind);
    EXPECT_EQ(s.DiskSpaceOverride('C'), c.driveC);
    // Writing an unrelated value rewrites the file; the loop below requires every original line,
    // unreadable ones included, to survive.
    ASSERT_EQ(s.SetDesktopWallpaper("C:\\WINDOWS\\a.bmp"), pm::kErrorSuccess);
    const std::string after = FileText(root.path() + "/settings.ini");
    std::istringstream lines(c.text);
    // Each line is searched with its trailing newline, so a line kept but cut short or joined to
    // another one fails.
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(after.find(line + "\n"), std::string::npos) << "the stored line " << line << " is gone: " << after;
    }
  }
}

// A settings file that starts with a byte order mark keeps its first section.
TEST(Settings, AByteOrderMarkKeepsTheFirstSection) {
  pm::TemporaryRoot root;
  // Three bytes at the start of the file; the test only requires that they are kept and do not
  // hide the [Settings] header that follows.
  const std::string bom = "\xEF\xBB\xBF";
  std::ofstream(root.path() + "/settings.ini", std::ios::binary) << bom + "[Settings]\r\nScreenSaveActive=0\r\n";
  pm::Settings& s = root.machine().settings();
  EXPECT_FALSE(s.ScreenSaverActive());
  ASSERT_EQ(s.SetScreenSaverActive(true), pm::kErrorSuccess);
  // The rewrite keeps those leading bytes and the CRLF line ends and changes only the value.
  EXPECT_EQ(FileText(root.path() + "/settings.ini"), bom + "[Settings]\r\nScreenSaveActive=1\r\n");
}

// The switch a full-screen saver turns off comes back at its end, and when
// its process dies, at the start of the next program.
TEST(SaverRun, TheSwitchComesBackAtTheEnd) {
  // stored is the switch value written before the run; restored is both the value PendingRestore
  // records and the switch's value after resuming.
  struct Case {
    const char* stored;  // null: no settings file
    bool restored;
  };
  // With no file the switch defaults to on, so suspending records true, just as a stored 1 does; a
  // stored 0 records false, and resuming leaves it off.
  for (const Case& c : {Case{nullptr, true}, Case{"1", true}, Case{"0", false}}) {
    SCOPED_TRACE(c.stored ? c.stored : "no file");
    pm::TemporaryRoot root;
    pm::Settings& s = root.machine().settings();
    if (c.stored) std::ofstream(root.path() + "/settings.ini") << "[Settings]\nScreenSaveActive=" << c.stored << "\n";
    std::string why;
    // SuspendScreenSaver turns the switch off and writes saver-run.ini with the value to put back;
    // why receives a message on failure.
    ASSERT_EQ(s.SuspendScreenSaver(&why), pm::kErrorSuccess) << why;
    EXPECT_FALSE(s.ScreenSaverActive());
    EXPECT_EQ(s.PendingRestore(), c.restored);
    ASSERT_EQ(s.ResumeScreenSaver(&why), pm::kErrorSuccess) << why;
    EXPECT_EQ(s.ScreenSaverActive(), c.restored);
    // After resuming nothing is pending, and the run record file is removed.
    EXPECT_EQ(s.PendingRestore(), std::nullopt);
    EXPECT_FALSE(fs::exists(root.path() + "/saver-run.ini"));
  }
}

TEST(SaverRun, ARunThatDiedIsPutRightByTheNextProgram) {
  pm::TemporaryRoot root;
  // The switch is stored as on, and this Machine is made before the fork, so the parent's object
  // exists through the child's run.
  ASSERT_EQ(root.machine().settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pm::Machine m(root.path());
    // _exit skips destructors and atexit handlers, so the child leaves its saver-run.ini behind
    // just as a killed process would.
    _exit(m.settings().SuspendScreenSaver() == pm::kErrorSuccess ? 0 : 1);  // and never resumes
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The Machine opened before the child ran does not repair the run: it still sees the switch off
  // and a pending true.
  pm::Settings& s = root.machine().settings();
  EXPECT_FALSE(s.ScreenSaverActive());
  EXPECT_EQ(s.PendingRestore(), true);
  // Opening a new Machine notices that the recorded run's process is gone, puts the switch back on
  // and deletes the record.
  pm::Machine next(root.path());
  EXPECT_TRUE(next.settings().ScreenSaverActive());
  EXPECT_EQ(next.settings().PendingRestore(), std::nullopt);
  EXPECT_FALSE(fs::exists(root.path() + "/saver-run.ini"));
}

TEST(SaverRun, ALiveRunIsLeftAlone) {
  pm::TemporaryRoot root;
  // started tells the parent that the child has suspended; finish tells the child it may resume,
  // which keeps the run alive while the parent checks.
  int started[2], finish[2];
  ASSERT_EQ(pipe(started), 0);
  ASSERT_EQ(pipe(finish), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pm::Machine m(root.path());
    char c = m.settings().SuspendScreenSaver() == pm::kErrorSuccess ? 'y' : 'n';
    // Exit code 2 marks a failed pipe write or read, so the status check tells it apart from a
    // failed resume.
    if (write(started[1], &c, 1) != 1 || read(finish[0], &c, 1) != 1) _exit(2);
    _exit(m.settings().ResumeScreenSaver() == pm::kErrorSuccess ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(started[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  pm::Machine other(root.path());  // does not take the run for one that died
  // The child's suspension is already stored, so this Machine sees the switch off.
  EXPECT_FALSE(other.settings().ScreenSaverActive());
  std::string why;
  // A second suspension while the first run's process lives is refused, and why names the other
  // run.
  EXPECT_NE(other.settings().SuspendScreenSaver(&why), pm::kErrorSuccess);
  EXPECT_NE(why.find("another saver run"), std::string::npos) << why;
  // The byte read earlier is sent back only to release the child.
  ASSERT_EQ(write(finish[1], &c, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // After the child resumes, this Machine, opened earlier, reads the switch as on again.
  EXPECT_TRUE(other.settings().ScreenSaverActive());
  for (int fd : {started[0], started[1], finish[0], finish[1]}) close(fd);
}

// What cannot be read is not turned off, and the file stays as it is.
TEST(SaverRun, ASwitchThatCannotBeReadStaysAsItIs) {
  pm::TemporaryRoot root;
  const std::string text = "[Settings]\nScreenSaveActive=maybe\n";
  std::ofstream(root.path() + "/settings.ini") << text;
  std::string why;
  // A value that is neither 0 nor 1 makes suspension fail with kErrorInvalidData before anything
  // is written.
  EXPECT_EQ(root.machine().settings().SuspendScreenSaver(&why), pm::kErrorInvalidData);
  EXPECT_NE(why.find("ScreenSaveActive=maybe is neither 0 nor 1"), std::string::npos) << why;
  // Neither the settings file nor a run record is touched.
  EXPECT_EQ(FileText(root.path() + "/settings.ini"), text);
  EXPECT_FALSE(fs::exists(root.path() + "/saver-run.ini"));
}

TEST(Machine, APlatformOpensTheMachineUnderItsRoot) {
  pm::TemporaryRoot root;
  // Put stores a file under the root; the name is looked up below in upper case and must still be
  // found.
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\marker.txt", "here"));
  platform::CommonOptions options;
  options.headless = true;
  options.root = root.path();
  // The platform makes its Machine from options.root, and repeated calls return the same object.
  platform::headless::HeadlessPlatform p(options);
  pm::Machine& m = p.machine();
  EXPECT_EQ(&m, &p.machine());  // made once
  // Both Machines report the same root, so the platform's Machine opens the directory the
  // TemporaryRoot made.
  EXPECT_EQ(m.root(), root.machine().root());
  EXPECT_TRUE(m.files().Exists("C:\\WINDOWS\\MARKER.TXT"));
}

TEST(Machine, AnUnusableRootFailsWithErrors) {
  pm::TemporaryRoot root;
  ASSERT_TRUE(root.Put("C:\\file", ""));
  // The new root's path runs through the file just put, so that path cannot be a directory.
  pm::Machine m(root.machine().root() + "/C/file/sub");
  // The Machine is still constructed and records the reason in problem(); each service below then
  // returns an error.
  EXPECT_FALSE(m.problem().empty());
  std::unique_ptr<pm::File> f;
  EXPECT_EQ(m.files().Open("C:\\WINDOWS\\x", pm::OpenMode::Create, f), pm::kErrorPathNotFound);
  EXPECT_EQ(m.ini().WriteString("x.ini", "a", "b", "c"), pm::kErrorPathNotFound);
  EXPECT_NE(m.registry().CreateKey("Software"), pm::kErrorSuccess);
  EXPECT_NE(m.settings().SetScreenSaverActive(false), pm::kErrorSuccess);
}

}  // namespace
