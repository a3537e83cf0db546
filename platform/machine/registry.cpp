#include "platform/machine/registry.h"

#include <cstring>

#include "platform/machine/layout.h"
#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

constexpr size_t kMaxHiveBytes = size_t{64} << 20;

}  // namespace

Registry::Registry(std::string root) : root_(std::move(root)), file_(root_ + "/" + std::string(kHiveFile)) {}

const RegistryHive& Registry::Load() {
  host::Identity now = host::StatIdentity(file_);
  if (now == loaded_ && now.exists) return hive_;
  std::string text;
  bool truncated = false;
  problems_.clear();
  if (host::ReadFile(file_, kMaxHiveBytes, text, &truncated) != kErrorSuccess) text.clear();
  if (truncated) {
    // Cut at the last whole line; the rest is lost to this reading.
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    problems_.push_back("file larger than 64 MB; the rest is skipped");
  }
  hive_ = RegistryHive::Parse(text, &problems_);
  if (!now.exists) problems_.clear();
  loaded_ = now;
  return hive_;
}

template <class Edit>
WinError Registry::Update(Edit edit) {
  host::MakeFolders(file_.substr(0, file_.rfind('/')));
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  loaded_ = {};
  Load();
  if (WinError e = edit(hive_)) {
    loaded_ = {};  // the edit may have changed the tree in part; read it again next time
    return e;
  }
  if (!problems_.empty()) {
    std::string damaged;
    if (host::ReadFile(file_, kMaxHiveBytes, damaged) == kErrorSuccess) {
      host::WriteFileAtomic(file_ + ".damaged", damaged);
    }
  }
  WinError e = host::WriteFileAtomic(file_, hive_.Serialize());
  loaded_ = {};
  if (e == kErrorSuccess) {
    problems_.clear();
    loaded_ = host::StatIdentity(file_);
  }
  return e;
}

bool Registry::KeyExists(std::string_view key) { return Load().Find(key) != nullptr; }

WinError Registry::CreateKey(std::string_view key) {
  std::vector<std::string> names;
  if (WinError e = RegistryHive::SplitPath(key, names)) return e;
  if (KeyExists(key)) return kErrorSuccess;
  return Update([&](RegistryHive& h) { return h.Create(key); });
}

WinError Registry::DeleteKey(std::string_view key) {
  return Update([&](RegistryHive& h) { return h.Delete(key); });
}

WinError Registry::SetValue(std::string_view key, std::string_view name, const RegistryValue& value) {
  if (WinError e = RegistryHive::CheckValueName(name)) return e;
  if (value.data.size() > kMaxValueBytes) return kErrorInvalidParameter;
  return Update([&](RegistryHive& h) {
    RegistryHive::Key* k = h.Find(key);
    if (!k) return kErrorFileNotFound;
    k->SetValue(name, value);
    return kErrorSuccess;
  });
}

WinError Registry::SetString(std::string_view key, std::string_view name, std::string_view value) {
  return SetValue(key, name, {kRegString, std::string(value)});
}

WinError Registry::SetNumber(std::string_view key, std::string_view name, uint32_t value) {
  std::string data(4, '\0');
  for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return SetValue(key, name, {kRegNumber, std::move(data)});
}

WinError Registry::DeleteValue(std::string_view key, std::string_view name) {
  const RegistryHive::Key* k = Load().Find(key);
  if (!k) return kErrorFileNotFound;
  if (!k->Value(name)) return kErrorFileNotFound;
  return Update([&](RegistryHive& h) {
    RegistryHive::Key* found = h.Find(key);
    return found && found->DeleteValue(name) ? kErrorSuccess : kErrorFileNotFound;
  });
}

WinError Registry::GetValue(std::string_view key, std::string_view name, RegistryValue& out) {
  const RegistryHive::Key* k = Load().Find(key);
  if (!k) return kErrorFileNotFound;
  const RegistryValue* v = k->Value(name);
  if (!v) return kErrorFileNotFound;
  out = *v;
  return kErrorSuccess;
}

WinError Registry::GetString(std::string_view key, std::string_view name, std::string& out) {
  out.clear();
  RegistryValue v;
  if (WinError e = GetValue(key, name, v)) return e;
  if (v.type != kRegString && v.type != kRegExpandString) return kErrorUnsupportedType;
  // A stored string ends at its first zero byte, as a reader of the C string would see it.
  out = v.data.substr(0, v.data.find('\0'));
  return kErrorSuccess;
}

WinError Registry::GetString(std::string_view key, std::string_view name, std::span<char> buffer, size_t* length) {
  if (!buffer.empty()) buffer[0] = '\0';
  std::string s;
  if (WinError e = GetString(key, name, s)) return e;
  if (length) *length = s.size();
  if (buffer.empty()) return kErrorMoreData;
  std::string_view fit = sjis::TruncateBytes(s, buffer.size() - 1);
  std::memcpy(buffer.data(), fit.data(), fit.size());
  buffer[fit.size()] = '\0';
  return fit.size() == s.size() ? kErrorSuccess : kErrorMoreData;
}

WinError Registry::GetNumber(std::string_view key, std::string_view name, uint32_t& out) {
  RegistryValue v;
  if (WinError e = GetValue(key, name, v)) return e;
  if (v.type != kRegNumber || v.data.size() != 4) return kErrorUnsupportedType;
  out = 0;
  for (int i = 3; i >= 0; --i) out = (out << 8) | static_cast<uint8_t>(v.data[static_cast<size_t>(i)]);
  return kErrorSuccess;
}

WinError Registry::SubkeyNames(std::string_view key, std::vector<std::string>& out) {
  out.clear();
  const RegistryHive::Key* k = Load().Find(key);
  if (!k) return kErrorFileNotFound;
  for (const auto& [upper, sub] : k->subkeys) out.push_back(sub->name);
  return kErrorSuccess;
}

WinError Registry::ValueNames(std::string_view key, std::vector<std::string>& out) {
  out.clear();
  const RegistryHive::Key* k = Load().Find(key);
  if (!k) return kErrorFileNotFound;
  for (const auto& [name, value] : k->values) out.push_back(name);
  return kErrorSuccess;
}

std::string Registry::Export(std::string_view key) { return Load().Serialize(key); }

std::vector<std::string> Registry::LoadProblems() {
  Load();
  return problems_;
}

}  // namespace platform::machine
