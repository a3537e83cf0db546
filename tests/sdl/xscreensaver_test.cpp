// The collection installed and set up as hacks of the real X screen saver
// daemon: `cmake --install`, `oxaroot xscreensaver`, then the daemon (run as
// the unprivileged user nobody: it refuses to run hacks as root) shows a
// saver on the screen and ends it when it deactivates.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tools/machine/xscreensaver_setup.h"
#include "xvfb_harness.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWait = 30000;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Processes whose program is `exe`.
int Running(const fs::path& exe) {
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    std::error_code readError;
    if (fs::read_symlink(e.path() / "exe", readError) == exe) ++n;
  }
  return n;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 100) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

class AsNobody {
 public:
  AsNobody(xvfb::Server& x, fs::path home) : x_(x), home_(std::move(home)) {}
  // Starts `args` as the user nobody with HOME set.
  std::unique_ptr<xvfb::Program> Start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--reuid=65534", "--regid=65534", "--clear-groups", "env",
                                    "HOME=" + home_.string()};
    all.insert(all.end(), args.begin(), args.end());
    auto p = std::make_unique<xvfb::Program>();
    EXPECT_TRUE(p->Start(x_, "/usr/bin/setpriv", all));
    return p;
  }
  // Runs `args` to its end: its exit code, and its output in `out`.
  int Run(const std::vector<std::string>& args, std::string* out = nullptr) {
    auto p = Start(args);
    int code = -1;
    if (!p->Wait(kWait, &code)) return -1;
    if (out) *out = p->Output();
    return code;
  }

 private:
  xvfb::Server& x_;
  fs::path home_;
};

TEST(XScreenSaver, TheDaemonRunsAnInstalledSaverAndEndsIt) {
  if (access("/usr/bin/xscreensaver", X_OK) != 0 || access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "xscreensaver or setpriv is not installed";
  if (geteuid() != 0) GTEST_SKIP() << "running the daemon as another user needs root";
  xvfb::Server x;
  std::string why;
  if (!x.Start(1024, 768, &why)) GTEST_SKIP() << why;

  // One folder for the installation, HOME, the root and the config, nobody's own.
  char tmpl[] = "/tmp/oxa-xscreensaver-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl, prefix = dir / "prefix", home = dir / "home";
  struct Cleanup {
    fs::path dir;
    ~Cleanup() { fs::remove_all(dir); }
  } cleanup{dir};
  fs::create_directories(home);
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const std::string install = std::string(OXA_CMAKE_COMMAND) + " --install " + OXA_BUILD_DIR + " --prefix " +
                              prefix.string() + " > " + (dir / "install.log").string() + " 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << ReadFile(dir / "install.log");
  // A user's own settings and list, to be kept.
  const std::string userConfig = "timeout:\t0:30:00\nlock:\t\tFalse\nfade:\t\tFalse\nunfade:\t\tFalse\n"
                                 "splash:\t\tFalse\nprograms:\t\t\\\n  my-own-hack -root \\n\n";
  { std::ofstream(home / ".xscreensaver") << userConfig; }
  ASSERT_EQ(std::system(("chown -R 65534:65534 " + home.string()).c_str()), 0);

  AsNobody nobody(x, home);
  std::string out;
  ASSERT_EQ(nobody.Run({(prefix / "bin" / "oxaroot").string(), "xscreensaver"}, &out), 0) << out;
  EXPECT_EQ(ReadFile(home / ".xscreensaver.bak"), userConfig);
  const std::string config = ReadFile(home / ".xscreensaver");
  const std::vector<std::string> entries = xsetup::ProgramEntries(config);
  const std::string puzzle = (prefix / "bin" / "tilepuzzle").string();
  ASSERT_GE(entries.size(), 3u) << config;
  EXPECT_EQ(entries[0], "my-own-hack -root");
  const auto at = std::find(entries.begin(), entries.end(), puzzle);
  ASSERT_NE(at, entries.end()) << config;
  EXPECT_NE(config.find("timeout:\t0:30:00"), std::string::npos);
  EXPECT_TRUE(fs::exists(home / ".local/share/oxa-collection/C/WINDOWS/SYSTEM/puzzle.arc"));
  // Again: nothing changes.
  ASSERT_EQ(nobody.Run({(prefix / "bin" / "oxaroot").string(), "xscreensaver"}, &out), 0) << out;
  EXPECT_EQ(ReadFile(home / ".xscreensaver"), config);
  EXPECT_NE(out.find("already up to date"), std::string::npos) << out;

  auto daemon = nobody.Start({"/usr/bin/xscreensaver", "-no-splash"});
  ASSERT_TRUE(WaitUntil([&] { return nobody.Run({"/usr/bin/xscreensaver-command", "-time"}) == 0; }, kWait))
      << daemon->Output();
  // The list's numbers count from 1; the user's entries come first.
  const std::string number = std::to_string(at - entries.begin() + 1);
  ASSERT_EQ(nobody.Run({"/usr/bin/xscreensaver-command", "-select", number}, &out), 0) << out;
  xvfb::Image shot;
  // The board, once, in the middle of 1024x768: its colours on the screen.
  EXPECT_TRUE(x.WaitFor(0, [](const xvfb::Image& i) {
    return i.width == 1024 && 640 * 480 - i.Count(192, 144, 640, 480, 0) > 640 * 480 * 9 / 10;
  }, kWait, &shot)) << daemon->Output();
  EXPECT_EQ(Running(puzzle), 1);
  ASSERT_EQ(nobody.Run({"/usr/bin/xscreensaver-command", "-deactivate"}, &out), 0) << out;
  EXPECT_TRUE(WaitUntil([&] { return Running(puzzle) == 0; }, kWait)) << "the hack outlived the deactivation";
  nobody.Run({"/usr/bin/xscreensaver-command", "-exit"});
  int code = -1;
  EXPECT_TRUE(daemon->Wait(kWait, &code)) << daemon->Output();
}

}  // namespace
