/*
 * Host file I/O for the machine's files: reads regular files under a size limit, and writes or
 * copies through a temporary file in the target's folder that is synced and then renamed or linked
 * over the target; errno values become Windows errors, with a short reason in `why` when one is
 * asked for. Each temporary file holds an exclusive flock while its writer lives.
 * RemoveStaleTemporaries runs before every write and deletes only unlocked temporaries whose name
 * still leads to the locked inode. FileLock keeps a per-thread depth for each device and inode, so
 * a thread that locks a file it already holds nests instead of blocking. OwnedFile keeps the
 * placed file's descriptor, and so its lock, open, which IsOwned detects from another descriptor.
 */
#include "platform/machine/host_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

namespace platform::machine::host {
namespace {

// The files this thread holds a FileLock on, and how deep.
std::map<std::pair<dev_t, ino_t>, int>& HeldLocks() {
  // Thread-local: another thread's FileLock on the same file is not counted here, so that thread
  // still waits on flock.
  thread_local std::map<std::pair<dev_t, ino_t>, int> held;
  return held;
}

// With no slash the folder is "." (the current folder); a name right under the root, such as "/x",
// gives "/" instead of an empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the base.
std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// `why` is optional; a null pointer drops the text.
void Say(std::string* why, std::string text) {
  if (why) *why = std::move(text);
}

// Loops because write may take only part of the buffer; an interrupted write is retried, and any
// other error returns false with errno still set for the caller.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Whole mebibytes print as such: the default limit 64 << 20 gives "64 MiB", while 1000 gives "1000
// bytes".
std::string SizeText(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Opens an existing regular file for reading without following a link in
// its last name and without blocking on a FIFO; -1 with the error otherwise.
int OpenRegular(const std::string& path, WinError& error, std::string* why) {
  // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; O_NOFOLLOW makes a
  // link in the last name fail with ELOOP.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    // ELOOP can also mean too many links along the path, so only when lstat shows the last name is
    // itself a link does it become 5 with that reason.
    if (e == ELOOP && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      error = kErrorAccessDenied;
      Say(why, "a symbolic link");
      return -1;
    }
    error = WinErrorFromErrno(e);
    Say(why, ErrnoText(e));
    return -1;
  }
  struct stat st {};
  // fstat checks what was actually opened, not what the name leads to now; a folder, FIFO or
  // device gives 5.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = kErrorAccessDenied;
    Say(why, std::string(KindOf(st.st_mode)) + ", not a regular file");
    return -1;
  }
  // A regular file ignores the flag; clear it for plain reads all the same.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A temporary name of its own for a write of `path`.
std::string TemporaryName(const std::string& path) {
  // A random per-process seed separates processes and the counter separates calls within one; the
  // odd multiplier spreads consecutive counts over all 64 bits before the XOR.
  static std::atomic<uint64_t> counter{0};
  static const uint64_t seed = [] {
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device();
  }();
  std::string base = BaseOf(path);
  // Long bases are cut to 200 bytes; the tail adds a dot, the pid, a dot and 16 hex digits, which
  // fits the 40-byte buffer.
  if (base.size() > 200) base.resize(200);
  const uint64_t n = seed ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  char tail[40];
  std::snprintf(tail, sizeof tail, ".%d.%016llx", static_cast<int>(getpid()), static_cast<unsigned long long>(n));
  return FolderOf(path) + "/" + std::string(kTemporaryPrefix) + base + tail;
}

// Creates a fresh temporary file for `path`, locked for as long as it is
// open. A name taken (by a writer of the same pid number long gone, say)
// only means another name.
int CreateTemporary(const std::string& path, std::string& temp, WinError& error, std::string* why) {
  // A taken name only leads to a fresh one; after 64 collisions the call gives up with 80.
  for (int attempt = 0; attempt < 64; ++attempt) {
    temp = TemporaryName(path);
    // O_EXCL makes the name new and ours; 0600 holds until WriteThroughTemporary's fchmod gives
    // the target's bits.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      const int e = errno;
      error = WinErrorFromErrno(e);
      Say(why, "cannot create a temporary file in " + FolderOf(path) + ": " + ErrnoText(e));
      return -1;
    }
    // The blocking exclusive lock marks the file as a live writer's; a cleaner only removes files
    // it can lock without waiting.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // A cleaner may have taken it for a dead writer's before the lock was ours.
    struct stat st {};
    // A link count of 0 shows the name was already unlinked; the descriptor is dropped and the
    // next attempt takes a new name.
    if (fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    close(fd);
  }
  error = kErrorFileExists;
  Say(why, "no free temporary name in " + FolderOf(path));
  return -1;
}

// What an existing target allows: nothing but a writable regular file (or
// no file at all) is replaced. `mode` receives the target's permission bits.
WinError CheckTarget(const std::string& path, mode_t& mode, std::string* why) {
  struct stat st {};
  // lstat, so a link at the target is seen as a link and refused instead of followed.
  if (lstat(path.c_str(), &st) != 0) {
    // A missing target is allowed and leaves `mode` at the caller's default.
    if (errno == ENOENT) return kErrorSuccess;
    const int e = errno;
    Say(why, ErrnoText(e));
    return WinErrorFromErrno(e);
  }
  if (!S_ISREG(st.st_mode)) {
    Say(why, std::string(KindOf(st.st_mode)) + ", not a regular file");
    return kErrorAccessDenied;
  }
  // The owner-write bit is the Windows read-only attribute; without it the target is not replaced.
  if ((st.st_mode & S_IWUSR) == 0) {
    Say(why, "read-only");
    return kErrorAccessDenied;
  }
  // Keeps the special bits with the permissions, so a replaced 0755 program stays 0755.
  mode = st.st_mode & 07777;
  return kErrorSuccess;
}

// Syncing the folder makes the rename or link itself durable, not only the file's data; failures
// here are ignored.
void SyncFolder(const std::string& folder) {
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

// Writes a temporary file in the folder of `path` with `fill`, syncs it,
// gives it `mode` and moves it to `path` with `place` (rename, or link for a
// file that must be new). The temporary file stays locked until `keep` (when
// given) is closed.
template <class Fill, class Place>
WinError WriteThroughTemporary(const std::string& path, mode_t mode, Fill fill, Place place, std::string* why,
                               int* keep = nullptr) {
  // Dead writers' leftovers are cleared first so that aborted writes do not pile up in the folder.
  RemoveStaleTemporaries(FolderOf(path));
  std::string temp;
  WinError error = kErrorSuccess;
  int fd = CreateTemporary(path, temp, error, why);
  if (fd < 0) return error;
  int e = 0;
  // errno is zeroed so that a fill that fails without setting it reports EIO instead of a stale
  // error.
  errno = 0;
  if (!fill(fd) || fchmod(fd, mode) != 0 || fsync(fd) != 0) e = errno ? errno : EIO;
  // The target name is placed only after the data and mode are synced, so it never refers to a
  // partly written file.
  if (e == 0 && !place(temp)) e = errno;
  if (e != 0) {
    // The temporary is unlinked while still locked, so no cleaner touches it, and the target stays
    // as it was.
    unlink(temp.c_str());
    close(fd);
    Say(why, "cannot write " + path + ": " + ErrnoText(e));
    return WinErrorFromErrno(e);
  }
  SyncFolder(FolderOf(path));
  // With `keep`, the descriptor, which now names the placed file, stays open and locked for the
  // caller.
  if (keep) {
    *keep = fd;
  } else {
    close(fd);
  }
  return kErrorSuccess;
}

}  // namespace

// Short texts for common errors: EACCES and EPERM share one, ENOSPC and EDQUOT another; anything
// else uses strerror.
std::string ErrnoText(int error) {
  switch (error) {
    case ENOENT: return "no such file or folder";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "read-only file system";
    case ENOSPC:
    case EDQUOT: return "no space left";
    default: return std::strerror(error);
  }
}

// lstat describes a link itself; any failure returns an Identity with exists false. The time is in
// nanoseconds, e.g. 2 s and 5 ns give 2000000005.
Identity StatIdentity(const std::string& path) {
  struct stat st {};
  Identity id;
  if (lstat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

WinError ReadFile(const std::string& path, size_t limit, std::string& out, std::string* why) {
  out.clear();
  WinError error = kErrorSuccess;
  int fd = OpenRegular(path, error, why);
  if (fd < 0) return error;
  struct stat st {};
  // Checked before reading so an oversized file reads nothing; if fstat fails the check is skipped
  // and the loop's limit still applies.
  if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > limit) {
    close(fd);
    Say(why, "larger than " + SizeText(limit));
    return kErrorFileTooLarge;
  }
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      error = WinErrorFromErrno(e);
      Say(why, ErrnoText(e));
      break;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (static_cast<size_t>(n) > limit - out.size()) {
      error = kErrorFileTooLarge;
      Say(why, "larger than " + SizeText(limit));
      break;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  // Partial contents are never returned: on any error `out` is empty.
  if (error != kErrorSuccess) out.clear();
  return error;
}

// 0644 applies to a new file; an existing one keeps its own bits through CheckTarget, which also
// refuses read-only and non-regular targets.
WinError WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* why) {
  mode_t mode = 0644;
  if (WinError e = CheckTarget(path, mode, why)) return e;
  return WriteThroughTemporary(
      path, mode, [&](int fd) { return WriteAll(fd, bytes); },
      [&](const std::string& temp) { return rename(temp.c_str(), path.c_str()) == 0; }, why);
}

// link, unlike rename, fails with EEXIST instead of replacing, so the target is created only if
// absent; after the link the temporary name is removed and only the target remains.
WinError WriteFileNew(const std::string& path, std::string_view bytes, std::string* why) {
  bool exists = false;
  WinError e = WriteThroughTemporary(
      path, 0644, [&](int fd) { return WriteAll(fd, bytes); },
      [&](const std::string& temp) {
        if (link(temp.c_str(), path.c_str()) != 0) {
          exists = errno == EEXIST;
          return false;
        }
        unlink(temp.c_str());
        return true;
      },
      why);
  // An existing name is reported as 80 instead of the errno mapping.
  return exists ? kErrorFileExists : e;
}

WinError CopyFileAtomic(const std::string& from, const std::string& to, unsigned mode, std::string* why,
                        const CopyFaults& faults) {
  WinError error = kErrorSuccess;
  int in = OpenRegular(from, error, why);
  if (in < 0) return error;
  mode_t ignored = 0;
  if (WinError e = CheckTarget(to, ignored, why)) {
    close(in);
    return e;
  }
  struct stat st {};
  const uint64_t expected = fstat(in, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  // With shortSource only half the size seen at open is read, so the copy ends early; e.g. a
  // 1000-byte source stops at 500 with the early-end error.
  const uint64_t readable = faults.shortSource ? expected / 2 : UINT64_MAX;
  WinError failure = kErrorSuccess;  // a failure that errno does not tell
  WinError e = WriteThroughTemporary(
      to, static_cast<mode_t>(mode),
      [&](int out) {
        char buffer[65536];
        uint64_t copied = 0;
        for (;;) {
          // With failWith armed, reads are capped to reach exactly half the size, then the copy
          // fails with that error; e.g. 1000 bytes fail after 500.
          if (faults.failWith != kErrorSuccess && copied >= expected / 2) {
            failure = faults.failWith;
            errno = EIO;
            return false;
          }
          size_t want = sizeof buffer;
          // expected / 2 - copied cannot underflow, since the check above returned once copied
          // reached half.
          if (faults.failWith != kErrorSuccess) want = static_cast<size_t>(std::min<uint64_t>(want, expected / 2 - copied));
          want = static_cast<size_t>(std::min<uint64_t>(want, readable - copied));
          // A want of 0 counts as end of file without calling read.
          ssize_t n = want == 0 ? 0 : read(in, buffer, want);
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) return false;
          if (n == 0) {
            // End of file is success only once the size seen at open was copied; a source that
            // shrank meanwhile fails with the handle-EOF error.
            if (copied >= expected) return true;
            failure = kErrorHandleEof;
            errno = EIO;
            return false;
          }
          if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)))) return false;
          copied += static_cast<uint64_t>(n);
        }
      },
      [&](const std::string& temp) { return rename(temp.c_str(), to.c_str()) == 0; }, why);
  close(in);
  // A failure set inside the copy replaces both the errno-based error and the text
  // WriteThroughTemporary wrote.
  if (e != kErrorSuccess && failure != kErrorSuccess) {
    Say(why, "cannot write " + to + (failure == kErrorHandleEof ? ": the source ended early" : ": injected fault"));
    return failure;
  }
  return e;
}

