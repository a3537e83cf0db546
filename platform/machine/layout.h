#pragma once
// Where the machine's parts lie: the Windows folders by their Windows names,
// and the files that hold the registry and the system settings under the root.
//
//   <root>/C/                      drive C:
//   <root>/C/WINDOWS/              the Windows directory ("C:\WINDOWS")
//   <root>/C/WINDOWS/SYSTEM/       the system directory on Windows 95/98
//   <root>/C/WINDOWS/SYSTEM32/     the system directory on Windows NT
//   <root>/C/WINDOWS/Start Menu/Programs/[StartUp/]
//   <root>/C/Program Files/
//   <root>/Q/                      the CD drive Q: (read-only media; may be a
//                                  symbolic link to a folder elsewhere)
//   <root>/<letter>/               any other drive, when its folder exists
//   <root>/registry/HKCU.reg       the current user's registry (REGEDIT4 text, UTF-8)
//   <root>/settings.ini            the system settings (screen saver active, wallpaper,
//                                  platform kind, emulated free space)
//   <root>/machine.lock            lock taken while a process rewrites a shared file
//   <root>/saver-run.ini           the screen-saver setting to restore after a
//                                  full-screen saver run (see Settings)
//   <root>/.locks/                 the locks of running programs (one copy only)
//
// The root's own files and folders (all of the above but Q) are never
// symbolic links: a link there is refused.
#include <string_view>

namespace platform::machine {

inline constexpr char kSystemDrive = 'C';
inline constexpr char kCdDrive = 'Q';
inline constexpr std::string_view kWindowsDirectory = "C:\\WINDOWS";
inline constexpr std::string_view kSystemFolder95 = "SYSTEM";
inline constexpr std::string_view kSystemFolderNT = "SYSTEM32";
inline constexpr std::string_view kStartMenuPrograms = "C:\\WINDOWS\\Start Menu\\Programs";
inline constexpr std::string_view kStartupFolder = "C:\\WINDOWS\\Start Menu\\Programs\\StartUp";
inline constexpr std::string_view kProgramFiles = "C:\\Program Files";

inline constexpr std::string_view kHiveFile = "registry/HKCU.reg";
inline constexpr std::string_view kSettingsFile = "settings.ini";
inline constexpr std::string_view kLockFile = "machine.lock";
inline constexpr std::string_view kSaverRunFile = "saver-run.ini";
inline constexpr std::string_view kInstanceLocks = ".locks";

// The longest path a program may use, in bytes without the terminating zero.
inline constexpr size_t kMaxPath = 259;
// The longest name of one folder or file.
inline constexpr size_t kMaxName = 255;

}  // namespace platform::machine
