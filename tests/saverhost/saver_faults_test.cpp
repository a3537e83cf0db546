// The test saver under faults: signals and kills while it runs, a root it
// cannot write to, and command lines that give it nothing to draw into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/machine/host_io.h"
#include "platform/machine/machine.h"
#include "platform/machine/temporary_root.h"
#include "tests/support/built.h"
#include "tests/support/host_files.h"
#include "tests/support/processes.h"

namespace pm = platform::machine;
namespace fs = std::filesystem;

namespace {

// Starts the test saver with `args`; its standard error goes to `err`.
pid_t StartSaver(const std::vector<std::string>& args, const std::string& err) {
  std::vector<std::string> all{testsupport::Built("testsaver")};
  all.insert(all.end(), args.begin(), args.end());
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_WRONLY);
    if (fd >= 0) dup2(fd, 2);
    if (null >= 0) dup2(null, 1);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms; waited += 5) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

std::vector<std::string> TemporaryFiles(const std::string& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (pm::host::IsTemporaryName(e.path().filename().string())) found.push_back(e.path().string());
  }
  return found;
}

std::string Shell(const std::string& root, const std::string& args) {
  return testsupport::Built("testsaver") + " --headless --root " + testsupport::Quoted(root) + " " + args;
}

// A saver told to end by a signal ends as on a key: the screen-saver setting
// comes back. One that is killed leaves what to restore, and the next
// program of the collection restores it.
TEST(SaverSignals, TheSettingComesBackHoweverTheSaverEnds) {
  struct Case {
    int signal;
    bool endsItsOwnWay;
  };
  for (const Case& c : {Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGINT, true}, Case{SIGKILL, false}}) {
    SCOPED_TRACE(strsignal(c.signal));
    pm::TemporaryRoot root;
    ASSERT_EQ(root.machine().settings().SetScreenSaverActive(true), pm::kErrorSuccess);
    const std::string marker = root.path() + "/saver-run.ini";
    const std::string err = root.path() + "-stderr";
    pid_t pid = StartSaver({"/s", "--headless", "--root", root.path(), "--run-for", "1000000000"}, err);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntil(
        [&] { return pm::host::IsOwned(marker) && !pm::Settings(root.path()).ScreenSaverActive(); }, 10000))
        << "the saver never started";
    kill(pid, c.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    if (c.endsItsOwnWay) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::FileText(err);
      EXPECT_FALSE(fs::exists(marker));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status));
      EXPECT_FALSE(pm::Settings(root.path()).ScreenSaverActive());
      // Any program: the about box does not even open the machine.
      EXPECT_EQ(testsupport::RunCommand(Shell(root.path(), "/c")).status, 0);
      EXPECT_FALSE(fs::exists(marker));
    }
    pm::Settings after(root.path());
    EXPECT_TRUE(after.ScreenSaverActive());
    EXPECT_TRUE(TemporaryFiles(root.path()).empty());
    fs::remove(err);
  }
}

