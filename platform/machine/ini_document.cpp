/*
 * Keeps an INI file as a list of lines, each with its own line end, and answers every query by
 * classifying lines again rather than keeping an index. Parse splits the bytes and Serialize joins
 * them back byte for byte. The edits find a section with FindSection and SectionEnd, then insert,
 * replace or erase whole lines. New lines take the line end the file already uses, and an
 * unterminated last line is given one before anything is appended after it.
 */
#include "platform/machine/ini_document.h"

#include <set>

#include "platform/machine/sjis.h"

namespace platform::machine {
namespace {

// Only spaces and tabs count as blanks; other whitespace stays part of a name or value.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The explicit length 3 keeps the byte 0 in the set; the literal alone would end at it.
bool HasLineBreakOrZero(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

// What a caller gets for a stored value: up to a byte 0, without enclosing quotes.
std::string Unquote(std::string_view value) {
  // The byte 0 cuts before trimming. Examples: 'a<0>b' gives 'a', ' "x" ' gives 'x', while '"x''
  // and a lone '"' stay as they are.
  value = value.substr(0, value.find('\0'));
  value = Trim(value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string HeaderLine(std::string_view section) {
  std::string line(1, '[');
  line += section;
  line += ']';
  return line;
}

std::string EntryLine(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  return line;
}

}  // namespace

// Each of "\r\n", "\n" and a lone "\r" ends a line, and that exact end is kept. "a\r\nb\rc" gives
// ("a","\r\n"), ("b","\r"), ("c",""); input that ends with a line end adds no empty last line.
IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kBom.size()) == kBom) {
    doc.bom_ = kBom;
    bytes.remove_prefix(kBom.size());
  }
  size_t i = 0;
  while (i < bytes.size()) {
    size_t j = bytes.find_first_of("\r\n", i);
    if (j == std::string_view::npos) {
      doc.lines_.push_back({std::string(bytes.substr(i)), ""});
      break;
    }
    size_t endLength = bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n' ? 2 : 1;
    doc.lines_.push_back({std::string(bytes.substr(i, j - i)), std::string(bytes.substr(j, endLength))});
    i = j + endLength;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out = bom_;
  for (const Line& l : lines_) {
    out += l.text;
    out += l.end;
  }
  return out;
}

// Comments and headers are judged on the trimmed text, so an indented ';' or '[' still counts. A
// header without ']' takes the rest of the line as its name, and text after ']' is ignored. Any
// other non-blank line is an entry, even without '='.
IniDocument::Parsed IniDocument::Classify(std::string_view text) {
  Parsed p;
  std::string_view t = Trim(text);
  if (t.empty()) return p;
  if (t.front() == ';') {
    p.kind = Kind::Comment;
  } else if (t.front() == '[') {
    p.kind = Kind::Section;
    size_t close = sjis::FindChar(t, ']', 1);
    p.name = Trim(close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
  } else {
    p.kind = Kind::Entry;
    size_t eq = sjis::FindChar(t, '=');
    p.name = Trim(t.substr(0, eq));
    p.value = eq == std::string_view::npos ? std::string_view() : Trim(t.substr(eq + 1));
  }
  return p;
}

// The first matching header wins, so a later header of the same name is never found.
size_t IniDocument::FindSection(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    Parsed p = Classify(lines_[i].text);
    if (p.kind == Kind::Section && sjis::EqualsNoCase(p.name, section)) return i;
  }
  return std::string::npos;
}

// Comments and blank lines up to the next header belong to the section.
size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && Classify(lines_[i].text).kind != Kind::Section) ++i;
  return i;
}

// The end of the first terminated line is taken, so "\n" files stay "\n". A document with no line
// ends (empty, or a single unterminated line) gets "\r\n".
std::string IniDocument::LineEnd() const {
  for (const Line& l : lines_) {
    if (!l.end.empty()) return l.end;
  }
  return "\r\n";
}

void IniDocument::EnsureFinalLineEnd() {
  // Without it, a header appended after an unterminated last line would join that line.
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = LineEnd();
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  key = Trim(key);
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    Parsed p = Classify(lines_[i].text);
    if (p.kind == Kind::Entry && sjis::EqualsNoCase(p.name, key)) return Unquote(p.value);
  }
  return std::nullopt;
}

// These checks keep a written line from reading back as something else: a ']' would end a section
// name early, a '=' would split a key, and a key starting with '[' or ';' would read as a header
// or a comment.
bool IniDocument::IsStorableSection(std::string_view section) {
  section = Trim(section);
  return !section.empty() && !HasLineBreakOrZero(section) && sjis::FindChar(section, ']') == std::string_view::npos;
}

