/*
 * Gives each name a lock file in one folder and holds an exclusive flock on it for as long as the
 * returned Held object lives. The lock goes when the descriptor closes, through the Held
 * destructor or when the process ends. Acquire makes and checks the folder, derives the file name
 * through PathFor, and opens the file without following links before locking it. IsHeld probes the
 * same file with a shared, non-blocking flock. DefaultRootDirectory picks the root folder from the
 * environment.
 */
#include "platform/posix/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform::posix {

InstanceLocks::InstanceLocks(std::string directory) : dir_(std::move(directory)) {}

InstanceLocks::Held::~Held() {
  if (fd_ >= 0) close(fd_);
}

// Each byte other than an ASCII letter or digit becomes '%' and two lowercase hex digits, so "a b"
// maps to "a%20b.lock". The escaped name is cut to 200 characters before the suffix is added.
std::string InstanceLocks::PathFor(const std::string& name) const {
  // Names may hold any bytes; keep letters and digits, escape the rest.
  static const char* hex = "0123456789abcdef";
  std::string file;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      file += static_cast<char>(c);
    } else {
      file += '%';
      file += hex[c >> 4];
      file += hex[c & 15];
    }
  }
  if (file.size() > 200) file.resize(200);
  return dir_ + "/" + file + ".lock";
}

std::unique_ptr<InstanceLocks::Held> InstanceLocks::Acquire(const std::string& name, std::string* why) {
  auto fail = [&](const std::string& text) -> std::unique_ptr<Held> {
    if (why) *why = text;
    return nullptr;
  };
  if (why) why->clear();
  // The folder of the locks is the root's own: never a symbolic link. The
  // root itself is made when missing (the machine would make it as well).
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(dir_).parent_path(), ec);
  // Only the last folder is made here, with mkdir, so that EEXIST can be told apart; errors from
  // create_directories are ignored, since a missing parent then makes mkdir fail with its own
  // reason.
  if (mkdir(dir_.c_str(), 0755) != 0 && errno != EEXIST) {
    return fail("cannot create " + dir_ + ": " + std::strerror(errno));
  }
  struct stat st {};
  // lstat rather than stat, so that a symbolic link named dir_ is seen as a link and refused, not
  // followed.
  if (lstat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return fail(dir_ + (S_ISLNK(st.st_mode) ? " is a symbolic link" : " is not a folder"));
  }
  const std::string path = PathFor(name);
  // O_NOFOLLOW makes a link in place of the lock file fail with ELOOP; O_NONBLOCK keeps a FIFO
  // found there from blocking the open, and the fstat check below then refuses it.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return fail("cannot open " + path + ": " + (errno == ELOOP ? "a symbolic link" : std::strerror(errno)));
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(path + " is not a regular file");
  }
  // With LOCK_NB a lock held through another open file fails at once; `why` stays empty to mark
  // this case.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<Held>(fd);
}

bool InstanceLocks::IsHeld(const std::string& name) {
  int fd = open(PathFor(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  // A fresh descriptor is a separate open file, so a lock held through Held in this same process
  // also blocks it. Only EWOULDBLOCK counts as held; a missing file or any other error counts as
  // free, and a shared lock that was taken is dropped by the close.
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

// Empty variables are skipped like unset ones.
std::string DefaultRootDirectory() {
  if (const char* r = std::getenv("OXA_ROOT"); r && *r) return r;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/oxa-collection";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/oxa-collection";
  return "/tmp/oxa-collection";
}

}  // namespace platform::posix
