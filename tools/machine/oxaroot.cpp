// oxaroot: shows what lies in a machine root (the emulated Windows
// installation the programs share): the registry, INI files, the system
// settings and the folder tree; puts a CD into its drive, and runs its
// programs and its screen saver. Texts are shown in UTF-8.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"
#include "platform/posix/instance_lock.h"
#include "platform/posix/output_file.h"
#include "tools/machine/xscreensaver_setup.h"

namespace pm = platform::machine;

namespace {

// Printed to stdout as it stands for --help or -h, which ends argument parsing at once; the
// commands listed are the ones Run accepts.
const char* kUsage =
    "usage: oxaroot [--root DIR] COMMAND [ARGUMENTS]\n"
    "Shows the machine's Windows installation under DIR (default: $OXA_ROOT, else\n"
    "$XDG_DATA_HOME/oxa-collection). Names and texts are given and shown in UTF-8.\n"
    "\n"
    "commands:\n"
    "  registry [KEY]         the current user's registry, or one key and what lies\n"
    "                         below it (\"Software\\oxa\\qvs\")\n"
    "  ini FILE [SECTION]     an INI file; a name without a folder lies in the\n"
    "                         Windows directory (\"system.ini\")\n"
    "  settings               the system settings and the well-known folders\n"
    "  tree [PATH]            the folders and files below PATH (default: every drive)\n"
    "  xscreensaver           lays the installation's data files into the root and adds\n"
    "                         every installed saver to ~/.xscreensaver's programs list\n"
    "                         (a backup of it first, in ~/.xscreensaver.bak); with\n"
    "                         --root the savers are given that root\n"
    "  insert-cd FOLDER       makes the CD drive Q: stand for FOLDER (a symbolic link\n"
    "                         <root>/Q), laying out a new root when there is none;\n"
    "                         refuses a Q folder that holds files\n"
    "  start PATH [ARGS...]   runs the program at the Windows path PATH in its own\n"
    "                         folder with ARGS as given (options too), waits, and\n"
    "                         exits with its exit status\n"
    "  screensaver [ARGS...]  runs the current screen saver with /s and ARGS, as\n"
    "                         Windows would, and exits with its status; 1 when no\n"
    "                         saver is set or the saver is switched off\n";

// Text for the terminal: control bytes other than line ends and tabs are
// written as \xNN, so that no byte of a file can drive the terminal.
std::string Printable(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A carriage return counts as a line end only when a newline follows it, so "a\r\nb" passes
    // unchanged while a lone "\r" becomes \x0D.
    const bool lineEnd = c == '\n' || (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n');
    // Bytes 0x80 and above are copied as they are, so multi-byte UTF-8 characters survive; only C0
    // controls other than tab and line ends, and DEL, are escaped, e.g. 0x1B becomes the four
    // characters \x1B.
    if ((c < 0x20 && c != '\t' && !lineEnd) || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Print(const std::string& utf8) {
  const std::string text = Printable(utf8);
  std::fwrite(text.data(), 1, text.size(), stdout);
}
// For text that comes from the machine in code page 932: it is converted to UTF-8 without failing,
// then escaped for the terminal.
std::string Show(const std::string& cp932) { return Printable(pm::sjis::ToUtf8Lossy(cp932)); }

// A wrong use: what was wrong, and where to look.
int Usage(const std::string& problem) {
  // Status 2 marks a wrong command line, kept apart from status 1, which the commands use when the
  // machine lacks what was asked for.
  std::fprintf(stderr, "oxaroot: %s (oxaroot --help shows the commands)\n", Printable(problem).c_str());
  return 2;
}

// Names typed by the user arrive in UTF-8 and must be turned into code page 932 before the machine
// sees them; a name with no such form is reported here and callers return 2.
bool ToCp932(const std::string& utf8, std::string& out) {
  std::optional<std::string> s = pm::sjis::FromUtf8(utf8);
  if (!s) {
    std::fprintf(stderr, "oxaroot: \"%s\" has no code page 932 form\n", Printable(utf8).c_str());
    return false;
  }
  out = *s;
  return true;
}

int Registry(pm::Machine& m, const std::vector<std::string>& args) {
  std::string key;
  if (args.size() > 1) return Usage("registry takes at most one key");
  if (args.size() == 1 && !ToCp932(args[0], key)) return 2;
  // A registry that could not be read stops the command with status 1 before anything is exported.
  if (std::string problem = m.registry().ReadProblem(); !problem.empty()) {
    std::fprintf(stderr, "oxaroot: %s\n", Printable(problem).c_str());
    return 1;
  }
  std::string text = m.registry().Export(key);
  // An empty export is taken to mean the key does not exist.
  if (text.empty()) {
    std::fprintf(stderr, "oxaroot: no key %s\n", Printable(args.empty() ? "" : args[0]).c_str());
    return 1;
  }
  // Hive problems are only notes on stderr: the export is still printed and the status stays 0.
  for (const std::string& p : m.registry().LoadProblems()) {
    std::fprintf(stderr, "oxaroot: hive %s\n", Printable(p).c_str());
  }
  Print(text);
  return 0;
}

int Ini(pm::Machine& m, const std::vector<std::string>& args) {
  std::string file, section;
  if (args.empty() || args.size() > 2) return Usage("ini takes a file and at most one section");
  if (!ToCp932(args[0], file) || (args.size() == 2 && !ToCp932(args[1], section))) return 2;
  // PathOf gives the Windows path that Load will read, and resolving it first tells a missing file
  // apart from one that cannot be read.
  std::string path = m.ini().PathOf(file);
  pm::HostPath hp;
  pm::WinError e = m.paths().Resolve(path, hp);
  // Resolving can succeed for a path that does not exist; the `exists` flag turns that into
  // file-not-found, so it is reported as "no file" like a missing folder.
  if (e == pm::kErrorSuccess && !hp.exists) e = pm::kErrorFileNotFound;
  pm::IniDocument doc;
  if (e == pm::kErrorSuccess) e = m.ini().Load(file, doc);
  if (e == pm::kErrorFileNotFound || e == pm::kErrorPathNotFound) {
    std::fprintf(stderr, "oxaroot: no file %s\n", Show(path).c_str());
    return 1;
  }
  if (e != pm::kErrorSuccess) {
    std::fprintf(stderr, "oxaroot: cannot read %s: %s\n", Show(path).c_str(),
                 Printable(m.files().Explain(path, e)).c_str());
    return 1;
  }
  if (args.size() == 1) {
    // With no section given, the document is printed as Serialize renders it.
    Print(Show(doc.Serialize()));
    return 0;
  }
  // No value means the section is absent; an empty section still prints its header line.
  std::optional<std::vector<std::string>> lines = doc.SectionLines(section);
  if (!lines) {
    std::fprintf(stderr, "oxaroot: no section [%s] in %s\n", Printable(args[1]).c_str(), Show(path).c_str());
    return 1;
  }
  Print("[" + Show(section) + "]\n");
  for (const std::string& l : *lines) Print(Show(l) + "\n");
  return 0;
}

// The current screen saver, as the platform keeps it (code page 932).
std::string CurrentSaver(pm::Machine& m) {
  std::string saver;
  // The NT kind keeps the saver in the registry's Desktop key, the other kinds in system.ini under
  // [boot], where a missing value reads as "".
  if (m.settings().Kind() == pm::PlatformKind::WindowsNT) {
    m.registry().GetString("Control Panel\\Desktop", "SCRNSAVE.EXE", saver);
  } else {
    saver = m.ini().ReadString("system.ini", "boot", "SCRNSAVE.EXE", "");
  }
  return saver;
}

int Settings(pm::Machine& m) {
  pm::Settings& s = m.settings();
  int code = 0;
  // A settings read problem does not stop the command: the defaults are printed, but the status
  // becomes 1.
  if (std::string problem = s.ReadProblem(); !problem.empty()) {
    std::fprintf(stderr, "oxaroot: %s; the defaults are shown\n", Printable(problem).c_str());
    code = 1;
  }
  // Value problems are printed as warnings and leave the status unchanged.
  for (const std::string& p : s.ValueProblems()) {
    std::fprintf(stderr, "oxaroot: warning: settings.ini: %s\n", Printable(p).c_str());
  }
  pm::PlatformKind kind = s.Kind();
  const std::string saver = CurrentSaver(m);
  std::printf("root: %s\n", m.root().c_str());
  std::printf("platform: %s\n", pm::PlatformKindName(kind));
  std::printf("Windows directory: %s\n", Show(m.folders().WindowsDirectory()).c_str());
  std::printf("system directory: %s\n", Show(m.folders().SystemDirectory()).c_str());
  std::printf("CD drive: %s\n", Show(m.folders().CdRoot()).c_str());
  std::printf("screen saver active: %s\n", s.ScreenSaverActive() ? "yes" : "no");
  // A value is present only while a full-screen saver run has the switch turned off; it holds the
  // setting the switch returns to.
  if (std::optional<bool> restore = s.PendingRestore()) {
    std::printf("  (turned off by a full-screen saver run; back to %s when it ends, or when the next\n"
                "   program starts should it have died)\n",
                *restore ? "yes" : "no");
  }
  std::printf("current screen saver: %s\n", saver.empty() ? "(none)" : Show(saver).c_str());
  std::string wallpaper = s.DesktopWallpaper();
  std::printf("desktop wallpaper: %s\n", wallpaper.empty() ? "(none)" : Show(wallpaper).c_str());
  // Every drive letter is asked, and only drives with an emulated free-space override are printed.
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    if (std::optional<pm::DiskSpace> d = s.DiskSpaceOverride(drive)) {
      std::printf("emulated free space %c: %u clusters of %u bytes free, %u in all\n", drive, d->freeClusters,
                  d->ClusterBytes(), d->totalClusters);
    }
  }
  return code;
}

// `seen` holds the host paths of folders already listed, so a host folder reachable through two
// Windows paths is listed once and a loop of links ends; the depth cap of 64 is a second stop.
void Tree(pm::Machine& m, const std::string& folder, int depth, std::set<std::string>& seen) {
  pm::HostPath hp;
  // A folder that does not resolve is skipped without a message.
  if (m.paths().Resolve(folder, hp) != pm::kErrorSuccess || !seen.insert(hp.host).second) return;
  std::vector<pm::DirEntry> entries;
  // A path that already ends in a backslash, such as "C:\", gets no second one, so the pattern is
  // "C:\*.*".
  std::string prefix = pm::sjis::EndsWithBackslash(folder) ? folder : folder + "\\";
  m.files().List(prefix + "*.*", entries);
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const pm::DirEntry& e : entries) {
    // The "." and ".." entries are left out so that a folder is neither printed as its own child
    // nor entered again.
    if (e.name == "." || e.name == "..") continue;
    std::string line = indent + Show(e.name);
    if (e.directory) {
      Print(line + "\\\n");
      // Folders deeper than 64 levels are still printed but not entered.
      if (depth < 64) Tree(m, prefix + e.name, depth + 1, seen);
      continue;
    }
    line += "  " + std::to_string(e.size) + " bytes";
    if (e.readOnly) line += "  read-only";
    if (!e.shortName.empty()) line += "  (" + Show(e.shortName) + ")";
    Print(line + "\n");
  }
}

// One `seen` set serves all drives, so a folder reachable from two drive letters is listed only
// under the first.
int TreeCommand(pm::Machine& m, const std::vector<std::string>& args) {
  std::set<std::string> seen;
  if (args.size() > 1) return Usage("tree takes at most one folder");
  if (args.size() == 1) {
    std::string path;
    if (!ToCp932(args[0], path)) return 2;
    pm::HostPath hp;
    const pm::WinError e = m.paths().Resolve(path, hp);
    // Access denied is reported with the machine's explanation; every other failure is reported as
    // "no folder".
    if (e == pm::kErrorAccessDenied) {
      std::fprintf(stderr, "oxaroot: %s: %s\n", Printable(args[0]).c_str(), m.files().Explain(path, e).c_str());
      return 1;
    }
    if (e != pm::kErrorSuccess || !hp.exists || !hp.directory) {
      std::fprintf(stderr, "oxaroot: no folder %s\n", Printable(args[0]).c_str());
      return 1;
    }
    // The resolved path is printed and walked rather than the typed text, so the listing shows the
    // machine's form of the name.
    Print(Show(hp.path.ToString()) + "\n");
    Tree(m, hp.path.ToString(), 1, seen);
    return 0;
  }
  // Without a path, every drive letter that resolves is listed in order from A to Z.
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    std::string root = std::string(1, drive) + ":\\";
    pm::HostPath hp;
    if (m.paths().Resolve(root, hp) != pm::kErrorSuccess) continue;
    Print(root + "\n");
    Tree(m, root, 1, seen);
  }
  return 0;
}

int XScreenSaver(const pm::Machine& m, bool rootGiven, const std::vector<std::string>& args) {
  // Run already rejects arguments for this command; this check returns 2 as a second guard.
  if (!args.empty()) return 2;
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    std::fprintf(stderr, "oxaroot: HOME is not set: no ~/.xscreensaver to add the savers to\n");
    return 1;
  }
  std::error_code ec;
  // The savers are looked for beside this program, found through the Linux /proc link to the
  // running executable.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "oxaroot: cannot find where the programs are installed: %s\n", ec.message().c_str());
    return 1;
  }
  // The root is made absolute because it is copied into and named on saver command lines that run
  // from another working folder.
  const std::string root = std::filesystem::absolute(m.root()).string();
  xsetup::Result result;
  std::string error;
  // A root given by --root or $OXA_ROOT is passed on to every saver as "--root DIR", quoted for
  // the shell; a default root passes nothing.
  if (!xsetup::SetUp(self.parent_path().string(), root, rootGiven ? "--root " + xsetup::ShellWord(root) : "",
                     std::string(home) + "/.xscreensaver", result, &error)) {
    std::fprintf(stderr, "oxaroot: %s\n", error.c_str());
    return 1;
  }
  std::printf("root: %s (%zu data files laid)\n", root.c_str(), result.laid.size());
  for (const std::string& s : result.savers) std::printf("saver: %s\n", s.c_str());
  if (!result.configChanged) {
    std::printf("%s: already up to date\n", result.configPath.c_str());
  } else {
    // The backup path is empty when no config existed before, and the message then ends after
    // "updated".
    std::printf("%s: programs list updated%s%s\n", result.configPath.c_str(),
                result.backupPath.empty() ? "" : "; the file as it was is in ", result.backupPath.c_str());
  }
  return 0;
}

