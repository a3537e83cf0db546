#pragma once
// The options every program of the collection accepts besides its own
// command line. They are taken out of the argument list; what remains is the
// program's own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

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
  std::vector<int> answers;            // --answers 6,7,1: box and dialog answers in order
  std::optional<uint32_t> startMs;     // --start-ms N: the clock's first reading
  std::string localTime;               // --local-time "YYYY-MM-DD HH:MM:SS"

  // Sound.
  bool noSound = false;                  // --no-sound: no sound device at all
  std::optional<uint32_t> masterVolume;  // --master-volume N: the master volume at start (0..65535)
  bool noMixer = false;                  // --no-mixer: no master volume control, full level
  std::string recordSound;               // --record-sound FILE.wav: headless, the mix at 22,050 Hz
  std::string soundLog;                  // --sound-log FILE: one line per sound event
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
  std::string error;              // non-empty when a common option was malformed
};

ParsedCommandLine ParseCommonOptions(int argc, const char* const* argv);

// Text for --help of any program.
const char* CommonOptionsHelp();

std::optional<Size> ParseSize(const std::string& text);

}  // namespace platform
