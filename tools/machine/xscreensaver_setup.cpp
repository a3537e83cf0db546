/*
 * Lays the installation's data files into a machine root and rewrites the `programs:` resource of
 * ~/.xscreensaver so that it lists every installed saver. SetUp drives the work: it copies the
 * data tree, builds one entry per saver executable found beside the programs, then passes the old
 * config text through WithPrograms. WithPrograms splits the text into lines, finds the list and
 * its backslash-continued lines (FindList), cuts the list into entries at each escaped "\n"
 * (EntriesOf) and matches entries to savers through ProgramOf. The new text goes out through a
 * temporary file and a rename, after a backup of the old file.
 */
#include "tools/machine/xscreensaver_setup.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xsetup {
namespace {

namespace fs = std::filesystem;

// The savers of the collection, by program name.
constexpr const char* kSavers[] = {"bowling", "fishing", "graffiti", "running", "msgboard", "kindness", "nothrow",
                                   "skill",   "batting", "worktime", "flowers",  "tilepuzzle", "ovt"};

// Blanks are spaces, tabs and carriage returns; a string made only of these gives "".
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The program an entry runs: its first word after a leading "-" (disabled),
// a quoted name and a visual ("GL:").
std::string ProgramOf(const std::string& entry) {
  std::istringstream in(entry);
  std::string word;
  bool first = true, quoted = false;
  while (in >> word) {
    // Words from `>>` are never empty, so `word[0]` is in range; after the erase a lone "-"
    // becomes empty and is skipped below.
    if (first && word[0] == '-') word.erase(0, 1);
    first = false;
    if (quoted) {
      quoted = word.back() != '"';
      continue;
    }
    if (word.empty() || word.back() == ':') continue;
    if (word[0] == '"') {
      quoted = word.size() == 1 || word.back() != '"';
      continue;
    }
    return word;
  }
  return "";
}

// Where the programs list lies: its first line and one past its last.
struct ListLines {
  // A half-open range of line indexes: `first` is the `programs:` line and `end` is one past the
  // last continuation line.
  size_t first = 0, end = 0;
  bool found = false;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

ListLines FindList(const std::vector<std::string>& lines) {
  ListLines l;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("programs:", 0) != 0) continue;
    l.found = true;
    l.first = i;
    size_t j = i;
    while (j < lines.size() && !lines[j].empty() && lines[j].back() == '\\') ++j;
    l.end = std::min(j + 1, lines.size());
    return l;
  }
  return l;
}

