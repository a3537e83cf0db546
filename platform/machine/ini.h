#pragma once
// INI files by the private-profile rules (see ini_document.h): a file name
// without a folder ("ルナテラ伝言板.ini" in code page 932) lies in the Windows
// directory; any other name is a Windows path. A missing file reads as empty,
// so every lookup gives its default. Bytes are stored as the program gives
// them (Shift-JIS stays Shift-JIS). Each change rewrites the file atomically
// (temporary file, then rename) under the machine's lock; a damaged file is
// read as far as its lines are sound. A file that exists but cannot be read
// (no permission, a folder, a FIFO, over 16 MiB) reads as empty, and every
// change of it fails with the error, so that no write replaces it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"
#include "platform/machine/files.h"
#include "platform/machine/ini_document.h"

namespace platform::machine {

class IniFiles {
 public:
  IniFiles(Files& files, std::string lockFile) : files_(files), lockFile_(std::move(lockFile)) {}

  // The value, trimmed and unquoted, or `fallback` when the file, section or key is missing.
  std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view fallback);
  // Null when missing.
  std::optional<std::string> Find(std::string_view file, std::string_view section, std::string_view key);
  // The number at the start of the value (decimal, or hex after "0x"; a
  // leading '-' negates; no digits: 0), or `fallback` when the key is missing.
  int32_t ReadInt(std::string_view file, std::string_view section, std::string_view key, int32_t fallback);

  // Sets a key, creating the file, section and key as needed. 87 when a name
  // or value cannot be stored (see IniDocument::Set); 5 for a read-only file;
  // 3 when the folder is missing.
  WinError WriteString(std::string_view file, std::string_view section, std::string_view key, std::string_view value);
  // Removing what is not there succeeds and leaves the file unchanged.
  WinError DeleteKey(std::string_view file, std::string_view section, std::string_view key);
  WinError DeleteSection(std::string_view file, std::string_view section);
  // Replaces the whole section with `lines` ("key=value" each).
  WinError WriteSection(std::string_view file, std::string_view section, const std::vector<std::string>& lines);

  std::vector<std::string> SectionNames(std::string_view file);
  std::optional<std::vector<std::string>> ReadSection(std::string_view file, std::string_view section);

  // The whole file as a document (empty when missing). Errors other than a
  // missing file (5 for a folder, 3 for a missing folder on the way) are returned.
  WinError Load(std::string_view file, IniDocument& out);

  // The Windows path a file name stands for.
  std::string PathOf(std::string_view file) const;

  static int32_t ParseInt(std::string_view value);

 private:
  template <class Edit>
  WinError Update(std::string_view file, Edit edit);

  Files& files_;
  std::string lockFile_;
};

}  // namespace platform::machine