int RemoveStaleTemporaries(const std::string& folder) {
  // The folder itself is never followed through a link.
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return 0;
  DIR* dir = fdopendir(dfd);
  if (!dir) {
    close(dfd);
    return 0;
  }
  int removed = 0;
  while (dirent* d = readdir(dir)) {
    // Only names IsTemporaryName accepts are touched.
    if (!IsTemporaryName(d->d_name)) continue;
    int fd = openat(dfd, d->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    // A writer that lives holds the lock.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat held {}, named {};
      // The name must still lead to the regular file that was locked, so a temporary renamed into
      // place or recreated under that name meanwhile is not removed.
      if (fstat(fd, &held) == 0 && fstatat(dfd, d->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino &&
          unlinkat(dfd, d->d_name, 0) == 0) {
        ++removed;
      }
    }
    close(fd);
  }
  closedir(dir);
  return removed;
}

// Errors from create_directories are ignored; success means a folder now exists at the path, so
// one that already existed counts.
bool MakeFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

// Creates one level only, and lstat refuses a link standing where the folder should be; an
// existing folder is accepted.
bool MakeOwnFolder(const std::string& path, std::string* why) {
  if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
    const int e = errno;
    Say(why, "cannot create " + path + ": " + ErrnoText(e));
    return false;
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    // st_mode stays 0 when lstat failed, which is reported as missing.
    Say(why, path + " is " + (st.st_mode ? KindOf(st.st_mode) : "missing") + ", not a folder");
    return false;
  }
  return true;
}

