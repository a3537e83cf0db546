// The calendar program: installed into a folder the user picks, with a
// Start-menu shortcut (11), and removed again (1003).
#include <algorithm>

#include "installer/installer.h"
#include "installer/records.h"
#include "installer/shortcut.h"
#include "installer/texts.h"
#include "platform/machine/sjis.h"

namespace installer {

namespace pm = platform::machine;
namespace sjis = pm::sjis;

namespace {

// Each name is UTF-8 and goes through Sjis before it reaches the machine. kCalendarFolder is the
// source folder for the copied files, and kCalendarName names the program, its Start-menu folder
// and its shortcut.
constexpr std::string_view kCalendarFolder = "カレンダー";
constexpr std::string_view kCalendarName = "ルナテラカレンダー";
// This is the registry value under kCalendarKey that holds the install folder in the machine's
// encoding. InstallCalendar writes it, and RemoveCalendar reads it back to find what to delete.
constexpr std::string_view kInstallDir = "InstallDir";
constexpr const char* kCopied[] = {"OXACALEN.BMP", "HOLIDAY.DAT", "WALLCHG.INI", "WCHG.ARC", "ルナテラカレンダー.exe"};
// These are the names the removal deletes, one by one and in this order, with different casing
// from kCopied.
constexpr const char* kRemoved[] = {"Wchg.arc", "Holiday.dat", "ルナテラカレンダー.exe", "Oxacalen.bmp", "Wallchg.ini"};
// These ids link the edit box and the browse button in FolderDialogTemplate to the cases in
// FolderDialog::OnCommand.
constexpr int kEditId = 1003;
constexpr int kBrowseId = 1004;

std::string Sjis(std::string_view utf8) { return sjis::FromUtf8Lossy(utf8); }
std::string Shown(std::string_view cp932) { return sjis::ToUtf8Lossy(cp932); }

// "X:\..." below the drive's root, as the machine reads it.
bool IsFolderBelowRoot(pm::Machine& m, std::string_view folder) {
  // Only a drive-letter path of four or more bytes passes, such as "C:\a"; "C:\" alone is three
  // bytes and is refused. The machine's full path must also be longer than three bytes, so a name
  // that resolves to the drive root itself is refused as well.
  if (folder.size() < 4 || folder[1] != ':' || folder[2] != '\\') return false;
  std::string full;
  return m.paths().FullPath(folder, full) == pm::kErrorSuccess && full.size() > 3;
}

// Whether `path` lies inside `folder` (at any depth).
bool LiesInside(pm::Machine& m, std::string_view path, std::string_view folder) {
  // Both paths are made full first. If either cannot be made full, nothing lies inside.
  std::string p, f;
  if (m.paths().FullPath(path, p) != pm::kErrorSuccess || m.paths().FullPath(folder, f) != pm::kErrorSuccess) {
    return false;
  }
  // The appended '\' keeps a sibling from matching. With folder "C:\Cal", f is "C:\Cal\", so
  // "C:\Cal\w.bmp" lies inside and "C:\Calendar\w.bmp" does not. Because p must be strictly longer
  // than f, the folder itself never lies inside itself.
  f += '\\';
  return p.size() > f.size() && sjis::EqualsNoCase(std::string_view(p).substr(0, f.size()), f);
}

// Dialog 104: the install folder, typed or picked with the folder browser.
class FolderDialog final : public platform::DialogHandler {
 public:
  FolderDialog(platform::Dialogs& dialogs, platform::Size screen, std::string folder)
      : dialogs_(dialogs), screen_(screen), folder_(std::move(folder)) {}

