/*
 * Keeps the current user's registry as one hive file under the root, shared by processes. Reads go
 * through Load, which parses again only when the file's identity changes and records read errors
 * and skipped lines. Each change goes through Update: it takes the root's lock file, reads the
 * hive from disk again, applies the edit, backs up a hive that had damaged lines and consults
 * injected faults. It then replaces the file atomically. loaded_ is cleared after any failed step,
 * so the next Load reads the file again.
 */
#include "platform/machine/registry.h"

#include <cstring>

#include "platform/machine/layout.h"
#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

// The hive is read with a limit of 64 MiB.
constexpr size_t kMaxHiveBytes = size_t{64} << 20;
constexpr int kMaxBackups = 999;

}  // namespace

Registry::Registry(std::string root, Faults* faults)
    : root_(std::move(root)), faults_(faults), file_(root_ + "/" + std::string(kHiveFile)) {}

// Reuse needs an equal identity and an existing file, so a missing hive is parsed as empty on
// every call. A missing file is no error, and its parse problems are dropped. A read error goes
// first in problems_ and clears loaded_, so the next call retries.
const RegistryHive& Registry::Load() {
  host::Identity now = host::StatIdentity(file_);
  if (now == loaded_ && now.exists) return hive_;
  std::string text;
  std::string why;
  problems_.clear();
  WinError e = host::ReadFile(file_, kMaxHiveBytes, text, &why);
  readError_ = e == kErrorFileNotFound ? kErrorSuccess : e;
  readWhy_ = readError_ ? std::string(kHiveFile) + " cannot be read: " + why : std::string();
  hive_ = RegistryHive::Parse(text, &problems_);
  if (!now.exists) problems_.clear();
  if (readError_) problems_.insert(problems_.begin(), readWhy_);
  loaded_ = readError_ ? host::Identity{} : now;
  return hive_;
}

WinError Registry::KeepDamaged(std::string* why) {
  std::string damaged;
  std::string readWhy;
  // The file is read again because hive_ is the parsed form, which lacks the skipped lines and may
  // already hold the edit.
  if (WinError e = host::ReadFile(file_, kMaxHiveBytes, damaged, &readWhy)) {
    if (why) *why = std::string(kHiveFile) + " cannot be read again: " + readWhy;
    return e;
  }
  // A backup of its own for every repair: HKCU.reg.damaged, then .2, .3, ...
  for (int n = 1; n <= kMaxBackups; ++n) {
    std::string name = file_ + ".damaged";
    if (n > 1) {
      name += '.';
      name += std::to_string(n);
    }
    // Existing names are skipped. WriteFileNew refuses a name that exists, so a writer that loses
    // a race moves to the next number. After 999 backups the change fails.
    if (host::StatIdentity(name).exists) continue;
    std::string writeWhy;
    WinError e = host::WriteFileNew(name, damaged, &writeWhy);
    if (e == kErrorFileExists) continue;  // made meanwhile
    if (e != kErrorSuccess && why) *why = "the damaged hive cannot be kept: " + writeWhy;
    return e;
  }
  if (why) *why = "the damaged hive cannot be kept: " + std::to_string(kMaxBackups) + " backups exist already";
  return kErrorFileExists;
}

