/*
 * Reads, appends to and rewrites install records, which are numbered string values plus a MaxFile
 * number under a registry key, and removes the files they list. Reading goes through
 * RecordEntries, which counts only entries below MaxFile. Appending and rewriting each run inside
 * one Registry::Change, so the values and MaxFile change together. RemoveRecordedFiles combines
 * them: it reads the record, unhooks and deletes the files lying in the given folders, and then
 * rewrites the record with the entries it could not remove.
 */
#include "installer/records.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/machine/sjis.h"

namespace installer {
namespace {

namespace sjis = pm::sjis;

// The number of a value named in decimal without leading zeros ("0", "17").
std::optional<uint32_t> EntryNumber(std::string_view name) {
  // Leading zeros are refused, so "07" never names entry 7; the empty name is refused as well.
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return std::nullopt;
  uint32_t n = 0;
  // from_chars refuses signs and numbers too large for 32 bits; the end check refuses trailing
  // characters, as in "3a".
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || p != name.data() + name.size()) return std::nullopt;
  return n;
}

uint32_t MaxFileOf(const pm::RegistryHive::Key& key) {
  const pm::RegistryValue* v = key.Value(kMaxFile);
  // Any value other than a four-byte number counts as 0, which hides every entry of the record.
  if (!v || v->type != pm::kRegNumber || v->data.size() != 4) return 0;
  uint32_t n = 0;
  // Little-endian: the bytes 05 00 00 00 read as 5.
  for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<uint8_t>(v->data[static_cast<size_t>(i)]);
  return n;
}

}  // namespace

std::vector<RecordEntry> RecordEntries(const pm::RegistryHive::Key& key) {
  const uint32_t n = MaxFileOf(key);
  std::vector<RecordEntry> out;
  for (const auto& [name, value] : key.values) {
    std::optional<uint32_t> number = EntryNumber(name);
    // Only numbers below MaxFile count: with MaxFile 2, values "0" and "1" are read and "2" is
    // skipped.
    if (!number || *number >= n) continue;
    if (value.type != pm::kRegString && value.type != pm::kRegExpandString) continue;
    // A string is cut at its first NUL, so a stored terminator is dropped.
    out.push_back({*number, value.data.substr(0, value.data.find('\0'))});
  }
  // Sorted by number, so entry 10 comes after entry 9.
  std::sort(out.begin(), out.end(), [](const RecordEntry& a, const RecordEntry& b) { return a.number < b.number; });
  return out;
}

namespace {

pm::RegistryValue Number(uint32_t n) {
  std::string data(4, '\0');
  // Written little-endian, the layout MaxFileOf reads back.
  for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return {pm::kRegNumber, data};
}

// The folder part of a path ("" when it has none) and its name.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view path) {
  const size_t sep = sjis::FindLastChar(path, '\\');
  if (sep == std::string_view::npos) return {{}, path};
  return {path.substr(0, sep), path.substr(sep + 1)};
}

}  // namespace

std::vector<RecordEntry> ReadRecord(pm::Registry& registry, std::string_view key) {
  std::vector<RecordEntry> out;
  // out stays empty unless the callback runs.
  registry.ReadKey(key, [&](const pm::RegistryHive::Key& k) { out = RecordEntries(k); });
  return out;
}

bool IsRecorded(pm::Registry& registry, std::string_view key, std::string_view path) {
  for (const RecordEntry& e : ReadRecord(registry, key)) {
    if (sjis::EqualsNoCase(e.path, path)) return true;
  }
  return false;
}

pm::WinError AppendToRecord(pm::RegistryHive& hive, std::string_view key, std::string_view path) {
  pm::RegistryHive::Key* k = nullptr;
  if (pm::WinError e = hive.Create(key, &k)) return e;
  // Checked again inside the change, with the same case-blind comparison.
  for (const RecordEntry& e : RecordEntries(*k)) {
    if (sjis::EqualsNoCase(e.path, path)) return pm::kErrorSuccess;
  }
  uint32_t n = MaxFileOf(*k);
  while (n != UINT32_MAX && k->Value(std::to_string(n))) ++n;
  // UINT32_MAX is never used, because MaxFile would then wrap to 0.
  if (n == UINT32_MAX) return pm::kErrorInvalidParameter;
  k->SetValue(std::to_string(n), {pm::kRegString, std::string(path)});
  k->SetValue(kMaxFile, Number(n + 1));
  return pm::kErrorSuccess;
}

pm::WinError RecordInstalledFile(pm::Registry& registry, std::string_view key, std::string_view path) {
  // Listed already: no registry change at all.
  if (IsRecorded(registry, key, path)) return pm::kErrorSuccess;
  return registry.Change([&](pm::RegistryHive& h) { return AppendToRecord(h, key, path); });
}

