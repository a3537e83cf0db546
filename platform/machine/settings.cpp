/*
 * Keeps the machine's settings in an INI file under the root folder: the screen-saver switch, the
 * wallpaper, the platform kind and per-drive disk space overrides. Reads go through Load, which
 * keeps the parsed file until its host identity changes; each change takes the lock file, rereads
 * the file, edits a copy and replaces the file atomically. A saver run turns the screen saver off
 * and keeps the setting it found in a marker file its process owns; resuming restores that setting
 * from the marker, and recovery restores it for a run whose process no longer owns the marker.
 */
#include "platform/machine/settings.h"

#include <unistd.h>

#include <charconv>

#include "platform/machine/layout.h"

namespace platform::machine {
namespace {

constexpr std::string_view kSection = "Settings";
constexpr std::string_view kDiskSection = "DiskSpace";
constexpr std::string_view kActiveKey = "ScreenSaveActive";
constexpr std::string_view kPlatformKey = "Platform";
constexpr std::string_view kMarkerSection = "SaverRun";
constexpr size_t kMaxSettingsBytes = 1 << 20;
constexpr size_t kMaxMarkerBytes = 4096;

// Only plain decimal digits filling the whole string: "42" reads, while "", " 42", "-1", "0x2a"
// and anything above 4294967295 fail.
bool ParseU32(std::string_view s, uint32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Only "1" and "0" count; "true" or " 1" gives no value.
std::optional<bool> ParseSwitch(std::string_view v) {
  if (v == "1") return true;
  if (v == "0") return false;
  return std::nullopt;
}

// "sectors per cluster,bytes per sector,free clusters,total clusters"
std::optional<DiskSpace> ParseDiskSpace(std::string_view rest) {
  // Exactly four fields: the first three must end in a comma and the last must not, so
  // "8,512,100,200" reads while "8,512,100" and "8,512,100,200,5" fail.
  uint32_t field[4];
  for (int i = 0; i < 4; ++i) {
    size_t comma = rest.find(',');
    if ((comma == std::string_view::npos) != (i == 3)) return std::nullopt;
    if (!ParseU32(rest.substr(0, comma), field[i])) return std::nullopt;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  // The cluster size must be nonzero and at most 2 GiB: 64 sectors of 512 bytes (32768) pass,
  // 65536 of 65536 (2^32) fail; the product is taken in 64 bits so it cannot wrap.
  if (field[0] == 0 || field[1] == 0 || static_cast<uint64_t>(field[0]) * field[1] > 0x80000000u) return std::nullopt;
  return DiskSpace{field[0], field[1], field[2], field[3]};
}

std::string FormatDiskSpace(const DiskSpace& d) {
  return std::to_string(d.sectorsPerCluster) + "," + std::to_string(d.bytesPerSector) + "," +
         std::to_string(d.freeClusters) + "," + std::to_string(d.totalClusters);
}

std::string Entry(std::string_view key, std::string_view value) {
  std::string s(key);
  s += '=';
  s += value;
  return s;
}

}  // namespace

const char* PlatformKindName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Windows95:
      return "Windows95";
    case PlatformKind::WindowsNT:
      return "WindowsNT";
    case PlatformKind::Other:
      return "Other";
  }
  // Reached only for a value outside the three named kinds.
  return "Other";
}

std::optional<PlatformKind> ParsePlatformKind(std::string_view name) {
  // Names match exactly, case included, so "windows95" is no kind.
  for (PlatformKind k : {PlatformKind::Windows95, PlatformKind::WindowsNT, PlatformKind::Other}) {
    if (name == PlatformKindName(k)) return k;
  }
  return std::nullopt;
}

Settings::Settings(std::string root, Faults* faults)
    : root_(std::move(root)), faults_(faults), file_(root_ + "/" + std::string(kSettingsFile)) {}

const IniDocument& Settings::Load() {
  host::Identity now = host::StatIdentity(file_);
  // The cached document is reused only when the file exists and its identity is unchanged; a
  // missing file is read again on each call and gives an empty document, not an error.
  if (now == loaded_ && now.exists) return doc_;
  std::string bytes;
  std::string why;
  WinError e = host::ReadFile(file_, kMaxSettingsBytes, bytes, &why);
  // A failed read keeps its error and reason and clears loaded_, so the next call tries again; the
  // document is still parsed from whatever bytes came back.
  readError_ = e == kErrorFileNotFound ? kErrorSuccess : e;
  readWhy_ = readError_ ? std::string(kSettingsFile) + " cannot be read: " + why : std::string();
  doc_ = IniDocument::Parse(bytes);
  loaded_ = readError_ ? host::Identity{} : now;
  return doc_;
}

template <class Edit>
WinError Settings::UpdateLocked(Edit edit, std::string* why) {
  // Forgetting the identity forces a fresh read, so a change made by another process since the
  // last read is edited rather than overwritten with the cached copy. The edit works on a copy, so
  // a failed write leaves doc_ as it was.
  loaded_ = {};
  IniDocument doc = Load();
  if (readError_) {
    if (why) *why = readWhy_;
    return readError_;
  }
  // An edit that returns false gives 87 and writes nothing.
  if (!edit(doc)) return kErrorInvalidParameter;
  // An armed fault fails the change before anything is written.
  if (WinError e = faults_ ? faults_->Next(FaultKind::Settings) : kErrorSuccess) {
    if (why) *why = std::string(kSettingsFile) + " cannot be written: injected fault";
    return e;
  }
  std::string writeWhy;
  if (WinError e = host::WriteFileAtomic(file_, doc.Serialize(), &writeWhy)) {
    if (why) *why = std::string(kSettingsFile) + " cannot be written: " + writeWhy;
    return e;
  }
  doc_ = std::move(doc);
  loaded_ = host::StatIdentity(file_);
  return kErrorSuccess;
}

template <class Edit>
WinError Settings::Update(Edit edit, std::string* why) {
  // The lock covers the whole read, edit and write.
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  if (!lock.held()) {
    if (why) *why = lock.why();
    return lock.error();
  }
  return UpdateLocked(edit, why);
}

std::string Settings::ReadProblem() {
  Load();
  return readWhy_;
}

std::vector<std::string> Settings::ValueProblems() {
  // Only reports; each message names the value the readers below use in its place, and nothing is
  // changed.
  const IniDocument& d = Load();
  std::vector<std::string> out;
  if (std::optional<std::string> v = d.Get(kSection, kActiveKey); v && !ParseSwitch(*v)) {
    out.push_back(Entry(kActiveKey, *v) + ": neither 0 nor 1; read as 1");
  }
  if (std::optional<std::string> v = d.Get(kSection, kPlatformKey); v && !ParsePlatformKind(*v)) {
    out.push_back(Entry(kPlatformKey, *v) + ": neither Windows95, WindowsNT nor Other; read as Windows95");
  }
  for (const std::string& key : d.KeyNames(kDiskSection)) {
    std::optional<std::string> v = d.Get(kDiskSection, key);
    // Only one ASCII letter counts as a drive key.
    const bool letter = key.size() == 1 && ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'));
    if (!letter) {
      out.push_back("[DiskSpace] " + Entry(key, v.value_or("")) + ": not a drive letter; ignored");
    } else if (!ParseDiskSpace(v.value_or(""))) {
      out.push_back("[DiskSpace] " + Entry(key, v.value_or("")) +
                    ": not \"sectors per cluster,bytes per sector,free clusters,total clusters\"; ignored");
    }
  }
  return out;
}

bool Settings::ScreenSaverActive() {
  std::optional<std::string> v = Load().Get(kSection, kActiveKey);
  // A missing value, or one that is neither 0 nor 1, reads as on.
  return !v || ParseSwitch(*v).value_or(true);
}

WinError Settings::SetScreenSaverActive(bool active) {
  return Update([&](IniDocument& d) { return d.Set(kSection, kActiveKey, active ? "1" : "0"); });
}

std::string Settings::DesktopWallpaper() { return Load().Get(kSection, "Wallpaper").value_or(""); }

WinError Settings::SetDesktopWallpaper(std::string_view path) {
  return Update([&](IniDocument& d) { return d.Set(kSection, "Wallpaper", path); });
}

PlatformKind Settings::Kind() {
  std::optional<std::string> v = Load().Get(kSection, kPlatformKey);
  // A missing or unknown kind reads as Windows95.
  if (!v) return PlatformKind::Windows95;
  return ParsePlatformKind(*v).value_or(PlatformKind::Windows95);
}

WinError Settings::SetKind(PlatformKind kind) {
  return Update([&](IniDocument& d) { return d.Set(kSection, kPlatformKey, PlatformKindName(kind)); });
}

std::optional<DiskSpace> Settings::DiskSpaceOverride(char drive) {
  std::optional<std::string> v = Load().Get(kDiskSection, std::string(1, drive));
  return v ? ParseDiskSpace(*v) : std::nullopt;
}

WinError Settings::SetDiskSpaceOverride(char drive, std::optional<DiskSpace> space) {
  std::string key(1, drive);
  return Update([&](IniDocument& d) {
    // No override removes the drive's entry, which succeeds also when there was none.
    if (!space) {
      d.DeleteKey(kDiskSection, key);
      return true;
    }
    return d.Set(kDiskSection, key, FormatDiskSpace(*space));
  });
}

WinError Settings::ChangeDiskSpace(char drive, const std::function<WinError(DiskSpace*)>& change) {
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  if (!lock.held()) return lock.error();
  // Under the lock the override is read afresh, so the callback sees the stored numbers.
  loaded_ = {};
  std::optional<DiskSpace> space = DiskSpaceOverride(drive);
  // With no override the callback gets null and its result is returned; nothing is written.
  if (!space) return change(nullptr);
  const DiskSpace before = *space;
  if (WinError e = change(&*space)) return e;
  // An error from the callback or an unchanged value writes nothing.
  if (*space == before) return kErrorSuccess;
  // The count follows a change that has happened: it is no step of its own
  // (no fault is injected into it), and a count that cannot be stored leaves
  // the change done.
  loaded_ = {};
  IniDocument doc = Load();
  // A read error, a refused edit or a failed write each leave the file as it was, while the call
  // still succeeds.
  if (!readError_ && doc.Set(kDiskSection, std::string(1, drive), FormatDiskSpace(*space)) &&
      host::WriteFileAtomic(file_, doc.Serialize()) == kErrorSuccess) {
    doc_ = std::move(doc);
    loaded_ = host::StatIdentity(file_);
  }
  return kErrorSuccess;
}

std::string Settings::Text() { return Load().Serialize(); }

// ---------------------------------------------------------------- saver runs

std::string Settings::MarkerFile() const { return root_ + "/" + std::string(kSaverRunFile); }

std::optional<bool> Settings::StoredScreenSaverActive(std::string* why) {
  // Always reads afresh. A missing value counts as on, but one that is neither 0 nor 1 gives no
  // result and a reason, unlike ScreenSaverActive, which reads it as on.
  loaded_ = {};
  const IniDocument& d = Load();
  if (readError_) {
    if (why) *why = readWhy_;
    return std::nullopt;
  }
  std::optional<std::string> v = d.Get(kSection, kActiveKey);
  if (!v) return true;
  std::optional<bool> active = ParseSwitch(*v);
  if (!active && why) *why = std::string(kSettingsFile) + ": " + Entry(kActiveKey, *v) + " is neither 0 nor 1";
  return active;
}

WinError Settings::SuspendScreenSaver(std::string* why) {
  // A second call from the process that already owns the marker does nothing.
  if (marker_.owned()) return kErrorSuccess;
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  if (!lock.held()) {
    if (why) *why = lock.why();
    return lock.error();
  }
  // A marker left by an ended run is restored first, so the value saved below is the setting that
  // run found rather than the 0 it wrote.
  RecoverLocked(nullptr);
  // A marker still owned by another process means its run is going on, so nothing changes.
  if (host::IsOwned(MarkerFile())) {
    if (why) *why = "another saver run holds the screen-saver setting";
    return kErrorSharingViolation;
  }
  std::optional<bool> active = StoredScreenSaverActive(why);
  if (!active) return readError_ ? readError_ : kErrorInvalidData;
  // The marker is written before the setting is turned off, so a process that ends between the two
  // steps leaves a marker holding the original value, which recovery restores.
  std::string text = "[" + std::string(kMarkerSection) + "]\n" + Entry(kActiveKey, *active ? "1" : "0") + "\n" +
                     Entry("Owner", std::to_string(getpid())) + "\n";
  std::string markerWhy;
  if (WinError e = marker_.Write(MarkerFile(), text, &markerWhy)) {
    if (why) *why = std::string(kSaverRunFile) + " cannot be written: " + markerWhy;
    return e;
  }
  WinError e = UpdateLocked([](IniDocument& d) { return d.Set(kSection, kActiveKey, "0"); }, why);
  // When turning the setting off fails, the marker is removed and released so no restore is left
  // pending.
  if (e != kErrorSuccess) {
    unlink(MarkerFile().c_str());
    marker_.Release();
  }
  return e;
}

WinError Settings::ResumeScreenSaver(std::string* why) {
  if (!marker_.owned()) return kErrorSuccess;
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  if (!lock.held()) {
    if (why) *why = lock.why();
    return lock.error();
  }
  // The value comes from the marker file, so it is the one Suspend stored.
  std::optional<bool> restore = PendingRestore();
  if (!restore) {
    if (why) *why = std::string(kSaverRunFile) + " is gone or damaged";
    marker_.Release();
    // A missing or damaged marker is released and the setting stays as it is.
    return kErrorInvalidData;
  }
  WinError e = UpdateLocked([&](IniDocument& d) { return d.Set(kSection, kActiveKey, *restore ? "1" : "0"); }, why);
  // Kept on failure: a later program tries again once this process is gone.
  if (e == kErrorSuccess) unlink(MarkerFile().c_str());
  marker_.Release();
  return e;
}

std::optional<bool> Settings::PendingRestore() {
  std::string text;
  // A marker that cannot be read within 4096 bytes gives no value, as does one whose
  // ScreenSaveActive in [SaverRun] is neither 0 nor 1.
  if (host::ReadFile(MarkerFile(), kMaxMarkerBytes, text) != kErrorSuccess) return std::nullopt;
  std::optional<std::string> v = IniDocument::Parse(text).Get(kMarkerSection, kActiveKey);
  return v ? ParseSwitch(*v) : std::nullopt;
}

bool Settings::RecoverScreenSaver(std::string* note) {
  const std::string marker = MarkerFile();
  // Checked without the lock first, so the usual case with no marker takes no lock; RecoverLocked
  // checks again under it, since another process may have recovered the marker in between.
  if (!host::StatIdentity(marker).exists || host::IsOwned(marker)) return false;
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  return lock.held() && RecoverLocked(note);
}

bool Settings::RecoverLocked(std::string* note) {
  const std::string marker = MarkerFile();
  // Returns true only when a setting was restored.
  if (!host::StatIdentity(marker).exists || host::IsOwned(marker)) return false;
  std::optional<bool> restore = PendingRestore();
  if (!restore) {
    // Damaged: there is nothing to restore from it.
    if (unlink(marker.c_str()) == 0 && note) *note = std::string(kSaverRunFile) + " was damaged and is removed";
    return false;
  }
  // When the restore fails the marker stays, so a later call tries again.
  if (UpdateLocked([&](IniDocument& d) { return d.Set(kSection, kActiveKey, *restore ? "1" : "0"); }, nullptr)) {
    return false;
  }
  unlink(marker.c_str());
  if (note) {
    *note = std::string("the screen-saver setting that an ended saver run had turned off is restored to ") +
            (*restore ? "1" : "0");
  }
  return true;
}

}  // namespace platform::machine
