#pragma once
// The system settings every program shares: the screen-saver-active switch,
// the desktop wallpaper, the platform kind, and optionally an emulated free
// space per drive. They live in <root>/settings.ini, are read afresh when
// another process changed the file, and every change rewrites the file
// atomically, so a setting survives the process that made it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/errors.h"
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
  // `root` is the machine's host folder.
  explicit Settings(std::string root);

  bool ScreenSaverActive();  // default true
  WinError SetScreenSaverActive(bool active);

  std::string DesktopWallpaper();  // code page 932 path; empty: none
  WinError SetDesktopWallpaper(std::string_view path);

  PlatformKind Kind();  // default Windows95
  WinError SetKind(PlatformKind kind);

  // An emulated free space for a drive ('A'..'Z'); null: the host's own.
  std::optional<DiskSpace> DiskSpaceOverride(char drive);
  WinError SetDiskSpaceOverride(char drive, std::optional<DiskSpace> space);

  // The settings file as stored (empty when there is none yet).
  std::string Text();

 private:
  const IniDocument& Load();
  template <class Edit>
  WinError Update(Edit edit);

  std::string root_;
  std::string file_;
  host::Identity loaded_;
  IniDocument doc_;
};

}  // namespace platform::machine
