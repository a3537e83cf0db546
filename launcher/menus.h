#pragma once
// The launcher's two menus as data: the plain menu 104 with its one item
// "終了", and the debug menu 103. Check marks live here; the window system's
// menu bar has two levels, so deeper items are shown flattened
// ("スクリーン＞ウインドウ", the full-width sign being one the
// menu font has).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows.h"

namespace launcher {

namespace command {
inline constexpr uint32_t kExit = 57665;  // posts the system close command
inline constexpr uint32_t kFileLoad = 40001;
inline constexpr uint32_t kMusicOn = 40017, kMusicOff = 40018;
inline constexpr uint32_t kVoiceOn = 40019, kVoiceOff = 40020;
inline constexpr uint32_t kWindow = 40027;      // posts the system restore command
inline constexpr uint32_t kFullScreen = 40028;  // posts the system maximise command
inline constexpr uint32_t kSpeedSlow = 40021, kSpeedNormal = 40022, kSpeedFast = 40023;
inline constexpr uint32_t kSubmapNormal = 40025, kSubmapSkip = 40026;
inline constexpr uint32_t kNowFile = 40009;
// "View Primary Vram", "View Back    Vram 1" ... "View Back    Vram 7".
inline constexpr uint32_t kViewPage[8] = {40004, 40005, 40006, 40007, 40008, 40016, 40002, 40029};
inline constexpr uint32_t kViewFlag = 40010;
inline constexpr uint32_t kView16BitReg = 40011, kView32BitReg = 40012;
inline constexpr uint32_t kView16BitDim = 40014, kView32BitDim = 40015;
inline constexpr uint32_t kDump = 40013, kCommand = 40024, kHelp = 40003;
}  // namespace command

struct MenuNode {
  std::string text;      // UTF-8
  uint32_t command = 0;  // 0 for a pop-up
  bool checked = false;
  std::vector<MenuNode> items;
};

class LauncherMenu {
 public:
  // 103: the debug menu; any other number: the plain menu 104.
  explicit LauncherMenu(int resource);

  int resource() const { return resource_; }
  const std::vector<MenuNode>& entries() const { return entries_; }

  bool HasCommand(uint32_t id) const { return Find(id) != nullptr; }
  bool Checked(uint32_t id) const;
  void SetChecked(uint32_t id, bool checked);

  // The menu bar of the main window. A top-level item becomes a pop-up
  // holding that one item.
  platform::MenuBar ToMenuBar() const;

 private:
  const MenuNode* Find(uint32_t id) const;
  MenuNode* Find(uint32_t id);

  int resource_;
  std::vector<MenuNode> entries_;
};

}  // namespace launcher
