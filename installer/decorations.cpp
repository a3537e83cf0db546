// Desktop decorations: wallpapers into the Windows directory (4, 5, 1004),
// voices into its media folder (31, 32, 1002) and the event sounds that name them.
#include "installer/installer.h"
#include "installer/records.h"
#include "installer/texts.h"
#include "platform/machine/sjis.h"

namespace installer {

namespace pm = platform::machine;

namespace {

// These are the source folders under Source, and the registry prefix for event keys.
constexpr std::string_view kWallpaperFolder = "壁紙";
constexpr std::string_view kVoiceFolder = "voice";
constexpr std::string_view kWallpaperValue = "Wallpaper";
constexpr std::string_view kEvents = "AppEvents\\Schemes\\Apps\\";

// These are thirteen names, indexed by heroine - 1, where heroine is 1 to 13.
constexpr const char* kHeroines[] = {"neza", "casuri", "yubo",   "wenu", "doliva", "sevra", "pulka",
                                     "tazeli", "quenda", "besoli", "eo", "sorvik", "kuvo"};

struct EventSound {
  const char* suffix;
  std::vector<std::string_view> events;
};
// Entry k matches flag k + 2 in InstallEventSounds. A file's name is the heroine followed by the
// suffix; for example, heroine 2 with k 3 gives "casuri_erase.wav". "_error.wav" sets two events.
const EventSound kSounds[5] = {
    {"_startup.wav", {".Default\\SystemStart\\.Current"}},
    {"_close.wav", {".Default\\SystemExit\\.Current"}},
    {"_error.wav", {".Default\\SystemHand\\.Current", ".Default\\AppGPFault\\.Current"}},
    {"_erase.wav", {"Explorer\\EmptyRecycleBin\\.Current"}},
    {"_mail.wav", {".Default\\MailBeep\\.Current"}},
};
// The six event keys, in the order the removal looks at them.
constexpr std::string_view kAllEvents[] = {
    ".Default\\SystemStart\\.Current",     ".Default\\SystemExit\\.Current", ".Default\\SystemHand\\.Current",
    "Explorer\\EmptyRecycleBin\\.Current", ".Default\\MailBeep\\.Current",   ".Default\\AppGPFault\\.Current"};

// For example, ".Default\MailBeep\.Current" becomes
// "AppEvents\Schemes\Apps\.Default\MailBeep\.Current".
std::string EventKey(std::string_view event) { return std::string(kEvents) + std::string(event); }

// This creates the key when it is missing and sets a string value on it. InstallEventSounds passes
// the name "", which sets the key's default value. An error from Create is returned unchanged.
pm::WinError SetDefaultValue(pm::Machine& m, std::string_view key, std::string_view name, const std::string& value) {
  return m.registry().Change([&](pm::RegistryHive& h) {
    pm::RegistryHive::Key* k = nullptr;
    if (pm::WinError e = h.Create(key, &k)) return e;
    k->SetValue(name, {pm::kRegString, value});
    return pm::kErrorSuccess;
  });
}

// This returns true for an existing folder or one it just created. A file under that name gives
// false.
bool Ensure(pm::Machine& m, const std::string& folder) {
  pm::DirEntry e;
  if (m.files().Stat(folder, e) == pm::kErrorSuccess) return e.directory;
  return m.files().CreateFolder(folder) == pm::kErrorSuccess;
}

}  // namespace

// ---------------------------------------------------------------- wallpapers

void Installer::InstallWallpaper(const Args& args, bool makeCurrent) {
  if (!Confirm(makeCurrent ? text::kWallpaperAskCurrent : text::kWallpaperAsk, text::kConfirm)) return;
  if (Refused(Properties::Display)) return;
  Repaint();
  pm::Machine& m = machine();
  // The picture's name comes from arguments 1 to 3. The source must be an existing file, and its
  // size is checked against the free space before anything is copied.
  const std::string name = WallpaperName(args.Signed(1), args.Signed(2), args.Signed(3));
  const std::string source = Source(kWallpaperFolder, name);
  const std::string target = Join(m.folders().WindowsDirectory(), name);
  pm::DirEntry e;
  if (m.files().Stat(source, e) != pm::kErrorSuccess || e.directory) {
    return Fail(text::kWallpaperCopyFailed, text::kInstallError);
  }
  if (!HasFreeSpace(m, e.size, {})) return Fail(text::kWallpaperShortfall, text::kInstallError);
  bool created = false;
  // A failure to record is reported as a failed copy, just like a failure of the copy itself.
  if (CopyIn(source, target, false, &created) != pm::kErrorSuccess || !Record(kWallpaperRecord, target, created)) {
    return Fail(text::kWallpaperCopyFailed, text::kInstallError);
  }
  if (makeCurrent) {
    const pm::PlatformKind kind = m.folders().Kind();
    // On PlatformKind::Other the system parameter is skipped, but the registry value below is
    // still set.
    if (kind != pm::PlatformKind::Other && m.settings().SetDesktopWallpaper(target) != pm::kErrorSuccess) {
      return Fail(text::kWallpaperCopyFailed, text::kInstallError);
    }
    if (SetDefaultValue(m, kDesktopKey, kWallpaperValue, target) != pm::kErrorSuccess) {
      return Fail(text::kWallpaperCopyFailed, text::kInstallError);
    }
    // Making the picture current ends without the "done" box.
    Repaint();
    return;
  }
  Repaint();
  Box(text::kWallpaperDone, text::kConfirm, platform::BoxButtons::Ok);
}

void Installer::RemoveWallpapers() {
  if (!Confirm(text::kWallpapersRemove, text::kConfirm)) return;
  if (Refused(Properties::Display)) return;
  pm::Machine& m = machine();
  std::string wallpaper;
  // Both current wallpapers are read once before the loop. An empty value, including one that
  // GetString could not read, is never matched. The callback clears each value where it names the
  // file being removed, then forgets it so that later files do not match it again. A failed clear
  // returns false.
  m.registry().GetString(kDesktopKey, kWallpaperValue, wallpaper);
  std::string desktop = m.settings().DesktopWallpaper();
  bool found = false;
  const bool ok = RemoveRecordedFiles(
      m, kWallpaperRecord, {m.folders().WindowsDirectory()},
      [&](const std::string& path) {
        // The registry value and the system's parameter, each where it names this file.
        if (!wallpaper.empty() && SameFile(m, wallpaper, path)) {
          if (m.registry().SetString(kDesktopKey, kWallpaperValue, "") != pm::kErrorSuccess) return false;
          wallpaper.clear();
        }
        if (!desktop.empty() && SameFile(m, desktop, path)) {
          if (m.settings().SetDesktopWallpaper("") != pm::kErrorSuccess) return false;
          desktop.clear();
        }
        return true;
      },
      &found);
  Repaint();
  if (!ok) Box(text::kRemoveFailed, text::kError, platform::BoxButtons::Ok);
}

// ---------------------------------------------------------------- voices

void Installer::InstallAllVoices() {
  if (!Confirm(text::kVoicesAsk, text::kInstall)) return;
  if (Refused(Properties::Sound)) return;
  Repaint();
  // The media folder must exist, or be created, before the voice folder is copied into it.
  if (!Ensure(machine(), MediaFolder())) {
    Box(text::kMediaFolderFailed, text::kInstall, platform::BoxButtons::Ok);
    return;
  }
  if (!InstallFolder(kVoiceFolder, MediaFolder(), kVoiceRecord, text::kVoiceShortfall, text::kVoiceCopyFailed)) return;
  Box(text::kVoicesDone, text::kInstall, platform::BoxButtons::Ok);
}

void Installer::InstallEventSounds(const Args& args) {
  const int32_t heroine = args.Signed(1);
  // Exactly eight arguments are needed: the heroine at 1, five flags at 2 to 6, and the scheme
  // flag at 7. A bad count, a heroine out of range, or no flag set returns silently, before any
  // question is asked.
  if (args.count() != 8 || heroine < 1 || heroine > 13) return;
  std::vector<int> chosen;
  for (int k = 0; k < 5; ++k) {
    if (args.Number(2 + static_cast<size_t>(k)) != 0) chosen.push_back(k);
  }
  if (chosen.empty()) return;
  const bool scheme = args.Number(7) != 0;
  if (!Confirm(scheme ? text::kVoiceAskScheme : text::kVoiceAsk, text::kConfirm)) return;
  if (Refused(Properties::Sound)) return;
  Repaint();
  pm::Machine& m = machine();
  const std::string media = MediaFolder();
  if (!Ensure(m, media)) {
    Box(text::kMediaFolderFailed, text::kInstall, platform::BoxButtons::Ok);
    return;
  }
  auto file = [&](int k) { return std::string(kHeroines[heroine - 1]) + kSounds[k].suffix; };
  pm::DiskSpace space;
  // Free space is read for the drive named by the media path's first two bytes. A zero cluster
  // size counts as a shortfall.
  if (m.files().FreeSpace(media.substr(0, 2), space) != pm::kErrorSuccess || space.ClusterBytes() == 0) {
    return Fail(text::kVoiceShortfall, text::kInstallError);
  }
  // The clusters of all chosen files are summed before anything is copied, so a shortfall copies
  // nothing. A missing source fails here too.
  uint64_t clusters = 0;
  for (int k : chosen) {
    pm::DirEntry e;
    if (m.files().Stat(Source(kVoiceFolder, file(k)), e) != pm::kErrorSuccess || e.directory) {
      return Fail(text::kVoiceCopyFailed, text::kInstallError);
    }
    clusters += ClustersFor(e.size, space.ClusterBytes());
  }
  if (clusters > space.freeClusters) return Fail(text::kVoiceShortfall, text::kInstallError);
  // Files are copied in flag order, and each one sets its events only when the scheme flag is on.
  // A failure part-way through leaves the earlier files and events in place.
  for (int k : chosen) {
    const std::string target = Join(media, file(k));
    bool created = false;
    if (CopyIn(Source(kVoiceFolder, file(k)), target, false, &created) != pm::kErrorSuccess ||
        !Record(kVoiceRecord, target, created)) {
      return Fail(text::kVoiceCopyFailed, text::kInstallError);
    }
    if (!scheme) continue;
    for (std::string_view event : kSounds[k].events) {
      if (SetDefaultValue(m, EventKey(event), "", target) != pm::kErrorSuccess) {
        return Fail(text::kVoiceCopyFailed, text::kInstallError);
      }
    }
  }
  Box(scheme ? text::kDone : text::kVoiceDone, text::kConfirm, platform::BoxButtons::Ok);
}

void Installer::RemoveVoices() {
  if (!Confirm(text::kVoicesRemove, text::kConfirm)) return;
  if (Refused(Properties::Sound)) return;
  pm::Machine& m = machine();
  const bool ok = RemoveRecordedFiles(m, kVoiceRecord, {MediaFolder()}, [&](const std::string& path) {
    // Events that name this file fall silent; no event key is made.
    for (std::string_view event : kAllEvents) {
      std::string sound;
      // An unreadable event is skipped. Only an event that names this file is cleared, to "".
      if (m.registry().GetString(EventKey(event), "", sound) != pm::kErrorSuccess) continue;
      if (sound.empty() || !SameFile(m, sound, path)) continue;
      if (m.registry().SetString(EventKey(event), "", "") != pm::kErrorSuccess) return false;
    }
    return true;
  });
  if (!ok) Box(text::kRemoveFailed, text::kError, platform::BoxButtons::Ok);
}

}  // namespace installer
