/*
 * Builds the machine's well-known folders as Windows paths from layout constants. Only the system
 * directory depends on the settings, taking the NT or the 95 system folder by platform kind.
 */
#include "platform/machine/folders.h"

#include "platform/machine/layout.h"

namespace platform::machine {

std::string Folders::WindowsDirectory() const { return std::string(kWindowsDirectory); }

std::string Folders::SystemDirectory() const {
  // Any kind other than WindowsNT, Other included, gets the 95 folder.
  std::string_view folder = settings_.Kind() == PlatformKind::WindowsNT ? kSystemFolderNT : kSystemFolder95;
  return WindowsDirectory() + "\\" + std::string(folder);
}

std::string Folders::CdRoot() const { return std::string(1, kCdDrive) + ":\\"; }
std::string Folders::StartMenuPrograms() const { return std::string(kStartMenuPrograms); }
std::string Folders::StartupFolder() const { return std::string(kStartupFolder); }
std::string Folders::ProgramFiles() const { return std::string(kProgramFiles); }

}  // namespace platform::machine