FileLock::FileLock(const std::string& path, bool exclusive) {
  // O_CREAT makes the lock file when it is missing; O_NONBLOCK keeps a FIFO from hanging open
  // before the regular-file check.
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  int error = errno;
  // On a read-only root an existing lock file still locks.
  if (fd_ < 0 && error != ELOOP) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) {
    // If the read-only retry only finds no file, the first open's error is kept, as it tells why
    // the file could not be made.
    if (errno != ENOENT) error = errno;
    Fail(path, error, error == ELOOP ? "a symbolic link" : nullptr);
    return;
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(path, EACCES, KindOf(st.st_mode));
    return;
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
  // operator[] inserts depth 0 for a first lock, which a failed flock must erase again.
  int& depth = HeldLocks()[{device_, inode_}];
  if (depth > 0) {
    // A second lock of this thread on its own locked file would wait for itself.
    close(fd_);
    fd_ = -1;
    nested_ = true;
    ++depth;
    held_ = true;
    return;
  }
  // Interrupted waits retry; any other failure records the error and leaves held_ false.
  while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      HeldLocks().erase({device_, inode_});
      Fail(path, errno);
      return;
    }
  }
  depth = 1;
  held_ = true;
}

void FileLock::Fail(const std::string& path, int error, const char* what) {
  // ELOOP comes from O_NOFOLLOW meeting a link and is reported as 5.
  error_ = error == ELOOP ? kErrorAccessDenied : WinErrorFromErrno(error);
  why_ = "cannot take the lock " + path + ": " + (what ? std::string(what) : ErrnoText(error));
}

FileLock::~FileLock() {
  if (held_) {
    auto& held = HeldLocks();
    auto it = held.find({device_, inode_});
    // Only the release that brings the depth to 0 drops the entry; nested locks hold no
    // descriptor, so closing happens only for the first.
    if (it != held.end() && --it->second <= 0) held.erase(it);
  }
  if (fd_ >= 0) close(fd_);
}

OwnedFile::~OwnedFile() { Release(); }

WinError OwnedFile::Write(const std::string& path, std::string_view bytes, std::string* why) {
  // Releasing first drops the previous file's descriptor and so its lock; the new file stays
  // locked through fd_ until Release or destruction.
  Release();
  mode_t mode = 0644;
  if (WinError e = CheckTarget(path, mode, why)) return e;
  return WriteThroughTemporary(
      path, mode, [&](int fd) { return WriteAll(fd, bytes); },
      [&](const std::string& temp) { return rename(temp.c_str(), path.c_str()) == 0; }, why, &fd_);
}

void OwnedFile::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool IsOwned(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  // EWOULDBLOCK on a non-blocking shared lock means another descriptor holds it exclusively, as a
  // writer or OwnedFile does; a missing file or other error counts as not owned.
  const bool owned = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return owned;
}

}  // namespace platform::machine::host
