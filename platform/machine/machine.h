#pragma once
// The machine's Windows installation, emulated under one root folder: the
// meeting place of the collection's programs, which exchange nothing but
// files, INI entries, registry values and system settings.
//
// A program reaches it as platform.machine() and asks one of its parts:
//   folders()   the Windows directory, the system directory, the CD root, ...
//   paths()     Windows paths -> host paths; the current directory
//   files()     open/read/write/copy/delete/list, read-only attribute, free
//               space; failures are Windows error codes (errors.h)
//   ini()       INI files by the private-profile rules
//   registry()  the current user's registry
//   settings()  screen saver active, desktop wallpaper, platform kind
//   faults()    the changes counted by kind, and faults injected into them
//   programs()  programs on the machine, started in a folder of it
// Shift-JIS helpers are in sjis.h. The layout of the root is in layout.h.
//
// Texts crossing these interfaces are code page 932 bytes; host file names
// are UTF-8 and converted at the host boundary. One Machine serves one
// thread at a time; several processes may share a root.
#include <string>

#include "platform/machine/errors.h"
#include "platform/machine/faults.h"
#include "platform/machine/files.h"
#include "platform/machine/folders.h"
#include "platform/machine/ini.h"
#include "platform/machine/layout.h"
#include "platform/machine/paths.h"
#include "platform/machine/programs.h"
#include "platform/machine/registry.h"
#include "platform/machine/settings.h"

namespace platform::machine {

class Machine {
 public:
  // Opens the machine under the host folder `root`. With `create` the root
  // and every folder of the layout that is missing are made, temporary
  // files of writers that died are removed, and a screen-saver setting that
  // a saver run that died had turned off is restored (an existing root is
  // left as it is otherwise). A program whose host working folder lies in a
  // drive of the root has that folder as its current directory, else the
  // Windows directory.
  explicit Machine(const std::string& root, bool create = true);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Folders& folders() { return folders_; }
  Paths& paths() { return paths_; }
  Files& files() { return files_; }
  IniFiles& ini() { return ini_; }
  Registry& registry() { return registry_; }
  Programs& programs() { return programs_; }
  Settings& settings() { return settings_; }
  // Counts from 0 when the constructor returns; nothing is armed then.
  Faults& faults() { return faults_; }

  // Puts right what processes that died left in the root at `root` (a
  // canonical host path): their temporary files, a screen-saver setting a
  // saver run had turned off. Makes nothing. The constructor does it.
  static void Tidy(const std::string& root);

  // The root as a canonical host path.
  const std::string& root() const { return root_; }
  // Empty when the root is usable, else why not (the parts then fail with
  // errors): not a folder, a drive C: that is a symbolic link, a folder of
  // the layout that cannot be made, a lock file that is no file.
  const std::string& problem() const { return problem_; }

 private:
  void CheckOwnFiles();
  void LayOut();

  std::string problem_;  // before root_: finding the root may fill it
  std::string root_;
  Faults faults_;
  Settings settings_;
  Folders folders_;
  Paths paths_;
  Files files_;
  IniFiles ini_;
  Registry registry_;
  Programs programs_;
};

}  // namespace platform::machine
