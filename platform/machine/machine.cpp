/*
 * Builds a machine on a root folder: the root is made canonical, then each part is constructed on
 * it, the INI files getting the lock file under the root. When the root cannot be used, the parts
 * are built on the path as given and the reason stays in problem_. On a usable root it checks that
 * drive C:'s folder and the lock file are no links. When creating, it lays out the Windows folders
 * and clears what dead writers left, then resets faults_ so this setup is not counted.
 */
#include "platform/machine/machine.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>

#include "platform/machine/host_io.h"

namespace platform::machine {
namespace {

// The canonical form of `root`, made when `create`; empty with `why` when it
// is no usable folder.
std::string CanonicalRoot(const std::string& root, bool create, std::string& why) {
  // The result is not checked: stat below reports any failure with its errno.
  if (create) host::MakeFolders(root);
  char buffer[PATH_MAX];
  struct stat st {};
  // stat follows a symbolic link, so a root that is a link to a folder is accepted, and realpath
  // resolves it to that folder.
  if (stat(root.c_str(), &st) != 0) {
    why = "the root folder " + root + (create ? " cannot be made: " : " cannot be used: ") + host::ErrnoText(errno);
    return {};
  }
  if (!S_ISDIR(st.st_mode)) {
    why = "the root " + root + " is a file, not a folder";
    return {};
  }
  if (!realpath(root.c_str(), buffer)) {
    why = "the root folder " + root + " cannot be used: " + host::ErrnoText(errno);
    return {};
  }
  return buffer;
}

}  // namespace

Machine::Machine(const std::string& root, bool create)
    : root_(CanonicalRoot(root, create, problem_)),
      settings_(root_.empty() ? root : root_, &faults_),
      folders_(settings_),
      paths_(root_.empty() ? root : root_),
      files_(paths_, settings_, &faults_),
      ini_(files_, (root_.empty() ? root : root_) + "/" + std::string(kLockFile)),
      registry_(root_.empty() ? root : root_, &faults_),
      programs_(paths_, root_.empty() ? root : root_) {
  // root_ takes the path as asked for; with no usable root, nothing is checked, laid out or
  // tidied.
  if (root_.empty()) {
    root_ = root;
    return;
  }
  CheckOwnFiles();
  if (create) {
    LayOut();
    Tidy(root_);
  }
  paths_.FollowHostDirectory();
  faults_.Reset();  // the program's own changes count from here
}

void Machine::Tidy(const std::string& root) {
  // What writers that died left behind in the folders of the shared files
  // (never through a link), and a saver run that died before it restored
  // its setting.
  host::RemoveStaleTemporaries(root);
  // kHiveFile up to its first '/' is the registry folder.
  host::RemoveStaleTemporaries(root + "/" + std::string(kHiveFile.substr(0, kHiveFile.find('/'))));
  Paths paths(root);
  HostPath windows;
  // Skipped when C:\WINDOWS does not resolve to an existing folder, as on a root not yet laid out.
  if (paths.Resolve(kWindowsDirectory, windows) == kErrorSuccess && windows.directory) {
    host::RemoveStaleTemporaries(windows.host);
  }
  Settings(root).RecoverScreenSaver();
}

void Machine::CheckOwnFiles() {
  struct stat st {};
  const std::string drive = paths_.DriveFolder(kSystemDrive);
  // lstat does not follow links, so the link itself is seen; a missing folder or lock file is no
  // problem here.
  if (lstat(drive.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    problem_ = "the folder of drive C: (" + drive + ") is a symbolic link; only the CD drive's may be one";
    return;
  }
  const std::string lock = root_ + "/" + std::string(kLockFile);
  if (lstat(lock.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    problem_ = lock + (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a regular file") +
               "; nothing can be written under the root";
  }
}

void Machine::LayOut() {
  if (!problem_.empty()) return;
  std::string why;
  if (!host::MakeOwnFolder(paths_.DriveFolder(kSystemDrive), &why)) {
    problem_ = why;
    return;
  }
  // The result is ignored, since the CD folder may be a link to a folder elsewhere.
  host::MakeFolders(paths_.DriveFolder(kCdDrive));
  host::MakeOwnFolder(root_ + "/" + std::string(kHiveFile.substr(0, kHiveFile.find('/'))));
  std::string windows(kWindowsDirectory);
  // Each parent comes before its children in this list, so the loop does not depend on
  // CreateFolder making missing parents.
  for (const std::string& folder :
       {windows, windows + "\\" + std::string(kSystemFolder95), windows + "\\" + std::string(kSystemFolderNT),
        windows + "\\Start Menu", std::string(kStartMenuPrograms), std::string(kStartupFolder),
        std::string(kProgramFiles)}) {
    WinError e = files_.CreateFolder(folder);
    // An existing folder is fine; only the first other failure is kept, and the remaining folders
    // are still tried.
    if (e != kErrorSuccess && e != kErrorAlreadyExists && problem_.empty()) {
      problem_ = "cannot create " + folder + ": " + WinErrorText(e);
    }
  }
}

}  // namespace platform::machine
