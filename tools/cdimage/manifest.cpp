/*
 * Parses the CD manifest text into entries, line by line: Fields splits each line on spaces and
 * tabs, PathProblem vets the CD path and the source, and Folded upper-cases ASCII letters to make
 * a case-blind key. The map `seen`, from folded CD path to line number, catches repeated names
 * during the line pass. After every line is read, it serves a second pass that rejects an entry
 * lying under a name that is itself an entry. Parsing stops at the first fault, and `out` keeps
 * the entries read before it.
 */
#include "tools/cdimage/manifest.h"

#include <map>

namespace cdimage {
namespace {

// Splits on runs of spaces and tabs, so leading, trailing and repeated separators give no empty
// fields: "  a\t\tb " yields {"a", "b"}, both views into `line`.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Empty when `path` is a clean relative path, else what is wrong with it.
std::string PathProblem(std::string_view path) {
  // front() needs a non-empty path; every path reaching here is a field from Fields, and those are
  // never empty.
  if (path.front() == '/') return "is absolute";
  if (path.find('\\') != std::string_view::npos) return "has a backslash ('/' separates folders)";
  size_t start = 0;
  for (;;) {
    // Each turn takes the part up to the next slash; "a//b" or a trailing "a/" yields an empty
    // part, and the final part without a slash ends the walk.
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return "has an empty part";
    if (part == "." || part == "..") return "has a part \"" + std::string(part) + "\"";
    if (slash == std::string_view::npos) return {};
    start = slash + 1;
  }
}

// Only ASCII a to z change; other bytes, UTF-8 sequences included, stay as they are.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

bool ParseManifest(std::string_view text, std::vector<Entry>& out, std::string& error) {
  out.clear();
  std::map<std::string, int> seen;  // folded CD path -> line
  int number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    ++number;
    // Dropping a final '\r' lets CRLF text parse like LF text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> f = Fields(line);
    // Blank lines and lines whose first field begins with '#' are skipped but were already
    // counted, so reported line numbers match the text.
    if (f.empty() || f[0].front() == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (f.size() != 4)
      return fail("expected MODE CDPATH SOURCE MADE-BY, found " + std::to_string(f.size()) + " fields");
    Entry e;
    if (f[0] == "program") {
      e.program = true;
    } else if (f[0] != "file") {
      return fail("mode \"" + std::string(f[0]) + "\" is neither program nor file");
    }
    e.cdPath = f[1];
    e.source = f[2];
    e.madeBy = f[3];
    e.line = number;
    if (std::string why = PathProblem(e.cdPath); !why.empty()) return fail("CD path " + e.cdPath + " " + why);
    if (std::string why = PathProblem(e.source); !why.empty()) return fail("source " + e.source + " " + why);
    const std::string key = Folded(e.cdPath);
    if (auto it = seen.find(key); it != seen.end()) {
      return fail(e.cdPath + " is already on line " + std::to_string(it->second));
    }
    // Recorded only after the duplicate check, so the first line naming a path is the one reported
    // later.
    seen.emplace(key, number);
    out.push_back(std::move(e));
  }
  // A file may not also be a folder of another entry.
  for (const Entry& e : out) {
    // For "a/b/c" this looks up "A" and then "A/B"; a hit means that folder prefix was itself
    // listed as an entry.
    for (size_t slash = e.cdPath.find('/'); slash != std::string::npos; slash = e.cdPath.find('/', slash + 1)) {
      if (auto it = seen.find(Folded(e.cdPath.substr(0, slash))); it != seen.end()) {
        // The entry lying inside the other one is the one blamed.
        error = "line " + std::to_string(e.line) + ": " + e.cdPath + " lies in a file named on line " +
                std::to_string(it->second);
        return false;
      }
    }
  }
  return true;
}

}  // namespace cdimage
