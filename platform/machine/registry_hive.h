#pragma once
// The current user's registry in memory, and its text form: a REGEDIT4 file
// in UTF-8, one "[HKEY_CURRENT_USER\path]" header per key followed by its
// values:
//
//   "name"="text"          a string (code page 932 in memory, UTF-8 in the file)
//   @="text"               the key's unnamed value
//   "name"=dword:0000002a  a 32-bit number
//   "name"=hex:01,02       binary bytes; hex(N):... any other type N, and a
//                          string whose bytes have no exact UTF-8 form
//
// In strings and names "\\" stands for '\' and "\"" for '"'. Long hex lists
// continue on the next line after a trailing '\'. Names of keys and values
// compare without regard to ASCII case and keep the case they were made with.
// Parsing skips every line it cannot read and reports it; it never fails.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"

namespace platform::machine {

enum RegistryType : uint32_t {
  kRegString = 1,
  kRegExpandString = 2,
  kRegBinary = 3,
  kRegNumber = 4,
};

struct RegistryValue {
  uint32_t type = kRegString;
  std::string data;  // string bytes without a terminator; a number as 4 little-endian bytes
  bool operator==(const RegistryValue&) const = default;
};

// Limits of names and data; longer ones are refused (87) or skipped when read.
inline constexpr size_t kMaxKeyNameBytes = 255;
inline constexpr size_t kMaxKeyDepth = 512;
inline constexpr size_t kMaxValueNameBytes = 16383;
inline constexpr size_t kMaxValueBytes = size_t{1} << 20;

class RegistryHive {
 public:
  struct Key {
    std::string name;
    std::map<std::string, std::unique_ptr<Key>> subkeys;  // by upper-cased name
    std::vector<std::pair<std::string, RegistryValue>> values;
    std::map<std::string, size_t> valueIndex;  // upper-cased name -> index in values

    Key* Subkey(std::string_view name) const;
    const RegistryValue* Value(std::string_view name) const;
    void SetValue(std::string_view name, RegistryValue value);
    bool DeleteValue(std::string_view name);
  };

  RegistryHive();
  RegistryHive(RegistryHive&&) = default;
  RegistryHive& operator=(RegistryHive&&) = default;

  // Reads REGEDIT4 text. Every line that is skipped adds a message to `problems`.
  static RegistryHive Parse(std::string_view text, std::vector<std::string>* problems = nullptr);
  // The text of the whole hive, or of the key `under` and everything below it
  // (empty when that key is missing).
  std::string Serialize(std::string_view under = {}) const;

  // Splits "Software\oxa\qvs" into its names; a trailing '\' is allowed.
  // 161 for an empty name inside the path or a leading '\'; 87 for a name
  // that is too long, holds control bytes or has no exact UTF-8 form; 87 for
  // a path deeper than 512 keys.
  static WinError SplitPath(std::string_view path, std::vector<std::string>& names);
  // 87 for a value name that cannot be stored.
  static WinError CheckValueName(std::string_view name);

  // Null when missing (also for a path SplitPath refuses). "" is the root.
  Key* Find(std::string_view path) const;
  // Creates the key and every missing parent.
  WinError Create(std::string_view path, Key** out = nullptr);
  // 2 when missing, 5 when it has subkeys or is the root.
  WinError Delete(std::string_view path);

  Key& root() { return *root_; }
  const Key& root() const { return *root_; }
  bool operator==(const RegistryHive& other) const { return Serialize() == other.Serialize(); }

 private:
  std::unique_ptr<Key> root_;
};

}  // namespace platform::machine
