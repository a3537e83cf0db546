/*
 * Maps Windows-style paths of the machine onto host paths under the root. ParseWindowsPath
 * normalizes text against a current directory without touching the host. Resolve then walks each
 * name through the drive's host folder with FindInFolder, trying the exact name, then a
 * case-insensitive match, then an 8.3 name from ReadFolder, and keeps every step inside the drive
 * folder's canonical path. The current directory is the only mutable state: SetCurrentDirectory
 * and FollowHostDirectory accept a path only when Resolve finds an existing folder.
 */
#include "platform/machine/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/machine/host_io.h"
#include "platform/machine/layout.h"
#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsForbidden(char c) { return c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*'; }

// A name that no Windows file can have: an empty one, a forbidden character,
// or a separator (host names only).
bool HasForbiddenChar(std::string_view name) {
  // Stepping by character length means the second byte of a two-byte character, which may equal
  // '\' or '|', is never tested as a separator or a forbidden character.
  for (size_t i = 0; i < name.size(); i += sjis::CharLength(name, i)) {
    char c = name[i];
    if (sjis::CharLength(name, i) == 1 && (IsForbidden(c) || IsSeparator(c))) return true;
    if (static_cast<uint8_t>(c) < 0x20) return true;
  }
  return false;
}

// Every byte from 0x80 up passes, so two-byte characters and single-byte katakana are kept whole
// in 8.3 names.
bool IsShortNameChar(uint8_t c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The name made fit for an 8.3 name: upper case, no spaces or dots, other
// characters that an 8.3 name cannot hold replaced by '_'.
std::string CleanForShortName(std::string_view s) {
  std::string out;
  // Example: "a+b c" becomes "A_BC": the space is dropped and '+' is replaced. Two-byte characters
  // are copied unchanged.
  for (size_t i = 0; i < s.size();) {
    size_t len = sjis::CharLength(s, i);
    if (len == 2) {
      out.append(s.substr(i, 2));
    } else {
      uint8_t c = static_cast<uint8_t>(s[i]);
      if (c != ' ' && c != '.') out += IsShortNameChar(c) ? static_cast<char>(c) : '_';
    }
    i += len;
  }
  return sjis::ToUpperAscii(out);
}

// The '/' test after the prefix stops "/r/C" from counting "/r/CD/x" as inside it.
bool Within(const std::string& boundary, const std::string& path) {
  return path == boundary || (path.size() > boundary.size() && path.compare(0, boundary.size(), boundary) == 0 &&
                              path[boundary.size()] == '/');
}

// Gives an empty string on any failure, including a missing path; callers treat empty as not found
// or not inside.
std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return {};
  return buffer;
}

// Finds `name` in the host folder `folder`: the exact host name first, then a
// name equal without regard to case, then an 8.3 name.
bool FindInFolder(const std::string& folder, const std::string& name, std::string& hostName, std::string& storedName) {
  // lstat finds a symbolic link as itself, so Resolve decides whether it may be followed.
  // storedName returns the code page 932 name as stored, so the caller learns the host's case.
  if (auto utf8 = sjis::ToUtf8(name)) {
    struct stat st {};
    if (lstat((folder + "/" + *utf8).c_str(), &st) == 0) {
      hostName = *utf8;
      storedName = name;
      return true;
    }
  }
  // The folder is listed once and shared by both passes. shortName is set only for entries whose
  // own name is not 8.3, so an 8.3 name matches either the stored name or a generated one.
  std::vector<FolderEntry> entries = Paths::ReadFolder(folder);
  for (const FolderEntry& e : entries) {
    if (sjis::EqualsNoCase(e.name, name)) {
      hostName = e.hostName;
      storedName = e.name;
      return true;
    }
  }
  if (!IsShortName(name)) return false;
  for (const FolderEntry& e : entries) {
    if (!e.shortName.empty() && sjis::EqualsNoCase(e.shortName, name)) {
      hostName = e.hostName;
      storedName = e.name;
      return true;
    }
  }
  return false;
}

}  // namespace

