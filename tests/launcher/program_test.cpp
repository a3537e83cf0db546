// The launcher program run as a user would, headless, on a machine folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/machine/temporary_root.h"
#include "platform/posix/instance_lock.h"
#include "tests/support/built.h"
#include "tests/support/processes.h"

namespace {

// Resolves a built program's path by name through the test support helper, so every command below
// starts from that binary.
std::string Bin(const char* name) { return testsupport::Built(name); }

class LauncherProgram : public ::testing::Test {
 protected:
  // Runs the launcher headless on this fixture's root and throws standard error away; returns the
  // exit code, or -1 when the process did not exit normally, for example when a signal killed it.
  int Run(const std::string& args) {
    // args is pasted in unquoted, so callers quote any path holding backslashes themselves, as the
    // --cd cases do.
    std::string cmd = Bin("launcher") + " --headless --root " + root_.path() + " " + args + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  platform::machine::TemporaryRoot root_;
};

TEST_F(LauncherProgram, RunsATinyStartScriptAndExitsCleanly) {
  ASSERT_TRUE(root_.Put("Q:\\ZETRUN.INI", "[Config]\nTITLE=test\nStartMES=TINY.MES\n"));
  // A script of one zero byte is enough for this start to end with status 0.
  ASSERT_TRUE(root_.Put("Q:\\TINY.MES", std::string(1, '\0')));
  EXPECT_EQ(Run(""), 0);
  // The same files under C:\GAME check that --cd moves the place where ZETRUN.INI and its script
  // are looked for.
  ASSERT_TRUE(root_.Put("C:\\GAME\\ZETRUN.INI", "[Config]\nStartMES=TINY.MES\n"));
  ASSERT_TRUE(root_.Put("C:\\GAME\\TINY.MES", std::string(1, '\0')));
  EXPECT_EQ(Run("--cd 'C:\\GAME'"), 0);
}

TEST_F(LauncherProgram, FailuresAndASecondCopy) {
  EXPECT_EQ(Run(""), 1);              // no MAIN.MES on the CD: a fatal error
  EXPECT_EQ(Run("--cd 'C:\\NONE'"), 2);  // no such folder
  // --cd with no folder after it is also refused with status 2.
  EXPECT_EQ(Run("--cd"), 2);
  // This lock is held in the root's .locks folder under the name ZETRUN, so the launched copy
  // finds another copy running.
  platform::posix::InstanceLocks locks(root_.path() + "/.locks");
  auto held = locks.Acquire("ZETRUN");
  ASSERT_NE(held, nullptr);
  // Status 0 rather than 1 shows the second copy leaves before it looks for MAIN.MES.
  EXPECT_EQ(Run(""), 0);  // another copy runs: this one returns at once
}

// A start that fails names its cause after the system's own text; nothing
// blocks on a FIFO where a file should be.
TEST(LauncherStart, AFailureSaysItsCauseAfterTheSystemsText) {
  namespace fs = std::filesystem;
  // One failing start: how to spoil a fresh root, whether to run as nobody, the exit status
  // expected and a part of standard error.
  struct Case {
    const char* what;
    std::function<void(platform::machine::TemporaryRoot&)> make;
    bool asNobody;
    int status;
    const char* says;  // a part of standard error
  };
  // Each status-1 case but MES.ARC shows this box text before its cause; that case has its own
  // caption.
  const std::string failed = "headless: box \"システムエラー\" \"システムの構築に失敗しました。\\n";
  const Case cases[] = {
      {"a root that is a file",
       [](platform::machine::TemporaryRoot& r) {
         fs::remove_all(r.path());
         std::ofstream(r.path()) << "file";
       },
       false, 1, "is a file, not a folder\" -> OK"},
      {"ZETRUN.INI a folder", [](platform::machine::TemporaryRoot& r) { r.PutFolder("Q:\\ZETRUN.INI"); }, false, 1,
       "Q:\\ZETRUN.INI: a folder, not a file\" -> OK"},
      {"ZETRUN.INI a FIFO",
       [](platform::machine::TemporaryRoot& r) { mkfifo((r.path() + "/Q/ZETRUN.INI").c_str(), 0644); }, false, 1,
       "Q:\\ZETRUN.INI: a FIFO, not a regular file\" -> OK"},
      {"MES.ARC a FIFO",
       [](platform::machine::TemporaryRoot& r) {
         r.Put("Q:\\ZETRUN.INI", "[FILE]\nbARCMES=1\n");
         mkfifo((r.path() + "/Q/MES.ARC").c_str(), 0644);
       },
       false, 1, "box \"ファイルオープンエラー\" \"MES.ARC\\na FIFO, not a regular file\" -> OK"},
      {"a root nothing can be made in",
       [](platform::machine::TemporaryRoot& r) {
         // The root holds only an empty C folder, and the run is as nobody, so C:\WINDOWS cannot
         // be created there.
         fs::remove_all(r.path());
         fs::create_directories(r.path() + "/C");
       },
       true, 1, "cannot create C:\\WINDOWS: access denied\" -> OK"},
      {"the locks a link",
       [](platform::machine::TemporaryRoot& r) {
         // The link target lies beside the root rather than inside it, so the loop removes it
         // after each case.
         fs::create_directories(r.path() + "-elsewhere");
         fs::create_symlink(r.path() + "-elsewhere", r.path() + "/.locks");
       },
       false, 1, "/.locks is a symbolic link\" -> OK"},
      {"ZETRUN.INI with a byte order mark",
       [](platform::machine::TemporaryRoot& r) {
         // A byte order mark and CRLF line ends must still give status 0; says is empty here, and
         // every output contains the empty string.
         r.Put("Q:\\ZETRUN.INI", "\xEF\xBB\xBF[Config]\r\nStartMES=TINY.MES\r\n");
         r.Put("Q:\\TINY.MES", std::string(1, '\0'));
       },
       false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asNobody && !testsupport::RunningAsRoot()) continue;  // CI runs as root
    platform::machine::TemporaryRoot root;
    c.make(root);
    // timeout 20 bounds each run, so a launcher that blocks on a FIFO fails its case instead of
    // hanging the test.
    testsupport::CommandResult r = testsupport::RunCommand(
        std::string("timeout 20 ") + (c.asNobody ? testsupport::kAsNobody : "") + Bin("launcher") +
        " --headless --run-for 1000 --root " + testsupport::Quoted(root.path()));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The MES.ARC case is picked out by its name, since its box has another caption.
    if (c.status == 1 && std::string(c.what) != "MES.ARC a FIFO") {
      EXPECT_NE(r.err.find(failed), std::string::npos) << r.err;
    }
    fs::remove_all(root.path() + "-elsewhere");
  }
}

}  // namespace