pm::WinError RewriteRecordIn(pm::RegistryHive& hive, std::string_view key, const std::vector<std::string>& kept) {
  pm::RegistryHive::Key* k = hive.Find(key);
  if (!k) return pm::kErrorFileNotFound;
  // An empty list deletes the key unless it has subkeys; in that case only its record values are
  // cleared.
  if (kept.empty() && k->subkeys.empty()) return hive.Delete(key);
  std::vector<std::string> old;
  for (const auto& [name, value] : k->values) {
    // Only numbered values and MaxFile are removed; other values stay.
    if (EntryNumber(name) || sjis::EqualsNoCase(name, kMaxFile)) old.push_back(name);
  }
  for (const std::string& name : old) k->DeleteValue(name);
  // Renumbered from 0: keeping a and c gives "0" = a, "1" = c and MaxFile 2.
  for (size_t i = 0; i < kept.size(); ++i) k->SetValue(std::to_string(i), {pm::kRegString, kept[i]});
  if (!kept.empty()) k->SetValue(kMaxFile, Number(static_cast<uint32_t>(kept.size())));
  return pm::kErrorSuccess;
}

pm::WinError RewriteRecord(pm::Registry& registry, std::string_view key, const std::vector<std::string>& kept) {
  // With nothing to keep and no key to delete, no change is made at all.
  if (kept.empty() && !registry.KeyExists(key)) return pm::kErrorSuccess;
  return registry.Change([&](pm::RegistryHive& h) { return RewriteRecordIn(h, key, kept); });
}

bool IsBareName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return sjis::FindChar(name, '\\') == std::string_view::npos && sjis::FindChar(name, '/') == std::string_view::npos &&
         sjis::FindChar(name, ':') == std::string_view::npos;
}

bool LiesDirectlyIn(std::string_view path, std::string_view folder) {
  if (path.size() > pm::kMaxPath) return false;
  auto [dir, name] = SplitLast(path);
  // The whole folder part must match: "C:\WIN\SYSTEM\a.scr" lies in "C:\WIN\SYSTEM" but not in
  // "C:\WIN".
  return IsBareName(name) && sjis::EqualsNoCase(dir, folder);
}

bool SameFile(pm::Machine& machine, std::string_view a, std::string_view b) {
  pm::HostPath ha, hb;
  // Host paths decide only when both names resolve to existing files; otherwise the full forms are
  // compared as text.
  if (machine.paths().Resolve(a, ha) == pm::kErrorSuccess && machine.paths().Resolve(b, hb) == pm::kErrorSuccess &&
      ha.exists && hb.exists) {
    return ha.host == hb.host;
  }
  std::string fa, fb;
  if (machine.paths().FullPath(a, fa) != pm::kErrorSuccess || machine.paths().FullPath(b, fb) != pm::kErrorSuccess) {
    return false;
  }
  return sjis::EqualsNoCase(fa, fb);
}

bool RemoveRecordedFiles(pm::Machine& machine, std::string_view key, const std::vector<std::string>& folders,
                         const std::function<bool(const std::string& path)>& unhook, bool* found) {
  if (found) *found = machine.registry().KeyExists(key);
  if (!machine.registry().KeyExists(key)) return true;
  bool ok = true;
  std::vector<std::string> kept;
  for (const RecordEntry& e : ReadRecord(machine.registry(), key)) {
    const bool ours = std::any_of(folders.begin(), folders.end(),
                                  [&](const std::string& f) { return LiesDirectlyIn(e.path, f); });
    pm::DirEntry entry;
    const pm::WinError stat = machine.files().Stat(e.path, entry);
    // Entries outside the folders and entries naming a folder are skipped without going into kept,
    // so the rewrite drops them.
    if (!ours || (stat == pm::kErrorSuccess && entry.directory)) continue;  // not ours: left alone
    // Unhooking comes before deleting; when it fails, both the file and its entry stay.
    if (!unhook(e.path)) {
      ok = false;
      kept.push_back(e.path);
      continue;
    }
    // A file that could not be looked at is not deleted and counts as removed.
    const pm::WinError del = stat == pm::kErrorSuccess ? machine.files().Delete(e.path) : pm::kErrorSuccess;
    // Not-found errors count as removed.
    if (del != pm::kErrorSuccess && del != pm::kErrorFileNotFound && del != pm::kErrorPathNotFound) {
      ok = false;
      kept.push_back(e.path);
    }
  }
  // The record is rewritten even after failures, so entries of other folders are dropped in any
  // case.
  if (RewriteRecord(machine.registry(), key, kept) != pm::kErrorSuccess) ok = false;
  return ok;
}

}  // namespace installer
