/*
 * Makes a unique folder with mkdtemp, builds a Machine on it, and lets tests put files and folders
 * into it by Windows path. Each path is resolved through the machine's own path mapping, so the
 * host names match what the machine will look up later. The destructor drops the machine before
 * removing the folder tree.
 */
#include "platform/machine/temporary_root.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/machine/host_io.h"

namespace platform::machine {

TemporaryRoot::TemporaryRoot(const std::string& parent) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (parent.empty() ? std::string(tmp && *tmp ? tmp : "/tmp") : parent) + "/oxa-root-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data())) path_ = buffer.data();
  // Without a folder the machine stays unusable (every part fails with errors).
  machine_ =
      path_.empty() ? std::make_unique<Machine>("/nonexistent/oxa-root", false) : std::make_unique<Machine>(path_);
}

TemporaryRoot::~TemporaryRoot() {
  // The machine is destroyed first, so none of it is alive while its folder is removed; removal
  // errors are ignored.
  machine_.reset();
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool TemporaryRoot::PutFolder(std::string_view windowsPath) {
  WindowsPath wp;
  if (ParseWindowsPath(windowsPath, machine_->paths().CurrentDirectory(), wp) != kErrorSuccess) return false;
  if (!host::MakeFolders(machine_->paths().DriveFolder(wp.drive))) return false;
  WindowsPath prefix{wp.drive, {}};
  // Each prefix is resolved anew, so a folder made in one step is found under its host name in the
  // next; only missing folders are created.
  for (const std::string& part : wp.parts) {
    prefix.parts.push_back(part);
    HostPath hp;
    if (machine_->paths().Resolve(prefix.ToString(), hp) != kErrorSuccess) return false;
    if (!hp.exists && mkdir(hp.host.c_str(), 0755) != 0) return false;
  }
  return true;
}

bool TemporaryRoot::Put(std::string_view windowsPath, std::string_view bytes) {
  WindowsPath wp;
  if (ParseWindowsPath(windowsPath, machine_->paths().CurrentDirectory(), wp) != kErrorSuccess) return false;
  // A path that names only a drive has no file name to write.
  if (wp.parts.empty()) return false;
  WindowsPath folder = wp;
  folder.parts.pop_back();
  if (!PutFolder(folder.ToString())) return false;
  HostPath hp;
  if (machine_->paths().Resolve(wp.ToString(), hp) != kErrorSuccess || hp.directory) return false;
  return host::WriteFileAtomic(hp.host, bytes) == kErrorSuccess;
}

}  // namespace platform::machine
