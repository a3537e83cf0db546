#pragma once
// The options of the collection's programs besides a program's own command
// line (a saver's /s, /p HANDLE, ...). Every option and the check of its value
// are one row of the option table in options.cpp; --help is made from it.
// They are taken out of the argument list; what remains is the program's own.
// An argument that starts with "--" and is no option of the program is an
// error, as is a malformed value or a value given twice.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/machine/faults.h"

namespace platform {

// One scripted answer of a headless run (--answers), taken in order by the
// boxes and dialogs shown: a box's answer or a dialog's button (Press), the
// text of a dialog's control ("1003=C:\GAMES", ControlText), or the choice
// in a folder browser ("=C:\GAMES", Folder). Texts are UTF-8.
struct ScriptedAnswer {
  enum class Kind : uint8_t { Press, ControlText, Folder };
  ScriptedAnswer(int press = 0) : value(press) {}  // NOLINT: a number is a press
  ScriptedAnswer(Kind k, int v, std::string t) : kind(k), value(v), text(std::move(t)) {}
  Kind kind = Kind::Press;
  int value = 0;  // Press: the answer or button id; ControlText: the control id
  std::string text;
  bool operator==(const ScriptedAnswer&) const = default;
};

struct CommonOptions {
  bool headless = false;               // --headless
  bool windowed = false;               // --window: full-screen modes in an ordinary window
  std::optional<uint32_t> runForMs;    // --run-for MS: then close as if a key were pressed
  std::string screenshot;              // --screenshot FILE.png
  std::optional<Size> screenSize;      // --size WxH (headless default 640x480)
  std::string root;                    // --root DIR: the folder standing for the machine
  // Drawing into a window of another program (an X11 window id), as a screen
  // saver daemon asks: -window-id ID (decimal or 0x hex), else $XSCREENSAVER_WINDOW;
  // -root: the whole screen. Such a run never ends on input.
  std::optional<uint64_t> hostWindow;
  bool hostRoot = false;

  // Headless scripting (ignored by a real display).
  std::string input;                   // --input "T:key:27;T:move:10,10;T:click;..."
  std::vector<ScriptedAnswer> answers; // --answers 6,1003=C:\X,=C:\Y,1: answers in order
  std::string boxLog;                  // --box-log FILE: every box and dialog, one line each
  std::optional<uint32_t> startMs;     // --start-ms N: the clock's first reading
  std::string localTime;               // --local-time "YYYY-MM-DD HH:MM:SS[.mmm]"

  // Sound.
  bool noSound = false;                  // --no-sound: no sound device at all
  std::optional<uint32_t> masterVolume;  // --master-volume N: the master volume at start (0..65535)
  bool noMixer = false;                  // --no-mixer: no master volume control, full level
  std::string recordSound;               // --record-sound FILE.wav: headless, the mix at 22,050 Hz
  std::string soundLog;                  // --sound-log FILE: one line per sound event

  // Dialogs: --dialog-text ID=TEXT (repeatable), a control's text (UTF-8) set
  // after the dialog's own initialisation (headless).
  std::vector<std::pair<int, std::string>> dialogTexts;
  // The machine and the desktop around the program.
  std::vector<machine::FaultSpec> faults;  // --fault KIND:N[:ERROR], repeatable
  std::vector<std::string> openWindows;    // --open-window TITLE (UTF-8), repeatable

  // The launcher.
  std::string launcherFolder;          // --cd FOLDER: a Windows path (UTF-8 as given); the opening player's too
  std::string systemLog;               // --system-log FILE

  // The opening player.
  std::string openingTrace;            // --trace FILE: the presentation's events, one a line
};

// Sets of programs, for options that only some programs take. A program
// names the sets it belongs to (a saver with options of its own may be in
// kSavers and in a set of its own).
enum ProgramSet : uint32_t {
  kSavers = 1u << 0,        // the scene savers
  kPuzzle = 1u << 1,        // the tile-puzzle saver
  kLauncher = 1u << 2,      // the launcher
  kOpening = 1u << 3,       // the opening-movie player
  kOtherPrograms = 1u << 4, // demos and test programs
  kEveryProgram = 0xFFFFFFFFu,
};

// The native parent that stands for the root window of the screen (-root).
inline constexpr uint64_t kRootWindowHandle = ~uint64_t{0};

// The window a host program gave us to draw into: hostWindow, else the root for -root.
inline std::optional<uint64_t> HostParent(const CommonOptions& o) {
  if (o.hostWindow) return o.hostWindow;
  if (o.hostRoot) return kRootWindowHandle;
  return std::nullopt;
}

struct ParsedCommandLine {
  CommonOptions options;
  std::vector<std::string> args;  // args[0] is the program; the program's own arguments follow
  bool help = false;              // --help or -h was given
  std::string error;              // non-empty when an option or its value was wrong
};

// `program` is the set of the running program: options of other programs are
// refused. kEveryProgram accepts every option.
ParsedCommandLine ParseCommonOptions(int argc, const char* const* argv, uint32_t program = kEveryProgram);

// Text for --help of a program of the set `program`.
std::string CommonOptionsHelp(uint32_t program = kEveryProgram);

std::optional<Size> ParseSize(const std::string& text);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DD HH:MM:SS.mmm" (years
// 1601-9999, a real calendar date) as milliseconds since 1970-01-01 00:00:00
// of the same calendar; null when malformed.
std::optional<int64_t> ParseLocalTime(std::string_view text);

}  // namespace platform
