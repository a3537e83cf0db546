#pragma once
// The accessory installer: the launcher's system commands. Argument 0 of a
// command is its number; the command runs to its end (with its own boxes
// and dialogs, owned by the launcher's main window) before the script goes
// on, and commands that answer the script return the value for register S.
//
//   0       DirectX check and set-up            S: 1 when present
//   1, 2    a screen saver, made current (1)    51 every saver, 1001 removes them
//   4, 5    a wallpaper, made current (4)       1004 removes them
//   31, 32  every voice, one heroine's event sounds    1002 removes them
//   11      the calendar program                1003 removes it
//   8       free space for argument 1 KB        S: 1 when there is room
//   10      was the launcher given arguments    S
//   50      the runtime libraries (never recorded)
//   52      the DirectX warning                 S: 1 for OK
//   94-97   palette tables and the draw offset
//   1000    is record 0-3 there                 S
//   9       start the opening program of the current directory and close
//           the launcher; when it cannot be started, say so and stay
// Other numbers do nothing.
//
// Every install records each file right after copying it, so that its
// removal deletes exactly what it put there; a step that fails ends the
// command with its failure box and leaves no file that no record lists.
// A removal deletes a file only after unhooking what names it, keeps the
// entries of files it could not delete, and then says so.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/directx.h"
#include "launcher/arguments.h"
#include "launcher/config.h"
#include "launcher/engine.h"
#include "launcher/system_commands.h"
#include "platform/dialogs.h"
#include "platform/machine/machine.h"

namespace installer {

// "folder\name" ("name" after an empty folder: "\name").
inline std::string Join(std::string_view folder, std::string_view name) {
  if (!folder.empty()) return launcher::JoinWindowsPath(folder, name);
  std::string path = "\\";
  return path.append(name);
}

// Whether the drive of `path` (of the Windows directory when empty) has room
// for `bytes`: one cluster more than the whole clusters the bytes fill. A
// drive that cannot be asked, or that reports clusters of 0 bytes, has none.
bool HasFreeSpace(platform::machine::Machine& machine, uint64_t bytes, std::string_view path);

// The clusters `bytes` need on a drive with clusters of `clusterBytes` (not 0).
uint64_t ClustersFor(uint64_t bytes, uint64_t clusterBytes);

// The wallpaper file of picture `number`, size index `size` and 256-colour `flag`: "QV03_800_256.bmp".
std::string WallpaperName(int32_t number, int32_t size, int32_t flag);

class Installer final : public launcher::SystemCommands {
 public:
  Installer(launcher::Engine& engine, DirectXSetup& directx);
  std::optional<uint16_t> SystemCommand(const launcher::ScriptArguments& args) override;

 private:
  enum class Properties : uint8_t { Display, Sound };
  using Args = launcher::ScriptArguments;

  // Boxes owned by the main window; the launcher's screen is repainted after each.
  int Box(std::string_view text, std::string_view caption, platform::BoxButtons buttons,
          platform::BoxIcon icon = platform::BoxIcon::None);
  bool Confirm(std::string_view text, std::string_view caption);  // OK/Cancel: true for OK
  void Fail(std::string_view text, std::string_view caption);     // OK, warning icon
  void Repaint();
  // Shows the refusal and returns true when the properties window of `kind` is open.
  bool Refused(Properties kind);

  platform::machine::Machine& machine();
  std::string Source(std::string_view folder, std::string_view name);  // ".\folder\name"
  std::string MediaFolder();
  // Copies `source` to `target` and clears the copy's read-only attribute;
  // `created` tells whether the target is new.
  platform::machine::WinError CopyIn(const std::string& source, const std::string& target, bool failIfExists,
                                     bool* created);
  // Records a copied target; when that fails a target the copy created is deleted again.
  bool Record(std::string_view key, const std::string& target, bool created);
  // The screen saver's active switch back to `active` (when it is not); false when that failed.
  bool RestoreActive(bool active);

  std::optional<uint16_t> DirectX();
  std::optional<uint16_t> FreeSpaceTest(const Args& args);
  std::optional<uint16_t> Installed(const Args& args);
  void RuntimeLibraries();
  std::optional<uint16_t> DirectXWarning();
  void PaletteCommand(uint32_t command, const Args& args);
  void StartOpening();  // 9

  void InstallSaver(const Args& args, bool makeCurrent);  // 1, 2
  void InstallAllSavers();                                // 51
  void RemoveSavers();                                    // 1001
  void InstallWallpaper(const Args& args, bool makeCurrent);  // 4, 5
  void RemoveWallpapers();                                    // 1004
  void InstallAllVoices();                                    // 31
  void InstallEventSounds(const Args& args);                  // 32
  void RemoveVoices();                                        // 1002
  void InstallCalendar();                                     // 11
  void RemoveCalendar();                                      // 1003

  // Installs every file of a CD folder not yet in `target` (51, 31): the
  // sizes first, then each copy and its record. False after a failure box.
  bool InstallFolder(std::string_view cdFolder, const std::string& target, std::string_view record,
                     std::string_view shortfall, std::string_view copyFailure);
  // The install folder the user picks in dialog 104; nothing when cancelled.
  std::optional<std::string> AskCalendarFolder();

  launcher::Engine& engine_;
  DirectXSetup& directx_;
};

}  // namespace installer
