// Install records of any content: the entries read are numbered below
// "MaxFile" in order, only short paths directly in the folder pass as ours,
// adding a path keeps every value that was there and lists it, and a
// rewrite lists exactly what it keeps.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "installer/records.h"
#include "platform/machine/registry_hive.h"
#include "platform/machine/sjis.h"

namespace pm = platform::machine;
using installer::RecordEntry;

namespace {

constexpr std::string_view kKey = "R";
constexpr std::string_view kFolder = "C:\\WINDOWS\\SYSTEM";

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<RecordEntry> Entries(pm::RegistryHive& hive) {
  const pm::RegistryHive::Key* k = hive.Find(kKey);
  return k ? installer::RecordEntries(*k) : std::vector<RecordEntry>{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is the body of the record's key.
  std::string text = "REGEDIT4\n\n[HKEY_CURRENT_USER\\R]\n";
  text.append(reinterpret_cast<const char*>(data), size);
  pm::RegistryHive hive = pm::RegistryHive::Parse(text);

  const std::vector<RecordEntry> entries = Entries(hive);
  for (size_t i = 0; i < entries.size(); ++i) {
    Check(i == 0 || entries[i - 1].number < entries[i].number);
    Check(entries[i].path.find('\0') == std::string::npos);
    if (installer::LiesDirectlyIn(entries[i].path, kFolder)) {
      const std::string& p = entries[i].path;
      Check(p.size() <= pm::kMaxPath && p.size() > kFolder.size() + 1 && p[kFolder.size()] == '\\');
      Check(pm::sjis::EqualsNoCase(std::string_view(p).substr(0, kFolder.size()), kFolder));
      Check(installer::IsBareName(std::string_view(p).substr(kFolder.size() + 1)));
    }
  }

  // Adding keeps every value but "MaxFile" and lists the path.
  const pm::RegistryHive::Key* before = hive.Find(kKey);
  std::vector<std::pair<std::string, pm::RegistryValue>> old;
  if (before) old = before->values;
  const std::string added = "C:\\WINDOWS\\SYSTEM\\ADDED.SCR";
  if (installer::AppendToRecord(hive, kKey, added) == pm::kErrorSuccess) {
    const pm::RegistryHive::Key* after = hive.Find(kKey);
    Check(after != nullptr);
    for (const auto& [name, value] : old) {
      if (pm::sjis::EqualsNoCase(name, "MaxFile")) continue;
      const pm::RegistryValue* now = after->Value(name);
      Check(now && *now == value);
    }
    bool listed = false;
    for (const RecordEntry& e : Entries(hive)) listed |= pm::sjis::EqualsNoCase(e.path, added);
    Check(listed);
  }

  // A rewrite keeping every other entry lists exactly those, from 0.
  std::vector<std::string> kept;
  const std::vector<RecordEntry> now = Entries(hive);
  for (size_t i = 0; i < now.size(); i += 2) kept.push_back(now[i].path);
  if (installer::RewriteRecordIn(hive, kKey, kept) == pm::kErrorSuccess) {
    const std::vector<RecordEntry> rewritten = Entries(hive);
    Check(rewritten.size() == kept.size());
    for (size_t i = 0; i < rewritten.size(); ++i) {
      Check(rewritten[i].number == i && rewritten[i].path == kept[i]);
    }
  }
  return 0;
}
