// cdimage: lays out the collection's CD as a folder from its manifest, and
// tells what a laid-out CD lacks.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "tools/arctool/tool_cli.h"
#include "tools/cdimage/manifest.h"

namespace fs = std::filesystem;

namespace {

using toolcli::kFailed;
using toolcli::kOk;

const char kUsageText[] =
    "usage: cdimage COMMAND ...\n"
    "\n"
    "Lays out the CD of the collection as a folder, from a manifest whose lines\n"
    "read \"MODE CDPATH SOURCE MADE-BY\" (see content/cd/manifest.txt).\n"
    "\n"
    "commands:\n"
    "  make MANIFEST OUTDIR [--from BUILDDIR]\n"
    "                     copy every entry whose source exists (relative to\n"
    "                     BUILDDIR, default the current folder) to OUTDIR byte for\n"
    "                     byte, programs with mode 0555, other files 0444; entries\n"
    "                     not built yet are left out, and files of OUTDIR that are\n"
    "                     no entry's are removed\n"
    "  check DIR [--all] [--manifest MANIFEST]\n"
    "                     name each entry missing from DIR and the target that\n"
    "                     would bring it, and each file whose mode is wrong; with\n"
    "                     --all, exit 1 when anything is missing (the manifest the\n"
    "                     tool was built with, unless one is given)";

const toolcli::Cli kCli{"cdimage", kUsageText};

// Reads the whole file as bytes. Returns false if the file cannot be opened or a read fails hard;
// reaching end of file counts as success.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Sizes are compared first, so files of different lengths are never read. Otherwise both files are
// read in 64 KiB blocks until one ends, and each block, including a short final one, must match in
// count and bytes.
bool SameBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  char p[65536], q[65536];
  while (x && y) {
    x.read(p, sizeof p);
    y.read(q, sizeof q);
    if (x.gcount() != y.gcount() || !std::equal(p, p + x.gcount(), q)) return false;
  }
  return !x.bad() && !y.bad();
}

