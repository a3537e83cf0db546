/*
 * Turns REGEDIT4 text into a tree of keys and writes the tree back as text. Parsing splits the
 * text into lines and walks them with one current key: a header line creates its key with every
 * missing parent and makes it current, and each value line after it is stored in that key, while a
 * line that cannot be read is skipped and reported. Keys hold subkeys in a map by upper-cased
 * name, so the text lists them in that order, and values in the order they were first set, with an
 * index from upper-cased name to position. Strings are held as code page 932 bytes and written as
 * quoted UTF-8 only when that form converts back to the same bytes, else as a hex list.
 */
#include "platform/machine/registry_hive.h"

#include <cstdio>

#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
// At most 20 messages are kept; the 21st skipped line adds "more lines skipped" once, and later
// ones add nothing.
constexpr size_t kMaxProblems = 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Bytes below 0x20 and 0x7F count. A name holding one is refused, and a string holding one, such
// as a line feed, is written as a hex list because the quoted form must stay on one line.
bool HasControlByte(std::string_view s) {
  for (char c : s) {
    if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The UTF-8 form of code page 932 bytes when it converts back to exactly them.
std::optional<std::string> ExactUtf8(std::string_view cp932) {
  // The check back matters because quoted text is read back through FromUtf8: bytes whose UTF-8
  // form does not return to them exactly would change on a save and load, so such strings fall
  // back to a hex list.
  std::optional<std::string> utf8 = sjis::ToUtf8(cp932);
  if (!utf8) return std::nullopt;
  std::optional<std::string> back = sjis::FromUtf8(*utf8);
  if (!back || *back != cp932) return std::nullopt;
  return utf8;
}

// Only '\' and '"' are escaped, which is exactly what ReadQuoted undoes; every other byte is
// copied as it is.
std::string Quote(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out) {
  // Skips the opening quote. A '\' before any other character is kept as a plain byte, so a\b
  // reads as a\b; out is appended to, not cleared.
  ++pos;
  while (pos < s.size()) {
    char c = s[pos];
    if (c == '\\' && pos + 1 < s.size() && (s[pos + 1] == '\\' || s[pos + 1] == '"')) {
      out += s[pos + 1];
      pos += 2;
    } else if (c == '"') {
      ++pos;
      return true;
    } else {
      out += c;
      ++pos;
    }
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexNumber(std::string_view s, uint32_t& out) {
  // At most 8 digits, so the value always fits in 32 bits without overflow; "0000002a" gives 42,
  // while an empty string or any non-hex character fails.
  if (s.empty() || s.size() > 8) return false;
  out = 0;
  for (char c : s) {
    int d = HexDigit(c);
    if (d < 0) return false;
    out = out * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

// "01,02,0a" (spaces allowed, a trailing comma allowed, empty allowed).
// Null when it is read, else what is wrong with it.
const char* ParseHexList(std::string_view s, std::string& out) {
  // Each token is one or two hex digits: "01, 2,ff," gives the bytes 01 02 ff, while "01,,02"
  // fails on its empty token and "100" on its length. The 1 MiB limit is checked after each byte,
  // so reading stops one byte past it.
  s = Trim(s);
  while (!s.empty()) {
    size_t comma = s.find(',');
    std::string_view token = Trim(s.substr(0, comma));
    uint32_t byte = 0;
    if (token.size() > 2 || !ParseHexNumber(token, byte)) return "bad hex list";
    out += static_cast<char>(byte);
    if (out.size() > kMaxValueBytes) return "value longer than 1 MiB";
    if (comma == std::string_view::npos) break;
    s = Trim(s.substr(comma + 1));
  }
  return nullptr;
}

std::string NumberBytes(uint32_t n) {
  // Little-endian, as the header requires for numbers: 0x2a becomes the bytes 2a 00 00 00.
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return out;
}

// A break goes only after a comma, as '\' then a newline and two spaces, once the column reaches
// 76, so the parser can join the lines again. With the prefix "hex:" (column 4) each byte and its
// comma add 3 columns, so the first break follows the 24th byte (4 + 72 = 76), and later lines
// hold 25 bytes (2 + 75 = 77).
void AppendHexList(std::string& out, std::string_view prefix, std::string_view data) {
  out += prefix;
  size_t column = prefix.size();
  char buffer[4];
  for (size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", static_cast<uint8_t>(data[i]));
    out += buffer;
    column += 2;
    if (i + 1 < data.size()) {
      out += ',';
      ++column;
      if (column >= 76) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
}

std::string ValueText(const RegistryValue& v) {
  char buffer[32];
  // A number is written as dword only when it has exactly 4 bytes, rebuilt from little-endian
  // order (2a 00 00 00 gives dword:0000002a); any other length goes out as hex(4).
  if (v.type == kRegNumber && v.data.size() == 4) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<uint8_t>(v.data[static_cast<size_t>(i)]);
    std::snprintf(buffer, sizeof buffer, "dword:%08x", n);
    return buffer;
  }
  // A string is quoted only when it has no control byte and an exact UTF-8 form; otherwise it
  // becomes hex(1), and an expandable string always becomes hex(2).
  if (v.type == kRegString && !HasControlByte(v.data)) {
    if (std::optional<std::string> utf8 = ExactUtf8(v.data)) return Quote(*utf8);
  }
  std::string out;
  if (v.type == kRegBinary) {
    AppendHexList(out, "hex:", v.data);
  } else {
    // The 32-byte buffer holds the longest prefix, "hex(ffffffff):".
    std::snprintf(buffer, sizeof buffer, "hex(%x):", v.type);
    AppendHexList(out, buffer, v.data);
  }
  return out;
}

// Writes the header, the values in stored order and a blank line, then each subkey depth first in
// the order of the upper-cased map; the path takes each stored name's own case.
void SerializeKey(const RegistryHive::Key& key, const std::string& path, std::string& out) {
  out += '[';
  out += path;
  out += "]\n";
  for (const auto& [name, value] : key.values) {
    // Names were checked when they were stored.
    out += name.empty() ? std::string("@") : Quote(ExactUtf8(name).value_or(""));
    out += '=';
    out += ValueText(value);
    out += '\n';
  }
  out += "\n";
  for (const auto& [upper, sub] : key.subkeys) {
    std::string subPath = path;
    subPath += '\\';
    subPath += ExactUtf8(sub->name).value_or("");
    SerializeKey(*sub, subPath, out);
  }
}

// current_ is the key of the last header that was read; a header that cannot be read sets it to
// null, so the values under it are reported instead of landing in the key before it.
class Parser {
 public:
  Parser(RegistryHive& hive, std::vector<std::string>* problems) : hive_(hive), problems_(problems) {}

  void Run(std::string_view text) {
    // A UTF-8 byte order mark is skipped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t nl = text.find('\n', pos);
      std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      // A carriage return before each line feed is dropped, so CRLF files read the same.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines.push_back(line);
      if (nl == std::string_view::npos) break;
      pos = nl + 1;
    }
    bool header = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string_view line = Trim(lines[i]);
      if (line.empty()) continue;
      // The first non-blank line is the header; anything else there is reported, and that same
      // line is still read below as a key or value, so a file without the header still loads.
      if (!header) {
        header = true;
        if (line == "REGEDIT4") continue;
        Problem(i, "no REGEDIT4 header");
      }
      if (line.front() == ';') continue;
      if (line.front() == '[') {
        KeyLine(i, line);
      } else if (line.front() == '"' || line.front() == '@') {
        // A long hex list goes on over the lines that follow a trailing '\\'
        // (joined in one pass: a long list must cost no more than its length).
        std::string joined(line);
        // Only hex values are joined; a problem in a joined value is then reported at its last
        // line.
        if (IsHexValue(joined)) {
          while (joined.back() == '\\' && i + 1 < lines.size()) {
            joined.pop_back();
            joined += Trim(lines[++i]);
          }
        }
        ValueLine(i, joined);
      } else {
        Problem(i, "not a key or a value");
      }
    }
  }

 private:
  // The last "=hex" counts only when no '"' follows it, so a string such as "a"="x=hex" is not
  // taken for a hex value.
  static bool IsHexValue(std::string_view line) {
    size_t eq = line.rfind("=hex");
    return eq != std::string_view::npos && line.find('"', eq) == std::string_view::npos;
  }

  // Line numbers in messages count from 1.
  void Problem(size_t line, const char* what) {
    if (!problems_) return;
    if (problems_->size() < kMaxProblems) {
      std::string message = "line ";
      message += std::to_string(line + 1);
      message += ": ";
      message += what;
      problems_->push_back(std::move(message));
    } else if (problems_->size() == kMaxProblems) {
      problems_->push_back("more lines skipped");
    }
  }

  void KeyLine(size_t i, std::string_view line) {
    current_ = nullptr;
    // The last ']' ends the name, so a ']' inside a key name is kept, and text after the last one
    // is ignored.
    size_t close = line.rfind(']');
    if (close == std::string_view::npos || close < 1) return Problem(i, "key header without ']'");
    std::string_view inner = line.substr(1, close - 1);
    size_t slash = inner.find('\\');
    std::string_view rootName = inner.substr(0, slash);
    // The root name compares without regard to case; a '\' after it with nothing following is
    // refused as an empty name.
    if (!sjis::EqualsNoCase(rootName, kRootName)) return Problem(i, "not a key of HKEY_CURRENT_USER");
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : inner.substr(slash + 1);
    std::optional<std::string> cp932 = sjis::FromUtf8(rest);
    if (!cp932) return Problem(i, "key name without a code page 932 form");
    if (slash != std::string_view::npos && rest.empty()) return Problem(i, "empty key name");
    RegistryHive::Key* key = nullptr;
    // Create makes missing parents, so a deep header needs no headers for its parents; a repeated
    // header returns the key made before, and the values of both sections end up in one key.
    if (hive_.Create(*cp932, &key) != kErrorSuccess) return Problem(i, "key name not allowed");
    current_ = key;
  }

  void ValueLine(size_t i, std::string_view line) {
    if (!current_) return Problem(i, "value outside a key");
    std::string nameUtf8;
    size_t pos = 0;
    if (line.front() == '@') {
      pos = 1;
    } else if (!ReadQuoted(line, pos, nameUtf8)) {
      return Problem(i, "value name without closing quote");
    }
    std::string_view rest = Trim(line.substr(pos));
    if (rest.empty() || rest.front() != '=') return Problem(i, "value without '='");
    rest = Trim(rest.substr(1));
    std::optional<std::string> name = sjis::FromUtf8(nameUtf8);
    // The name is held to the same rules as names stored through the registry's own calls.
    if (!name || RegistryHive::CheckValueName(*name) != kErrorSuccess) return Problem(i, "value name not allowed");
    RegistryValue value;
    if (!rest.empty() && rest.front() == '"') {
      std::string utf8;
      size_t p = 0;
      if (!ReadQuoted(rest, p, utf8) || !Trim(rest.substr(p)).empty())
        return Problem(i, "string without closing quote");
      // A cheap bound on the UTF-8 text before converting it; the exact 1 MiB limit is checked on
      // the converted bytes.
      if (utf8.size() > 3 * kMaxValueBytes) return Problem(i, "string longer than 1 MiB");
      std::optional<std::string> data = sjis::FromUtf8(utf8);
      if (!data) return Problem(i, "string without a code page 932 form");
      if (data->size() > kMaxValueBytes) return Problem(i, "string longer than 1 MiB");
      value = {kRegString, std::move(*data)};
    } else if (rest.substr(0, 6) == "dword:") {
      uint32_t n = 0;
      // "dword:2a" reads as 42, but "dword: 2a" fails because the space lies inside the digits.
      if (!ParseHexNumber(rest.substr(6), n)) return Problem(i, "bad dword");
      value = {kRegNumber, NumberBytes(n)};
    } else if (rest.substr(0, 4) == "hex:") {
      value.type = kRegBinary;
      if (const char* bad = ParseHexList(rest.substr(4), value.data)) return Problem(i, bad);
    } else if (rest.substr(0, 4) == "hex(") {
      size_t close = rest.find("):");
      // The type is up to 8 hex digits between "hex(" and "):"; hex(1) gives a string whose bytes
      // were written as hex.
      if (close == std::string_view::npos || !ParseHexNumber(rest.substr(4, close - 4), value.type)) {
        return Problem(i, "bad hex type");
      }
      if (const char* bad = ParseHexList(rest.substr(close + 2), value.data)) return Problem(i, bad);
    } else {
      return Problem(i, "unknown value form");
    }
    // A name set twice in one key keeps the place and case of its first line and the data of its
    // last.
    current_->SetValue(*name, std::move(value));
  }

  RegistryHive& hive_;
  std::vector<std::string>* problems_;
  RegistryHive::Key* current_ = nullptr;
};

}  // namespace

RegistryHive::Key* RegistryHive::Key::Subkey(std::string_view name) const {
  auto it = subkeys.find(sjis::ToUpperAscii(name));
  return it == subkeys.end() ? nullptr : it->second.get();
}

const RegistryValue* RegistryHive::Key::Value(std::string_view name) const {
  auto it = valueIndex.find(sjis::ToUpperAscii(name));
  return it == valueIndex.end() ? nullptr : &values[it->second].second;
}

void RegistryHive::Key::SetValue(std::string_view name, RegistryValue value) {
  // emplace adds an index only for a new upper-cased name, so a new value is appended with its
  // given case, while an existing one keeps its case and place and only its data changes.
  auto [it, added] = valueIndex.emplace(sjis::ToUpperAscii(name), values.size());
  if (added) {
    values.emplace_back(std::string(name), std::move(value));
  } else {
    values[it->second].second = std::move(value);
  }
}

bool RegistryHive::Key::DeleteValue(std::string_view name) {
  auto it = valueIndex.find(sjis::ToUpperAscii(name));
  if (it == valueIndex.end()) return false;
  size_t index = it->second;
  // Erasing moves every later value down one place, so each index above the erased one is lowered
  // to match.
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
  valueIndex.erase(it);
  for (auto& [upper, i] : valueIndex) {
    if (i > index) --i;
  }
  return true;
}

// The root key has an empty name; Delete refuses it.
RegistryHive::RegistryHive() : root_(std::make_unique<Key>()) {}

RegistryHive RegistryHive::Parse(std::string_view text, std::vector<std::string>* problems) {
  RegistryHive hive;
  Parser(hive, problems).Run(text);
  return hive;
}

std::string RegistryHive::Serialize(std::string_view under) const {
  // A missing key or a refused path gives an empty string, not a bare header; the path written
  // takes the case stored in the hive, not that of under.
  std::string out = "REGEDIT4\n\n";
  std::vector<std::string> names;
  if (SplitPath(under, names) != kErrorSuccess) return {};
  const Key* key = root_.get();
  std::string path(kRootName);
  for (const std::string& n : names) {
    key = key->Subkey(n);
    if (!key) return {};
    path += '\\';
    path += ExactUtf8(key->name).value_or("");
  }
  SerializeKey(*key, path, out);
  return out;
}

WinError RegistryHive::SplitPath(std::string_view path, std::vector<std::string>& names) {
  names.clear();
  // A trailing separator is dropped; an empty path then names the root and yields no names.
  if (sjis::EndsWithBackslash(path)) path.remove_suffix(1);
  if (path.empty()) return kErrorSuccess;
  size_t start = 0;
  for (;;) {
    size_t sep = sjis::FindChar(path, '\\', start);
    std::string_view name = path.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
    // An empty name, from a leading '\' or two in a row, gives 161; the depth check follows the
    // push, so the 513th name is refused.
    if (name.empty()) return kErrorBadPathname;
    if (name.size() > kMaxKeyNameBytes || HasControlByte(name) || !ExactUtf8(name)) return kErrorInvalidParameter;
    names.emplace_back(name);
    if (names.size() > kMaxKeyDepth) return kErrorInvalidParameter;
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  return kErrorSuccess;
}

WinError RegistryHive::CheckValueName(std::string_view name) {
  if (name.size() > kMaxValueNameBytes || HasControlByte(name) || !ExactUtf8(name)) return kErrorInvalidParameter;
  return kErrorSuccess;
}

RegistryHive::Key* RegistryHive::Find(std::string_view path) const {
  std::vector<std::string> names;
  if (SplitPath(path, names) != kErrorSuccess) return nullptr;
  Key* key = root_.get();
  for (const std::string& n : names) {
    key = key->Subkey(n);
    if (!key) return nullptr;
  }
  return key;
}

WinError RegistryHive::Create(std::string_view path, Key** out) {
  std::vector<std::string> names;
  if (WinError e = SplitPath(path, names)) return e;
  Key* key = root_.get();
  for (const std::string& n : names) {
    // operator[] adds an empty slot for a new name, which is then filled; an existing key keeps
    // the case it was made with.
    std::unique_ptr<Key>& slot = key->subkeys[sjis::ToUpperAscii(n)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = n;
    }
    key = slot.get();
  }
  if (out) *out = key;
  return kErrorSuccess;
}

WinError RegistryHive::Delete(std::string_view path) {
  std::vector<std::string> names;
  if (WinError e = SplitPath(path, names)) return e;
  // The root has no name in the path, so deleting it is refused with 5.
  if (names.empty()) return kErrorAccessDenied;
  Key* parent = root_.get();
  for (size_t i = 0; i + 1 < names.size(); ++i) {
    parent = parent->Subkey(names[i]);
    if (!parent) return kErrorFileNotFound;
  }
  auto it = parent->subkeys.find(sjis::ToUpperAscii(names.back()));
  if (it == parent->subkeys.end()) return kErrorFileNotFound;
  // Erasing the entry drops the key's values with it; a key with subkeys stays.
  if (!it->second->subkeys.empty()) return kErrorAccessDenied;
  parent->subkeys.erase(it);
  return kErrorSuccess;
}

}  // namespace platform::machine
