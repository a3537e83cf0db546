#pragma once
// Host file helpers of the machine (internal to platform/machine): whole-file
// reads with a size cap, atomic replacement (temporary file, then rename), a
// lock shared by every process that writes under the root, and the identity
// of a file so that a cache can tell when another process replaced it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine/errors.h"

namespace platform::machine::host {

// Temporary files of an atomic write start with this prefix; listings hide them.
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
Identity StatIdentity(const std::string& path);

// Reads at most `limit` bytes of a regular file; `truncated` tells whether more followed.
WinError ReadFile(const std::string& path, size_t limit, std::string& out, bool* truncated = nullptr);

// Replaces (or creates) `path` with `bytes`: writes a temporary file in the
// same folder, syncs it and renames it over the target, so that a reader sees
// either the old or the new content, never a part. Keeps an existing file's mode.
WinError WriteFileAtomic(const std::string& path, std::string_view bytes);

// Copies the regular file `from` over or into `to` the same way, giving the
// copy the permission bits `mode`.
WinError CopyFileAtomic(const std::string& from, const std::string& to, unsigned mode);

// Creates `path` and its parents; true when it is a folder afterwards.
bool MakeFolders(const std::string& path);

// An advisory lock on a file (created when missing), held until destruction.
class FileLock {
 public:
  FileLock(const std::string& path, bool exclusive);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace platform::machine::host
