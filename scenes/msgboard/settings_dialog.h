#pragma once
// Dialog 104, the message-board saver's settings: the text its figures
// hold up. OK stores the edit line's text as the file's only [String] key
// (see TextToStore for what is stored); an empty text, or a file that cannot
// be written, gets a warning over the dialog, which stays open. Cancel and
// the close box store nothing.
#include <string>

#include "platform/platform.h"

namespace msgboard {

platform::DialogTemplate SettingsDialogTemplate();

class SettingsDialog final : public platform::DialogHandler {
 public:
  SettingsDialog(platform::Platform& platform, platform::WindowId owner) : platform_(platform), owner_(owner) {}
  void OnInit(platform::DialogHost& host) override;
  bool OnCommand(platform::DialogHost& host, int id) override;
  bool OnSysCommand(platform::DialogHost& host, platform::SysCmd cmd) override;

 private:
  platform::Platform& platform_;
  platform::WindowId owner_;
};

// Configure mode: the dialog, owned by `owner` (or by no window), centred over it or the screen.
int RunSettingsDialog(platform::Platform& platform, platform::WindowId owner);

}  // namespace msgboard