// Example: drive 'C' with parts {"A","B"} gives "C:\A\B"; with no parts it gives "C:\".
std::string WindowsPath::ToString() const {
  std::string out{drive, ':'};
  if (parts.empty()) return out + "\\";
  for (const std::string& p : parts) {
    out += '\\';
    out += p;
  }
  return out;
}

WinError ParseWindowsPath(std::string_view path, const WindowsPath& current, WindowsPath& out) {
  if (path.empty()) return kErrorPathNotFound;
  for (char c : path) {
    if (static_cast<uint8_t>(c) < 0x20) return kErrorInvalidName;
  }
  WindowsPath result;
  std::string_view rest = path;
  // "Q:X" keeps the current parts only when Q is the current drive; only one current directory is
  // kept. Example: current C:\WINDOWS gives C:\WINDOWS\SYSTEM for "C:SYSTEM" but D:\SYSTEM for
  // "D:SYSTEM".
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
    // Clearing bit 0x20 upper-cases the ASCII drive letter.
    result.drive = static_cast<char>(path[0] & ~0x20);
    rest = path.substr(2);
    if ((rest.empty() || !IsSeparator(rest[0])) && result.drive == current.drive) result.parts = current.parts;
  } else if (IsSeparator(path[0])) {
    if (path.size() >= 2 && IsSeparator(path[1])) return kErrorBadPathname;  // \\server\share, \\.\device
    result.drive = current.drive;
  } else {
    result = current;
  }
  size_t i = 0;
  // With i <= size, a trailing empty name is visited and skipped. Names split only at single-byte
  // separators.
  while (i <= rest.size()) {
    size_t j = i;
    while (j < rest.size() && !(sjis::CharLength(rest, j) == 1 && IsSeparator(rest[j]))) {
      j += sjis::CharLength(rest, j);
    }
    std::string_view name = rest.substr(i, j - i);
    i = j + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // ".." at a drive's root is an error rather than staying at the root.
      if (result.parts.empty()) return kErrorAccessDenied;
      result.parts.pop_back();
      continue;
    }
    if (HasForbiddenChar(name)) return kErrorInvalidName;
    // Windows drops trailing dots and spaces of a name (never the second
    // byte of a two-byte character).
    size_t keep = 0;
    // keep ends after the last character that is not a single-byte dot or space. "abc. ." gives
    // "abc"; "..." gives an empty name and error 123.
    for (size_t k = 0; k < name.size(); k += sjis::CharLength(name, k)) {
      if (sjis::CharLength(name, k) == 2 || (name[k] != '.' && name[k] != ' ')) keep = k + sjis::CharLength(name, k);
    }
    name = name.substr(0, keep);
    if (name.empty()) return kErrorInvalidName;
    // The limit applies after trailing dots and spaces are dropped. Nothing is written to out on
    // any error.
    if (name.size() > kMaxName) return kErrorFilenameExcedRange;
    result.parts.emplace_back(name);
  }
  if (result.ToString().size() > kMaxPath) return kErrorFilenameExcedRange;
  out = std::move(result);
  return kErrorSuccess;
}

// With no dot, FindLastChar gives npos and base is the whole name. "README" passes. "ABC." fails
// (empty extension), and so does ".TXT" (empty base). "A.B.C" fails because only the last dot is
// skipped and '.' is not an 8.3 character. Lengths are in bytes, so each two-byte character counts
// as two.
bool IsShortName(std::string_view name) {
  size_t dot = sjis::FindLastChar(name, '.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (size_t i = 0; i < name.size(); i += sjis::CharLength(name, i)) {
    if (i == dot || sjis::CharLength(name, i) == 2) continue;
    if (!IsShortNameChar(static_cast<uint8_t>(name[i]))) return false;
  }
  return true;
}

// The current directory starts at the Windows directory. substr(3) drops its drive prefix and
// keeps the rest as one name.
Paths::Paths(std::string root) : root_(std::move(root)) {
  current_.drive = kSystemDrive;
  current_.parts = {std::string(kWindowsDirectory.substr(3))};
}

