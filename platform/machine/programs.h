#pragma once
// Programs on the machine: a program is a regular file with the execute
// permission, named by a Windows path of the machine (a saver copied into
// the system directory, a starter on the CD). Started programs find the same
// machine: OXA_ROOT names the root, and their host working folder is the
// folder given, which a program that opens the machine takes as its current
// directory (Paths::FollowHostDirectory).
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"
#include "platform/machine/paths.h"

namespace platform::machine {

class Programs {
 public:
  Programs(Paths& paths, std::string root) : paths_(paths), root_(std::move(root)) {}

  enum class Wait : bool { No, Yes };

  // Starts the program at `path` with `args` (host strings, UTF-8) in the
  // host folder of `workingFolder`. Wait::Yes waits for it and stores its
  // exit status in `exitCode` (128 + the signal when a signal ended it);
  // Wait::No leaves it running on its own, in a session of its own.
  // Errors: 2 or 3 when the program or the folder is missing, 5 when the
  // program is no regular file with the execute permission or the folder is
  // no folder, and the host's error when it cannot be started; `why` then
  // says what went wrong, naming the path.
  WinError StartProgram(std::string_view path, const std::vector<std::string>& args, std::string_view workingFolder,
                        Wait wait, int* exitCode = nullptr, std::string* why = nullptr);

 private:
  Paths& paths_;
  std::string root_;
};

}  // namespace platform::machine
