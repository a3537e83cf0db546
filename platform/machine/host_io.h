#pragma once
// Host file helpers of the machine (internal to platform/machine): whole-file
// reads with a size cap, atomic replacement (temporary file, then rename), a
// lock shared by every process that writes under the root, and the identity
// of a file so that a cache can tell when another process replaced it.
//
// None of them follows a symbolic link in the last name of a path, opens
// anything but a regular file (a FIFO or a device never blocks them), or
// reads past a cap: a file over it is an error, never cut. Failures come as
// Windows error codes, and `why` (when given) receives a short text for a
// message ("a FIFO, not a regular file", "larger than 1 MiB").
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/errors.h"

namespace platform::machine::host {

// Temporary files of an atomic write start with this prefix; listings hide
// them. While its writer lives, a temporary file is locked (flock); one
// that is not is left over from a writer that died and is removed by the
// next write into its folder.
inline constexpr std::string_view kTemporaryPrefix = ".oxa-tmp-";
inline bool IsTemporaryName(std::string_view name) {
  return name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix;
}

struct Identity {
  bool exists = false;
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const Identity&) const = default;
};
// The identity of the name itself (a symbolic link is not followed).
Identity StatIdentity(const std::string& path);

// Reads a whole regular file. Errors: 2 missing, 3 a missing folder on the
// way, 5 no permission, a folder, a FIFO, a device or a symbolic link, 223
// more than `limit` bytes.
WinError ReadFile(const std::string& path, size_t limit, std::string& out, std::string* why = nullptr);

// Replaces (or creates) `path` with `bytes`: writes a temporary file in the
// same folder, syncs it and renames it over the target, so that a reader sees
// either the old or the new content, never a part. Keeps an existing file's
// mode. Refused (5) when the target is read-only (no owner write
// permission), a symbolic link or not a regular file.
WinError WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// Like WriteFileAtomic, but never replaces anything: 80 when `path` exists.
WinError WriteFileNew(const std::string& path, std::string_view bytes, std::string* why = nullptr);

// Faults a copy is to suffer (see faults.h): fail with `failWith` after
// writing part of the target; read only half of the source.
struct CopyFaults {
  WinError failWith = kErrorSuccess;
  bool shortSource = false;
};

// Copies the regular file `from` over or into `to` the same way, giving the
// copy the permission bits `mode`. A source that yields fewer bytes than its
// size when the copy began (it shrank, or could not be read to its end)
// fails the copy with 38 and leaves the target as it was.
WinError CopyFileAtomic(const std::string& from, const std::string& to, unsigned mode, std::string* why = nullptr,
                        const CopyFaults& faults = {});

// Removes the temporary files in `folder` whose writers are gone; returns
// how many it removed.
int RemoveStaleTemporaries(const std::string& folder);

// Creates `path` and its parents; true when it is a folder afterwards.
bool MakeFolders(const std::string& path);
// Creates the one folder `path` when missing; true when it is a folder
// afterwards and not a symbolic link.
bool MakeOwnFolder(const std::string& path, std::string* why = nullptr);

// A short text for a failed host call's errno ("permission denied").
std::string ErrnoText(int error);

// An advisory lock on a file (created when missing, never through a
// symbolic link), held until destruction. A thread that holds the lock on a
// file and takes it again (a write made while an INI file is rewritten
// under the machine's lock) gets it at once: the outer lock covers both.
class FileLock {
 public:
  FileLock(const std::string& path, bool exclusive);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // False when the lock could not be taken; error() and why() say why.
  bool held() const { return held_; }
  WinError error() const { return error_; }
  const std::string& why() const { return why_; }

 private:
  void Fail(const std::string& path, int error, const char* what = nullptr);

  int fd_ = -1;
  bool held_ = false;
  bool nested_ = false;  // taken inside this thread's own lock on the file
  dev_t device_ = 0;
  ino_t inode_ = 0;
  WinError error_ = kErrorSuccess;
  std::string why_;
};

// A file written atomically whose writer keeps it locked while it lives:
// another process sees it as owned until this object is destroyed or the
// process ends, however it ends (see IsOwned).
class OwnedFile {
 public:
  OwnedFile() = default;
  ~OwnedFile();
  OwnedFile(const OwnedFile&) = delete;
  OwnedFile& operator=(const OwnedFile&) = delete;

  // Replaces `path` with `bytes` as WriteFileAtomic does and keeps it locked.
  WinError Write(const std::string& path, std::string_view bytes, std::string* why = nullptr);
  // Unlocks it (the file stays).
  void Release();
  bool owned() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether a live process owns `path` through an OwnedFile.
bool IsOwned(const std::string& path);

}  // namespace platform::machine::host