template <class Edit>
WinError Registry::Update(Edit edit) {
  // The hive's folder must exist before the atomic write; failing to make it gives error 5.
  const std::string folder = file_.substr(0, file_.rfind('/'));
  std::string why;
  if (!host::MakeOwnFolder(folder, &why)) {
    lastWhy_ = why;
    return kErrorAccessDenied;
  }
  // The lock is taken before the read, so the read, edit and write of this change happen while it
  // is held.
  host::FileLock lock(root_ + "/" + std::string(kLockFile), true);
  if (!lock.held()) {
    lastWhy_ = lock.why();
    return lock.error();
  }
  // Clearing loaded_ forces a read under the lock, so the edit applies to the file as it is now,
  // not to a cached tree.
  loaded_ = {};
  Load();
  if (readError_) {
    lastWhy_ = readWhy_;
    return readError_;
  }
  if (WinError e = edit(hive_)) {
    loaded_ = {};  // the edit may have changed the tree in part; read it again next time
    return e;
  }
  if (!problems_.empty()) {
    // The lines that were skipped survive in the backup, or nothing is written.
    if (WinError e = KeepDamaged(&lastWhy_)) {
      loaded_ = {};
      return e;
    }
  }
  // Next counts the change and may return an injected error. It runs after the edit and the
  // backup, so an injected fault stops the change just before the write.
  if (WinError e = faults_ ? faults_->Next(FaultKind::Reg) : kErrorSuccess) {
    loaded_ = {};
    lastWhy_ = "injected fault";
    return e;
  }
  WinError e = host::WriteFileAtomic(file_, hive_.Serialize(), &why);
  loaded_ = {};
  if (e != kErrorSuccess) {
    lastWhy_ = std::string(kHiveFile) + " cannot be written: " + why;
    return e;
  }
  problems_.clear();
  // The new identity lets the next Load reuse hive_ without parsing it again. problems_ is emptied
  // because the written hive holds only lines that parsed.
  loaded_ = host::StatIdentity(file_);
  return kErrorSuccess;
}

std::string Registry::ReadProblem() {
  Load();
  return readWhy_;
}

bool Registry::KeyExists(std::string_view key) { return Load().Find(key) != nullptr; }

WinError Registry::CreateKey(std::string_view key) {
  std::vector<std::string> names;
  if (WinError e = RegistryHive::SplitPath(key, names)) return e;
  // The path is checked first. A key that exists already succeeds without taking the lock or
  // writing.
  if (KeyExists(key)) return kErrorSuccess;
  return Update([&](RegistryHive& h) { return h.Create(key); });
}

WinError Registry::Change(const std::function<WinError(RegistryHive&)>& edit) { return Update(edit); }

WinError Registry::DeleteKey(std::string_view key) {
  return Update([&](RegistryHive& h) { return h.Delete(key); });
}

WinError Registry::SetValue(std::string_view key, std::string_view name, const RegistryValue& value) {
  if (WinError e = RegistryHive::CheckValueName(name)) return e;
  // Name and size are checked before the lock is taken. A missing key fails with 2 inside the
  // edit.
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
  // Little-endian: 0x12345678 is stored as the bytes 78 56 34 12.
  for (int i = 0; i < 4; ++i) data[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return SetValue(key, name, {kRegNumber, std::move(data)});
}

WinError Registry::DeleteValue(std::string_view key, std::string_view name) {
  // The check on the cached hive avoids a write when there is nothing to delete. The edit checks
  // again because another process may have changed the file meanwhile.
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
  // length gets the full length even when the buffer is too small or empty. Example: "ABCDE" in a
  // 4-byte buffer gives "ABC", a terminating zero, error 234 and a length of 5.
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
  // Reverses SetNumber: byte 3 is the most significant.
  for (int i = 3; i >= 0; --i) out = (out << 8) | static_cast<uint8_t>(v.data[static_cast<size_t>(i)]);
  return kErrorSuccess;
}

WinError Registry::ReadKey(std::string_view key, const std::function<void(const RegistryHive::Key&)>& read) {
  const RegistryHive::Key* k = Load().Find(key);
  if (!k) return kErrorFileNotFound;
  // The key may be replaced by a later Load, so read should use it only during the call.
  read(*k);
  return kErrorSuccess;
}

WinError Registry::SubkeyNames(std::string_view key, std::vector<std::string>& out) {
  out.clear();
  const RegistryHive::Key* k = Load().Find(key);
  if (!k) return kErrorFileNotFound;
  // The map is keyed by the upper-cased name; the name as stored is reported.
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

// Read errors come before parse problems; a missing hive reports none.
std::vector<std::string> Registry::LoadProblems() {
  Load();
  return problems_;
}

}  // namespace platform::machine