bool IniDocument::IsStorableKey(std::string_view key) {
  key = Trim(key);
  return !key.empty() && !HasLineBreakOrZero(key) && key.find('=') == std::string_view::npos && key.front() != '[' &&
         key.front() != ';';
}

bool IniDocument::IsStorableValue(std::string_view value) { return !HasLineBreakOrZero(value); }

// Names are trimmed and stored trimmed; the value is stored as given, and Get trims it on reading.
// A missing section is appended at the end with its key.
bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value)) return false;
  section = Trim(section);
  key = Trim(key);
  std::string eol = LineEnd();
  size_t header = FindSection(section);
  if (header == std::string::npos) {
    EnsureFinalLineEnd();
    lines_.push_back({HeaderLine(section), eol});
    lines_.push_back({EntryLine(key, value), eol});
    return true;
  }
  size_t end = SectionEnd(header);
  size_t insertAfter = header;
  for (size_t i = header + 1; i < end; ++i) {
    Parsed p = Classify(lines_[i].text);
    if (p.kind != Kind::Entry) continue;
    if (sjis::EqualsNoCase(p.name, key)) {
      // The line keeps its end; only its text is rebuilt.
      lines_[i].text = EntryLine(p.name, value);
      return true;
    }
    // The new key goes after the last entry, so the section's trailing comments and blank lines
    // stay after it.
    insertAfter = i;
  }
  // If that line is the unterminated last line, it needs an end before the new entry follows.
  if (lines_[insertAfter].end.empty()) lines_[insertAfter].end = eol;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1), {EntryLine(key, value), eol});
  return true;
}

// Only the first match is removed; a later duplicate then becomes the one Get finds.
bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  size_t header = FindSection(section);
  if (header == std::string::npos) return false;
  key = Trim(key);
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    Parsed p = Classify(lines_[i].text);
    if (p.kind == Kind::Entry && sjis::EqualsNoCase(p.name, key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

bool IniDocument::DeleteSection(std::string_view section) {
  size_t header = FindSection(section);
  if (header == std::string::npos) return false;
  // Everything up to the next header goes, comments and blank lines included; a later section of
  // the same name stays.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  return true;
}

bool IniDocument::ReplaceSection(std::string_view section, const std::vector<std::string>& lines) {
  // All lines are checked before anything changes, so a refusal leaves the document as it was.
  // Comments and blank lines may be given; a line that would read as a header may not.
  if (!IsStorableSection(section)) return false;
  for (const std::string& l : lines) {
    if (HasLineBreakOrZero(l) || Classify(l).kind == Kind::Section) return false;
  }
  std::string eol = LineEnd();
  std::vector<Line> body;
  for (const std::string& l : lines) body.push_back({l, eol});
  size_t header = FindSection(section);
  if (header == std::string::npos) {
    EnsureFinalLineEnd();
    lines_.push_back({HeaderLine(Trim(section)), eol});
    lines_.insert(lines_.end(), body.begin(), body.end());
    return true;
  }
  size_t end = SectionEnd(header);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header + 1),
               lines_.begin() + static_cast<std::ptrdiff_t>(end));
  // A header that was the unterminated last line needs an end before the body follows it.
  if (lines_[header].end.empty()) lines_[header].end = eol;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(header + 1), body.begin(), body.end());
  return true;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Line& l : lines_) {
    Parsed p = Classify(l.text);
    if (p.kind != Kind::Section) continue;
    // Headers are told apart by their ASCII upper-case form and listed in first-seen spelling:
    // [A], [b], [a] gives A, b.
    if (seen.insert(sjis::ToUpperAscii(p.name)).second) names.emplace_back(p.name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> keys;
  size_t header = FindSection(section);
  if (header == std::string::npos) return keys;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    Parsed p = Classify(lines_[i].text);
    // Every entry is listed, duplicates included, though Get only ever finds the first.
    if (p.kind == Kind::Entry) keys.emplace_back(p.name);
  }
  return keys;
}

// Lines are trimmed but not unquoted or cut at a byte 0, unlike Get. A section with no entries
// gives an empty list, not null.
std::optional<std::vector<std::string>> IniDocument::SectionLines(std::string_view section) const {
  size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  std::vector<std::string> out;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (Classify(lines_[i].text).kind == Kind::Entry) out.emplace_back(Trim(lines_[i].text));
  }
  return out;
}

}  // namespace platform::machine