std::string Paths::DriveFolder(char drive) const { return root_ + "/" + std::string(1, drive); }

bool Paths::IsUsableDrive(char drive) const {
  // Only the CD drive may stand for a folder elsewhere.
  if (drive == kCdDrive) return true;
  struct stat st {};
  // A missing drive folder counts as usable; Resolve then fails with 3 because RealPath of it is
  // empty.
  return lstat(DriveFolder(drive).c_str(), &st) != 0 || !S_ISLNK(st.st_mode);
}

std::string Paths::CanonicalInside(char drive, const std::string& hostPath) const {
  // Both sides are made canonical, so links in the root or in the path compare alike.
  std::string boundary = RealPath(DriveFolder(drive));
  std::string target = RealPath(hostPath);
  if (boundary.empty() || target.empty() || !Within(boundary, target)) return {};
  return target;
}

bool Paths::FollowHostDirectory() {
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return false;
  const std::string here = RealPath(buffer);
  if (here.empty()) return false;
  // The first drive, A to Z, whose canonical folder holds the canonical working folder wins.
  // Example: root /r and working folder /r/C/WINDOWS/SYSTEM give "C:\WINDOWS\SYSTEM".
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string boundary = RealPath(DriveFolder(drive));
    if (boundary.empty() || !Within(boundary, here)) continue;
    std::string path{drive, ':', '\\'};
    for (size_t at = boundary.size() + 1; at < here.size();) {
      const size_t slash = std::min(here.find('/', at), here.size());
      std::optional<std::string> name = sjis::FromUtf8(std::string_view(here).substr(at, slash - at));
      // A host name with no code page 932 form aborts and leaves the current directory unchanged.
      if (!name) return false;
      // The path already ends in '\' after "C:\", so the first name adds none.
      if (path.back() != '\\') path += '\\';
      path += *name;
      at = slash + 1;
    }
    // Goes through Resolve again, so the directory is set only if it resolves to an existing
    // folder.
    return SetCurrentDirectory(path) == kErrorSuccess;
  }
  return false;
}

std::vector<FolderEntry> Paths::ReadFolder(const std::string& hostFolder) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(hostFolder.c_str());
  if (!dir) return entries;
  while (dirent* d = readdir(dir)) {
    std::string_view hostName = d->d_name;
    // Temporary names of writers are left out, so they are never listed and never take an 8.3
    // name.
    if (hostName == "." || hostName == ".." || host::IsTemporaryName(hostName)) continue;
    std::optional<std::string> name = sjis::FromUtf8(hostName);
    if (!name || name->size() > kMaxName || HasForbiddenChar(*name)) continue;
    entries.push_back({std::string(hostName), std::move(*name), {}});
  }
  closedir(dir);
  // Case-insensitive order with a bytewise tie-break gives a total order. This matters because 8.3
  // numbers are given out in this order.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    int c = sjis::CompareNoCase(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  // 8.3 names: "BASE~N.EXT", N the smallest number not taken in this folder.
  std::set<std::string> taken;
  // Names that are already 8.3 are reserved first, upper-cased, so a generated name never collides
  // with one.
  for (const FolderEntry& e : entries) {
    if (IsShortName(e.name)) taken.insert(sjis::ToUpperAscii(e.name));
  }
  for (FolderEntry& e : entries) {
    if (IsShortName(e.name)) continue;
    size_t dot = sjis::FindLastChar(e.name, '.');
    std::string base = CleanForShortName(std::string_view(e.name).substr(0, dot));
    std::string ext =
        dot == std::string::npos ? std::string() : CleanForShortName(std::string_view(e.name).substr(dot + 1));
    // Example: "html" becomes "HTM".
    ext = std::string(sjis::TruncateBytes(ext, 3));
    // ".profile" has an empty base, so it becomes "_"; the result is "_~1.PRO".
    if (base.empty()) base.assign(1, '_');
    for (unsigned n = 1;; ++n) {
      std::string tail = std::to_string(n);
      tail.insert(tail.begin(), '~');
      // "Long File.txt" gives "LONGFI~1.TXT", then "LONGFI~2.TXT" if that is taken. From n=10 the
      // tail is "~10" and the base shrinks to 5 bytes: "LONGF~10.TXT".
      std::string candidate(sjis::TruncateBytes(base, std::min<size_t>(6, 8 - tail.size())));
      candidate += tail;
      if (!ext.empty()) {
        candidate += '.';
        candidate += ext;
      }
      if (taken.insert(candidate).second) {
        e.shortName = candidate;
        break;
      }
    }
  }
  return entries;
}

