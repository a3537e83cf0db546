#pragma once
// Small pieces of the screen-saver command line that the programs built on
// the application object share: the preview parent's handle as Windows
// writes it, and the about box's handler.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The about box of the collection's screen savers: dialog 100 of 217 × 55
// dialog units in 9-point "ＭＳ Ｐゴシック", an icon at 11,17, the given lines
// of text and an OK button at 178,7.
inline DialogTemplate SaverAboutTemplate(const std::string& caption, int iconId, std::vector<DialogControl> texts) {
  DialogTemplate t;
  t.id = 100;
  t.caption = caption;
  t.size = {217, 55};
  t.font = "ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.controls.push_back({DialogControl::Kind::Icon, iconId, "", Rect::FromXYWH(11, 17, 20, 20)});
  for (DialogControl& c : texts) t.controls.push_back(std::move(c));
  t.controls.push_back({DialogControl::Kind::DefaultButton, kBoxOk, "OK", Rect::FromXYWH(178, 7, 32, 14)});
  return t;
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
