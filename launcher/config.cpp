/*
 * Reads the launcher's own INI settings on top of the archive configuration, and joins Windows
 * folder and file names.
 */
#include "launcher/config.h"

#include "platform/machine/sjis.h"

namespace launcher {

namespace sjis = platform::machine::sjis;

std::string JoinWindowsPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // A separator is added only when the folder is non-empty and does not already end in a backslash
  // or slash. For example, "C:\GAME" and "A.ARC" give "C:\GAME\A.ARC", and an empty folder leaves
  // the name unchanged.
  if (!path.empty() && !sjis::EndsWithBackslash(path) && path.back() != '/') path += '\\';
  return path + std::string(name);
}

LauncherConfig LauncherConfig::Read(platform::machine::IniFiles& ini, std::string_view iniPath) {
  constexpr size_t kMaxText = 127;
  LauncherConfig c;
  c.archives = ArchiveConfig::Read(ini, iniPath);
  c.gp8Pictures = ini.ReadInt(iniPath, "GRAPHICS", "bBGTYPE", 0) == 1;
  // The title and the start script each default to their current value and are cut to 127 bytes.
  c.title = std::string(sjis::TruncateBytes(ini.ReadString(iniPath, "Config", "TITLE", c.title), kMaxText));
  c.debug = ini.ReadInt(iniPath, "Config", "bDEBUG", 0);
  c.startMes = std::string(sjis::TruncateBytes(ini.ReadString(iniPath, "Config", "StartMES", c.startMes), kMaxText));
  return c;
}

}  // namespace launcher