// Returns the permission bits plus the setuid, setgid and sticky bits, so a setuid program fails a
// comparison with 0555. Returns 0 when stat fails, which matches neither expected mode.
unsigned ModeOf(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Copies `from` to `to` through a temporary file beside it, with `mode`.
bool Lay(const fs::path& from, const fs::path& to, unsigned mode, std::string& why) {
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (ec) {
    why = "cannot make " + to.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The copy goes to "<target>.new", and any leftover from an earlier run is removed first. The
  // mode is set before rename, so the target is replaced only by a complete copy that already has
  // its final mode.
  const fs::path temporary = to.string() + ".new";
  fs::remove(temporary, ec);
  if (!fs::copy_file(from, temporary, ec)) {
    why = "cannot copy " + from.string() + ": " + ec.message();
    return false;
  }
  if (chmod(temporary.c_str(), mode) != 0) {
    why = "cannot set the mode of " + temporary.string();
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, to, ec);
  if (ec) {
    why = "cannot replace " + to.string() + ": " + ec.message();
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

bool LoadManifest(const std::string& path, std::vector<cdimage::Entry>& entries, std::string& why) {
  std::string text;
  // An empty path selects the manifest built into the tool; Check passes an empty path unless
  // --manifest is given.
  if (path.empty()) {
    text = cdimage::BuiltManifest();
  } else if (!ReadText(path, text)) {
    why = "cannot read the manifest " + path;
    return false;
  }
  std::string error;
  if (!cdimage::ParseManifest(text, entries, error)) {
    why = (path.empty() ? std::string("the built-in manifest") : path) + ": " + error;
    return false;
  }
  return true;
}

int Make(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::string from = ".";
  // Options may appear anywhere among the positionals. Anything starting with a dash other than
  // --from is a usage error.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--from") {
      if (i + 1 >= args.size()) return kCli.Usage("--from needs a folder");
      from = args[++i];
    } else if (args[i].starts_with("-")) {
      return kCli.Usage("make: unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return kCli.Usage("make needs MANIFEST and OUTDIR");
  std::vector<cdimage::Entry> entries;
  std::string why;
  if (!LoadManifest(positional[0], entries, why)) return kCli.Usage(why);
  const fs::path out = positional[1];
  std::error_code ec;
  if (!fs::is_directory(from, ec)) return kCli.Usage("no build folder " + from);
  fs::create_directories(out, ec);
  if (ec || !fs::is_directory(out, ec)) return kCli.Fail("cannot make " + out.string());

  std::set<fs::path> laid;
  int copied = 0, leftOut = 0;
  for (const cdimage::Entry& e : entries) {
    const fs::path source = fs::path(from) / e.source;
    const fs::path target = out / fs::path(e.cdPath);
    // An entry whose source is not yet a regular file is counted as not built and kept out of
    // laid, so an older copy of it in OUTDIR is removed by the sweep below.
    if (!fs::is_regular_file(source, ec)) {
      ++leftOut;
      continue;
    }
    // Paths are normalized both here and in the sweep, so the two spellings of a path compare
    // equal.
    laid.insert(target.lexically_normal());
    const unsigned mode = e.program ? 0555 : 0444;
    // A target that already has the right mode and identical bytes is skipped, so a repeated run
    // copies only what changed. The first copy that fails stops the whole run.
    if (fs::is_regular_file(target, ec) && ModeOf(target) == mode && SameBytes(source, target)) continue;
    if (!Lay(source, target, mode, why)) return kCli.Fail(why);
    ++copied;
  }
  // What an earlier manifest or build left: files no entry lays, then the
  // folders that emptied.
  std::vector<fs::path> stale, folders;
  // An error ends the walk quietly instead of failing the command.
  for (auto it = fs::recursive_directory_iterator(out, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec)) {
      folders.push_back(it->path());
    } else if (!laid.count(it->path().lexically_normal())) {
      stale.push_back(it->path());
    }
  }
  for (const fs::path& p : stale) fs::remove(p, ec);
  // The iterator yields a folder before its contents, so walking the list in reverse tries
  // children first, and a chain of folders that empty in turn is removed in one pass.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    if (fs::is_empty(*it, ec)) fs::remove(*it, ec);
  std::cout << "cdimage: " << laid.size() << " files on the CD in " << out.string() << " (" << copied << " copied, "
            << leftOut << " not built yet, " << stale.size() << " removed)\n";
  return kOk;
}

int Check(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::string manifest;
  bool all = false;
  // --all only decides whether missing entries fail the command; a wrong mode fails it either way.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--all") {
      all = true;
    } else if (args[i] == "--manifest") {
      if (i + 1 >= args.size()) return kCli.Usage("--manifest needs a file");
      manifest = args[++i];
    } else if (args[i].starts_with("-")) {
      return kCli.Usage("check: unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 1) return kCli.Usage("check needs one folder");
  std::vector<cdimage::Entry> entries;
  std::string why;
  if (!LoadManifest(manifest, entries, why)) return kCli.Usage(why);
  const fs::path dir = positional[0];
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return kCli.Usage("no folder " + dir.string());
  int missing = 0, wrong = 0;
  for (const cdimage::Entry& e : entries) {
    const fs::path p = dir / fs::path(e.cdPath);
    if (!fs::is_regular_file(p, ec)) {
      std::cout << "missing: " << e.cdPath << " (made by " << e.madeBy << ")\n";
      ++missing;
    } else if (const unsigned mode = ModeOf(p); mode != (e.program ? 0555u : 0444u)) {
      std::cout << "wrong mode: " << e.cdPath << " is " << std::oct << mode << std::dec << ", not "
                << (e.program ? "555" : "444") << "\n";
      ++wrong;
    }
  }
  std::cout << "cdimage: " << entries.size() - missing << " of " << entries.size() << " entries present\n";
  if (wrong) return kFailed;
  // For example, 2 missing entries and no wrong modes exit 0 without --all and 1 with it.
  return all && missing ? kFailed : kOk;
}

int Run(int argc, char** argv) {
  std::string command;
  std::vector<std::string> args;
  int status = kOk;
  // Start answers help requests and a missing command itself, leaving the exit status in status.
  if (!kCli.Start(argc, argv, &command, &args, &status)) return status;
  if (command == "make") return Make(args);
  if (command == "check") return Check(args);
  return kCli.Usage("unknown command " + command);
}

}  // namespace

// Finish turns a failed flush of standard output into a failure, so output that did not arrive is
// not reported as success.
int main(int argc, char** argv) { return kCli.Finish(Run(argc, argv)); }
