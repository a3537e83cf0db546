/*
 * Dispatches the launcher's system commands to the installer's handlers and holds the small
 * commands and helpers they share. SystemCommand maps the number in argument 0 to a handler;
 * handlers that answer the script return a value, the others leave the result empty. Every message
 * box goes through Box, which repaints the 640x480 screen after it closes. Installs pair CopyIn
 * with Record, so a copied file ends up listed in its record or, when the copy created it, deleted
 * again.
 */
#include "installer/installer.h"

#include <algorithm>
#include <cstdio>

#include "installer/records.h"
#include "installer/texts.h"
#include "platform/machine/sjis.h"

namespace installer {

namespace pm = platform::machine;
using platform::BoxButtons;
using platform::BoxIcon;

// Whole clusters plus one, even when the bytes fill them exactly: 4096 bytes on 4096-byte clusters
// give 2, and 0 bytes give 1.
uint64_t ClustersFor(uint64_t bytes, uint64_t clusterBytes) { return bytes / clusterBytes + 1; }

bool HasFreeSpace(pm::Machine& machine, uint64_t bytes, std::string_view path) {
  // Only the first character is taken as the drive letter: "D:\games" asks about "D:".
  const std::string from = path.empty() ? machine.folders().WindowsDirectory() : std::string(path);
  pm::DiskSpace space;
  if (machine.files().FreeSpace(from.substr(0, 1) + ":", space) != pm::kErrorSuccess) return false;
  // Widened to 64 bits before multiplying; 8 sectors of 512 bytes make a cluster of 4096.
  const uint64_t cluster = uint64_t{space.sectorsPerCluster} * space.bytesPerSector;
  // A zero cluster size would divide by zero in ClustersFor, so such a drive counts as having no
  // room.
  if (cluster == 0) return false;
  return space.freeClusters >= ClustersFor(bytes, cluster);
}

std::string WallpaperName(int32_t number, int32_t size, int32_t flag) {
  static constexpr const char* kSizes[] = {"_640", "_800", "_1024", "_1280"};
  char head[16];
  // At least two digits: 3 gives "QV03" and 12 gives "QV12"; 16 bytes hold the prefix with any
  // int32.
  std::snprintf(head, sizeof head, "QV%02d", number);
  std::string name = head;
  // A size index outside 0 to 3 adds no size part: number 3, size 7 and flag 1 give
  // "QV03_256.bmp".
  if (size >= 0 && size <= 3) name += kSizes[size];
  if (flag != 0) name += "_256";
  return name + ".bmp";
}

Installer::Installer(launcher::Engine& engine, DirectXSetup& directx) : engine_(engine), directx_(directx) {}

pm::Machine& Installer::machine() { return engine_.platform().machine(); }

std::optional<uint16_t> Installer::SystemCommand(const Args& args) {
  // Commands that answer the script return their value here; commands that only act break out and
  // return nothing.
  const int32_t command = args.Signed(0);
  switch (command) {
    case 0: return DirectX();
    case 1:
    // One handler serves each pair: 1 and 4 also make the item current, 2 and 5 only install it.
    case 2: InstallSaver(args, command == 1); break;
    case 4:
    case 5: InstallWallpaper(args, command == 4); break;
    case 8: return FreeSpaceTest(args);
    case 9: StartOpening(); break;
    // 1 when the launcher was started with a command line, 0 otherwise.
    case 10: return engine_.hasCommandLine() ? 1 : 0;
    case 11: InstallCalendar(); break;
    case 31: InstallAllVoices(); break;
    case 32: InstallEventSounds(args); break;
    case 50: RuntimeLibraries(); break;
    case 51: InstallAllSavers(); break;
    case 52: return DirectXWarning();
    case 94:
    case 95:
    case 96:
    // 94 to 97 pass their number on, and PaletteCommand picks the table operation from it.
    case 97: PaletteCommand(static_cast<uint32_t>(command), args); break;
    case 1000: return Installed(args);
    case 1001: RemoveSavers(); break;
    case 1002: RemoveVoices(); break;
    case 1003: RemoveCalendar(); break;
    case 1004: RemoveWallpapers(); break;
    default: break;  // the numbers of no command
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- shared

int Installer::Box(std::string_view text, std::string_view caption, BoxButtons buttons, BoxIcon icon) {
  const int answer = engine_.platform().dialogs().MessageBox(engine_.mainWindow(), std::string(text),
                                                             std::string(caption), buttons, icon);
  // The answer is returned only after the repaint.
  Repaint();
  return answer;
}

bool Installer::Confirm(std::string_view text, std::string_view caption) {
  return Box(text, caption, BoxButtons::OkCancel) == platform::kBoxOk;
}

void Installer::Fail(std::string_view text, std::string_view caption) {
  Box(text, caption, BoxButtons::Ok, BoxIcon::Warning);
}

// The launcher's whole 640x480 screen.
void Installer::Repaint() { engine_.display().ShowRect(platform::Rect::FromXYWH(0, 0, 640, 480)); }

bool Installer::Refused(Properties kind) {
  // Display and sound each have a list of properties-window titles; any one of them open as a
  // top-level window refuses the command.
  const auto& titles = kind == Properties::Display ? text::kDisplayTitles : text::kSoundTitles;
  platform::WindowSystem& ws = engine_.platform().windows();
  if (std::none_of(std::begin(titles), std::end(titles),
                   [&](std::string_view t) { return ws.TopLevelWindowExists(std::string(t)); })) {
    return false;
  }
  if (kind == Properties::Display) {
    Fail(text::kDisplayOpen, text::kDisplayOpenCaption);
  } else {
    Fail(text::kSoundOpen, text::kSoundOpenCaption);
  }
  return true;
}

std::string Installer::Source(std::string_view folder, std::string_view name) {
  // The folder goes through sjis::FromUtf8Lossy before joining, the name does not: folder "saver"
  // and name "a.scr" give ".\saver\a.scr".
  return Join(Join(".", pm::sjis::FromUtf8Lossy(folder)), name);
}

std::string Installer::MediaFolder() { return Join(machine().folders().WindowsDirectory(), "media"); }

pm::WinError Installer::CopyIn(const std::string& source, const std::string& target, bool failIfExists,
                               bool* created) {
  *created = !machine().files().Exists(target);
  // A copy error is returned as it is, and the read-only attribute is then not touched.
  if (pm::WinError e = machine().files().Copy(source, target, failIfExists)) return e;
  // Copies from the CD arrive read-only; a file that stayed so could not be removed again.
  return machine().files().SetReadOnly(target, false);
}

bool Installer::Record(std::string_view key, const std::string& target, bool created) {
  // A path the record already lists succeeds without any registry change.
  if (RecordInstalledFile(machine().registry(), key, target) == pm::kErrorSuccess) return true;
  // Only a file this copy created is deleted.
  if (created) machine().files().Delete(target);
  return false;
}

bool Installer::RestoreActive(bool active) {
  pm::Settings& s = machine().settings();
  // When the switch already holds the value, nothing is written and the answer is true.
  return s.ScreenSaverActive() == active || s.SetScreenSaverActive(active) == pm::kErrorSuccess;
}

// ---------------------------------------------------------------- small commands

std::optional<uint16_t> Installer::DirectX() {
  const std::string system = machine().folders().SystemDirectory();
  // A name counts as present when listing it finds an entry and the first entry is not a folder.
  auto present = [&](const char* name) {
    std::vector<pm::DirEntry> found;
    return machine().files().List(Join(system, name), found) == pm::kErrorSuccess && !found.empty() &&
           !found[0].directory;
  };
  // S is 1 only when both libraries were already there; every other path answers 0, even after a
  // successful set-up.
  if (present("ddraw.dll") && present("dsound.dll")) return 1;
  if (!Confirm(text::kDirectXNeeded, text::kConfirm)) return 0;
  // Yes sets up with drivers and No without; Cancel or closing the box ends the command with 0.
  const int drivers = Box(text::kDirectXDrivers, text::kConfirm, BoxButtons::YesNoCancel);
  if (drivers != platform::kBoxYes && drivers != platform::kBoxNo) return 0;
  const int result = directx_.Setup(engine_.mainWindow(), ".\\directx",
                                    drivers == platform::kBoxYes ? kSetupWithDrivers : kSetupWithoutDrivers);
  // An answer of 1 needs a restart: the user is told, a restart is requested and the launcher is
  // asked to close.
  if (result == 1) {
    Box(text::kDirectXRestart, text::kConfirm, BoxButtons::Ok);
    engine_.platform().windows().RequestRestart();
    engine_.PostClose();
  } else if (result != 0) {
    Fail(text::kDirectXFailed, text::kConfirm);
  }
  return 0;
}

void Installer::StartOpening() {
  pm::Machine& m = machine();
  // The program runs in the launcher's current directory, and the launcher does not wait for it.
  const std::string folder = m.paths().CurrentDirectory().ToString();
  const pm::WinError e =
      m.programs().StartProgram(pm::sjis::FromUtf8Lossy(text::kOpeningProgram), {}, folder, pm::Programs::Wait::No);
  if (e != pm::kErrorSuccess) {
    // Closing would leave the user with nothing on the screen and no word why.
    Box(text::kOpeningFailed, text::kError, BoxButtons::Ok);
    return;
  }
  engine_.PostClose();
}

std::optional<uint16_t> Installer::FreeSpaceTest(const Args& args) {
  // A negative size counts as 0 KB, which still needs one free cluster; 100 KB asks for 102400
  // bytes.
  const int64_t kilobytes = std::max<int64_t>(args.Signed(1), 0);
  // The path argument is used only when exactly three arguments are given; otherwise the drive of
  // the Windows directory is tested.
  const std::string_view path = args.count() == 3 ? args.Text(2) : std::string_view();
  return HasFreeSpace(machine(), static_cast<uint64_t>(kilobytes) * 1024, path) ? 1 : 0;
}

std::optional<uint16_t> Installer::Installed(const Args& args) {
  static constexpr std::string_view kKeys[] = {kSaverRecord, kVoiceRecord, kCalendarKey, kWallpaperRecord};
  const int32_t n = args.Signed(1);
  // Numbers outside 0 to 3 answer nothing; 0 is the saver record, 1 the voice, 2 the calendar and
  // 3 the wallpaper record.
  if (n < 0 || n > 3) return std::nullopt;
  return machine().registry().KeyExists(kKeys[n]) ? 1 : 0;
}

void Installer::RuntimeLibraries() {
  // Never replaces what is there, never recorded; failures are not shown.
  for (const char* name : {"mfc42.dll", "msvcrt.dll"}) {
    bool created = false;
    // The source is the bare name, so it is taken from the current directory and not through
    // Source.
    CopyIn(name, Join(machine().folders().SystemDirectory(), name), true, &created);
  }
}

std::optional<uint16_t> Installer::DirectXWarning() {
  return Box(text::kDirectXWarning, text::kWarning, BoxButtons::OkCancel, BoxIcon::Warning) == platform::kBoxOk ? 1
                                                                                                                : 0;
}

void Installer::PaletteCommand(uint32_t command, const Args& args) {
  launcher::DisplayState& d = engine_.display();
  // Palette entries are four bytes and only the first three of each are copied; indexes stop at
  // kEntries whatever end is asked for.
  auto copyColours = [](std::span<const uint8_t> from, std::span<uint8_t> to, size_t first, size_t end) {
    for (size_t i = first; i < end && i < launcher::DisplayState::kEntries; ++i) {
      std::copy_n(from.begin() + static_cast<ptrdiff_t>(4 * i), 3, to.begin() + static_cast<ptrdiff_t>(4 * i));
    }
  };
  switch (command) {
    case 94: {
      // The first entry is the low 16 bits of argument 1, and a count of 0 or less copies nothing;
      // first 10 with count 5 copies entries 10 to 14 into the saved palette.
      const size_t first = args.Number(1) & 0xFFFF;
      const int64_t count = args.Signed(2);
      if (count > 0) copyColours(d.scriptPalette(), d.savedPalette(), first, first + static_cast<size_t>(count));
      break;
    }
    // 95 restores every entry from the saved palette, 96 copies the first 16 entries of the third
    // table, and 97 sets the drawing offset from arguments 1 and 2.
    case 95: copyColours(d.savedPalette(), d.scriptPalette(), 0, 256); break;
    case 96: copyColours(d.thirdTable(), d.scriptPalette(), 0, 16); break;
    case 97: d.SetDrawOffset({args.Signed(1), args.Signed(2)}); break;
    default: break;
  }
}

}  // namespace installer
