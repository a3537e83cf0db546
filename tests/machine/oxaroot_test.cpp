// Runs the built oxaroot on a root written through the machine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/machine/sjis.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/built.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"

namespace pm = platform::machine;

namespace {

// Exit code and standard output of one run. code is -1 when the process could not be started or
// did not exit normally.
struct ToolRun {
  int code;
  std::string out;
};

// Runs the built tool through the shell with --root and the given argument text, discarding
// standard error. root is single-quoted, but args is pasted in raw, so callers quote anything
// holding spaces or backslashes themselves.
ToolRun Oxaroot(const std::string& root, const std::string& args) {
  std::string command = testsupport::Built("oxaroot") + " --root '" + root + "' " + args + " 2>/dev/null";
  ToolRun r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  int status = pclose(p);
  // pclose returns a wait status. Only a normal exit yields a code; a run ended by a signal gives
  // -1.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class OxarootTest : public ::testing::Test {
 protected:
  // Each test starts from a machine with a one-entry screen saver list in the registry, a Desktop
  // key, an INI file holding a message, a SCRNSAVE.EXE entry in system.ini, a 5-byte read-only
  // saver file, and the screen saver switched off.
  void SetUp() override {
    pm::Machine& m = root.machine();
    ASSERT_EQ(m.registry().CreateKey("Software\\oxa\\qvs\\screensaver"), pm::kErrorSuccess);
    ASSERT_EQ(m.registry().SetString("Software\\oxa\\qvs\\screensaver", "0", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"),
              pm::kErrorSuccess);
    ASSERT_EQ(m.registry().SetNumber("Software\\oxa\\qvs\\screensaver", "MaxFile", 1), pm::kErrorSuccess);
    ASSERT_EQ(m.registry().CreateKey("Control Panel\\Desktop"), pm::kErrorSuccess);
    // The file name and the message are handed to the machine in Shift JIS, converted from the
    // UTF-8 literals.
    ASSERT_EQ(m.ini().WriteString(*pm::sjis::FromUtf8("ルナテラ伝言板.ini"), "String", "MESSAGE",
                                  *pm::sjis::FromUtf8("ただいま、出かけています！")),
              pm::kErrorSuccess);
    ASSERT_EQ(m.ini().WriteString("system.ini", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\BOWLING.SCR"),
              pm::kErrorSuccess);
    ASSERT_TRUE(root.Put("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", "12345"));
    ASSERT_EQ(m.files().SetReadOnly("C:\\WINDOWS\\SYSTEM\\BOWLING.SCR", true), pm::kErrorSuccess);
    ASSERT_EQ(m.settings().SetScreenSaverActive(false), pm::kErrorSuccess);
  }
  pm::TemporaryRoot root;
};

TEST_F(OxarootTest, ShowsTheRegistry) {
  // The key is matched without case. The output is REGEDIT4 text with backslashes doubled inside
  // string values and numbers written as dword hex.
  ToolRun r = Oxaroot(root.path(), "registry 'software\\oxa\\qvs'");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out,
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\oxa\\qvs]\n\n"
            "[HKEY_CURRENT_USER\\Software\\oxa\\qvs\\screensaver]\n"
            "\"0\"=\"C:\\\\WINDOWS\\\\SYSTEM\\\\BOWLING.SCR\"\n\"MaxFile\"=dword:00000001\n\n");
  r = Oxaroot(root.path(), "registry");
  EXPECT_NE(r.out.find("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"), std::string::npos);
  // An unknown key exits with 1. The unquoted doubled backslash reaches the tool as a single one.
  EXPECT_EQ(Oxaroot(root.path(), "registry Software\\\\none").code, 1);
}

TEST_F(OxarootTest, ShowsAnIniFileInUtf8) {
  // The tool shows the Shift JIS file name and contents as UTF-8, keeping the file's CRLF line
  // ends.
  ToolRun r = Oxaroot(root.path(), "ini ルナテラ伝言板.ini");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "[String]\r\nMESSAGE=ただいま、出かけています！\r\n");
  // With a section argument, only that section is shown, under the spelling asked for and with LF
  // line ends.
  r = Oxaroot(root.path(), "ini SYSTEM.INI BOOT");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "[BOOT]\nSCRNSAVE.EXE=C:\\WINDOWS\\SYSTEM\\BOWLING.SCR\n");
  EXPECT_EQ(Oxaroot(root.path(), "ini missing.ini").code, 1);
}

