#pragma once
// The current user's registry (HKEY_CURRENT_USER), kept in <root>/registry/
// HKCU.reg (see registry_hive.h for the text form). Keys are named by their
// path below HKEY_CURRENT_USER ("Software\oxa\qvs\screensaver"); names
// compare without regard to ASCII case and keep their case.
//
// Every change is written at once: under the machine's lock the file is read
// afresh, changed and replaced atomically (temporary file, then rename), so
// another process sees the whole change or none of it and a crash never
// leaves half a hive. A damaged hive is read as far as its lines are sound;
// before the first rewrite the damaged file is kept as HKCU.reg.damaged (a
// later repair as HKCU.reg.damaged.2, .3, ...), and when it cannot be kept
// the change fails. A hive that exists but cannot be read (no permission, a
// folder, a FIFO, a symbolic link, over 64 MiB) reads as empty and every
// change fails with the error, so that nothing replaces it; a read-only hive
// is not changed (5).
//
// Errors: 2 a missing key or value, 5 deleting a key that has subkeys,
// 87 a name or data that cannot be stored, 161 a malformed key path,
// 1630 a value of another type, 234 a string cut to fit a buffer.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"
#include "platform/machine/faults.h"
#include "platform/machine/host_io.h"
#include "platform/machine/registry_hive.h"

namespace platform::machine {

class Registry {
 public:
  // `root` is the machine's host folder. Changes are counted, and fail when
  // armed, in `faults` (when given).
  explicit Registry(std::string root, Faults* faults = nullptr);

  bool KeyExists(std::string_view key);
  // Creates the key and every missing parent; an existing key is fine.
  WinError CreateKey(std::string_view key);
  // Deletes a key with its values; 5 when it still has subkeys.
  WinError DeleteKey(std::string_view key);

  // The key must exist. The name "" is the key's unnamed value.
  WinError SetString(std::string_view key, std::string_view name, std::string_view value);
  WinError SetNumber(std::string_view key, std::string_view name, uint32_t value);
  WinError SetValue(std::string_view key, std::string_view name, const RegistryValue& value);
  WinError DeleteValue(std::string_view key, std::string_view name);
  // Several edits as one change: all are written or none. `edit` returns
  // 0, or the error that leaves the registry as it was.
  WinError Change(const std::function<WinError(RegistryHive&)>& edit);

  WinError GetString(std::string_view key, std::string_view name, std::string& out);
  // Copies the string into `buffer` and always terminates it; when it does
  // not fit, the part that fits (not cutting a two-byte character) and 234.
  // `length` receives the full length without the terminator.
  WinError GetString(std::string_view key, std::string_view name, std::span<char> buffer, size_t* length = nullptr);
  WinError GetNumber(std::string_view key, std::string_view name, uint32_t& out);
  WinError GetValue(std::string_view key, std::string_view name, RegistryValue& out);

  // Hands the key to `read` (2 when it is missing); nothing is changed.
  WinError ReadKey(std::string_view key, const std::function<void(const RegistryHive::Key&)>& read);
  WinError SubkeyNames(std::string_view key, std::vector<std::string>& out);
  WinError ValueNames(std::string_view key, std::vector<std::string>& out);

  // The REGEDIT4 text of the hive, or of one key and what lies below it
  // (empty when that key is missing).
  std::string Export(std::string_view key = {});
  // What the last reading of the file skipped (empty for a sound hive); the
  // first line says so when the file cannot be read at all.
  std::vector<std::string> LoadProblems();
  // Why the hive cannot be read; empty when it can (also when it is missing).
  std::string ReadProblem();
  // What went wrong with the last change that failed for a reason of the host.
  const std::string& lastProblem() const { return lastWhy_; }

  const std::string& file() const { return file_; }

 private:
  const RegistryHive& Load();
  template <class Edit>
  WinError Update(Edit edit);
  WinError KeepDamaged(std::string* why);

  std::string root_;
  Faults* faults_;
  std::string file_;
  host::Identity loaded_;
  RegistryHive hive_;
  std::vector<std::string> problems_;
  WinError readError_ = kErrorSuccess;
  std::string readWhy_;
  std::string lastWhy_;
};

}  // namespace platform::machine
