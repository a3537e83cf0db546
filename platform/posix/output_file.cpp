/*
 * Writes whole files through a temporary file made with mkostemp in the target's folder, which is
 * renamed over the target only after every write, the chmod and the close succeeded; on failure
 * the temporary file is unlinked and the target is left as it was. WriteOutputFile first resolves
 * what the user named: folders are refused, devices and FIFOs are written directly, links are
 * followed with realpath. WriteFileInFolder builds the target without resolving it. Errors come
 * back as text ending in strerror's message.
 */
#include "platform/posix/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace platform::posix {
namespace {

bool Fail(std::string* error, const std::string& what, int e) {
  if (error) *error = what + ": " + std::strerror(e);
  return false;
}

// Loops because write may take only part of the bytes; EINTR is retried, and a zero return is
// reported as EIO so errno holds a cause whenever this returns false.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// umask can only be read by setting it, so the old mask is put straight back; with a mask of 022
// this gives 0644.
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Writes `bytes` into a new temporary file in `folder` and renames it to
// `target`, which must lie in that folder.
bool ReplaceThroughTemporary(const std::string& folder, const std::string& target, std::string_view bytes,
                             mode_t mode, const std::string& shown, std::string* error) {
  std::string temp = folder + "/.oxa-out-XXXXXX";
  // mkostemp replaces the six X's in place, which is why the string's own buffer is passed.
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot write " + shown + " (no temporary file in " + folder + ")", errno);
  // mkostemp creates the file with mode 0600, so fchmod sets the intended mode before the rename
  // makes the file visible under the target's name.
  bool ok = WriteAll(fd, bytes) && fchmod(fd, mode) == 0;
  // errno is saved here because close may overwrite it.
  int e = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  // rename within one folder replaces the target in one step, so a reader sees either the old file
  // or the new one.
  if (ok && rename(temp.c_str(), target.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    return Fail(error, "cannot write " + shown, e);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no file name";
    return false;
  }
  std::string target = path;
  struct stat st {};
  // stat follows links: a link to a regular file goes on to realpath, while a dangling link gives
  // ENOENT and is then replaced by a plain file.
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      if (error) *error = "cannot write " + path + ": it is a folder";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a FIFO: written as it is, never replaced.
      int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return Fail(error, "cannot write " + path, errno);
      bool ok = WriteAll(fd, bytes);
      int e = errno;
      if (close(fd) != 0 && ok) {
        ok = false;
        e = errno;
      }
      return ok || Fail(error, "cannot write " + path, e);
    }
    // A link is written through: its target is the file to replace.
    char real[PATH_MAX];
    if (!realpath(path.c_str(), real)) return Fail(error, "cannot write " + path, errno);
    target = real;
  } else if (errno != ENOENT) {
    return Fail(error, "cannot write " + path, errno);
  }
  // After a failed stat st is still zero, so its mode is not a regular file and the mode from the
  // umask is used.
  const mode_t mode = S_ISREG(st.st_mode) ? (st.st_mode & 07777) : CreationMode();
  return ReplaceThroughTemporary(FolderOf(target), target, bytes, mode, path, error);
}

bool WriteFileInFolder(const std::string& folder, const std::string& name, std::string_view bytes,
                       std::string* error) {
  const std::string target = folder + "/" + name;
  struct stat st {};
  // lstat does not follow a link of that name, so the rename replaces the link itself; only a real
  // folder is refused.
  if (lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (error) *error = "cannot write " + target + ": it is a folder";
    return false;
  }
  return ReplaceThroughTemporary(folder, target, bytes, CreationMode(), target, error);
}

bool FlushStandardOutput(std::string* error) {
  // Cleared so that a stream error without a system error number can be told apart.
  errno = 0;
  std::cout.flush();
  int e = std::cout.good() ? 0 : errno;
  // fflush pushes out what went through the C stream as well; the first error number seen is kept.
  if (std::fflush(stdout) != 0 && e == 0) e = errno;
  if (!std::cout.good() || std::ferror(stdout)) {
    if (e != 0) return Fail(error, "cannot write standard output", e);
    // The stream is in error but no errno was left to explain it.
    if (error) *error = "cannot write standard output: part of what was written is lost";
    return false;
  }
  return true;
}

}  // namespace platform::posix