  void OnInit(platform::DialogHost& host) override {
    const platform::Rect r = host.WindowRect();
    // This centres the window on the screen. For example, a 640x480 screen and a 200x100 window
    // give (220, 190).
    host.Move({(screen_.width - r.Width()) / 2, (screen_.height - r.Height()) / 2});
    if (!folder_.empty()) host.SetControlText(kEditId, folder_);
  }
  bool OnCommand(platform::DialogHost& host, int id) override {
    switch (id) {
      case platform::kBoxOk:
        // Only OK copies the edit box into folder_. The caller reads folder() only after kBoxOk.
        folder_ = host.ControlText(kEditId);
        host.End(platform::kBoxOk);
        return true;
      case platform::kBoxCancel:
        host.End(platform::kBoxCancel);
        return true;
      case kBrowseId:
        // The browser's choice fills only the edit box, and it reaches folder_ only when OK is
        // pressed. An absent or empty choice leaves the box as it was.
        if (std::optional<std::string> chosen = dialogs_.BrowseForFolder(0, std::string(text::kBrowserTitle));
            chosen && !chosen->empty()) {
          host.SetControlText(kEditId, *chosen);
        }
        return true;
      default: return false;
    }
  }
  bool OnSysCommand(platform::DialogHost& host, platform::SysCmd cmd) override {
    // Of the system commands, only Close is handled, and it ends the dialog as a cancel.
    if (cmd != platform::SysCmd::Close) return false;
    host.End(platform::kBoxCancel);
    return true;
  }
  const std::string& folder() const { return folder_; }

 private:
  platform::Dialogs& dialogs_;
  platform::Size screen_;
  std::string folder_;  // UTF-8
};

// The ids here must match the cases in FolderDialog::OnCommand. The static text has id -1.
platform::DialogTemplate FolderDialogTemplate() {
  using K = platform::DialogControl::Kind;
  using platform::Rect;
  return {104,
          std::string(text::kFolderDialogCaption),
          {187, 73},
          "ＭＳ Ｐゴシック",
          9,
          {{K::Text, -1, std::string(text::kFolderDialogText), Rect::FromXYWH(11, 10, 116, 8)},
           {K::Edit, kEditId, "", Rect::FromXYWH(11, 23, 139, 14)},
           {K::Button, kBrowseId, std::string(text::kFolderDialogBrowse), Rect::FromXYWH(153, 23, 21, 14)},
           {K::DefaultButton, platform::kBoxOk, std::string(text::kFolderDialogOk), Rect::FromXYWH(21, 52, 50, 14)},
           {K::Button, platform::kBoxCancel, std::string(text::kFolderDialogCancel), Rect::FromXYWH(91, 52, 50, 14)}}};
}

// What a failing install made, to be taken away again (not what it replaced).
struct Made {
  // Entries are kept in the order they were made. Undo deletes files before folders and walks each
  // list backwards, so a made folder is empty when it is removed. Undo ignores the result of each
  // delete.
  std::vector<std::string> files;
  std::vector<std::string> folders;

  void Undo(pm::Machine& m) {
    for (auto it = files.rbegin(); it != files.rend(); ++it) m.files().Delete(*it);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) m.files().RemoveFolder(*it);
  }
};

}  // namespace

// The loop runs until the user accepts a folder or cancels. It returns the UTF-8 folder, or
// nullopt after the cancel message. The first suggestion is the system directory's first two
// bytes, e.g. "C:", then "\Program Files", joined with the program's name.
std::optional<std::string> Installer::AskCalendarFolder() {
  platform::Platform& p = engine_.platform();
  const std::string fallback =
      Shown(Join(machine().folders().SystemDirectory().substr(0, 2) + "\\Program Files", Sjis(kCalendarName)));
  std::string shown = fallback;
  for (;;) {
    // Each round builds a fresh dialog filled with `shown`.
    FolderDialog dialog(p.dialogs(), p.windows().ScreenSize(), shown);
    const int result = p.dialogs().RunModal(FolderDialogTemplate(), 0, dialog);
    Repaint();
    if (result != platform::kBoxOk) {
      Box(text::kCalendarCancelled, text::kInstall, platform::BoxButtons::Ok);
      return std::nullopt;
    }
    // An empty answer brings back the fallback suggestion.
    if (dialog.folder().empty()) {
      Box(text::kCalendarNoFolder, text::kInstall, platform::BoxButtons::Ok);
      shown = fallback;
      continue;
    }
    const int answer = Box(std::string(text::kCalendarFolderAsk) + dialog.folder(), text::kInstall,
                           platform::BoxButtons::YesNoCancel);
    // No reopens the dialog with the typed folder so it can be edited. Yes accepts it, and Cancel
    // or any other answer cancels.
    if (answer == platform::kBoxNo) {
      shown = dialog.folder();
      continue;
    }
    if (answer != platform::kBoxYes) {
      Box(text::kCalendarCancelled, text::kInstall, platform::BoxButtons::Ok);
      return std::nullopt;
    }
    return dialog.folder();
  }
}

