#pragma once
// Shortcuts (shell links) as this system keeps them: a file in INI form
// (code page 932) with one [Shortcut] section naming the target, a
// description, the icon, icon index 0 and the working directory.
#include <string>
#include <string_view>

#include "platform/machine/machine.h"

namespace installer {

struct Shortcut {
  std::string target;
  std::string description;
  std::string iconLocation;
  std::string workingDirectory;
};

// The file's text.
std::string ShortcutText(const Shortcut& s);
// Writes the shortcut file at `linkPath` (replacing one of that name).
platform::machine::WinError CreateShortcut(platform::machine::Machine& machine, std::string_view linkPath,
                                           const Shortcut& s);

}  // namespace installer
