#pragma once
// Windows-style paths and where they lie under the root.
//
// A path may be absolute ("C:\WINDOWS\SYSTEM\BALLING.ARC"), rooted on the
// current drive ("\saver\X.SCR"), relative to the current directory
// ("saver\X.SCR", ".\X"), or relative on a drive ("Q:X"). Both '\' and '/'
// separate names; a second byte 0x5C of a two-byte character does not.
// "." and ".." are folded; ".." above a drive's root is refused, so is a
// network path. Names are code page 932 bytes, matched against the host's
// names without regard to ASCII case; the host keeps the case a name was
// created with. A resolved path never leaves its drive's folder: symbolic
// links are followed only when their target stays inside it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"

namespace platform::machine {

// A normalized absolute Windows path.
struct WindowsPath {
  char drive = 'C';                // 'A'..'Z'
  std::vector<std::string> parts;  // code page 932 names; never "." or ".."

  std::string ToString() const;  // "C:\A\B"; "C:\" for a drive's root
  bool operator==(const WindowsPath&) const = default;
};

// Normalizes `path` against the current directory `current` (pure: does not
// look at the host). Errors: 3 empty path, 5 ".." above the root,
// 123 a forbidden character (< > : " | ? * or a control byte) or an empty
// name, 161 a network or device path, 206 a name over 255 bytes or a path
// over 259 bytes.
WinError ParseWindowsPath(std::string_view path, const WindowsPath& current, WindowsPath& out);

// Where a Windows path lies on the host.
struct HostPath {
  WindowsPath path;        // as resolved, with the stored case of every name found
  std::string host;        // host path (UTF-8)
  bool exists = false;     // the last name exists (for a drive's root: the drive exists)
  bool directory = false;  // ... and is a folder
  bool onCd = false;       // lies on the CD drive (read-only media)
};

// One entry of a host folder as the machine sees it.
struct FolderEntry {
  std::string hostName;   // UTF-8, as on the host
  std::string name;       // code page 932
  std::string shortName;  // the 8.3 name when `name` is not one itself, else empty
};

// True when `name` is a valid 8.3 name (ASCII case ignored).
bool IsShortName(std::string_view name);

class Paths {
 public:
  // `root` must be a canonical host path (no symbolic links, no trailing '/').
  explicit Paths(std::string root);

  // Errors as ParseWindowsPath, and 3 when a folder on the way is missing or
  // is a file, 5 when a symbolic link leads out of the drive's folder or the
  // drive's folder is a link (see IsUsableDrive).
  // A missing last name is not an error: `exists` is false.
  WinError Resolve(std::string_view path, HostPath& out) const;

  // The normalized absolute form of `path` (the case as given).
  WinError FullPath(std::string_view path, std::string& out) const;

  const WindowsPath& CurrentDirectory() const { return current_; }
  // Fails with 3 when `path` is not an existing folder.
  WinError SetCurrentDirectory(std::string_view path);
  // Takes the host's working folder as the current directory when it lies
  // inside a drive's folder (a program started in a folder of the machine);
  // false, and no change, when it does not.
  bool FollowHostDirectory();

  // The host folder standing for a drive ('A'..'Z'): <root>/<letter>.
  std::string DriveFolder(char drive) const;
  // False when the drive's folder is a symbolic link: only the CD drive's may
  // be one (paths on such a drive fail with 5).
  bool IsUsableDrive(char drive) const;
  // The canonical form of `hostPath` when it exists and lies inside the
  // drive's folder (following symbolic links), else empty.
  std::string CanonicalInside(char drive, const std::string& hostPath) const;

  // The entries of a host folder, sorted, without names that have no code
  // page 932 form or hold a separator, and with their 8.3 names.
  static std::vector<FolderEntry> ReadFolder(const std::string& hostFolder);

  const std::string& root() const { return root_; }

 private:
  std::string root_;
  WindowsPath current_;
};

}  // namespace platform::machine
