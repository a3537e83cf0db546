#pragma once
// The system settings every program shares: the screen-saver-active switch,
// the desktop wallpaper, the platform kind, and optionally an emulated free
// space per drive. They live in <root>/settings.ini, are read afresh when
// another process changed the file, and every change rewrites the file
// atomically, so a setting survives the process that made it.
//
// A settings file that exists but cannot be read (no permission, a folder, a
// FIFO, a symbolic link, over 1 MiB) gives the defaults, and every change
// fails with the error, so that nothing replaces it; ReadProblem() says why.
// A value that cannot be read gives its default and stays as stored;
// ValueProblems() lists them. A read-only file is not changed (error 5).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"
#include "platform/machine/faults.h"
#include "platform/machine/host_io.h"
#include "platform/machine/ini_document.h"

namespace platform::machine {

// The platform a program asks for before it chooses between "system.ini"
// (Windows 95/98) and the registry (Windows NT). Other stands for any other
// platform (neither of the two).
enum class PlatformKind : uint8_t { Windows95, WindowsNT, Other };
const char* PlatformKindName(PlatformKind kind);  // "Windows95", "WindowsNT", "Other"
std::optional<PlatformKind> ParsePlatformKind(std::string_view name);

// A drive's free space as the system reports it.
struct DiskSpace {
  uint32_t sectorsPerCluster = 8;
  uint32_t bytesPerSector = 512;
  uint32_t freeClusters = 0;
  uint32_t totalClusters = 0;
  uint32_t ClusterBytes() const { return sectorsPerCluster * bytesPerSector; }
  bool operator==(const DiskSpace&) const = default;
};

class Settings {
 public:
  // `root` is the machine's host folder. Changes are counted, and fail when
  // armed, in `faults` (when given).
  explicit Settings(std::string root, Faults* faults = nullptr);

  bool ScreenSaverActive();  // default true
  WinError SetScreenSaverActive(bool active);

  std::string DesktopWallpaper();  // code page 932 path; empty: none
  WinError SetDesktopWallpaper(std::string_view path);

  PlatformKind Kind();  // default Windows95
  WinError SetKind(PlatformKind kind);

  // An emulated free space for a drive ('A'..'Z'); null: the host's own.
  std::optional<DiskSpace> DiskSpaceOverride(char drive);
  WinError SetDiskSpaceOverride(char drive, std::optional<DiskSpace> space);

  // Runs `change` under the machine's lock with the drive's emulated space
  // (null when the drive has none), so that a file operation and the count
  // of free clusters it changes go together. When `change` succeeds and
  // changed the space, the new count is stored.
  WinError ChangeDiskSpace(char drive, const std::function<WinError(DiskSpace*)>& change);

  // The settings file as stored (empty when there is none yet).
  std::string Text();

  // Why the settings file cannot be used; empty when it can (also when it
  // does not exist yet).
  std::string ReadProblem();
  // The stored values that cannot be read ("ScreenSaveActive=maybe: ...").
  std::vector<std::string> ValueProblems();

  // A full-screen saver turns the screen-saver-active switch off while it
  // runs (so that no other saver starts) and back at its end. The value to
  // restore is kept in <root>/saver-run.ini, locked by the running process;
  // when that process dies without restoring it, the next program that opens
  // the machine restores it (RecoverScreenSaver). Suspending fails, and
  // changes nothing, when the file or the switch's value cannot be read;
  // `why` then says why.
  WinError SuspendScreenSaver(std::string* why = nullptr);
  WinError ResumeScreenSaver(std::string* why = nullptr);
  // Restores the switch for a saver process that is gone. True when it did;
  // `note` then tells what was restored.
  bool RecoverScreenSaver(std::string* note = nullptr);
  // Whether a saver run (of a live process or a dead one) waits to restore
  // the switch, and to what value.
  std::optional<bool> PendingRestore();

 private:
  const IniDocument& Load();
  template <class Edit>
  WinError Update(Edit edit, std::string* why = nullptr);
  template <class Edit>
  WinError UpdateLocked(Edit edit, std::string* why);
  std::optional<bool> StoredScreenSaverActive(std::string* why);
  bool RecoverLocked(std::string* note);
  std::string MarkerFile() const;

  std::string root_;
  Faults* faults_;
  std::string file_;
  host::Identity loaded_;
  IniDocument doc_;
  WinError readError_ = kErrorSuccess;
  std::string readWhy_;
  host::OwnedFile marker_;
};

}  // namespace platform::machine
