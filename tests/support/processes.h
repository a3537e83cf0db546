#pragma once
// Running things apart from the test process: a command of the shell with
// its output caught, and a piece of the test in a child process that may not
// hang (a FIFO read that blocks) or may run as another user (a permission
// that must bite while the tests run as root).
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace testsupport {

inline bool RunningAsRoot() { return geteuid() == 0; }

// The user the permission tests drop to.
inline constexpr uid_t kNobody = 65534;
// Put before a command to run it as that user.
inline const char* const kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// A text as one word of the shell.
inline std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

struct CommandResult {
  int status = -1;  // the exit code; -1 when it did not exit (a signal)
  std::string out, err;
};

// Runs a command of the shell with standard output and error caught.
inline CommandResult RunCommand(const std::string& command) {
  namespace fs = std::filesystem;
  static int serial = 0;
  const fs::path base = fs::temp_directory_path() / ("oxa-run-" + std::to_string(getpid()) + "-" +
                                                      std::to_string(++serial));
  const std::string out = base.string() + ".out", err = base.string() + ".err";
  const int raw = std::system(("(" + command + ") >" + Quoted(out) + " 2>" + Quoted(err)).c_str());
  auto slurp = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  CommandResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(err, ec);
  return r;
}

struct ChildResult {
  bool finished = false;  // ended on its own (not killed by the time limit)
  bool passed = false;    // and `body` returned true
};

// Runs `body` in a child process that is killed after `seconds`, as the user
// nobody when `asNobody` (the child drops its groups and ids first). Only the
// child's verdict comes back: `body` reports its findings on stderr.
inline ChildResult InChild(const std::function<bool()>& body, unsigned seconds = 10, bool asNobody = false) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    alarm(seconds);
    if (asNobody && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                     setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(3);
    }
    const bool ok = body();
    std::fflush(nullptr);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return {WIFEXITED(status), WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace testsupport
