#include "platform/machine/settings.h"

#include <charconv>

#include "platform/machine/layout.h"

namespace platform::machine {
namespace {

constexpr std::string_view kSection = "Settings";
constexpr std::string_view kDiskSection = "DiskSpace";
constexpr size_t kMaxSettingsBytes = 1 << 20;

bool ParseU32(std::string_view s, uint32_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* PlatformKindName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Windows95: return "Windows95";
    case PlatformKind::WindowsNT: return "WindowsNT";
    case PlatformKind::Other: return "Other";
  }
  return "Other";
}

std::optional<PlatformKind> ParsePlatformKind(std::string_view name) {
  for (PlatformKind k : {PlatformKind::Windows95, PlatformKind::WindowsNT, PlatformKind::Other}) {
    if (name == PlatformKindName(k)) return k;
  }
  return std::nullopt;
}

Settings::Settings(std::string root) : root_(std::move(root)), file_(root_ + "/" + std::string(kSettingsFile)) {}

const IniDocument& Settings::Load() {
  host::Identity now = host::StatIdentity(file_);
  if (now == loaded_ && now.exists) return doc_;
  std::string bytes;
  if (host::ReadFile(file_, kMaxSettingsBytes, bytes) != kErrorSuccess) bytes.clear();
  doc_ = IniDocument::Parse(bytes);
  loaded_ = now;
  return doc_;
}

template <class Edit>
WinError Settings::Update(Edit edit) {
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  loaded_ = {};
  IniDocument doc = Load();
  if (!edit(doc)) return kErrorInvalidParameter;
  if (WinError e = host::WriteFileAtomic(file_, doc.Serialize())) return e;
  doc_ = std::move(doc);
  loaded_ = host::StatIdentity(file_);
  return kErrorSuccess;
}

bool Settings::ScreenSaverActive() {
  std::optional<std::string> v = Load().Get(kSection, "ScreenSaveActive");
  return !v || *v != "0";
}

WinError Settings::SetScreenSaverActive(bool active) {
  return Update([&](IniDocument& d) { return d.Set(kSection, "ScreenSaveActive", active ? "1" : "0"); });
}

std::string Settings::DesktopWallpaper() { return Load().Get(kSection, "Wallpaper").value_or(""); }

WinError Settings::SetDesktopWallpaper(std::string_view path) {
  return Update([&](IniDocument& d) { return d.Set(kSection, "Wallpaper", path); });
}

PlatformKind Settings::Kind() {
  std::optional<std::string> v = Load().Get(kSection, "Platform");
  if (!v) return PlatformKind::Windows95;
  return ParsePlatformKind(*v).value_or(PlatformKind::Windows95);
}

WinError Settings::SetKind(PlatformKind kind) {
  return Update([&](IniDocument& d) { return d.Set(kSection, "Platform", PlatformKindName(kind)); });
}

std::optional<DiskSpace> Settings::DiskSpaceOverride(char drive) {
  std::optional<std::string> v = Load().Get(kDiskSection, std::string(1, drive));
  if (!v) return std::nullopt;
  // "sectors per cluster,bytes per sector,free clusters,total clusters"
  uint32_t field[4];
  std::string_view rest = *v;
  for (int i = 0; i < 4; ++i) {
    size_t comma = rest.find(',');
    if ((comma == std::string_view::npos) != (i == 3)) return std::nullopt;
    if (!ParseU32(rest.substr(0, comma), field[i])) return std::nullopt;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  if (field[0] == 0 || field[1] == 0 || static_cast<uint64_t>(field[0]) * field[1] > 0x80000000u) return std::nullopt;
  return DiskSpace{field[0], field[1], field[2], field[3]};
}

WinError Settings::SetDiskSpaceOverride(char drive, std::optional<DiskSpace> space) {
  std::string key(1, drive);
  return Update([&](IniDocument& d) {
    if (!space) {
      d.DeleteKey(kDiskSection, key);
      return true;
    }
    return d.Set(kDiskSection, key,
                 std::to_string(space->sectorsPerCluster) + "," + std::to_string(space->bytesPerSector) + "," +
                     std::to_string(space->freeClusters) + "," + std::to_string(space->totalClusters));
  });
}

std::string Settings::Text() { return Load().Serialize(); }

}  // namespace platform::machine
