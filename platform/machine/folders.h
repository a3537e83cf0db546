#pragma once
// The machine's well-known folders, as Windows paths. Programs ask here for
// "the Windows directory" and "the system directory" and never build those
// paths themselves: the system directory depends on the platform kind.
#include <string>

#include "platform/machine/settings.h"

namespace platform::machine {

class Folders {
 public:
  explicit Folders(Settings& settings) : settings_(settings) {}

  std::string WindowsDirectory() const;  // "C:\WINDOWS"
  // "C:\WINDOWS\SYSTEM" on Windows 95/98 (and Other), "C:\WINDOWS\SYSTEM32" on Windows NT.
  std::string SystemDirectory() const;
  std::string CdRoot() const;             // "Q:\"
  std::string StartMenuPrograms() const;  // "C:\WINDOWS\Start Menu\Programs"
  std::string StartupFolder() const;      // "...\Programs\StartUp"
  std::string ProgramFiles() const;       // "C:\Program Files"
  PlatformKind Kind() const { return settings_.Kind(); }

 private:
  Settings& settings_;
};

}  // namespace platform::machine