// A saver runs on a root whose settings it cannot read or change, says so,
// and leaves the file as it is; nothing blocks on a FIFO.
TEST(SaverFaults, ASettingsFileItCannotUseStaysAsItIs) {
  struct Case {
    const char* what;
    std::function<void(const std::string& file)> make;
    bool asNobody;
    const char* says;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& f) { mkfifo(f.c_str(), 0644); }, false, "a FIFO, not a regular file"},
      {"unreadable",
       [](const std::string& f) {
         testsupport::WriteText(f, "[Settings]\nScreenSaveActive=1\n");
         chmod(f.c_str(), 0);
       },
       true, "settings.ini cannot be read: permission denied"},
      {"read-only",
       [](const std::string& f) {
         testsupport::WriteText(f, "[Settings]\nScreenSaveActive=1\n");
         chmod(f.c_str(), 0444);
       },
       false, "settings.ini cannot be written: read-only"},
      {"a bad value", [](const std::string& f) { testsupport::WriteText(f, "[Settings]\nScreenSaveActive=on\n"); },
       false, "ScreenSaveActive=on is neither 0 nor 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asNobody && !testsupport::RunningAsRoot()) continue;  // CI runs as root
    pm::TemporaryRoot root;
    const std::string file = root.path() + "/settings.ini";
    c.make(file);
    if (c.asNobody) {
      for (const auto& e : fs::recursive_directory_iterator(root.path())) lchown(e.path().c_str(), 65534, 65534);
      lchown(root.path().c_str(), 65534, 65534);
    }
    struct stat before {};
    lstat(file.c_str(), &before);
    const std::string text = S_ISREG(before.st_mode) ? testsupport::FileText(file) : "";
    testsupport::CommandResult r = testsupport::RunCommand(std::string("timeout 20 ") +
                                                           (c.asNobody ? testsupport::kAsNobody : "") +
                                                           Shell(root.path(), "/s --run-for 2000"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("testsaver: the screen-saver setting is left as it is: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    struct stat after {};
    lstat(file.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(before.st_mode)) {
      EXPECT_EQ(testsupport::FileText(file), text);
    }
    EXPECT_FALSE(fs::exists(root.path() + "/saver-run.ini"));
  }
}

// Command lines that give the saver no window of its own to draw into say so.
TEST(SaverFaults, AMissingWindowIsNamed) {
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"/p notanumber", 0, "/p without a window handle (\"notanumber\" is none): the preview runs full screen"},
      {"/p", 0, "/p without a window handle: the preview runs full screen"},
      {"/p 0", 0, "(\"0\" is none)"},
      {"/x", 0, "\"/x\" is no saver switch"},
      {"-window-id 0x80000000", 1, "cannot draw into window 2147483648 (0x80000000): no such window"},
  };
  pm::TemporaryRoot root;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    testsupport::CommandResult r = testsupport::RunCommand(Shell(root.path(), std::string(c.args) + " --run-for 500"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Killed at random moments of its start, of its writes and of its end,
// saver after saver and writer after writer, the root keeps every file whole,
// no temporary file and the screen-saver setting it had.
TEST(KillLoop, NothingIsLostAndNothingIsLeftBehind) {
#ifdef __SANITIZE_ADDRESS__
  constexpr int kRounds = 40;
  constexpr int kStartUpMs = 400;  // how long a start takes, at most, under the sanitizers
#else
  constexpr int kRounds = 100;
  constexpr int kStartUpMs = 80;
#endif
  // On a memory file system when there is one: a sync costs nothing there.
  const char* tmp = std::getenv("TMPDIR");
  if (fs::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
  pm::TemporaryRoot root;
  if (tmp) {
    setenv("TMPDIR", tmp, 1);
  } else {
    unsetenv("TMPDIR");
  }
  pm::Machine& m = root.machine();
  ASSERT_EQ(m.settings().SetScreenSaverActive(true), pm::kErrorSuccess);
  ASSERT_EQ(m.registry().CreateKey("Software\\oxa\\qvs\\screensaver"), pm::kErrorSuccess);
  ASSERT_EQ(m.registry().SetString("Software\\oxa\\qvs\\screensaver", "0", "C:\\WINDOWS\\SYSTEM\\A.SCR"),
            pm::kErrorSuccess);
  ASSERT_EQ(m.ini().WriteString("system.ini", "boot", "SCRNSAVE.EXE", "C:\\WINDOWS\\SYSTEM\\A.SCR"),
            pm::kErrorSuccess);
  auto value = [](int i) { return std::string(100 + i % 400, static_cast<char>('a' + i % 26)); };
  auto whole = [](const std::string& v) {
    return v.size() >= 100 && v == std::string(v.size(), v[0]) &&
           static_cast<size_t>(v[0] - 'a') == (v.size() - 100) % 26;
  };

  std::mt19937 random(13);
  const std::string err = root.path() + "-stderr";
  for (int round = 0; round < kRounds; ++round) {
    pid_t pid = -1;
    int window = 0;
    if (round % 2 == 0) {
      // A saver, killed in its start, its run or its end.
      const int runFor = std::uniform_int_distribution<int>(0, 2000)(random);
      pid = StartSaver({"/s", "--headless", "--root", root.path(), "--run-for", std::to_string(runFor)}, err);
      window = kStartUpMs;
    } else {
      // A writer of the registry, an INI file and the settings, killed in a write.
      std::fflush(nullptr);
      pid = fork();
      if (pid == 0) {
        pm::Machine w(root.path());
        for (int i = 0;; ++i) {
          w.registry().SetString("Software\\kill", "v", value(i));
          w.ini().WriteString("kill.ini", "s", "k", value(i));
          w.settings().SetDesktopWallpaper(value(i));
        }
      }
      window = 20;
    }
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<int>(0, window * 1000)(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  // The next program of the collection.
  ASSERT_EQ(testsupport::RunCommand(Shell(root.path(), "/c")).status, 0);

  pm::Machine after(root.path(), false);  // looks, and puts nothing right itself
  EXPECT_EQ(after.settings().ReadProblem(), "");
  EXPECT_TRUE(after.settings().ValueProblems().empty());
  EXPECT_TRUE(after.settings().ScreenSaverActive()) << "the setting it had before the first run";
  EXPECT_FALSE(fs::exists(root.path() + "/saver-run.ini"));
  EXPECT_TRUE(after.registry().LoadProblems().empty());
  std::string s;
  EXPECT_EQ(after.registry().GetString("Software\\oxa\\qvs\\screensaver", "0", s), pm::kErrorSuccess);
  EXPECT_EQ(s, "C:\\WINDOWS\\SYSTEM\\A.SCR");
  if (after.registry().GetString("Software\\kill", "v", s) == pm::kErrorSuccess) {
    EXPECT_TRUE(whole(s)) << s;
  }
  if (auto v = after.ini().Find("kill.ini", "s", "k")) {
    EXPECT_TRUE(whole(*v)) << *v;
  }
  if (std::string w = after.settings().DesktopWallpaper(); !w.empty()) {
    EXPECT_TRUE(whole(w)) << w;
  }
  EXPECT_EQ(after.ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", ""), "C:\\WINDOWS\\SYSTEM\\A.SCR");
  EXPECT_FALSE(fs::exists(root.path() + "/registry/HKCU.reg.damaged"));
  EXPECT_EQ(TemporaryFiles(root.path()), std::vector<std::string>{});
  fs::remove(err);
}

}  // namespace
