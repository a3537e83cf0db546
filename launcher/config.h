#pragma once
// "ZETRUN.INI", the launcher's configuration, in the launcher's folder. A
// missing file or key gives the default. Texts are code page 932 bytes.
//
//   [FILE]     bARCMES bARCBG bARCBGM bARCVOICE bARCDATA (1: from the archive)
//              ARCMESNAME ARCBGNAME ARCBGMNAME ARCVOICENAME ARCDATANAME
//   [MES]      bMESTYPE   (1: scripts are LZSS-compressed)
//   [DATA]     bDATATYPE  (1: data files are LZSS-compressed)
//   [GRAPHICS] bBGTYPE    (0: pictures are Windows bitmaps, 1: GP8)
//   [Config]   TITLE, bDEBUG (1: debug menu 103, else menu 104), StartMES,
//              SCREEN (written only: 1 in full screen, 0 in a window)
#include <string>
#include <string_view>

#include "launcher/archives.h"
#include "platform/machine/ini.h"

namespace launcher {

inline constexpr std::string_view kIniName = "ZETRUN.INI";
inline constexpr int kDebugMenu = 103;
inline constexpr int kPlainMenu = 104;

// A file in a folder, both Windows paths.
std::string JoinWindowsPath(std::string_view folder, std::string_view name);

struct LauncherConfig {
  ArchiveConfig archives;
  bool gp8Pictures = false;       // bBGTYPE = 1
  std::string title = "ZETRUN";   // at most 127 bytes
  int32_t debug = 0;              // bDEBUG
  std::string startMes = "MAIN.MES";  // at most 127 bytes

  int MenuResource() const { return debug == 1 ? kDebugMenu : kPlainMenu; }

  static LauncherConfig Read(platform::machine::IniFiles& ini, std::string_view iniPath);
};

}  // namespace launcher