WinError Paths::Resolve(std::string_view path, HostPath& out) const {
  // out is reset so a failure leaves no stale fields. drive and onCd are set before the drive
  // checks, so callers see them even on error.
  out = HostPath{};
  WindowsPath wp;
  if (WinError e = ParseWindowsPath(path, current_, wp)) return e;
  out.path.drive = wp.drive;
  out.onCd = wp.drive == kCdDrive;
  if (!IsUsableDrive(wp.drive)) return kErrorAccessDenied;
  std::string boundary = RealPath(DriveFolder(wp.drive));
  if (boundary.empty()) return kErrorPathNotFound;
  std::string folder = boundary;
  if (wp.parts.empty()) {
    out.host = folder;
    out.exists = out.directory = true;
    return kErrorSuccess;
  }
  for (size_t k = 0; k < wp.parts.size(); ++k) {
    const std::string& name = wp.parts[k];
    bool last = k + 1 == wp.parts.size();
    // Windows paths can never reach a writer's temporary file.
    if (host::IsTemporaryName(name)) return kErrorInvalidName;
    std::string hostName, storedName;
    if (!FindInFolder(folder, name, hostName, storedName)) {
      // A missing name is an error only before the last part. A missing last name gives a host
      // path with the name as given and exists false, so a created file takes the caller's case.
      if (!last) return kErrorPathNotFound;
      std::optional<std::string> utf8 = sjis::ToUtf8(name);
      if (!utf8) return kErrorInvalidName;
      out.path.parts.push_back(name);
      out.host = folder + "/" + *utf8;
      return kErrorSuccess;
    }
    std::string full = folder + "/" + hostName;
    struct stat st {};
    // The entry was found but has vanished before the lstat.
    if (lstat(full.c_str(), &st) != 0) return last ? kErrorAccessDenied : kErrorPathNotFound;
    if (S_ISLNK(st.st_mode)) {
      std::string target = RealPath(full);
      // A link is followed only when its canonical target exists inside the drive's canonical
      // folder. stat then refills st with the target's type.
      if (target.empty() || !Within(boundary, target) || stat(target.c_str(), &st) != 0) return kErrorAccessDenied;
      full = target;
    }
    out.path.parts.push_back(storedName);
    if (!last) {
      // A file in the middle of the path counts as a missing folder, error 3.
      if (!S_ISDIR(st.st_mode)) return kErrorPathNotFound;
      folder = full;
    } else {
      out.host = full;
      out.exists = true;
      out.directory = S_ISDIR(st.st_mode);
    }
  }
  return kErrorSuccess;
}

WinError Paths::FullPath(std::string_view path, std::string& out) const {
  WindowsPath wp;
  if (WinError e = ParseWindowsPath(path, current_, wp)) return e;
  // Pure: the case stays as given and the host is not consulted.
  out = wp.ToString();
  return kErrorSuccess;
}

WinError Paths::SetCurrentDirectory(std::string_view path) {
  HostPath hp;
  if (WinError e = Resolve(path, hp)) return e;
  if (!hp.exists || !hp.directory) return kErrorPathNotFound;
  // The resolved path carries the stored case, so later relative paths build on the host's
  // spelling.
  current_ = hp.path;
  return kErrorSuccess;
}

}  // namespace platform::machine
