#pragma once
// Setting the collection up as hacks of the X screen saver daemon: the
// installation's data files laid into a machine root, and every installed
// saver added to the `programs:` list of the user's ~/.xscreensaver.
#include <string>
#include <vector>

namespace xsetup {

// `s` as one word of a command line for /bin/sh, quoted when it needs to be.
std::string ShellWord(const std::string& s);

// The programs list of a ~/.xscreensaver text: its entries, one command each
// (leading and trailing blanks removed).
std::vector<std::string> ProgramEntries(const std::string& config);

// The config with `ours` in its programs list: entries that run a program
// of `ours` (the same first word, after a leading "-" and a visual such as
// "GL:") are dropped, every other entry kept in order, then `ours` follow.
// Everything outside the list is kept as it was. A config without a list
// gets one at its end.
std::string WithPrograms(const std::string& config, const std::vector<std::string>& ours);

struct Result {
  std::vector<std::string> laid;      // data files copied into the root (host paths)
  std::vector<std::string> savers;    // entries added to the list
  std::string configPath;
  std::string backupPath;             // empty when the config did not change
  bool configChanged = false;
};

// `binFolder` holds the installed programs; their data files are in
// binFolder/../share/oxa-collection/machine (or binFolder/../machine in a
// build tree). `extraArgs` go on every saver's command line (--root DIR).
// False with `error` set when something could not be done.
bool SetUp(const std::string& binFolder, const std::string& root, const std::string& extraArgs,
           const std::string& configPath, Result& result, std::string* error);

}  // namespace xsetup
