#pragma once
// Windows of other programs on an X11 display: the preview and screen-saver
// daemon windows a saver draws into. Kept apart from the rest of the back end
// so that only this file knows Xlib.
#include <cstdint>
#include <optional>

#include "platform/geometry.h"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::sdl::x11 {

// A connection of our own for questions about foreign windows, opened on
// first use. Asking about a window that does not exist is not an error.
class NativeWindows {
 public:
  NativeWindows() = default;
  ~NativeWindows();
  NativeWindows(const NativeWindows&) = delete;
  NativeWindows& operator=(const NativeWindows&) = delete;

  bool Available();
  // The window's area in screen coordinates; nullopt when it does not exist.
  std::optional<Rect> WindowRect(uint64_t xid);
  uint64_t Root();
  // Where the pointer is on the screen, asked of the server itself.
  std::optional<Point> Pointer();

 private:
  bool Open();
  void* display_ = nullptr;
  bool tried_ = false;
};

// Keeps errors about windows that went away (a screen saver daemon destroys
// its window whenever it likes) from ending the program, and counts them.
// Other errors go on to the handler that was installed before.
class ErrorGuard {
 public:
  ErrorGuard();
  ~ErrorGuard();
  ErrorGuard(const ErrorGuard&) = delete;
  ErrorGuard& operator=(const ErrorGuard&) = delete;
  static uint64_t LostWindowErrors();
};

// True when SDL draws through X11.
bool SdlUsesX11();
// Asks for structure and exposure events of the foreign window that `window`
// wraps on SDL's own connection, keeping the events already asked for, so that
// its size changes, exposures and destruction reach the event queue.
void WatchForeignWindow(SDL_Window* window, uint64_t xid);
// True when the window-system message tells that window `xid` was destroyed.
bool IsDestroyOf(const SDL_SysWMmsg& msg, uint64_t xid);

}  // namespace platform::sdl::x11
