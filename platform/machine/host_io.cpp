#include "platform/machine/host_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>

namespace platform::machine::host {
namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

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

}  // namespace

Identity StatIdentity(const std::string& path) {
  struct stat st {};
  Identity id;
  if (stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

WinError ReadFile(const std::string& path, size_t limit, std::string& out, bool* truncated) {
  out.clear();
  if (truncated) *truncated = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return WinErrorFromErrno(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kErrorAccessDenied;
  }
  char buffer[65536];
  WinError result = kErrorSuccess;
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = WinErrorFromErrno(errno);
      break;
    }
    if (n == 0) break;
    size_t take = std::min(static_cast<size_t>(n), limit - out.size());
    out.append(buffer, take);
    if (take < static_cast<size_t>(n)) {
      if (truncated) *truncated = true;
      break;
    }
  }
  close(fd);
  return result;
}

namespace {

// Writes a temporary file in the folder of `path` with `fill`, syncs it,
// gives it `mode` and renames it over `path`.
template <class Fill>
WinError ReplaceAtomically(const std::string& path, mode_t mode, Fill fill) {
  static std::atomic<uint32_t> counter{0};
  std::string folder = FolderOf(path);
  std::string base = path.substr(path.rfind('/') + 1);
  if (base.size() > 200) base.resize(200);
  std::string temp = folder + "/" + std::string(kTemporaryPrefix) + base + "." + std::to_string(getpid()) + "." +
                     std::to_string(counter.fetch_add(1));
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return WinErrorFromErrno(errno);
  bool ok = fill(fd) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return WinErrorFromErrno(error);
  }
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return kErrorSuccess;
}

}  // namespace

WinError WriteFileAtomic(const std::string& path, std::string_view bytes) {
  mode_t mode = 0644;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  return ReplaceAtomically(path, mode, [&](int fd) { return WriteAll(fd, bytes); });
}

WinError CopyFileAtomic(const std::string& from, const std::string& to, unsigned mode) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return WinErrorFromErrno(errno);
  struct stat st {};
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(in);
    return kErrorAccessDenied;
  }
  WinError e = ReplaceAtomically(to, static_cast<mode_t>(mode), [&](int out) {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)))) return false;
    }
  });
  close(in);
  return e;
}

bool MakeFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

FileLock::FileLock(const std::string& path, bool exclusive) {
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace platform::machine::host
