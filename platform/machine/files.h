#pragma once
// Files and folders of the machine, named by Windows paths (see paths.h),
// with the error codes Windows gives: 2 file not found, 3 path not found,
// 5 access denied (a read-only file, a folder opened as a file, anything
// written on the CD drive), 80 file exists, 145 folder not empty, 183
// already exists.
//
// The read-only attribute is the host's owner-write permission; it is
// enforced here (also for a process that may write anyway). Files on the CD
// drive are read-only, and a copy keeps the source's read-only attribute, as
// a copy from a CD does, and keeps its execute permission, so that a program
// stays one.
//
// A drive with an emulated free space (Settings::DiskSpaceOverride) is a
// disk that fills: a file takes ceil(size / cluster) clusters (empty files
// and folders none), every write, copy and delete here updates the drive's
// free count under the machine's lock, and a change that needs more
// clusters than are free (counting those of the file it replaces) fails
// with 112 and leaves the target as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"
#include "platform/machine/faults.h"
#include "platform/machine/paths.h"
#include "platform/machine/settings.h"

namespace platform::machine {

class Files;

enum class OpenMode : uint8_t {
  Read,          // an existing file, for reading
  ReadWrite,     // an existing file, for reading and writing
  Create,        // a new empty file, replacing one of that name; reading and writing
  CreateNew,     // a new empty file; 80 when the name exists
  OpenOrCreate,  // the file, created empty when missing; reading and writing
};

// An open file. Reads and writes move the position; ReadAt does not.
class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to out.size() bytes; `done` < out.size() only at the end of the file.
  WinError Read(std::span<uint8_t> out, size_t& done);
  WinError ReadAt(uint64_t offset, std::span<uint8_t> out, size_t& done) const;
  // Writes all of `in` or fails (5 when the file was opened for reading).
  WinError Write(std::span<const uint8_t> in);

  enum class From : uint8_t { Begin, Current, End };
  // 131 when the new position would be negative. Past the end is allowed.
  WinError Seek(int64_t offset, From from, uint64_t* position = nullptr);
  uint64_t Position() const;
  uint64_t Size() const;

 private:
  friend class Files;
  WinError WriteAll(std::span<const uint8_t> in);
  File(int fd, bool writable, Files* owner, char drive) : fd_(fd), writable_(writable), owner_(owner), drive_(drive) {}
  int fd_;
  bool writable_;
  Files* owner_;  // counts the clusters that writes take
  char drive_;
};

// One entry of a folder listing.
struct DirEntry {
  std::string name;       // code page 932
  std::string shortName;  // the 8.3 name when `name` is not one itself, else empty
  uint64_t size = 0;
  bool directory = false;
  bool readOnly = false;
};

class Files {
 public:
  // Changes are counted, and fail when armed, in `faults` (when given).
  Files(Paths& paths, Settings& settings, Faults* faults = nullptr)
      : paths_(paths), settings_(settings), faults_(faults) {}

  WinError Open(std::string_view path, OpenMode mode, std::unique_ptr<File>& out);

  // The whole file; 223 when it holds more than `limit` bytes (nothing is
  // read then), 5 for anything but a regular file.
  WinError ReadWhole(std::string_view path, std::string& out, size_t limit = size_t{64} << 20);
  // Replaces or creates the file atomically (temporary file, then rename).
  // The change counts as a fault step of `kind` (INI files count as Ini).
  WinError ReplaceWhole(std::string_view path, std::string_view bytes, FaultKind kind = FaultKind::Write);

  // Copies a file; an existing target is replaced unless `failIfExists` (80).
  // The target gets the source's read-only attribute. The copy goes through
  // a temporary file: a copy that fails leaves the target as it was.
  WinError Copy(std::string_view from, std::string_view to, bool failIfExists);
  WinError Delete(std::string_view path);
  // Creates one folder; its parent must exist (3), the name must not (183).
  WinError CreateFolder(std::string_view path);
  // Removes an empty folder (145 when not empty).
  WinError RemoveFolder(std::string_view path);

  // Lists the entries of a folder whose names match the last part of
  // `pattern` ('*' any characters, '?' one character, "*.*" everything; the
  // 8.3 names match too), e.g. "Q:\saver\*.*". A folder other than a drive's
  // root lists "." and ".." first; the rest come sorted by name. Errors:
  // 3 when the folder is missing, 2 when nothing matches.
  WinError List(std::string_view pattern, std::vector<DirEntry>& out);
  // The entry of one file or folder (2 when missing).
  WinError Stat(std::string_view path, DirEntry& out);
  bool Exists(std::string_view path);

  WinError SetReadOnly(std::string_view path, bool readOnly);

  // The free space of the drive that `path` names (its drive letter, or the
  // current drive): the emulated space when settings give one, else the
  // host's, at most 2 GB as Windows 95 reports it.
  WinError FreeSpace(std::string_view path, DiskSpace& out);

  // A message for a failed operation on `path`: the path and what is wrong
  // with it ("Q:\ZETRUN.INI: a folder, not a file"), in code page 932.
  std::string Explain(std::string_view path, WinError error);

  Paths& paths() { return paths_; }

  // True when `name` matches `pattern` as List matches them.
  static bool MatchPattern(std::string_view name, std::string_view pattern);

 private:
  friend class File;
  // Runs `change`, counting the file on `drive` going from `oldBytes` to
  // `newBytes`; 112 (and `change` is not run) when that does not fit.
  WinError Counted(char drive, uint64_t oldBytes, uint64_t newBytes, const std::function<WinError()>& change);

  // Resolves a path that is about to be written: refuses the CD drive and
  // read-only files (5), a missing folder on the way (3).
  WinError ResolveForWrite(std::string_view path, HostPath& out);

  WinError Fault(FaultKind kind) { return faults_ ? faults_->Next(kind) : kErrorSuccess; }

  Paths& paths_;
  Settings& settings_;
  Faults* faults_;
};

}  // namespace platform::machine