void Installer::InstallCalendar() {
  pm::Machine& m = machine();
  // An existing calendar key refuses the install before anything is asked.
  if (m.registry().KeyExists(kCalendarKey)) {
    return Fail(text::kCalendarInstalled, text::kConfirm);
  }
  if (!Confirm(text::kCalendarAsk, text::kInstall)) return;
  const std::optional<std::string> typed = AskCalendarFolder();
  if (!typed) return;
  auto folderFailed = [&](std::string_view shown) {
    Fail(std::string(text::kCalendarFolderFailedHead) + std::string(shown) + std::string(text::kCalendarFolderFailedTail),
         text::kInstall);
  };
  // The folder as the machine names it, without its trailing '\'; the
  // program's path in it must fit in 259 bytes.
  std::string folder = sjis::FromUtf8(*typed).value_or("");
  while (sjis::EndsWithBackslash(folder)) folder.pop_back();
  // The program's name is counted with the folder against kMaxPath. Text that FromUtf8 cannot
  // convert becomes empty and fails here, and the message shows the folder exactly as it was
  // typed.
  const std::string program = Join("", Sjis(kCalendarName) + ".exe");
  if (folder.empty() || !IsFolderBelowRoot(m, folder) || folder.size() + program.size() > pm::kMaxPath) {
    return folderFailed(*typed);
  }
  Made made;
  pm::DirEntry entry;
  // An existing folder is used as it is and is not recorded, so Undo never removes it. A file
  // under that name fails the install, and only a newly created folder is recorded.
  if (m.files().Stat(folder, entry) == pm::kErrorSuccess) {
    if (!entry.directory) return folderFailed(Shown(folder));
  } else if (m.files().CreateFolder(folder) != pm::kErrorSuccess) {
    return folderFailed(Shown(folder));
  } else {
    made.folders.push_back(folder);
  }
  auto copyFailed = [&] {
    made.Undo(m);
    Fail(text::kCalendarCopyFailed, text::kInstall);
  };
  for (const char* name : kCopied) {
    const std::string target = Join(folder, Sjis(name));
    bool created = false;
    const pm::WinError e = CopyIn(Source(kCalendarFolder, Sjis(name)), target, false, &created);
    // A file is recorded only when CopyIn reports it created it and the file exists. Recording
    // happens before the error check, so a file left by a failing copy is still undone, while a
    // file that was already there stays.
    if (created && m.files().Exists(target)) made.files.push_back(target);
    if (e != pm::kErrorSuccess) return copyFailed();
  }
  // The Start-menu folder follows the same rules as the install folder. Its failures also undo the
  // files already copied.
  const std::string startMenu = Join(m.folders().StartMenuPrograms(), Sjis(kCalendarName));
  if (m.files().Stat(startMenu, entry) == pm::kErrorSuccess) {
    if (!entry.directory) {
      made.Undo(m);
      return folderFailed(Shown(startMenu));
    }
  } else if (m.files().CreateFolder(startMenu) != pm::kErrorSuccess) {
    made.Undo(m);
    return folderFailed(Shown(startMenu));
  } else {
    made.folders.push_back(startMenu);
  }
  const std::string link = sjis::ToUpperAscii(Join(startMenu, Sjis(kCalendarName) + ".LNK"));
  const std::string target = Join(folder, Sjis(kCalendarName) + ".EXE");
  // The shortcut's existence is checked before it is created, so Undo removes only a shortcut this
  // install made. Note that the shortcut's name is upper-cased and it points at ".EXE".
  const bool linkExisted = m.files().Exists(link);
  if (CreateShortcut(m, link, {target, "Shortcut to " + link, target, folder}) != pm::kErrorSuccess) {
    return copyFailed();
  }
  if (!linkExisted) made.files.push_back(link);
  // The key is created, or opened if it already exists, and then InstallDir is set. Any failure
  // here undoes everything recorded, including the shortcut.
  const pm::WinError recorded = m.registry().Change([&](pm::RegistryHive& h) {
    pm::RegistryHive::Key* k = nullptr;
    if (pm::WinError e = h.Create(kCalendarKey, &k)) return e;
    k->SetValue(kInstallDir, {pm::kRegString, folder});
    return pm::kErrorSuccess;
  });
  if (recorded != pm::kErrorSuccess) return copyFailed();
  Box(text::kCalendarDone, text::kInstall, platform::BoxButtons::Ok);
}