TEST_F(OxarootTest, ShowsTheSettingsAndTheTree) {
  ToolRun r = Oxaroot(root.path(), "settings");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("screen saver active: no\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("current screen saver: C:\\WINDOWS\\SYSTEM\\BOWLING.SCR\n"), std::string::npos) << r.out;
  r = Oxaroot(root.path(), "tree 'C:\\WINDOWS'");
  ASSERT_EQ(r.code, 0);
  // The tree marks folders with a trailing backslash, indents two spaces per level, and gives each
  // file its size and a read-only mark.
  EXPECT_NE(r.out.find("C:\\WINDOWS\n  Start Menu\\\n    Programs\\\n      StartUp\\\n  SYSTEM\\\n"
                       "    BOWLING.SCR  5 bytes  read-only\n"),
            std::string::npos)
      << r.out;
  // Names that are not 8.3 also show their short form. 46 is the file written in SetUp: 10 bytes
  // of header line, 8 of MESSAGE=, 26 of Shift JIS text and 2 of line end.
  EXPECT_NE(r.out.find("  ルナテラ伝言板.ini  46 bytes  (ルナテ~1.INI)\n"), std::string::npos) << r.out;
}

// A program of the machine that writes what it was given, where it ran and
// under which root, and exits with the status named by its first argument.
constexpr const char* kEcho =
    "#!/bin/sh\nprintf '%s|%s|%s\\n' \"$*\" \"$PWD\" \"$OXA_ROOT\" >> \"$OXA_ROOT/ran.txt\"\nexit ${2:-0}\n";

TEST_F(OxarootTest, StartsProgramsAndTheScreenSaverOfTheMachine) {
  // The script is stored as a saver file and made executable on the host so that start can run it.
  ASSERT_TRUE(root.Put("C:\\WINDOWS\\SYSTEM\\ECHO.SCR", kEcho));
  ASSERT_EQ(chmod((root.path() + "/C/WINDOWS/SYSTEM/ECHO.SCR").c_str(), 0755), 0);
  // The child's working directory is compared in canonical form, while OXA_ROOT is compared with
  // the machine's root string as given.
  const std::string host = std::filesystem::canonical(root.path()).string();
  const std::string ran = root.path() + "/ran.txt";
  // Options after the program are the program's.
  ToolRun r = Oxaroot(root.path(), "start 'C:\\WINDOWS\\SYSTEM\\ECHO.SCR' --headless 3");
  // The script exits with its second argument, 3 here, and the tool passes that code on.
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(testsupport::FileText(ran), "--headless 3|" + host + "/C/WINDOWS/SYSTEM|" + root.machine().root() + "\n");
  // A missing program and a start with no program both exit with 2.
  EXPECT_EQ(Oxaroot(root.path(), "start 'C:\\WINDOWS\\SYSTEM\\NONE.SCR'").code, 2);
  EXPECT_EQ(Oxaroot(root.path(), "start").code, 2);

  // The screen saver: with /s, only when one is set and switched on.
  std::filesystem::remove(ran);
  ASSERT_EQ(root.machine().ini().WriteString("system.ini", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\ECHO.SCR"),
            pm::kErrorSuccess);
  EXPECT_EQ(Oxaroot(root.path(), "screensaver --run-for 5").code, 1);  // switched off in SetUp
  EXPECT_EQ(testsupport::FileText(ran), "");
  ASSERT_EQ(root.machine().settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  // Once the saver is switched on, the tool runs it with /s followed by the extra argument. The
  // script's second argument is 0, so the run exits with 0.
  EXPECT_EQ(Oxaroot(root.path(), "screensaver 0").code, 0);
  EXPECT_EQ(testsupport::FileText(ran), "/s 0|" + host + "/C/WINDOWS/SYSTEM|" + root.machine().root() + "\n");
  ASSERT_EQ(root.machine().ini().DeleteKey("system.ini", "boot", "SCRNSAVE.EXE"), pm::kErrorSuccess);
  // With the entry gone there is no saver to run, so the tool exits with 1 again.
  EXPECT_EQ(Oxaroot(root.path(), "screensaver").code, 1);
}

TEST(Oxaroot, InsertsACdIntoANewRootAndRefusesAFullDrive) {
  namespace fs = std::filesystem;
  pm::TemporaryRoot scratch;  // a folder for a root yet to be made, and two CDs
  const std::string fresh = scratch.path() + "/fresh", one = scratch.path() + "/cd1", two = scratch.path() + "/cd2";
  fs::create_directories(one);
  fs::create_directories(two);
  testsupport::WriteText(one + "/ZETRUN.INI", "one");
  testsupport::WriteText(two + "/ZETRUN.INI", "two");
  // insert-cd on a folder that is not yet a root creates the drive tree and makes Q a link to the
  // CD folder.
  EXPECT_EQ(Oxaroot(fresh, "insert-cd '" + one + "'").code, 0);
  EXPECT_TRUE(fs::is_directory(fresh + "/C/WINDOWS/SYSTEM"));
  EXPECT_EQ(fs::read_symlink(fresh + "/Q"), fs::path(one));
  std::string ini;
  // A second Machine opened on the new root reads the CD's file through Q:.
  EXPECT_EQ(pm::Machine(fresh, false).files().ReadWhole("Q:\\ZETRUN.INI", ini), pm::kErrorSuccess);
  EXPECT_EQ(ini, "one");
  // Another CD replaces the link.
  EXPECT_EQ(Oxaroot(fresh, "insert-cd '" + two + "'").code, 0);
  EXPECT_EQ(fs::read_symlink(fresh + "/Q"), fs::path(two));
  // A drive folder that holds files is the user's: refused, left as it is.
  pm::TemporaryRoot full;
  ASSERT_TRUE(full.Put("Q:\\MINE.TXT", "mine"));
  EXPECT_EQ(Oxaroot(full.path(), "insert-cd '" + one + "'").code, 1);
  EXPECT_TRUE(fs::is_regular_file(full.path() + "/Q/MINE.TXT"));
  // An empty drive folder gives way.
  pm::TemporaryRoot empty;
  EXPECT_EQ(Oxaroot(empty.path(), "insert-cd '" + one + "'").code, 0);
  EXPECT_TRUE(fs::is_symlink(empty.path() + "/Q"));
  // A CD folder that does not exist, or no CD argument at all, is a usage error and exits with 2.
  EXPECT_EQ(Oxaroot(empty.path(), "insert-cd '" + scratch.path() + "/none'").code, 2);
  EXPECT_EQ(Oxaroot(empty.path(), "insert-cd").code, 2);
}

TEST(Oxaroot, RefusesBadUse) {
  // A root that does not exist exits with 1, unknown or empty commands exit with 2, and --help
  // prints the usage and exits with 0.
  EXPECT_EQ(Oxaroot("/nonexistent/oxa-root", "settings").code, 1);
  pm::TemporaryRoot root;
  EXPECT_EQ(Oxaroot(root.path(), "frobnicate").code, 2);
  EXPECT_EQ(Oxaroot(root.path(), "").code, 2);
  ToolRun help = Oxaroot(root.path(), "--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: oxaroot"), std::string::npos);
}

// Wrong uses say what was wrong; files that cannot be read are named with the
// reason, never shown as empty; no byte of a file reaches the terminal raw.
TEST(Oxaroot, SaysWhatIsWrong) {
  namespace fs = std::filesystem;
  // what names the trace, and make prepares the root or is null. args reaches the shell raw, so a
  // redirection in it applies to the tool. asNobody runs the command through kAsNobody.
  struct Case {
    const char* what;
    std::function<void(pm::TemporaryRoot&)> make;
    std::string args;
    int status;
    const char* says;     // a part of standard error
    const char* shows;    // a part of standard output (null: none asked)
    bool asNobody = false;
  };
  const Case cases[] = {
      {"a command with too many arguments", nullptr, "settings extra", 2, "oxaroot: settings takes no arguments", nullptr},
      {"no command", nullptr, "", 2, "oxaroot: no command given", nullptr},
      {"an unknown command", nullptr, "frobnicate", 2, "oxaroot: unknown command \"frobnicate\"", nullptr},
      {"an unknown option", nullptr, "--rot /x settings", 2, "oxaroot: unknown option --rot", nullptr},
      {"settings that are a FIFO",
       [](pm::TemporaryRoot& r) { mkfifo((r.path() + "/settings.ini").c_str(), 0644); }, "settings", 1,
       "settings.ini cannot be read: a FIFO, not a regular file; the defaults are shown", "screen saver active: yes"},
      {"settings it cannot read all of",
       [](pm::TemporaryRoot& r) {
         // Entries the tool cannot use produce warnings on standard error while it still exits
         // with 0; Windows95 is shown for the Platform value it does not take.
         std::ofstream(r.path() + "/settings.ini") << "[Settings]\nScreenSaveActive=maybe\nPlatform=WinNT\n";
       },
       "settings", 0, "oxaroot: warning: settings.ini: ScreenSaveActive=maybe: neither 0 nor 1", "platform: Windows95"},
      {"a saver run that holds the setting",
       [](pm::TemporaryRoot& r) {
         // saver-run.ini records a full-screen saver run that holds the setting. settings shows
         // "no" together with a note that it goes back to "yes".
         std::ofstream(r.path() + "/saver-run.ini") << "[SaverRun]\nScreenSaveActive=1\nOwner=1\n";
         std::ofstream(r.path() + "/settings.ini") << "[Settings]\nScreenSaveActive=0\n";
       },
       "settings", 0, "", "screen saver active: no\n  (turned off by a full-screen saver run; back to yes"},
      {"a hive that is a folder",
       [](pm::TemporaryRoot& r) { fs::create_directories(r.path() + "/registry/HKCU.reg"); }, "registry", 1,
       "oxaroot: registry/HKCU.reg cannot be read: a folder", nullptr},
      {"an INI file that is a link out of the drive",
       [](pm::TemporaryRoot& r) {
         // The link target lies beside the root, outside every drive folder, and is removed at the
         // end of each case.
         std::ofstream(r.path() + "-outside") << "[a]\nb=c\n";
         fs::create_symlink(r.path() + "-outside", r.path() + "/C/WINDOWS/link.ini");
       },
       "ini link.ini", 1, "cannot read C:\\WINDOWS\\link.ini: a symbolic link leading out of its drive", nullptr},
      {"an INI file it may not read",
       [](pm::TemporaryRoot& r) {
         std::ofstream(r.path() + "/C/WINDOWS/secret.ini") << "[a]\nb=c\n";
         chmod((r.path() + "/C/WINDOWS/secret.ini").c_str(), 0);
         // Every entry, and the root itself, is given owner and group 65534 with lchown so that
         // links are not followed. The file's mode is 0, so the run under kAsNobody can reach the
         // folder but not read the file.
         for (const auto& e : fs::recursive_directory_iterator(r.path())) lchown(e.path().c_str(), 65534, 65534);
         lchown(r.path().c_str(), 65534, 65534);
       },
       "ini secret.ini", 1, "cannot read C:\\WINDOWS\\secret.ini: permission denied", nullptr, true},
      {"an INI file with control bytes",
       [](pm::TemporaryRoot& r) {
         // The explicit length of 15 makes sure the embedded zero byte is written. The tool must
         // show ESC and the zero byte as \xNN escapes.
         std::ofstream(r.path() + "/C/WINDOWS/ctl.ini", std::ios::binary)
             << std::string("[a]\r\nb=\x1b[2J\0x\r\n", 15);
       },
       "ini ctl.ini", 0, "", "[a]\r\nb=\\x1B[2J\\x00x\r\n"},
      {"a full disk", nullptr, "settings > /dev/full", 1, "oxaroot: cannot write standard output: No space left",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asNobody && !testsupport::RunningAsRoot()) continue;  // CI runs as root
    pm::TemporaryRoot root;
    if (c.make) c.make(root);
    // The case's args are appended raw, so "> /dev/full" redirects the tool's standard output.
    testsupport::CommandResult r = testsupport::RunCommand(
        std::string(c.asNobody ? testsupport::kAsNobody : "") + testsupport::Built("oxaroot") + " --root " +
        testsupport::Quoted(root.path()) + " " + c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.shows) {
      EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out;
    }
    // No case may let a raw ESC byte through to standard output.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    // Removes the outside file made by the link case; for the other cases there is nothing to
    // remove.
    fs::remove(root.path() + "-outside");
  }
}

}  // namespace