// The list's lines are joined after cutting off "programs:" and each trailing backslash, then
// split at the two characters backslash and n (the resource's written new line). Each piece is
// trimmed, and empty pieces are dropped, so a list ending in "\n" gives no empty last entry.
std::vector<std::string> EntriesOf(const std::vector<std::string>& lines, const ListLines& l) {
  std::string value;
  for (size_t i = l.first; i < l.end; ++i) {
    std::string line = lines[i];
    if (i == l.first) line = line.substr(std::string("programs:").size());
    if (!line.empty() && line.back() == '\\') line.pop_back();
    value += line;
  }
  std::vector<std::string> entries;
  size_t pos = 0;
  for (;;) {
    const size_t next = value.find("\\n", pos);
    std::string e = Trim(value.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
    if (!e.empty()) entries.push_back(e);
    if (next == std::string::npos) break;
    pos = next + 2;
  }
  return entries;
}

bool ReadAll(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

bool WriteAll(const std::string& path, const std::string& text) {
  // The text goes to `path.new` first and is then renamed over `path`, so a write that fails
  // before the rename leaves the old file as it was. A file that cannot be opened also makes the
  // flush fail and returns false.
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}

}  // namespace

// A non-empty word made only of the listed characters is returned bare; anything else is wrapped
// in single quotes, with each quote written as '\'' (it's becomes 'it'\''s'), and an empty word
// becomes ''.
std::string ShellWord(const std::string& s) {
  if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+=,") ==
                        std::string::npos)
    return s;
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::vector<std::string> ProgramEntries(const std::string& config) {
  const std::vector<std::string> lines = Lines(config);
  const ListLines l = FindList(lines);
  return l.found ? EntriesOf(lines, l) : std::vector<std::string>{};
}

// Our entries replace every old entry that runs the same program and are placed after all the kept
// entries, so running the setup twice lists each saver once.
std::string WithPrograms(const std::string& config, const std::vector<std::string>& ours) {
  std::vector<std::string> lines = Lines(config);
  const ListLines l = FindList(lines);
  std::vector<std::string> entries = l.found ? EntriesOf(lines, l) : std::vector<std::string>{};
  std::vector<std::string> ourPrograms;
  for (const std::string& o : ours) ourPrograms.push_back(ProgramOf(o));
  std::vector<std::string> kept;
  for (const std::string& e : entries) {
    const std::string p = ProgramOf(e);
    if (std::find(ourPrograms.begin(), ourPrograms.end(), p) == ourPrograms.end()) kept.push_back(e);
  }
  kept.insert(kept.end(), ours.begin(), ours.end());
  // Each entry goes on its own line, followed by an escaped new line and, on all but the last
  // line, a trailing backslash. This keeps the list one continued resource value that FindList and
  // EntriesOf read back the same way.
  std::vector<std::string> list = {"programs:\t\t\t\t\t\t\t\t      \\"};
  for (size_t i = 0; i < kept.size(); ++i)
    list.push_back("\t\t\t\t" + kept[i] + "\t\t\t    \\n" + (i + 1 < kept.size() ? "\\" : ""));
  // With nothing to list, the list is the bare "programs:" line with no continuation.
  if (kept.empty()) list[0] = "programs:";
  if (l.found) {
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(l.first), lines.begin() + static_cast<ptrdiff_t>(l.end));
    lines.insert(lines.begin() + static_cast<ptrdiff_t>(l.first), list.begin(), list.end());
  } else {
    // A config without a list gets it at its end, after a blank line unless the text already ends
    // with one.
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.insert(lines.end(), list.begin(), list.end());
  }
  std::string out;
  // Every line is written with "\n", so a config whose last line had no line end gains one; SetUp
  // then sees a change.
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

bool SetUp(const std::string& binFolder, const std::string& root, const std::string& extraArgs,
           const std::string& configPath, Result& result, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Resolving symbolic links and ".." makes the parent the installation prefix, even when the
  // program was started through a link.
  const fs::path bin = fs::weakly_canonical(binFolder);
  fs::path data = bin.parent_path() / "share" / "oxa-collection" / "machine";
  // Falls back to the layout beside the programs' folder when the installed share folder is
  // missing.
  if (!fs::is_directory(data)) data = bin.parent_path() / "machine";
  if (!fs::is_directory(data)) return fail("no data files beside the programs (" + data.string() + ")");

  // The data files, into the same folders of the root.
  std::error_code ec;
  // The iterator reports errors through `ec`, which ends the loop; such an error is reported after
  // the loop.
  for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // The path relative to the data folder is kept, so data/A/B.INI lands at root/A/B.INI with its
    // folders made first.
    const fs::path to = fs::path(root) / fs::relative(it->path(), data);
    fs::create_directories(to.parent_path(), ec);
    if (ec) return fail("cannot make " + to.parent_path().string() + ": " + ec.message());
    // Existing files in the root are overwritten by the installation's copies on every run.
    fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec);
    if (ec) return fail("cannot copy " + it->path().string() + " to " + to.string() + ": " + ec.message());
    result.laid.push_back(to.string());
  }
  if (ec) return fail("cannot read " + data.string() + ": " + ec.message());

  // Every installed saver. The daemon names its window in $XSCREENSAVER_WINDOW,
  // where the savers draw; no "-root": the daemon would hand it on as
  // "--root", which names the machine root here.
  std::vector<std::string> ours;
  for (const char* name : kSavers) {
    const fs::path program = bin / name;
    // Only files this process may execute count as installed savers.
    if (access(program.c_str(), X_OK) != 0) continue;
    std::string entry = ShellWord(program.string()) + (extraArgs.empty() ? "" : " " + extraArgs);
    ours.push_back(entry);
  }
  if (ours.empty()) return fail("no saver programs in " + bin.string());
  result.savers = ours;

  result.configPath = configPath;
  std::string before;
  const bool existed = ReadAll(configPath, before);
  const std::string after = WithPrograms(before, ours);
  // An existing config that would not change is left alone: no backup is written and
  // `configChanged` stays false.
  if (existed && after == before) return true;
  // The backup is written only when a config existed, and it replaces any earlier .bak.
  if (existed) {
    result.backupPath = configPath + ".bak";
    if (!WriteAll(result.backupPath, before)) return fail("cannot write the backup " + result.backupPath);
  }
  if (!WriteAll(configPath, after)) return fail("cannot write " + configPath);
  result.configChanged = true;
  return true;
}

}  // namespace xsetup
