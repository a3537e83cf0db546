/*
 * Carries out Windows-style file operations with host POSIX calls. Each change resolves its path
 * through paths_ and refuses CD or read-only targets. It then asks the fault injector whether this
 * step fails, and runs the host call inside Counted, which charges or refunds clusters against a
 * drive's overridden free space. File wraps an open descriptor whose writes are charged through
 * its owner's Counted. Listing matches names with case-blind Shift-JIS wildcards. Host errors come
 * back as Windows codes.
 */
#include "platform/machine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/machine/host_io.h"
#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

// Everything on the CD is read-only; elsewhere only a missing owner write bit counts.
bool IsReadOnly(const HostPath& hp, const struct stat& st) { return hp.onCd || (st.st_mode & S_IWUSR) == 0; }

bool IsWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Splitting into whole Shift-JIS characters lets '?' match one double-byte character, never half
// of one.
std::vector<std::string_view> Characters(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size(); i += sjis::CharLength(s, i)) out.push_back(s.substr(i, sjis::CharLength(s, i)));
  return out;
}

// Backtracking match: after a mismatch, the last '*' takes one more name character and matching
// resumes after it. With "AXB" and "*B", the star takes "A", then "AX", and then "B" matches.
bool Glob(std::string_view name, std::string_view pattern) {
  std::vector<std::string_view> n = Characters(name), p = Characters(pattern);
  size_t i = 0, j = 0, starJ = std::string_view::npos, starI = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == "?" || sjis::EqualsNoCase(p[j], n[i]))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == "*") {
      starJ = j++;
      starI = i;
    } else if (starJ != std::string_view::npos) {
      j = starJ + 1;
      i = ++starI;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == "*") ++j;
  // Trailing stars matched nothing above, so they match the empty rest.
  return j == p.size();
}

// Position of the last separator ('\' or '/') of a path, or npos.
size_t LastSeparator(std::string_view s) {
  size_t a = sjis::FindLastChar(s, '\\');
  size_t b = sjis::FindLastChar(s, '/');
  if (a == std::string_view::npos) return b;
  if (b == std::string_view::npos) return a;
  return std::max(a, b);
}