int InsertCd(pm::Machine& m, const std::vector<std::string>& args) {
  namespace fs = std::filesystem;
  if (args.size() != 1) return Usage("insert-cd takes one folder");
  std::error_code ec;
  // The folder is made absolute so the link still points at it whatever the working folder is when
  // Q: is used.
  const fs::path folder = fs::absolute(args[0], ec);
  if (ec || !fs::is_directory(folder, ec)) return Usage("no folder " + args[0]);
  const fs::path drive = fs::path(m.root()) / "Q";
  // symlink_status does not follow a link, so an existing CD link is seen as a link and replaced,
  // not taken for the folder it points at.
  const fs::file_status st = fs::symlink_status(drive, ec);
  if (fs::is_symlink(st)) {
    fs::remove(drive, ec);
  } else if (fs::is_directory(st)) {
    // An empty Q folder is removed to make way for the link; one that holds files is refused so
    // that nothing is lost.
    if (!fs::is_empty(drive, ec)) {
      std::fprintf(stderr, "oxaroot: %s holds files; move them away to insert a CD\n", Printable(drive).c_str());
      return 1;
    }
    fs::remove(drive, ec);
  } else if (fs::exists(st)) {
    std::fprintf(stderr, "oxaroot: %s is a file, not the CD drive's folder\n", Printable(drive).c_str());
    return 1;
  }
  fs::create_directory_symlink(folder, drive, ec);
  if (ec) {
    std::fprintf(stderr, "oxaroot: cannot link %s to %s: %s\n", Printable(drive).c_str(), Printable(folder).c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::printf("Q: is %s\n", Printable(folder).c_str());
  return 0;
}

// Runs the program at `path` (code page 932) in its own folder and waits.
int RunProgram(pm::Machine& m, const std::string& path, const std::vector<std::string>& args) {
  std::string full;
  // FullPath makes the path absolute; a path the machine cannot make absolute is a usage error,
  // status 2.
  if (m.paths().FullPath(path, full) != pm::kErrorSuccess) {
    std::fprintf(stderr, "oxaroot: %s is no Windows path\n", Show(path).c_str());
    return 2;
  }
  const size_t slash = full.rfind('\\');
  // The working folder is everything before the last backslash, except for a file in a drive's
  // root: for "C:\X.EXE" the backslash is at 2, and the folder kept is "C:\" rather than "C:".
  const std::string folder = full.substr(0, slash == 2 ? 3 : slash);
  int status = 0;
  std::string why;
  // A program that cannot start gives status 2; otherwise the program's own exit status is
  // returned.
  if (m.programs().StartProgram(full, args, folder, pm::Programs::Wait::Yes, &status, &why) != pm::kErrorSuccess) {
    std::fprintf(stderr, "oxaroot: cannot start %s\n", Printable(why).c_str());
    return 2;
  }
  return status;
}

int Start(pm::Machine& m, const std::vector<std::string>& args) {
  if (args.empty()) return Usage("start needs the Windows path of a program");
  std::string path;
  if (!ToCp932(args[0], path)) return 2;
  return RunProgram(m, path, std::vector<std::string>(args.begin() + 1, args.end()));
}

int ScreenSaver(pm::Machine& m, const std::vector<std::string>& args) {
  const std::string saver = CurrentSaver(m);
  if (saver.empty()) {
    std::fprintf(stderr, "oxaroot: no screen saver is set\n");
    return 1;
  }
  // A saver that is set but switched off also gives status 1, without running.
  if (!m.settings().ScreenSaverActive()) {
    std::fprintf(stderr, "oxaroot: the screen saver (%s) is switched off\n", Show(saver).c_str());
    return 1;
  }
  // "/s" goes first and the user's arguments after it, the way Windows starts a saver full-screen.
  std::vector<std::string> withSwitch{"/s"};
  withSwitch.insert(withSwitch.end(), args.begin(), args.end());
  return RunProgram(m, saver, withSwitch);
}

int Run(int argc, char** argv) {
  std::string root;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--root") {
      // A following argument that is empty is refused as well as a missing one.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage("--root needs a folder");
      root = argv[++i];
    } else if (a.rfind("--root=", 0) == 0) {
      root = a.substr(7);
      if (root.empty()) return Usage("--root needs a folder");
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      args.push_back(a);
      // What follows a program to run is the program's own, options too.
      if (args.size() == 1 && (a == "start" || a == "screensaver")) {
        // After "start" or "screensaver" as the command, the rest of argv goes to the program
        // untouched, so "oxaroot start C:\X.EXE --help" hands --help to the program; options for
        // oxaroot must come before the command.
        args.insert(args.end(), argv + i + 1, argv + argc);
        break;
      }
    }
  }
  if (args.empty()) return Usage("no command given");
  const std::string command = args[0];
  args.erase(args.begin());
  if (command != "registry" && command != "ini" && command != "settings" && command != "tree" &&
      command != "xscreensaver" && command != "insert-cd" && command != "start" && command != "screensaver") {
    return Usage("unknown command \"" + command + "\"");
  }
  if (command == "settings" && !args.empty()) return Usage("settings takes no arguments");
  if (command == "xscreensaver" && !args.empty()) return Usage("xscreensaver takes no arguments");
  const char* envRoot = std::getenv("OXA_ROOT");
  // Worked out before the default fills `root`, so only a root from --root or $OXA_ROOT counts as
  // given.
  const bool rootGiven = !root.empty() || (envRoot && *envRoot);
  if (root.empty()) root = platform::posix::DefaultRootDirectory();
  // Setting up the screen saver daemon or inserting a CD makes the root;
  // looking into one, or running its programs, does not.
  pm::Machine m(root, command == "xscreensaver" || command == "insert-cd");
  // A machine that could not be opened, or made when that was asked, reports it here, and no
  // command runs.
  if (!m.problem().empty()) {
    std::fprintf(stderr, "oxaroot: %s\n", Printable(m.problem()).c_str());
    return 1;
  }
  if (command == "registry") return Registry(m, args);
  if (command == "ini") return Ini(m, args);
  if (command == "settings") return Settings(m);
  if (command == "xscreensaver") return XScreenSaver(m, rootGiven, args);
  if (command == "insert-cd") return InsertCd(m, args);
  if (command == "start") return Start(m, args);
  if (command == "screensaver") return ScreenSaver(m, args);
  // Only "tree" remains after the check of command names above.
  return TreeCommand(m, args);
}

}  // namespace

int main(int argc, char** argv) {
  int code = Run(argc, argv);
  std::string error;
  // Standard output is flushed and checked after the command, so a failed write turns a success
  // into status 1 while a failing command keeps its own status.
  if (!platform::posix::FlushStandardOutput(&error)) {
    std::fprintf(stderr, "oxaroot: %s\n", error.c_str());
    if (code == 0) code = 1;
  }
  return code;
}
