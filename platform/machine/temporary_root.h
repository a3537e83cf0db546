#pragma once
// A machine under a fresh temporary folder, removed again at destruction:
// for the tests of every room.
//
//   platform::machine::TemporaryRoot root;
//   root.Put("Q:\\saver\\BOWLING.SCR", bytes);   // also on the read-only CD
//   root.machine().files().Copy(...);
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace platform::machine {

class TemporaryRoot {
 public:
  // The root is made in `parent` (a host folder), else in $TMPDIR or /tmp.
  explicit TemporaryRoot(const std::string& parent = {});
  ~TemporaryRoot();
  TemporaryRoot(const TemporaryRoot&) = delete;
  TemporaryRoot& operator=(const TemporaryRoot&) = delete;

  // The root folder (host path), for --root of a program under test.
  const std::string& path() const { return path_; }
  Machine& machine() { return *machine_; }

  // Writes a file named by a Windows path straight on the host, making the
  // folders on the way; works on the CD drive too. False when the path is
  // refused or the write fails.
  bool Put(std::string_view windowsPath, std::string_view bytes);
  // Makes a folder and its parents the same way.
  bool PutFolder(std::string_view windowsPath);

 private:
  std::string path_;
  std::unique_ptr<Machine> machine_;
};

}  // namespace platform::machine