uint64_t HostSize(const HostPath& hp) {
  struct stat st {};
  // Missing files, folders and failed stats count as 0 bytes.
  return hp.exists && !hp.directory && stat(hp.host.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// Rounds up: with 4096-byte clusters, 1 byte takes 1 cluster and 4097 bytes take 2.
uint64_t Clusters(uint64_t bytes, uint64_t cluster) { return bytes / cluster + (bytes % cluster != 0); }

}  // namespace

// --- File ---

File::~File() { close(fd_); }

// Repeats short reads until the span is full or end of file, retrying on EINTR. A short total at
// end of file is still success.
WinError File::Read(std::span<uint8_t> out, size_t& done) {
  done = 0;
  while (done < out.size()) {
    ssize_t n = read(fd_, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WinErrorFromErrno(errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kErrorSuccess;
}

WinError File::ReadAt(uint64_t offset, std::span<uint8_t> out, size_t& done) const {
  done = 0;
  // Larger offsets do not fit a signed off_t.
  if (offset > static_cast<uint64_t>(INT64_MAX)) return kErrorNegativeSeek;
  while (done < out.size()) {
    // pread leaves the file position unchanged, which is why this method is const.
    ssize_t n = pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WinErrorFromErrno(errno);
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return kErrorSuccess;
}

WinError File::Write(std::span<const uint8_t> in) {
  if (!writable_) return kErrorAccessDenied;
  const uint64_t size = Size();
  // Only growth is charged. E.g. size 100, position 90, 20 bytes written: the file goes from 100
  // to 110 bytes, and overwriting inside the file costs nothing.
  const uint64_t grown = std::max(size, Position() + in.size());
  return owner_->Counted(drive_, size, grown, [&] { return WriteAll(in); });
}

WinError File::WriteAll(std::span<const uint8_t> in) {
  size_t done = 0;
  while (done < in.size()) {
    ssize_t n = write(fd_, in.data() + done, in.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return WinErrorFromErrno(errno);
    done += static_cast<size_t>(n);
  }
  return kErrorSuccess;
}

WinError File::Seek(int64_t offset, From from, uint64_t* position) {
  int64_t base = from == From::Begin     ? 0
                 : from == From::Current ? static_cast<int64_t>(Position())
                                         : static_cast<int64_t>(Size());
  // Refuses a target below 0 or past INT64_MAX. The absolute position is then set with SEEK_SET.
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return kErrorNegativeSeek;
  off_t r = lseek(fd_, static_cast<off_t>(base + offset), SEEK_SET);
  if (r < 0) return WinErrorFromErrno(errno);
  if (position) *position = static_cast<uint64_t>(r);
  return kErrorSuccess;
}

uint64_t File::Position() const {
  off_t r = lseek(fd_, 0, SEEK_CUR);
  // A failed lseek reads as position 0.
  return r < 0 ? 0 : static_cast<uint64_t>(r);
}

uint64_t File::Size() const {
  struct stat st {};
  return fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// --- Files ---

WinError Files::Counted(char drive, uint64_t oldBytes, uint64_t newBytes, const std::function<WinError()>& change) {
  // With no override for the drive (null space), the change runs uncounted. Available clusters are
  // the free ones plus those the old bytes held. E.g. 10 free, old 8192 bytes (2 clusters), new
  // 20000 bytes (5 clusters), 4096-byte clusters: 12 available, 7 left free. A failed change
  // leaves the count untouched.
  return settings_.ChangeDiskSpace(drive, [&](DiskSpace* space) {
    if (!space) return change();
    const uint64_t cluster = space->ClusterBytes();
    const uint64_t available = uint64_t{space->freeClusters} + Clusters(oldBytes, cluster);
    const uint64_t needed = Clusters(newBytes, cluster);
    if (needed > available) return kErrorDiskFull;
    if (WinError e = change()) return e;
    space->freeClusters = static_cast<uint32_t>(std::min<uint64_t>(available - needed, UINT32_MAX));
    return kErrorSuccess;
  });
}

WinError Files::ResolveForWrite(std::string_view path, HostPath& out) {
  if (WinError e = paths_.Resolve(path, out)) return e;
  // CD targets are refused even when the file does not exist yet.
  if (out.onCd) return kErrorAccessDenied;
  if (out.exists) {
    struct stat st {};
    // An existing target must be a writable regular entry that can be stat'ed.
    if (out.directory || stat(out.host.c_str(), &st) != 0 || IsReadOnly(out, st)) return kErrorAccessDenied;
  }
  return kErrorSuccess;
}

WinError Files::Open(std::string_view path, OpenMode mode, std::unique_ptr<File>& out) {
  out.reset();
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  bool write = mode != OpenMode::Read;
  if (!hp.exists) {
    // Read and ReadWrite need an existing file; the other modes may create one.
    if (mode == OpenMode::Read || mode == OpenMode::ReadWrite) return kErrorFileNotFound;
    if (hp.onCd) return kErrorAccessDenied;
  } else {
    if (hp.directory) return kErrorAccessDenied;
    if (mode == OpenMode::CreateNew) return kErrorFileExists;
    struct stat st {};
    if (write && (stat(hp.host.c_str(), &st) != 0 || IsReadOnly(hp, st))) return kErrorAccessDenied;
  }
  if (write) {
    // The fault is counted only after every refusal above, and opens for reading are never
    // counted.
    if (WinError e = Fault(FaultKind::Write)) return e;
  }
  // Never blocks on a FIFO; anything but a regular file is refused below.
  int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (write ? O_RDWR : O_RDONLY);
  if (mode == OpenMode::Create) flags |= O_CREAT | O_TRUNC;
  if (mode == OpenMode::CreateNew) flags |= O_CREAT | O_EXCL;
  if (mode == OpenMode::OpenOrCreate) flags |= O_CREAT;
  // Creating over an existing file empties it: its clusters return.
  const uint64_t before = mode == OpenMode::Create ? HostSize(hp) : 0;
  int fd = -1;
  // The new size is 0, so Create over an existing file refunds its clusters. Other opens charge
  // nothing here; later writes are charged by File::Write.
  WinError e = Counted(hp.path.drive, before, 0, [&] {
    fd = open(hp.host.c_str(), flags, 0644);
    if (fd < 0) return WinErrorFromErrno(errno);
    struct stat st {};
    // FIFOs, devices and other non-regular files are closed again and refused.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      fd = -1;
      return kErrorAccessDenied;
    }
    return kErrorSuccess;
  });
  if (e) return e;
  // Reads and writes on the descriptor block normally from here on.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.reset(new File(fd, write, this, hp.path.drive));
  return kErrorSuccess;
}

WinError Files::ReadWhole(std::string_view path, std::string& out, size_t limit) {
  out.clear();
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  if (!hp.exists) return kErrorFileNotFound;
  if (hp.directory) return kErrorAccessDenied;
  return host::ReadFile(hp.host, limit, out);
}

WinError Files::ReplaceWhole(std::string_view path, std::string_view bytes, FaultKind kind) {
  HostPath hp;
  if (WinError e = ResolveForWrite(path, hp)) return e;
  // The fault comes after every refusal, with the kind chosen by the caller.
  if (WinError e = Fault(kind)) return e;
  // Charged from the old size to the new length, e.g. replacing a 3-cluster file with 1 cluster of
  // bytes frees 2.
  return Counted(hp.path.drive, HostSize(hp), bytes.size(), [&] { return host::WriteFileAtomic(hp.host, bytes); });
}

WinError Files::Copy(std::string_view from, std::string_view to, bool failIfExists) {
  HostPath src, dst;
  if (WinError e = paths_.Resolve(from, src)) return e;
  if (!src.exists) return kErrorFileNotFound;
  if (src.directory) return kErrorAccessDenied;
  if (WinError e = paths_.Resolve(to, dst)) return e;
  // This comes before the writability check, so an existing read-only target with failIfExists
  // reports "file exists".
  if (dst.exists && failIfExists) return kErrorFileExists;
  if (WinError e = ResolveForWrite(to, dst)) return e;
  // Copying a file onto itself is refused.
  if (dst.exists && dst.host == src.host) return kErrorSharingViolation;
  struct stat st {};
  if (stat(src.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
  host::CopyFaults faults;
  // Every copy that gets this far counts one step of Copy and one of Truncate.
  faults.failWith = Fault(FaultKind::Copy);
  faults.shortSource = Fault(FaultKind::Truncate) != kErrorSuccess;
  // The target is 0444 for a read-only source, else 0644, with execute bits for all added when the
  // source's owner could execute.
  unsigned mode = IsReadOnly(src, st) ? 0444 : 0644;
  if (st.st_mode & S_IXUSR) mode |= 0111;
  return Counted(dst.path.drive, HostSize(dst), static_cast<uint64_t>(st.st_size),
                 [&] { return host::CopyFileAtomic(src.host, dst.host, mode, nullptr, faults); });
}

WinError Files::Delete(std::string_view path) {
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  // A missing file is refused before the fault is asked, so it is not counted.
  if (!hp.exists) return kErrorFileNotFound;
  if (WinError e = ResolveForWrite(path, hp)) return e;
  if (WinError e = Fault(FaultKind::Delete)) return e;
  // The new size is 0, so a deletion returns every cluster the file held.
  return Counted(hp.path.drive, HostSize(hp), 0,
                 [&] { return unlink(hp.host.c_str()) != 0 ? WinErrorFromErrno(errno) : kErrorSuccess; });
}

WinError Files::CreateFolder(std::string_view path) {
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  if (hp.exists) return kErrorAlreadyExists;
  if (hp.onCd) return kErrorAccessDenied;
  if (WinError e = Fault(FaultKind::Mkdir)) return e;
  // A folder created by someone else meanwhile still reads as "already exists".
  if (mkdir(hp.host.c_str(), 0755) != 0) return errno == EEXIST ? kErrorAlreadyExists : WinErrorFromErrno(errno);
  return kErrorSuccess;
}

WinError Files::RemoveFolder(std::string_view path) {
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  if (!hp.exists) return kErrorFileNotFound;
  if (!hp.directory) return kErrorDirectory;
  // The CD and a drive's root folder (no path parts) may not be removed.
  if (hp.onCd || hp.path.parts.empty()) return kErrorAccessDenied;
  if (WinError e = Fault(FaultKind::Rmdir)) return e;
  if (rmdir(hp.host.c_str()) != 0) {
    // Both errno values rmdir may give for a non-empty folder map to "directory not empty".
    return errno == ENOTEMPTY || errno == EEXIST ? kErrorDirNotEmpty : WinErrorFromErrno(errno);
  }
  return kErrorSuccess;
}

bool Files::MatchPattern(std::string_view name, std::string_view pattern) {
  // These two patterns match every name, including names with no dot.
  if (pattern == "*" || pattern == "*.*") return true;
  if (Glob(name, pattern)) return true;
  // "NAME.*" also matches a name without an extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      sjis::FindChar(name, '.') == std::string_view::npos) {
    return Glob(name, pattern.substr(0, pattern.size() - 2));
  }
  return false;
}

WinError Files::List(std::string_view pattern, std::vector<DirEntry>& out) {
  out.clear();
  std::string_view folder = ".";
  std::string_view name = pattern;
  // The folder keeps its trailing separator. "C:NAME" splits after the drive letter, and a bare
  // name lists the current folder.
  size_t sep = LastSeparator(pattern);
  if (sep != std::string_view::npos) {
    folder = pattern.substr(0, sep + 1);
    name = pattern.substr(sep + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    folder = pattern.substr(0, 2);
    name = pattern.substr(2);
  }
  HostPath dir;
  if (WinError e = paths_.Resolve(folder, dir)) return e;
  if (!dir.exists || !dir.directory) return kErrorPathNotFound;
  // A pattern ending in a separator names no file.
  if (name.empty()) return kErrorFileNotFound;
  if (!IsWildcard(name)) {
    DirEntry e;
    // Without wildcards this is a single Stat, and "path not found" is reported as "file not
    // found".
    if (WinError err = Stat(pattern, e)) return err == kErrorPathNotFound ? kErrorFileNotFound : err;
    out.push_back(std::move(e));
    return kErrorSuccess;
  }
  // "." and ".." are listed only outside a drive's root, where the pattern matches them.
  if (!dir.path.parts.empty()) {
    for (const char* dots : {".", ".."}) {
      if (MatchPattern(dots, name)) out.push_back({dots, "", 0, true, false});
    }
  }
  for (const FolderEntry& f : Paths::ReadFolder(dir.host)) {
    // An entry matches by its long name or, when it has one, its short name.
    if (!MatchPattern(f.name, name) && !(!f.shortName.empty() && MatchPattern(f.shortName, name))) continue;
    std::string host = paths_.CanonicalInside(dir.path.drive, dir.host + "/" + f.hostName);
    struct stat st {};
    // Entries whose canonical path comes back empty, or that cannot be stat'ed, are left out.
    if (host.empty() || stat(host.c_str(), &st) != 0) continue;
    DirEntry e;
    e.name = f.name;
    e.shortName = f.shortName;
    e.directory = S_ISDIR(st.st_mode);
    e.size = e.directory ? 0 : static_cast<uint64_t>(st.st_size);
    // This uses the folder's onCd, so every file listed on the CD is read-only.
    e.readOnly = !e.directory && IsReadOnly(dir, st);
    out.push_back(std::move(e));
  }
  // A wildcard that matches nothing reports "file not found".
  return out.empty() ? kErrorFileNotFound : kErrorSuccess;
}

WinError Files::Stat(std::string_view path, DirEntry& out) {
  out = DirEntry{};
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  if (!hp.exists) return kErrorFileNotFound;
  struct stat st {};
  if (stat(hp.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
  // A drive's root has no parts, so its whole path text serves as its name.
  out.name = hp.path.parts.empty() ? hp.path.ToString() : hp.path.parts.back();
  out.directory = hp.directory;
  out.size = hp.directory ? 0 : static_cast<uint64_t>(st.st_size);
  out.readOnly = !hp.directory && IsReadOnly(hp, st);
  // The short name is found by scanning the parent folder, only for a name that is not already
  // short.
  if (!hp.path.parts.empty() && !IsShortName(out.name)) {
    size_t slash = hp.host.rfind('/');
    for (const FolderEntry& f : Paths::ReadFolder(hp.host.substr(0, slash))) {
      if (f.name == out.name) out.shortName = f.shortName;
    }
  }
  return kErrorSuccess;
}

bool Files::Exists(std::string_view path) {
  HostPath hp;
  return paths_.Resolve(path, hp) == kErrorSuccess && hp.exists;
}

WinError Files::SetReadOnly(std::string_view path, bool readOnly) {
  HostPath hp;
  if (WinError e = paths_.Resolve(path, hp)) return e;
  if (!hp.exists) return kErrorFileNotFound;
  if (hp.onCd) return kErrorAccessDenied;
  struct stat st {};
  if (stat(hp.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
  mode_t mode = st.st_mode & 07777;
  // Making a file read-only clears the write bit for everyone; making it writable adds the owner's
  // only.
  mode = readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (chmod(hp.host.c_str(), mode) != 0) return WinErrorFromErrno(errno);
  return kErrorSuccess;
}

std::string Files::Explain(std::string_view path, WinError error) {
  std::string what = WinErrorText(error);
  HostPath hp;
  WinError resolved = paths_.Resolve(path, hp);
  // The path itself was refused while resolving, so the denial came from the path, not the file.
  if (error == kErrorAccessDenied && resolved == kErrorAccessDenied) {
    what = "a symbolic link leading out of its drive, or a drive that may not be a link";
  } else if (error == kErrorAccessDenied && resolved == kErrorSuccess && hp.exists) {
    struct stat st {};
    // lstat is used so the entry itself is described rather than what a link points to.
    if (lstat(hp.host.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        what = "a folder, not a file";
      } else if (!S_ISREG(st.st_mode)) {
        what = S_ISFIFO(st.st_mode) ? "a FIFO, not a regular file" : "a device, not a regular file";
      } else if (access(hp.host.c_str(), R_OK) != 0) {
        what = "permission denied";
      } else if (IsReadOnly(hp, st)) {
        what = hp.onCd ? "on the CD drive, which is read-only" : "read-only";
      }
    }
  } else if (error == kErrorFileTooLarge) {
    what = "file too large";
  }
  return what;
}

WinError Files::FreeSpace(std::string_view path, DiskSpace& out) {
  char drive = paths_.CurrentDirectory().drive;
  if (!path.empty()) {
    WindowsPath wp;
    if (WinError e = ParseWindowsPath(path, paths_.CurrentDirectory(), wp)) return e;
    drive = wp.drive;
  }
  struct statvfs vfs {};
  if (statvfs(paths_.DriveFolder(drive).c_str(), &vfs) != 0) return kErrorPathNotFound;
  // statvfs runs first, so a drive with no host folder fails even when its space is overridden.
  if (std::optional<DiskSpace> o = settings_.DiskSpaceOverride(drive)) {
    out = *o;
    return kErrorSuccess;
  }
  uint64_t block = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  // Clusters are 512-byte sectors, 1 to 128 per cluster. A 4096-byte block gives 8 sectors
  // (4096-byte clusters); a block under 512 bytes gives 1.
  uint32_t sectorsPerCluster = static_cast<uint32_t>(std::clamp<uint64_t>(block / 512, 1, 128));
  uint64_t cluster = uint64_t{sectorsPerCluster} * 512;
  // E.g. with 4096-byte clusters, both counts are capped at 524,287 clusters.
  uint64_t limit = 0x7FFFFFFFu / cluster;  // Windows 95 reports at most 2 GB
  out.sectorsPerCluster = sectorsPerCluster;
  out.bytesPerSector = 512;
  // f_bavail counts the blocks available to unprivileged users, converted to clusters and capped.
  out.freeClusters = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{vfs.f_bavail} * block / cluster, limit));
  out.totalClusters = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{vfs.f_blocks} * block / cluster, limit));
  return kErrorSuccess;
}

}  // namespace platform::machine
