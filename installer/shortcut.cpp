/*
 * Builds a shortcut's INI text from the four strings of a Shortcut, always writing an icon index
 * of 0. It then writes that text through the machine's file layer, replacing any file already at
 * the link path.
 */
#include "installer/shortcut.h"

#include "platform/machine/ini_document.h"

namespace installer {

std::string ShortcutText(const Shortcut& s) {
  platform::machine::IniDocument doc;
  doc.Set("Shortcut", "Target", s.target);
  doc.Set("Shortcut", "Description", s.description);
  doc.Set("Shortcut", "IconLocation", s.iconLocation);
  doc.Set("Shortcut", "IconIndex", "0");
  doc.Set("Shortcut", "WorkingDirectory", s.workingDirectory);
  return doc.Serialize();
}

platform::machine::WinError CreateShortcut(platform::machine::Machine& machine, std::string_view linkPath,
                                           const Shortcut& s) {
  return machine.files().ReplaceWhole(linkPath, ShortcutText(s));
}

}  // namespace installer
