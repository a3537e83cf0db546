#pragma once
// Whole runs of the built programs for the benchmarks: each on a copy of the
// build's ready machine root, measured as a whole process (user + system CPU,
// peak resident memory).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The build's bin folder (this benchmark's own folder).
inline std::filesystem::path BinFolder() { return std::filesystem::canonical("/proc/self/exe").parent_path(); }

// A copy of the ready machine root, private to one run.
inline std::string CopyOfReadyRoot(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("oxa-bench-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::copy(BinFolder().parent_path() / "machine", root, fs::copy_options::recursive);
  return root.string();
}

struct ProcessCost {
  bool ok = false;         // started and exited with 0
  double cpuSeconds = 0;   // user + system
  double peakMb = 0;       // peak resident set
};

// Runs bin/<program> with `args` to its end.
inline ProcessCost RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> all = {(BinFolder() / program).string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  ProcessCost cost;
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return cost;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return cost;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return cost;
}

}  // namespace bench
