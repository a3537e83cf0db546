#pragma once
// Small pieces of the screen-saver command line that the programs built on
// the application object share: the preview parent's handle as Windows
// writes it, and the about box's handler.
#include <charconv>
#include <optional>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/windows.h"

namespace platform {

// A window handle written in decimal, nothing else; 0 is no handle.
inline std::optional<NativeHandle> ParseDecimalHandle(std::string_view text) {
  NativeHandle value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
  return value;
}

// A box that only informs: OK, Escape and the close box end it.
class OkDialogHandler final : public DialogHandler {
 public:
  void OnInit(DialogHost&) override {}
  bool OnCommand(DialogHost& host, int id) override {
    if (id != kBoxOk && id != kBoxCancel) return false;
    host.End(id);
    return true;
  }
  bool OnSysCommand(DialogHost& host, SysCmd cmd) override {
    if (cmd != SysCmd::Close) return false;
    host.End(kBoxCancel);
    return true;
  }
};

}  // namespace platform
