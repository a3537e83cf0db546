// Screen savers: one installed and made current (1) or only installed (2),
// every saver of the CD (51), and their removal (1001). The saver programs
// and their archives go into the system directory.
#include "installer/installer.h"
#include "installer/records.h"
#include "installer/texts.h"
#include "platform/machine/sjis.h"

namespace installer {

namespace pm = platform::machine;

namespace {

constexpr std::string_view kSaverFolder = "saver";
constexpr std::string_view kSystemIni = "system.ini";
constexpr std::string_view kBoot = "boot";
// The value that names the current saver, both in system.ini and in the desktop key.
constexpr std::string_view kSaverValue = "SCRNSAVE.EXE";

// The current saver: "SCRNSAVE.EXE" of [boot] in system.ini on Windows 95,
// of the desktop key on Windows NT; nothing elsewhere.
std::optional<std::string> CurrentSaver(pm::Machine& m) {
  // Kind Other has no current saver, so RemoveSavers unhooks nothing on it.
  switch (m.folders().Kind()) {
    case pm::PlatformKind::Windows95: return m.ini().Find(kSystemIni, kBoot, kSaverValue);
    case pm::PlatformKind::WindowsNT: {
      std::string value;
      // A missing value or a failed read counts as no current saver.
      if (m.registry().GetString(kDesktopKey, kSaverValue, value) != pm::kErrorSuccess) return std::nullopt;
      return value;
    }
    case pm::PlatformKind::Other: break;
  }
  return std::nullopt;
}

pm::WinError SetCurrentSaver(pm::Machine& m, const std::string& value) {
  // Every kind other than Windows 95 writes the registry; InstallSaver calls this only for Windows
  // 95 and NT.
  if (m.folders().Kind() == pm::PlatformKind::Windows95) return m.ini().WriteString(kSystemIni, kBoot, kSaverValue, value);
  return m.registry().Change([&](pm::RegistryHive& h) {
    pm::RegistryHive::Key* k = nullptr;
    // The desktop key is made when missing, and the value is written in the same change.
    if (pm::WinError e = h.Create(kDesktopKey, &k)) return e;
    k->SetValue(kSaverValue, {pm::kRegString, value});
    return pm::kErrorSuccess;
  });
}

pm::WinError ClearCurrentSaver(pm::Machine& m) {
  if (m.folders().Kind() == pm::PlatformKind::Windows95) return m.ini().DeleteKey(kSystemIni, kBoot, kSaverValue);
  return m.registry().DeleteValue(kDesktopKey, kSaverValue);
}

}  // namespace

void Installer::InstallSaver(const Args& args, bool makeCurrent) {
  // Steps in order: ask, refuse while a display properties window is open, check the names, check
  // the space, switch the saver off, copy and record each file, then make the saver current or
  // restore the switch.
  if (!Confirm(makeCurrent ? text::kSaverAskCurrent : text::kSaverAsk, text::kConfirm)) return;
  if (Refused(Properties::Display)) return;
  // Argument 1 is the saver itself; a third argument names a second file copied along with it.
  std::vector<std::string> names{std::string(args.Text(1))};
  if (args.count() == 3) names.emplace_back(args.Text(2));
  // A name with a folder in it would reach files outside the saver folders.
  for (const std::string& name : names) {
    if (!IsBareName(name)) return Fail(text::kSaverCopyFailed, text::kInstallError);
  }
  pm::Machine& m = machine();
  const std::string system = m.folders().SystemDirectory();
  uint64_t bytes = 0;
  for (const std::string& name : names) {
    pm::DirEntry e;
    // A file that cannot be looked at adds nothing to the size, and its copy fails later.
    if (m.files().Stat(Source(kSaverFolder, name), e) == pm::kErrorSuccess && !e.directory) bytes += e.size;
  }
  // The summed bytes are tested at once: two files of 10 bytes on 4096-byte clusters need 1
  // cluster.
  if (!HasFreeSpace(m, bytes, system)) return Fail(text::kSaverShortfall, text::kInstallError);

  // Saved so that every failure below can put the switch back.
  const bool wasActive = m.settings().ScreenSaverActive();
  auto fail = [&] {
    RestoreActive(wasActive);
    Fail(text::kSaverCopyFailed, text::kInstallError);
  };
  // Switched off before any copy; when that fails, the command ends through fail.
  if (m.settings().SetScreenSaverActive(false) != pm::kErrorSuccess) return fail();
  Repaint();
  for (const std::string& name : names) {
    const std::string target = Join(system, name);
    bool created = false;
    // With failIfExists false an existing file is overwritten, and created stays false for it.
    if (CopyIn(Source(kSaverFolder, name), target, false, &created) != pm::kErrorSuccess) {
      // A copy that failed half-way may still have left a new file read-only.
      if (created && m.files().Exists(target)) m.files().Delete(target);
      return fail();
    }
    // When recording fails, Record has already deleted a file the copy created.
    if (!Record(kSaverRecord, target, created)) return fail();
  }
  bool current = false;
  // Only Windows 95 and NT have a setting to write; on other kinds the switch is only restored.
  if (makeCurrent && m.folders().Kind() != pm::PlatformKind::Other) {
    const std::string target = Join(system, names[0]);
    pm::DirEntry e;
    std::string shortName = names[0];
    // The 8.3 name replaces the long one whenever the stat reports it.
    if (m.files().Stat(target, e) == pm::kErrorSuccess && !e.shortName.empty()) shortName = e.shortName;
    if (SetCurrentSaver(m, Join(system, shortName)) != pm::kErrorSuccess) return fail();
    if (m.settings().SetScreenSaverActive(true) != pm::kErrorSuccess) return fail();
    current = true;
  }
  // A saver made current keeps the switch on; otherwise the switch returns to its earlier state.
  if (!current && !RestoreActive(wasActive)) return Fail(text::kSaverCopyFailed, text::kInstallError);
  Box(makeCurrent ? text::kDone : text::kSaverDone, text::kConfirm, platform::BoxButtons::Ok);
}

bool Installer::InstallFolder(std::string_view cdFolder, const std::string& target, std::string_view record,
                              std::string_view shortfall, std::string_view copyFailure) {
  pm::Machine& m = machine();
  std::vector<pm::DirEntry> entries;
  // A missing CD folder counts as an empty one and installs nothing.
  const pm::WinError listed = m.files().List(Source(cdFolder, "*.*"), entries);
  if (listed != pm::kErrorSuccess && listed != pm::kErrorFileNotFound) {
    Fail(copyFailure, text::kInstallError);
    return false;
  }
  // Only files are installed; subfolders and the dot entries are dropped.
  std::erase_if(entries, [](const pm::DirEntry& e) { return e.directory || e.name == "." || e.name == ".."; });
  pm::DiskSpace space;
  // The drive is the first two characters of target, such as "C:".
  if (m.files().FreeSpace(target.substr(0, 2), space) != pm::kErrorSuccess || space.ClusterBytes() == 0) {
    Fail(shortfall, text::kInstallError);
    return false;
  }
  uint64_t clusters = 0;
  for (const pm::DirEntry& e : entries) {
    pm::DirEntry source;
    // A file that cannot be looked at now would fail its copy half-way through.
    if (m.files().Stat(Source(cdFolder, e.name), source) != pm::kErrorSuccess) {
      Fail(copyFailure, text::kInstallError);
      return false;
    }
    // Every file is counted, including those skipped below because they exist; each needs its
    // whole clusters plus one, so three 1-byte files need 3 clusters.
    clusters += ClustersFor(source.size, space.ClusterBytes());
  }
  if (clusters > space.freeClusters) {
    Fail(shortfall, text::kInstallError);
    return false;
  }
  for (const pm::DirEntry& e : entries) {
    const std::string to = Join(target, e.name);
    // A file of that name is kept; it counts as installed only when listed already.
    if (m.files().Exists(to)) continue;
    bool created = false;
    const pm::WinError copied = CopyIn(Source(cdFolder, e.name), to, true, &created);
    // A file that appeared after the Exists test is kept as well.
    if (copied == pm::kErrorFileExists) continue;
    if (copied != pm::kErrorSuccess || !Record(record, to, created)) {
      // A failed copy deletes its new file here; after a failed record, Record has already done
      // so.
      if (copied != pm::kErrorSuccess && created && m.files().Exists(to)) m.files().Delete(to);
      Fail(copyFailure, text::kInstallError);
      return false;
    }
  }
  return true;
}

void Installer::InstallAllSavers() {
  if (!Confirm(text::kSaversAsk, text::kInstall)) return;
  if (Refused(Properties::Display)) return;
  Repaint();
  if (!InstallFolder(kSaverFolder, machine().folders().SystemDirectory(), kSaverRecord, text::kSaverShortfall,
                     text::kSaverCopyFailed)) {
    return;
  }
  Box(text::kSaversDone, text::kInstall, platform::BoxButtons::Ok);
}

void Installer::RemoveSavers() {
  if (!Confirm(text::kSaversRemove, text::kConfirm)) return;
  if (Refused(Properties::Display)) return;
  pm::Machine& m = machine();
  // The switch is turned off for the removal and restored at the end, whatever happened.
  const bool wasActive = m.settings().ScreenSaverActive();
  bool ok = m.settings().SetScreenSaverActive(false) == pm::kErrorSuccess;
  // Read once before removal; cleared when its file is unhooked, so later entries do not clear it
  // again.
  std::optional<std::string> current = CurrentSaver(m);
  // Both system directories: the platform kind may have changed since the install.
  const std::string windows = m.folders().WindowsDirectory();
  const std::vector<std::string> folders{Join(windows, pm::kSystemFolder95),
                                         Join(windows, pm::kSystemFolderNT)};
  // Only entries lying directly in one of these folders are deleted.
  ok &= RemoveRecordedFiles(m, kSaverRecord, folders, [&](const std::string& path) {
    // The setting holds the short name, the record the long one: the same file?
    if (!current || !SameFile(m, *current, path)) return true;
    // When the setting cannot be cleared, the saver file and its entry are kept.
    if (ClearCurrentSaver(m) != pm::kErrorSuccess) return false;
    current.reset();
    return true;
  });
  ok &= RestoreActive(wasActive);
  // Only a failure is reported; a successful removal shows no box.
  if (!ok) Box(text::kRemoveFailed, text::kError, platform::BoxButtons::Ok);
}

}  // namespace installer
