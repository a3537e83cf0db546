/*
 * Starts programs of the machine as host processes. StartProgram resolves the program and the
 * working folder through Paths, then builds argv, whose first entry is the program's host path,
 * and an environment with OXA_ROOT naming this root. It forks, and the child enters the folder and
 * execs through RunChild. A close-on-exec pipe reports the outcome: end-of-file means exec
 * succeeded, while a full int is the errno of the failure. With Wait::No a go-between child starts
 * a new session and forks the real child, and the parent reaps only the go-between.
 */
#include "platform/machine/programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

// The child's side, after fork (only calls that are safe there): the working
// folder, then the program. A failure sends its errno through `report`,
// which a successful exec closes.
[[noreturn]] void RunChild(const char* folder, const char* program, char* const* argv, char* const* envp, int report) {
  // Writes only on failure; a successful execve closes the pipe through O_CLOEXEC, so the parent
  // reads end-of-file. _exit skips the atexit handlers and stdio buffers copied from the parent.
  int error = 0;
  if (chdir(folder) != 0) {
    error = errno;
  } else {
    execve(program, argv, envp);
    error = errno;
  }
  ssize_t ignored = write(report, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// Retries when a signal interrupts the wait; other failures return -1 with errno set.
pid_t WaitFor(pid_t child, int* status) {
  pid_t waited;
  do {
    waited = waitpid(child, status, 0);
  } while (waited < 0 && errno == EINTR);
  return waited;
}

}  // namespace

WinError Programs::StartProgram(std::string_view path, const std::vector<std::string>& args,
                                std::string_view workingFolder, Wait wait, int* exitCode, std::string* why) {
  // why gets the path, converted lossily to UTF-8, and the reason.
  auto fail = [&](WinError e, std::string_view name, const std::string& what) {
    if (why) *why = sjis::ToUtf8Lossy(name) + ": " + what;
    return e;
  };
  HostPath program, folder;
  if (WinError e = paths_.Resolve(path, program)) return fail(e, path, WinErrorText(e));
  if (!program.exists) return fail(kErrorFileNotFound, path, "no such program");
  struct stat st {};
  // stat follows a link that Resolve already kept inside the drive. access checks execute
  // permission for this process's user.
  if (program.directory || stat(program.host.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      access(program.host.c_str(), X_OK) != 0) {
    return fail(kErrorAccessDenied, path, "not a program (a regular file with the execute permission)");
  }
  if (WinError e = paths_.Resolve(workingFolder, folder)) return fail(e, workingFolder, WinErrorText(e));
  if (!folder.exists) return fail(kErrorPathNotFound, workingFolder, "no such folder");
  if (!folder.directory) return fail(kErrorAccessDenied, workingFolder, "not a folder");

  // argv and envp are fully built before fork, so the child only passes prepared pointers.
  std::vector<std::string> argvStrings{program.host};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The environment, with OXA_ROOT naming this machine's root.
  std::vector<std::string> envStrings{"OXA_ROOT=" + root_};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "OXA_ROOT=", 9) != 0) envStrings.push_back(*e);
  std::vector<char*> envp;
  for (std::string& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return fail(WinErrorFromErrno(errno), path, std::strerror(errno));
  const pid_t child = fork();
  if (child < 0) {
    const int e = errno;
    close(report[0]);
    close(report[1]);
    return fail(WinErrorFromErrno(e), path, std::strerror(e));
  }
  if (child == 0) {
    close(report[0]);
    if (wait == Wait::No) {
      // A session of its own, and no parent that has to collect it.
      setsid();
      const pid_t grandchild = fork();
      if (grandchild != 0) _exit(grandchild < 0 ? 127 : 0);
    }
    RunChild(folder.host.c_str(), program.host.c_str(), argv.data(), envp.data(), report[1]);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // Started unless a whole int arrived, which happens only when the child reported a failed chdir
  // or exec.
  const bool started = got != static_cast<ssize_t>(sizeof error);
  int status = 0;
  // A detached start waits only for the go-between, which ends at once.
  if (wait == Wait::No || !started) WaitFor(child, &status);
  if (!started) return fail(WinErrorFromErrno(error), path, std::strerror(error));
  if (wait == Wait::Yes) {
    if (WaitFor(child, &status) < 0) return fail(WinErrorFromErrno(errno), path, std::strerror(errno));
    // Example: a program ended by SIGTERM (15) gives 143.
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return kErrorSuccess;
}

}  // namespace platform::machine
