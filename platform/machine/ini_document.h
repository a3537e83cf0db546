#pragma once
// One INI file in memory, with the private-profile rules:
//  - a line "[name]" starts a section; the name ends at the first ']' (a
//    second byte of a two-byte character is never one);
//  - a line "key=value" is an entry; a line without '=' is a key with an
//    empty value; lines starting with ';' are comments; entries before the
//    first section belong to no section and are never found;
//  - section and key names are compared without regard to ASCII case;
//    names and values are trimmed of spaces and tabs, and a value enclosed
//    in matching single or double quotes loses them;
//  - the first section and the first key of a name are the ones used.
// Lines are kept exactly as read (line ends included) and only the lines an
// edit touches change, so comments, unknown lines and Shift-JIS bytes survive
// a rewrite. A byte 0 ends a value as it would a C string. A UTF-8 byte order
// mark at the start is no part of the first line, and is kept.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::machine {

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // The value, or null when the section or key is missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Sets a key (adding the section and key when missing; an existing key
  // keeps its stored name). False when a name or value cannot be stored:
  // a section name holding ']', a key holding '=' or starting with '[' or
  // ';', empty names, line breaks anywhere.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // True when something was removed.
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  // Replaces the whole body of a section (adding it when missing) with
  // `lines` ("key=value" each). False when a line cannot be stored.
  bool ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The entries of a section as "key=value" lines, trimmed; null when missing.
  std::optional<std::vector<std::string>> SectionLines(std::string_view section) const;

  static bool IsStorableSection(std::string_view section);
  static bool IsStorableKey(std::string_view key);
  static bool IsStorableValue(std::string_view value);

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or "" for the last line
  };
  enum class Kind { Blank, Comment, Section, Entry };
  struct Parsed {
    Kind kind = Kind::Blank;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // entry value, trimmed (quotes kept)
  };
  static Parsed Classify(std::string_view text);
  // Index of the header line of the first section named `section`, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line of the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;
  std::string LineEnd() const;
  void EnsureFinalLineEnd();

  std::string bom_;
  std::vector<Line> lines_;
};

}  // namespace platform::machine
