#include "platform/machine/machine.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/machine/host_io.h"

namespace platform::machine {
namespace {

// The canonical form of `root`, made when `create`; empty when it is no folder.
std::string CanonicalRoot(const std::string& root, bool create) {
  if (create) host::MakeFolders(root);
  char buffer[PATH_MAX];
  if (!realpath(root.c_str(), buffer)) return {};
  std::error_code ec;
  if (!std::filesystem::is_directory(buffer, ec)) return {};
  return buffer;
}

}  // namespace

Machine::Machine(const std::string& root, bool create)
    : root_(CanonicalRoot(root, create)),
      problem_(root_.empty() ? std::string("the root folder ") + root + " cannot be used" : std::string()),
      settings_(root_.empty() ? root : root_),
      folders_(settings_),
      paths_(root_.empty() ? root : root_),
      files_(paths_, settings_),
      ini_(files_, (root_.empty() ? root : root_) + "/" + std::string(kLockFile)),
      registry_(root_.empty() ? root : root_) {
  if (root_.empty()) {
    root_ = root;
    return;
  }
  if (create) LayOut();
}

void Machine::LayOut() {
  host::MakeFolders(paths_.DriveFolder(kSystemDrive));
  host::MakeFolders(paths_.DriveFolder(kCdDrive));
  host::MakeFolders(root_ + "/" + std::string(kHiveFile.substr(0, kHiveFile.find('/'))));
  std::string windows(kWindowsDirectory);
  for (const std::string& folder :
       {windows, windows + "\\" + std::string(kSystemFolder95), windows + "\\" + std::string(kSystemFolderNT),
        windows + "\\Start Menu", std::string(kStartMenuPrograms), std::string(kStartupFolder),
        std::string(kProgramFiles)}) {
    WinError e = files_.CreateFolder(folder);
    if (e != kErrorSuccess && e != kErrorAlreadyExists && problem_.empty()) {
      problem_ = std::string("cannot create ") + folder + ": " + WinErrorText(e);
    }
  }
}

}  // namespace platform::machine
