/*
 * Builds and runs dialog 104: the template lays out a group box, one edit line and OK and Cancel
 * buttons, and the handler fills the edit line from the stored settings when shown. On OK the text
 * goes through TextToStore and is written as the only key of the [String] section.
 * RunSettingsDialog makes a fresh handler for each call and runs the template modally.
 */
#include "scenes/msgboard/settings_dialog.h"

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "scenes/msgboard/message.h"

namespace msgboard {
namespace {

// The edit line's control id; OnInit writes the text through it and OnCommand reads it back.
constexpr int kEdit = 1000;
namespace sjis = platform::machine::sjis;

}  // namespace

platform::DialogTemplate SettingsDialogTemplate() {
  using K = platform::DialogControl::Kind;
  platform::DialogTemplate t;
  t.id = 104;
  t.caption = "ルナテラ伝言板 Version 1.0";
  t.size = {246, 61};
  t.font = "ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.controls = {
      {K::Group, -1, "表示する文字列 （最大１３文字）", platform::Rect::FromXYWH(7, 4, 232, 32)},
      {K::Edit, kEdit, "", platform::Rect::FromXYWH(14, 16, 218, 13)},
      {K::DefaultButton, platform::kBoxOk, "OK", platform::Rect::FromXYWH(130, 41, 50, 14)},
      {K::Button, platform::kBoxCancel, "ｷｬﾝｾﾙ", platform::Rect::FromXYWH(189, 41, 50, 14)},
  };
  return t;
}

void SettingsDialog::OnInit(platform::DialogHost& host) {
  // Centred over the owner's window, or over the screen.
  auto& w = platform_.windows();
  platform::Rect area = platform::Rect::FromSize(w.ScreenSize());
  if (owner_ && w.Exists(owner_)) area = w.WindowRect(owner_);
  const platform::Rect r = host.WindowRect();
  // Centres on the chosen area. For example, an area at left 0 and 1024 wide with a dialog 400
  // wide gives x = 0 + (1024 - 400) / 2 = 312.
  host.Move({area.left + (area.Width() - r.Width()) / 2, area.top + (area.Height() - r.Height()) / 2});
  // The stored text (the default when there is none), as the edit line shows it.
  host.SetControlText(kEdit, sjis::ToUtf8Lossy(ReadSettings(platform_.machine().ini()).message));
}

bool SettingsDialog::OnCommand(platform::DialogHost& host, int id) {
  if (id == platform::kBoxCancel) {
    host.End(platform::kBoxCancel);
    return true;
  }
  // Any other command returns false, so the host handles it.
  if (id != platform::kBoxOk) return false;
  std::optional<std::string> text = TextToStore(host.ControlText(kEdit));
  // With no text to store, the warning shows and the dialog stays open.
  if (!text) {
    host.MessageBox("文字列が入力されていません", "ルナテラ伝言板の設定", platform::BoxButtons::Ok, platform::BoxIcon::Warning);
    return true;
  }
  // The whole [String] section becomes this one line.
  auto& ini = platform_.machine().ini();
  // A failed write also leaves the dialog open, so the user can retry or cancel.
  if (ini.WriteSection(IniFile(), kStringSection, {std::string(kMessageKey) + "=" + *text}) != platform::machine::kErrorSuccess) {
    host.MessageBox("設定を保存できませんでした", "ルナテラ伝言板の設定", platform::BoxButtons::Ok, platform::BoxIcon::Warning);
    return true;
  }
  host.End(platform::kBoxOk);
  return true;
}

bool SettingsDialog::OnSysCommand(platform::DialogHost& host, platform::SysCmd cmd) {
  if (cmd != platform::SysCmd::Close) return false;
  host.End(platform::kBoxCancel);
  return true;
}

int RunSettingsDialog(platform::Platform& platform, platform::WindowId owner) {
  SettingsDialog handler(platform, owner);
  return platform.dialogs().RunModal(SettingsDialogTemplate(), owner, handler);
}

}  // namespace msgboard
