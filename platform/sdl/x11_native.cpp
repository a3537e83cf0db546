/*
 * This is the Xlib side of the back end. While at least one ErrorGuard lives, a process-wide error
 * handler swallows BadWindow and BadDrawable errors and counts them; other errors go on to the
 * handler that was there before. NativeWindows opens a connection of its own the first time it is
 * asked, and uses it for the geometry of foreign windows and for the pointer position. The
 * remaining helpers work on SDL's own connection: they subscribe to a foreign window's structure
 * and exposure events and recognise its DestroyNotify.
 */
#include "platform/sdl/x11_native.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstring>

namespace platform::sdl::x11 {
namespace {

std::atomic<uint64_t> g_lostWindowErrors{0};
int (*g_previousHandler)(Display*, XErrorEvent*) = nullptr;
// Nesting depth of guards: only the outermost guard installs the handler and puts the old one
// back.
int g_guards = 0;

int OnXError(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) {
    g_lostWindowErrors.fetch_add(1, std::memory_order_relaxed);
    // Returning here keeps the handler that was there before, such as Xlib's default one that ends
    // the program, from seeing the error.
    return 0;
  }
  // With no earlier handler, other errors are ignored as well.
  return g_previousHandler ? g_previousHandler(d, e) : 0;
}

Display* Dpy(void* p) { return static_cast<Display*>(p); }

}  // namespace

ErrorGuard::ErrorGuard() {
  if (g_guards++ == 0) g_previousHandler = XSetErrorHandler(OnXError);
}

ErrorGuard::~ErrorGuard() {
  if (--g_guards == 0) {
    XSetErrorHandler(g_previousHandler);
    g_previousHandler = nullptr;
  }
}

uint64_t ErrorGuard::LostWindowErrors() { return g_lostWindowErrors.load(std::memory_order_relaxed); }

NativeWindows::~NativeWindows() {
  if (display_) XCloseDisplay(Dpy(display_));
}

bool NativeWindows::Open() {
  // The display is tried only once; after a failed open every query answers empty or 0.
  if (!tried_) {
    tried_ = true;
    display_ = XOpenDisplay(nullptr);
  }
  return display_ != nullptr;
}

bool NativeWindows::Available() { return Open(); }

uint64_t NativeWindows::Root() {
  if (!Open()) return 0;
  return DefaultRootWindow(Dpy(display_));
}

std::optional<Rect> NativeWindows::WindowRect(uint64_t xid) {
  if (!Open() || xid == 0) return std::nullopt;
  ErrorGuard guard;
  Display* d = Dpy(display_);
  XWindowAttributes attrs{};
  // The attributes give the size. Their x and y are relative to the parent, so the position comes
  // from translating (0, 0) to the root instead.
  if (!XGetWindowAttributes(d, static_cast<Window>(xid), &attrs)) return std::nullopt;
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(d, static_cast<Window>(xid), DefaultRootWindow(d), 0, 0, &x, &y, &child))
    return std::nullopt;
  return Rect::FromXYWH(x, y, attrs.width, attrs.height);
}

std::optional<Point> NativeWindows::Pointer() {
  if (!Open()) return std::nullopt;
  Display* d = Dpy(display_);
  Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask)) return std::nullopt;
  return Point{x, y};
}

bool SdlUsesX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "x11") == 0;
}

void WatchForeignWindow(SDL_Window* window, uint64_t xid) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* d = info.info.x11.display;
  ErrorGuard guard;
  XWindowAttributes attrs{};
  long mask = 0;
  // Keeps the events this client already selected. If the window is gone, the mask stays 0 and the
  // guard absorbs the errors that follow.
  if (XGetWindowAttributes(d, static_cast<Window>(xid), &attrs)) mask = attrs.your_event_mask;
  XSelectInput(d, static_cast<Window>(xid), mask | StructureNotifyMask | ExposureMask);
  // Sends the request now rather than with SDL's next flush.
  XFlush(d);
}

bool IsDestroyOf(const SDL_SysWMmsg& msg, uint64_t xid) {
  if (msg.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& e = msg.msg.x11.event;
  return e.type == DestroyNotify && e.xdestroywindow.window == static_cast<Window>(xid);
}

}  // namespace platform::sdl::x11