void Installer::RemoveCalendar() {
  if (!Confirm(text::kCalendarRemove, text::kConfirm)) return;
  pm::Machine& m = machine();
  // The confirmation comes first; without the key, the removal then ends silently. The result of
  // GetString is ignored, so an unreadable value leaves `folder` empty, and IsFolderBelowRoot then
  // refuses it.
  if (!m.registry().KeyExists(kCalendarKey)) return;
  std::string folder;
  m.registry().GetString(kCalendarKey, kInstallDir, folder);
  // A folder that is no folder below a drive's root is not the calendar's.
  if (folder.size() > pm::kMaxPath || !IsFolderBelowRoot(m, folder)) {
    Box(text::kRemoveFailed, text::kError, platform::BoxButtons::Ok);
    return;
  }
  bool ok = true;
  // A missing file or path counts as removed, so a second removal, or files already deleted by
  // hand, do not fail.
  auto removed = [](pm::WinError e) {
    return e == pm::kErrorSuccess || e == pm::kErrorFileNotFound || e == pm::kErrorPathNotFound;
  };
  for (const char* name : kRemoved) ok &= removed(m.files().Delete(Join(folder, Sjis(name))));
  // The folder is removed after its files. Anything else left inside makes this fail and clears
  // ok.
  ok &= removed(m.files().RemoveFolder(folder));
  const std::string startMenu = Join(m.folders().StartMenuPrograms(), Sjis(kCalendarName));
  const std::string link = Sjis(kCalendarName) + ".LNK";
  ok &= removed(m.files().Delete(Join(startMenu, link)));
  ok &= removed(m.files().RemoveFolder(startMenu));
  m.files().Delete(Join(m.folders().StartupFolder(), link));  // the calendar's own, when it made one
  // The key is deleted only when every step so far succeeded, so a failed removal keeps the record
  // for another try. The wallpaper checks below run either way.
  if (ok) ok = m.registry().DeleteKey(kCalendarKey) == pm::kErrorSuccess;
  // A wallpaper of the calendar's folder is gone with it.
  std::string wallpaper;
  if (m.registry().GetString("Control Panel\\Desktop", "Wallpaper", wallpaper) == pm::kErrorSuccess &&
      LiesInside(m, wallpaper, folder)) {
    ok &= m.registry().SetString("Control Panel\\Desktop", "Wallpaper", "") == pm::kErrorSuccess;
  }
  if (LiesInside(m, m.settings().DesktopWallpaper(), folder)) {
    ok &= m.settings().SetDesktopWallpaper("") == pm::kErrorSuccess;
  }
  if (!ok) Box(text::kRemoveFailed, text::kError, platform::BoxButtons::Ok);
}

}  // namespace installer
