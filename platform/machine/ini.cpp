/*
 * Reads and edits INI files by turning a file name into a Windows path, loading the whole file
 * through Files into an IniDocument and answering from that document. Lookups take no lock and
 * rely on the atomic rewrite to see a whole file, old or new. Every change goes through Update,
 * which holds the machine's exclusive lock across load, edit and rewrite, so writers that take the
 * same lock cannot lose each other's changes. A missing file loads as an empty document; any other
 * load error stops a change.
 */
#include "platform/machine/ini.h"

#include "platform/machine/host_io.h"
#include "platform/machine/layout.h"
#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

// 16 << 20 = 16,777,216 bytes; a larger file fails to load rather than being cut.
constexpr size_t kMaxIniBytes = size_t{16} << 20;

}  // namespace

// A name is bare only with no backslash, slash or colon. The backslash is sought with
// sjis::FindChar, so the second byte of a two-byte character never counts. "a.ini" becomes
// "C:\WINDOWS\a.ini"; "D:a.ini" is used as given.
std::string IniFiles::PathOf(std::string_view file) const {
  bool bare = sjis::FindChar(file, '\\') == std::string_view::npos && file.find('/') == std::string_view::npos &&
              file.find(':') == std::string_view::npos;
  if (!bare) return std::string(file);
  return std::string(kWindowsDirectory) + "\\" + std::string(file);
}

WinError IniFiles::Load(std::string_view file, IniDocument& out) {
  std::string bytes;
  // A missing file is no error: empty bytes parse to an empty document, so lookups give defaults
  // and the first write creates the file. On other errors `out` still holds the parse of whatever
  // was read.
  WinError e = files_.ReadWhole(PathOf(file), bytes, kMaxIniBytes);
  if (e == kErrorFileNotFound) e = kErrorSuccess;
  out = IniDocument::Parse(bytes);
  return e;
}

std::optional<std::string> IniFiles::Find(std::string_view file, std::string_view section, std::string_view key) {
  IniDocument doc;
  // The load error is dropped, so an unreadable file reads as empty and the key as missing.
  Load(file, doc);
  return doc.Get(section, key);
}

std::string IniFiles::ReadString(std::string_view file, std::string_view section, std::string_view key,
                                 std::string_view fallback) {
  std::optional<std::string> v = Find(file, section, key);
  return v ? *v : std::string(fallback);
}

// Leading blanks are not skipped; values from Get are already trimmed. Examples: "-0x10" gives
// -16, "12abc" gives 12, "0x" gives 0 (too short for hex, so the decimal loop stops at 'x'),
// "4294967295" gives -1.
int32_t IniFiles::ParseInt(std::string_view value) {
  bool negative = !value.empty() && value.front() == '-';
  if (negative) value.remove_prefix(1);
  uint32_t n = 0;
  if (value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    for (char c : value.substr(2)) {
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) break;
      n = n * 16 + static_cast<uint32_t>(digit);
    }
  } else {
    for (char c : value) {
      if (c < '0' || c > '9') break;
      n = n * 10 + static_cast<uint32_t>(c - '0');
    }
  }
  // Wraps like the 32-bit arithmetic of the original functions.
  return static_cast<int32_t>(negative ? 0u - n : n);
}

int32_t IniFiles::ReadInt(std::string_view file, std::string_view section, std::string_view key, int32_t fallback) {
  std::optional<std::string> v = Find(file, section, key);
  return v ? ParseInt(*v) : fallback;
}

template <class Edit>
WinError IniFiles::Update(std::string_view file, Edit edit) {
  // The lock is taken before loading, so the read, the edit and the write form one step for every
  // writer that takes this lock.
  host::FileLock lock(lockFile_, true);
  if (!lock.held()) return lock.error();
  IniDocument doc;
  // Returning here keeps a file that exists but cannot be read from being replaced by an edited
  // empty document.
  if (WinError e = Load(file, doc)) return e;
  std::string before = doc.Serialize();
  if (!edit(doc)) return kErrorInvalidParameter;
  std::string after = doc.Serialize();
  // An edit that changed nothing (deleting an absent key, setting a value it already has) leaves
  // the file and its modification time as they were.
  if (after == before) return kErrorSuccess;
  return files_.ReplaceWhole(PathOf(file), after, FaultKind::Ini);
}

WinError IniFiles::WriteString(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view value) {
  return Update(file, [&](IniDocument& d) { return d.Set(section, key, value); });
}

WinError IniFiles::DeleteKey(std::string_view file, std::string_view section, std::string_view key) {
  return Update(file, [&](IniDocument& d) {
    d.DeleteKey(section, key);
    return true;
  });
}

WinError IniFiles::DeleteSection(std::string_view file, std::string_view section) {
  return Update(file, [&](IniDocument& d) {
    d.DeleteSection(section);
    return true;
  });
}

WinError IniFiles::WriteSection(std::string_view file, std::string_view section,
                                const std::vector<std::string>& lines) {
  return Update(file, [&](IniDocument& d) { return d.ReplaceSection(section, lines); });
}

std::vector<std::string> IniFiles::SectionNames(std::string_view file) {
  IniDocument doc;
  Load(file, doc);
  return doc.SectionNames();
}

std::optional<std::vector<std::string>> IniFiles::ReadSection(std::string_view file, std::string_view section) {
  IniDocument doc;
  Load(file, doc);
  return doc.SectionLines(section);
}

}  // namespace platform::machine
