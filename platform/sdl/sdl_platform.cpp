#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <map>
#include <vector>

#include "platform/keys.h"
#include "platform/menu_bar_view.h"
#include "platform/memory_surfaces.h"
#include "platform/png/png_io.h"
#include "platform/posix/instance_lock.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/termination.h"
#include "platform/sdl/dialog_view.h"
#include "platform/sdl/sdl_dialog.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_support.h"
#include "platform/sdl/x11_native.h"
#include "platform/backend_common.h"

namespace platform::sdl {
namespace {

// The longest wait for an event before looking for a request to end.
constexpr int64_t kSignalCheckMs = 200;

// Runs an SDL message box; the pressed button's id, -1 when it was closed
// without one, nullopt when it could not be shown.
std::optional<int> ShowBox(SDL_Window* owner, const std::string& caption, const std::string& text,
                           const std::vector<BoxButton>& buttons, BoxIcon icon) {
  std::vector<SDL_MessageBoxButtonData> data;
  for (const BoxButton& b : buttons) {
    Uint32 flags = 0;
    if (b.returnKey) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.escapeKey) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({flags, b.id, b.text.c_str()});
  }
  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (icon) {
    case BoxIcon::Error:
      flags |= SDL_MESSAGEBOX_ERROR;
      break;
    case BoxIcon::Warning:
      flags |= SDL_MESSAGEBOX_WARNING;
      break;
    case BoxIcon::Information:
    case BoxIcon::Question:
      flags |= SDL_MESSAGEBOX_INFORMATION;
      break;
    case BoxIcon::None:
      break;
  }
  SDL_MessageBoxData box{flags, owner, caption.c_str(), text.c_str(), static_cast<int>(data.size()), data.data(),
                         nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "message box could not be shown (%s): %s: %s\n", SDL_GetError(), caption.c_str(),
                 text.c_str());
    return std::nullopt;
  }
  return pressed;
}

class SdlPlatform;

// Surfaces in memory; the primary is shown in the window surface of the
// window that holds the cooperative level.
class SdlSurfaces final : public MemorySurfaces {
 public:
  SdlSurfaces(SdlPlatform& owner, WindowSystem& windows) : MemorySurfaces(windows), owner_(owner) {}

 protected:
  Size DesktopSize() override;
  void Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) override;

 private:
  SdlPlatform& owner_;
};

class SdlPlatform final : public Platform, private WindowSystem, private Display8, private Dialogs {
 public:
  SdlPlatform(const CommonOptions& options, std::unique_ptr<x11::ErrorGuard> guard)
      : Platform(options),
        guard_(std::move(guard)),
        locks_((options.root.empty() ? posix::DefaultRootDirectory() : options.root) + "/.locks") {
    x11_ = x11::SdlUsesX11();
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) desktop_ = {mode.w, mode.h};
    SDL_Rect usable{};
    usable_ = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? Size{usable.w, usable.h} : desktop_;
    screen_ = options.screenSize ? *options.screenSize : desktop_;
    if (options.runForMs) runForDue_ = clock_.NowMs() + *options.runForMs;
  }

  ~SdlPlatform() override {
    sound_.reset();
    for (auto& [id, w] : wins_)
      if (w.sdl) SDL_DestroyWindow(w.sdl);
    wins_.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }

  Clock& clock() override { return clock_; }
  WindowSystem& windows() override { return *this; }
  Display8& display() override { return *this; }
  Dialogs& dialogs() override { return *this; }
  SurfaceDevice& surfaces() override { return surfaces_; }
  SoundDevice& sound() override { return *sound_; }
  const std::string& soundProblem() const { return sound_->problem(); }
  const char* name() const override { return "sdl"; }

  bool Finish() override {
    std::string err;
    bool ok = sound_->FinishFiles(&err);
    if (!ok) std::fprintf(stderr, "sound: %s\n", err.c_str());
    const std::string& path = options().screenshot;
    if (path.empty()) return ok;
    std::vector<uint32_t> px;
    Size size;
    err = "no window was shown";
    if (CaptureMain(px, size) &&
        pngio::WriteRgb(path, static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), px.data(), &err))
      return ok;
    std::fprintf(stderr, "screenshot: %s\n", err.c_str());
    return false;
  }

 private:
  struct Win {
    WindowId id = 0;
    WindowSpec spec;
    WindowHandler* handler = nullptr;
    SDL_Window* sdl = nullptr;  // null for a child of one of our windows: it draws into its parent's
    bool foreign = false;       // sdl wraps a window of another program
    uint64_t xid = 0;
    bool parentGone = false;
    bool holdsScreenSaver = false;
    Rect screen;  // client area in screen coordinates
    bool visible = false;
    bool destroying = false;
    std::vector<Rect> invalid;  // client coordinates
    SDL_Surface* lastSurface = nullptr;
    // Where the primary was last shown: a picture in another place, or on a
    // new surface, is shown whole.
    SDL_Surface* shownSurface = nullptr;
    Rect shownTarget;
    std::unique_ptr<posix::InstanceLocks::Held> lock;
    // The drawn menu bar of a window with a menu: a strip of `strip` pixels
    // above the client area while it is framed (0 in full screen), the open
    // pop-up over the client area. In full screen the bar lies over the top
    // of the client area (`overlay`) while the pointer is there or the menu
    // is in use.
    std::unique_ptr<MenuBarView> menu;
    int32_t strip = 0;
    bool overlay = false;
    bool pointerInBar = false;
    std::vector<uint8_t> barPixels;
    std::vector<uint8_t> popupPixels;
    // The left and right buttons went down in the client area: they come up there too.
    bool programButton[2] = {false, false};
  };

  // Screen coordinates to those of the host's surface.
  static Point SurfaceOffset(const Win& host) { return {-host.screen.left, host.strip - host.screen.top}; }
  // Where a window's client area starts in its host's surface.
  static Point ClientOrigin(const Win& w, const Win& host) {
    const Point o = SurfaceOffset(host);
    return {w.screen.left + o.x, w.screen.top + o.y};
  }

  // ------------------------------------------------------------ windows

  Win* Find(WindowId id) {
    auto it = wins_.find(id);
    return it == wins_.end() ? nullptr : &it->second;
  }

  Win* FindSdl(uint32_t sdlId) {
    auto it = bySdl_.find(sdlId);
    return it == bySdl_.end() ? nullptr : Find(it->second);
  }

  // The window that owns the SDL window `w` draws into.
  Win* HostOf(Win& w) {
    Win* h = &w;
    while (h && !h->sdl) h = Find(h->spec.parent);
    return h;
  }

  void RefreshRect(Win& w) {
    if (!w.sdl) return;
    if (w.foreign) {
      if (auto r = native_.WindowRect(w.xid)) w.screen = *r;
      return;
    }
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w.sdl, &x, &y);
    SDL_GetWindowSize(w.sdl, &width, &height);
    w.screen = Rect::FromXYWH(x, y + w.strip, width, height - w.strip);
  }

  // Own children cover their parent exactly.
  void LayoutChildren(WindowId parent) {
    Win* p = Find(parent);
    if (!p) return;
    for (auto& [id, c] : wins_) {
      if (c.spec.kind == WindowKind::Child && c.spec.parent == parent && !c.sdl) {
        c.screen = p->screen;
        LayoutChildren(id);
      }
    }
  }

  SDL_Window* CreateFullScreen(const WindowSpec& spec) {
    Placement p = PlaceFullScreen(screen_, desktop_, usable_, options().windowed);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int x = 0, y = 0;
    switch (p.mode) {
      case Placement::Mode::DesktopFullScreen:
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
        break;
      case Placement::Mode::Borderless:
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
        break;
      case Placement::Mode::Windowed:
        x = y = SDL_WINDOWPOS_CENTERED;
        break;
    }
    return SDL_CreateWindow(spec.title.c_str(), x, y, p.size.width, p.size.height, flags);
  }

  // A child of a window of another program: SDL draws straight into it.
  bool CreateForeign(Win& w) {
    if (!x11_) return false;  // only X11 windows can be drawn into
    uint64_t xid = w.spec.nativeParent == kRootWindowHandle ? native_.Root() : w.spec.nativeParent;
    auto rect = xid ? native_.WindowRect(xid) : std::nullopt;
    if (!rect || rect->Empty()) return false;
    w.sdl = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(xid)));
    if (!w.sdl) return false;
    w.foreign = true;
    w.xid = xid;
    w.screen = *rect;
    x11::WatchForeignWindow(w.sdl, xid);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
  }

  WindowId Create(const WindowSpec& spec, WindowHandler* handler) override {
    Win w;
    w.spec = spec;
    w.handler = handler;
    if (spec.menu && spec.kind != WindowKind::Child) {
      w.menu = std::make_unique<MenuBarView>(*spec.menu, MenuFont(), spec.clientSize.width);
      if (spec.kind == WindowKind::Framed) w.strip = MenuBarView::kHeight;
    }
    switch (spec.kind) {
      case WindowKind::FullScreen:
        w.sdl = CreateFullScreen(spec);
        if (!w.sdl) return 0;
        break;
      case WindowKind::Framed: {
        if (spec.clientSize.width <= 0 || spec.clientSize.height <= 0) return 0;
        Uint32 flags = SDL_WINDOW_HIDDEN | (spec.topmost ? SDL_WINDOW_ALWAYS_ON_TOP : 0);
        w.sdl = SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 spec.clientSize.width, spec.clientSize.height + w.strip, flags);
        if (!w.sdl) return 0;
        break;
      }
      case WindowKind::Child:
        if (spec.parent != 0) {
          Win* p = Find(spec.parent);
          if (!p) return 0;
          w.screen = p->screen;
        } else if (spec.nativeParent == 0 || !CreateForeign(w)) {
          return 0;
        }
        break;
    }
    WindowId id = nextId_++;
    w.id = id;
    if (w.sdl && !w.foreign) RefreshRect(w);
    if (w.menu) w.menu->SetWidth(w.screen.Width());
    if (w.sdl) bySdl_[SDL_GetWindowID(w.sdl)] = id;
    if (!spec.className.empty() && !spec.title.empty()) w.lock = locks_.Acquire(spec.className + "\n" + spec.title);
    wins_.emplace(id, std::move(w));
    bool ownChild = spec.kind == WindowKind::Child && spec.parent != 0;
    if (!ownChild && (main_ == 0 || !Find(main_))) main_ = id;
    Send(id, MsgType::Create, 0, 0);
    return Find(id) ? id : 0;
  }

  bool Destroy(WindowId id) override {
    Win* w = Find(id);
    if (!w || w->destroying) return false;
    w->destroying = true;
    std::vector<WindowId> children;
    for (auto& [cid, c] : wins_)
      if (c.spec.kind == WindowKind::Child && c.spec.parent == id) children.push_back(cid);
    for (WindowId c : children) Destroy(c);
    Send(id, MsgType::Destroy, 0, 0);
    if ((w = Find(id)) == nullptr) return true;
    KeepFrame(*w);
    ReleaseScreenSaver(*w);
    WindowId parent = w->spec.kind == WindowKind::Child ? w->spec.parent : 0;
    if (w->sdl) {
      bySdl_.erase(SDL_GetWindowID(w->sdl));
      SDL_DestroyWindow(w->sdl);
    }
    wins_.erase(id);
    if (focus_ == id) focus_ = parent;
    if (active_ == id) active_ = 0;
    if (parent) Invalidate(parent, std::nullopt);
    return true;
  }

  bool Exists(WindowId w) override { return wins_.count(w) != 0; }

  void Show(WindowId id, bool visible) override {
    Win* w = Find(id);
    if (!w || w->visible == visible) return;
    w->visible = visible;
    if (w->sdl && !w->foreign) {
      if (visible) {
        SDL_ShowWindow(w->sdl);
        SDL_RaiseWindow(w->sdl);
        RefreshRect(*w);
        LayoutChildren(id);
      } else {
        SDL_HideWindow(w->sdl);
      }
    }
    if (!visible) {
      ReleaseScreenSaver(*w);
      return;
    }
    if (w->spec.kind == WindowKind::FullScreen && !HostParent(options()) && !w->holdsScreenSaver) {
      // The desktop's own saver must not start over ours.
      w->holdsScreenSaver = true;
      if (screenSaverHolds_++ == 0) SDL_DisableScreenSaver();
    }
    Invalidate(id, std::nullopt);
    focus_ = id;
    active_ = TopOf(id);
    Post({id, MsgType::Activate, 1, 0, clock_.NowMs()});
    // A window that appears under the cursor is told where the cursor is.
    Point c = PointerNow();
    if (w->screen.Contains(c))
      Post({id, MsgType::MouseMove, 0, PackPoint({c.x - w->screen.left, c.y - w->screen.top}), clock_.NowMs()});
  }

  void ReleaseScreenSaver(Win& w) {
    if (!w.holdsScreenSaver) return;
    w.holdsScreenSaver = false;
    if (--screenSaverHolds_ == 0) SDL_EnableScreenSaver();
  }

  void SetTitle(WindowId id, const std::string& title) override {
    Win* w = Find(id);
    if (!w) return;
    w->spec.title = title;
    if (w->sdl && !w->foreign) SDL_SetWindowTitle(w->sdl, title.c_str());
  }

  void SetKind(WindowId id, WindowKind kind, Size clientSize) override {
    Win* w = Find(id);
    if (!w || kind == WindowKind::Child || !w->sdl || w->foreign) return;
    w->spec.kind = kind;
    w->spec.clientSize = clientSize;
    Point pointer = PointerNow();
    // The strip shows only above a framed window.
    if (w->menu) {
      CancelMenu(*w);
      w->overlay = w->pointerInBar = false;
      w->barPixels.clear();
    }
    w->strip = w->menu && kind == WindowKind::Framed ? MenuBarView::kHeight : 0;
    if (kind == WindowKind::FullScreen) {
      Placement p = PlaceFullScreen(screen_, desktop_, usable_, options().windowed);
      if (p.mode == Placement::Mode::Windowed) {
        SDL_SetWindowFullscreen(w->sdl, 0);
        SDL_SetWindowBordered(w->sdl, SDL_TRUE);
        SDL_SetWindowSize(w->sdl, p.size.width, p.size.height);
        SDL_SetWindowPosition(w->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
      } else {
        SDL_SetWindowBordered(w->sdl, SDL_FALSE);
        SDL_SetWindowSize(w->sdl, p.size.width, p.size.height);
        SDL_SetWindowPosition(w->sdl, 0, 0);
        if (p.mode == Placement::Mode::DesktopFullScreen) SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
    } else {
      if (clientSize.width <= 0 || clientSize.height <= 0) return;
      SDL_SetWindowFullscreen(w->sdl, 0);
      SDL_SetWindowBordered(w->sdl, SDL_TRUE);
      SDL_SetWindowSize(w->sdl, clientSize.width, clientSize.height + w->strip);
      SDL_SetWindowPosition(w->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // SDL keeps the pointer where it was in the window; it stays where it was on the screen.
    if (PointerNow() != pointer) SDL_WarpMouseGlobal(pointer.x, pointer.y);
    RefreshRect(*w);
    LayoutChildren(id);
    if (w->menu) w->menu->SetWidth(w->screen.Width());
    w->invalid.clear();
    if (w->visible) {
      Invalidate(id, std::nullopt);
      DrawMenu(*w);
    }
    Post({id, MsgType::Size, 0, PackPoint({w->screen.Width(), w->screen.Height()}), clock_.NowMs()});
  }

  void SetMenu(WindowId id, const std::optional<MenuBar>& menu) override {
    Win* w = Find(id);
    if (!w || w->spec.kind == WindowKind::Child) return;
    w->spec.menu = menu;
    if (menu && w->menu) {
      // New check marks or items: the same strip, drawn again.
      MenuInput(*w, [&](MenuBarView& m) {
        m.SetMenu(*menu);
        return MenuBarView::Outcome{};
      }, true);
      return;
    }
    if (w->menu) CancelMenu(*w);
    w->menu = menu ? std::make_unique<MenuBarView>(*menu, MenuFont(), w->screen.Width()) : nullptr;
    const int32_t strip = w->menu && w->spec.kind == WindowKind::Framed ? MenuBarView::kHeight : 0;
    if (strip == w->strip || !w->sdl || w->foreign) return;
    // The window grows or shrinks by the strip; the client area keeps its size.
    w->strip = strip;
    SDL_SetWindowSize(w->sdl, w->spec.clientSize.width, w->spec.clientSize.height + strip);
    RefreshRect(*w);
    LayoutChildren(id);
    w->shownSurface = nullptr;
    if (w->visible) {
      Invalidate(id, std::nullopt);
      DrawMenu(*w);
    }
  }

  void Minimize(WindowId id) override {
    Win* w = Find(id);
    if (!w) return;
    if (w->sdl && !w->foreign) SDL_MinimizeWindow(w->sdl);
    w->visible = false;
    if (active_ == TopOf(id)) active_ = 0;
    Post({id, MsgType::Activate, 0, 0, clock_.NowMs()});
  }

  Rect ClientRect(WindowId id) override {
    Win* w = Find(id);
    return w ? Rect{0, 0, w->screen.Width(), w->screen.Height()} : Rect{};
  }

  Rect WindowRect(WindowId id) override {
    Win* w = Find(id);
    return w ? w->screen : Rect{};
  }

  std::optional<Rect> NativeWindowRect(NativeHandle h) override {
    if (!x11_ || h == 0) return std::nullopt;
    return native_.WindowRect(h == kRootWindowHandle ? native_.Root() : h);
  }

  WindowId TopOf(WindowId id) {
    Win* w = Find(id);
    while (w && w->spec.kind == WindowKind::Child && Find(w->spec.parent)) w = Find(w->spec.parent);
    return w ? w->id : 0;
  }

  WindowId Foreground() override { return Exists(focus_) ? TopOf(focus_) : 0; }
  WindowId Focus() override { return Exists(focus_) ? focus_ : 0; }

  bool FindRunning(const std::string& className, const std::string& title) override {
    return locks_.IsHeld(className + "\n" + title);
  }

  bool TopLevelWindowExists(const std::string& title) override {
    return TopLevelTitleOpen(wins_, options().openWindows, title);
  }

  void RequestRestart() override {
    std::fprintf(stderr, "restart of the system asked for (the desktop back end restarts nothing)\n");
  }

  // ------------------------------------------------------------ queue

  void Post(const Message& msg) override { queue_.Post(msg, clock_.NowMs()); }
  void PostQuit(int exitCode) override { queue_.PostQuit(exitCode); }

  // The session or a signal ends the program: close every top window.
  void CloseTopWindows() {
    for (auto& [id, w] : wins_)
      if (w.spec.kind != WindowKind::Child || w.spec.parent == 0) Post({id, MsgType::Close, 0, 0, clock_.NowMs()});
    if (wins_.empty()) PostQuit(0);
  }

  bool Peek(Message& out, bool remove) override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
    if (posix::TakeTerminationRequest()) CloseTopWindows();
    CheckRunFor();
    DestroyOrphans();
    if (queue_.Take(out, remove, clock_.NowMs())) return true;
    return PendingPaint(wins_, clock_.NowMs(), out);
  }

  bool Get(Message& out) override {
    while (!Peek(out, true)) WaitMessage(std::nullopt);
    return out.type != MsgType::Quit;
  }

  void WaitMessage(std::optional<uint32_t> due) override {
    for (;;) {
      Message m;
      if (Peek(m, false)) return;
      uint32_t now = clock_.NowMs();
      if (due && TimeReached(now, *due)) return;
      int64_t wait = due ? static_cast<int64_t>(TimeUntil(now, *due)) : -1;
      if (runForDue_ && !ended_) {
        int64_t r = TimeUntil(now, *runForDue_);
        wait = wait < 0 ? r : std::min(wait, r);
      }
      if (bySdl_.empty()) {
        // Without a window SDL could only poll; nothing but a signal can come.
        clock_.Sleep(static_cast<uint32_t>(wait < 0 ? 100 : std::min<int64_t>(wait, 100)));
        continue;
      }
      // Sleeps in the X connection until an event comes or the time is up.
      SDL_Event e;
      // At most a fifth of a second, so that a signal to end is seen in time.
      wait = wait < 0 ? kSignalCheckMs : std::clamp<int64_t>(wait, 1, kSignalCheckMs);
      int got = SDL_WaitEventTimeout(&e, static_cast<int>(wait));
      if (got) Translate(e);
    }
  }

  int64_t Dispatch(const Message& msg) override {
    Win* w = Find(msg.window);
    if (!w) return 0;
    if (!w->handler) return DefaultHandler(msg);
    return w->handler->OnMessage(msg);
  }

  int64_t Send(WindowId id, MsgType type, uint64_t wparam, int64_t lparam) override {
    return Dispatch(Message{id, type, wparam, lparam, clock_.NowMs()});
  }

  int64_t DefaultHandler(const Message& msg) override { return StandardDefaultHandler(*this, msg); }

  // --run-for: then as if a key were pressed; a preview's parent goes away.
  void CheckRunFor() {
    if (!runForDue_ || ended_ || !TimeReached(clock_.NowMs(), *runForDue_)) return;
    if (Win* m = Find(main_)) KeepFrame(*m);
    ended_ = true;
    WindowId target = Focus() ? Focus() : main_;
    if (target) {
      Post({target, MsgType::KeyDown, vk::kEscape, 0, clock_.NowMs()});
      Post({target, MsgType::KeyUp, vk::kEscape, 0, clock_.NowMs()});
    }
    for (auto& [id, w] : wins_)
      if (w.spec.kind == WindowKind::Child && w.spec.parent == 0) Post({id, MsgType::Close, 0, 0, clock_.NowMs()});
  }

  // A window of another program that we drew into is gone: our child goes with it.
  void DestroyOrphans() {
    uint64_t errors = x11::ErrorGuard::LostWindowErrors();
    bool check = errors != lostErrorsSeen_;
    lostErrorsSeen_ = errors;
    std::vector<WindowId> gone;
    for (auto& [id, w] : wins_) {
      if (!w.foreign || w.destroying) continue;
      if (check && !native_.WindowRect(w.xid)) w.parentGone = true;
      if (w.parentGone) gone.push_back(id);
    }
    for (WindowId id : gone) Destroy(id);
  }

  // ------------------------------------------------------------ input

  // The window of ours under `client` (client coordinates of SDL window `host`).
  WindowId WindowAt(Win& host, Point client) {
    Point p{client.x + host.screen.left, client.y + host.screen.top};
    WindowId best = host.id;
    int64_t bestArea = int64_t{host.screen.Width()} * host.screen.Height();
    for (auto& [id, w] : wins_) {
      if (id == host.id || w.sdl || !w.visible || !w.screen.Contains(p) || HostOf(w) != &host) continue;
      int64_t area = int64_t{w.screen.Width()} * w.screen.Height();
      if (area <= bestArea) {
        best = id;
        bestArea = area;
      }
    }
    return best;
  }

  WindowId KeyTarget(Win& host) {
    if (Win* f = Find(focus_); f && HostOf(*f) == &host) return f->id;
    return host.id;
  }

  // A mouse event at (x, y) of an SDL window: the menu bar's when it is on
  // the strip or the menu is in use, else the program's, in client coordinates.
  void PostMouse(Win& host, MsgType type, int x, int y) {
    const int button = type == MsgType::LButtonDown || type == MsgType::LButtonUp   ? 0
                       : type == MsgType::RButtonDown || type == MsgType::RButtonUp ? 1
                                                                                   : -1;
    const bool down = type == MsgType::LButtonDown || type == MsgType::RButtonDown;
    const bool programHolds = host.programButton[0] || host.programButton[1];
    if (button >= 0 && !down && host.programButton[button]) {
      host.programButton[button] = false;
    } else if (host.menu && !(button < 0 && programHolds)) {
      if (host.spec.kind == WindowKind::FullScreen && button < 0) {
        // Where the pointer is now: an event may tell of a place it has left
        // (the window changed shape under it).
        const Point c = PointerNow();
        host.pointerInBar = host.screen.Contains(c) && c.y - host.screen.top < MenuBarView::kHeight;
        SyncOverlay(host);
      }
      const int32_t bar = host.strip > 0 ? host.strip : host.overlay ? MenuBarView::kHeight : 0;
      if (bar > 0) {
        const Point p{x, y};  // the bar's coordinates are the SDL window's
        bool used = false;
        if (button == 0) {
          used = MenuInput(host, [&](MenuBarView& m) { return down ? m.MouseDown(p) : m.MouseUp(p); });
        } else if (button == 1) {
          used = host.menu->active() || y < bar;
        } else {
          used = MenuInput(host, [&](MenuBarView& m) { return m.MouseMove(p); });
        }
        if (used || y < bar) return;
      }
    }
    if (button >= 0 && down) host.programButton[button] = true;
    y -= host.strip;
    WindowId t = WindowAt(host, {x, y});
    Win* w = Find(t);
    Point p{x + host.screen.left - w->screen.left, y + host.screen.top - w->screen.top};
    Post({t, type, 0, PackPoint(p), clock_.NowMs()});
  }

  void OnWindowEvent(Win& w, const SDL_WindowEvent& e) {
    switch (e.event) {
      case SDL_WINDOWEVENT_EXPOSED:
        // The surface holds the last picture: show it again.
        if (w.lastSurface) SDL_UpdateWindowSurface(w.sdl);
        break;
      case SDL_WINDOWEVENT_MOVED:
        RefreshRect(w);
        LayoutChildren(w.id);
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        Rect before = w.screen;
        RefreshRect(w);
        LayoutChildren(w.id);
        if (w.screen.Width() == before.Width() && w.screen.Height() == before.Height()) break;
        Invalidate(w.id, std::nullopt);
        Post({w.id, MsgType::Size, 0, PackPoint({w.screen.Width(), w.screen.Height()}), clock_.NowMs()});
        break;
      }
      case SDL_WINDOWEVENT_LEAVE:
        // The full-screen bar goes with the pointer.
        if (w.menu && w.pointerInBar) {
          w.pointerInBar = false;
          SyncOverlay(w);
        }
        break;
      case SDL_WINDOWEVENT_CLOSE:
        Post({w.id, MsgType::SysCommand, static_cast<uint64_t>(SysCmd::Close), 0, clock_.NowMs()});
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: {
        WindowId t = KeyTarget(w);
        focus_ = t;
        Post({t, MsgType::SetFocus, 0, 0, clock_.NowMs()});
        if (active_ != w.id) {
          active_ = w.id;
          Post({w.id, MsgType::Activate, 1, 0, clock_.NowMs()});
        }
        break;
      }
      case SDL_WINDOWEVENT_FOCUS_LOST:
        if (w.menu) CancelMenu(w);
        Post({KeyTarget(w), MsgType::KillFocus, 0, 0, clock_.NowMs()});
        if (active_ == w.id) {
          active_ = 0;
          Post({w.id, MsgType::Activate, 0, 0, clock_.NowMs()});
        }
        break;
      default:
        break;
    }
  }

  void Translate(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        CloseTopWindows();
        break;
      case SDL_WINDOWEVENT:
        if (Win* w = FindSdl(e.window.windowID)) OnWindowEvent(*w, e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Win* w = FindSdl(e.key.windowID);
        if (!w) break;
        uint32_t v = VirtualKeyFor(e.key.keysym.sym);
        bool down = e.type == SDL_KEYDOWN;
        bool sys = IsSystemKey(v, (e.key.keysym.mod & KMOD_ALT) != 0);
        if (v < 256) keys_[v] = down;
        if (w->menu && (w->strip > 0 || w->spec.kind == WindowKind::FullScreen)) {
          // A held F10 or Alt repeats: it enters or leaves the menu once.
          const bool menuKey = v == vk::kF10 || v == vk::kMenu;
          if (e.key.repeat && menuKey) break;
          if (MenuInput(*w, [&](MenuBarView& m) { return down ? m.KeyDown(v) : m.KeyUp(v); })) break;
        }
        WindowId t = KeyTarget(*w);
        MsgType type = down ? (sys ? MsgType::SysKeyDown : MsgType::KeyDown) : (sys ? MsgType::SysKeyUp : MsgType::KeyUp);
        Post({t, type, v, 0, clock_.NowMs()});
        // Keys that type a control character, as the system's key translation gives them.
        if (down && !sys && (v == vk::kReturn || v == vk::kBack || v == vk::kTab || v == vk::kEscape))
          Post({t, MsgType::Char, v, 0, clock_.NowMs()});
        break;
      }
      case SDL_TEXTINPUT: {
        Win* w = FindSdl(e.text.windowID);
        // What is typed while the menu has the keys is not the program's.
        if (!w || (w->menu && w->menu->active())) break;
        for (uint32_t c : DecodeUtf8(e.text.text)) Post({KeyTarget(*w), MsgType::Char, c, 0, clock_.NowMs()});
        break;
      }
      case SDL_MOUSEMOTION:
        if (Win* w = FindSdl(e.motion.windowID)) PostMouse(*w, MsgType::MouseMove, e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        Win* w = FindSdl(e.button.windowID);
        if (!w || (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)) break;
        bool left = e.button.button == SDL_BUTTON_LEFT;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        MsgType type = left ? (down ? MsgType::LButtonDown : MsgType::LButtonUp)
                            : (down ? MsgType::RButtonDown : MsgType::RButtonUp);
        PostMouse(*w, type, e.button.x, e.button.y);
        break;
      }
      case SDL_SYSWMEVENT:
        for (auto& [id, w] : wins_)
          if (w.foreign && x11::IsDestroyOf(*e.syswm.msg, w.xid)) w.parentGone = true;
        break;
      default:
        break;
    }
  }

  // ------------------------------------------------------------ menu bar

  // The labels' face, opened when the first menu is shown.
  Font* MenuFont() {
    if (!menuFontTried_) {
      menuFontTried_ = true;
      menuFont_ = fonts().Open("IPAGothic");
      if (!menuFont_) std::fprintf(stderr, "menu bar: no font file %s found; the labels are not drawn\n",
                                   FontService::FileFor("IPAGothic").c_str());
    }
    return menuFont_.get();
  }

  // Converts a picture of the menu into the surface at `at` and adds it to `pushed`.
  void PutMenuPicture(SDL_Surface* surf, const std::vector<uint8_t>& px, const Rect& at, std::vector<SDL_Rect>& pushed) {
    if (px.empty() || at.Empty()) return;
    if (menuLutFormat_ != surf->format) {
      menuLutFormat_ = surf->format;
      const ColorTable colours = MenuBarView::Palette();
      for (int i = 0; i < 256; ++i) menuLut_[i] = SDL_MapRGB(surf->format, colours[i].r, colours[i].g, colours[i].b);
    }
    const IndexedView src{px.data(), at.Width(), at.Height(), at.Width(), false};
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) return;
    ConvertIndexed(src, {at.left, at.top}, at, menuLut_, surf->format->BytesPerPixel, static_cast<uint8_t*>(surf->pixels),
                   surf->pitch, {surf->w, surf->h});
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
    const Rect shown = at.Intersect({0, 0, surf->w, surf->h});
    if (!shown.Empty()) pushed.push_back({shown.left, shown.top, shown.Width(), shown.Height()});
  }

  // Draws the strip and the open pop-up into the host's surface and shows them.
  void DrawMenu(Win& host, SDL_Surface* surf) {
    if (!BarShown(host) || !surf || !host.visible) return;
    host.menu->RenderBar(host.barPixels);
    std::vector<SDL_Rect> pushed;
    PutMenuPicture(surf, host.barPixels, BarRect(host), pushed);
    host.menu->RenderPopup(host.popupPixels);
    PutMenuPicture(surf, host.popupPixels, host.menu->PopupRect(), pushed);
    if (!pushed.empty()) SDL_UpdateWindowSurfaceRects(host.sdl, pushed.data(), static_cast<int>(pushed.size()));
  }
  void DrawMenu(Win& host) {
    if (BarShown(host) && host.visible) DrawMenu(host, Surface(host));
  }

  static bool BarShown(const Win& w) { return w.menu && (w.strip > 0 || w.overlay); }
  static Rect BarRect(const Win& w) { return Rect::FromXYWH(0, 0, w.menu->width(), MenuBarView::kHeight); }

  // The program drew under the open pop-up (or the full-screen bar): they go on top again.
  void KeepPopupOnTop(Win& host, std::vector<SDL_Rect>& pushed) {
    if (!BarShown(host) || !host.lastSurface) return;
    auto under = [&](const Rect& area) {
      return std::any_of(pushed.begin(), pushed.end(), [&](const SDL_Rect& r) {
        return !Rect::FromXYWH(r.x, r.y, r.w, r.h).Intersect(area).Empty();
      });
    };
    if (host.overlay && !host.barPixels.empty() && under(BarRect(host)))
      PutMenuPicture(host.lastSurface, host.barPixels, BarRect(host), pushed);
    const Rect popup = host.menu->PopupRect();
    if (!host.popupPixels.empty() && under(popup)) PutMenuPicture(host.lastSurface, host.popupPixels, popup, pushed);
  }

  // The bar or a pop-up went away from `area` (the host surface's
  // coordinates): the program paints its picture there again. In full
  // screen the window may be larger than what the program paints: the rest
  // goes back to the black it was.
  void Uncover(Win& host, const Rect& area) {
    if (host.strip == 0 && host.visible && host.lastSurface) {
      const Rect r = area.Intersect({0, 0, host.lastSurface->w, host.lastSurface->h});
      if (!r.Empty()) {
        SDL_Rect sr{r.left, r.top, r.Width(), r.Height()};
        SDL_FillRect(host.lastSurface, &sr, SDL_MapRGB(host.lastSurface->format, 0, 0, 0));
        SDL_UpdateWindowSurfaceRects(host.sdl, &sr, 1);
      }
    }
    Invalidate(host.id, area.Offset(0, -host.strip));
  }

  // In full screen the bar shows while the pointer is in its height at the
  // top or the menu is in use; hidden, the program paints its place again.
  void SyncOverlay(Win& host) {
    const bool want = host.spec.kind == WindowKind::FullScreen && (host.pointerInBar || host.menu->active());
    if (want == host.overlay) return;
    host.overlay = want;
    if (want) {
      DrawMenu(host);
    } else {
      host.barPixels.clear();
      Uncover(host, BarRect(host));
    }
  }

  // Gives an input to a window's menu bar and shows what it changed; a
  // chosen item reaches the program as MsgType::Command. True when the
  // menu took the input.
  template <typename F>
  bool MenuInput(Win& host, F&& input, bool redraw = false) {
    MenuBarView& m = *host.menu;
    const bool wasActive = m.active();
    const Rect oldPopup = m.PopupRect();
    const int oldEntry = m.entry(), oldItem = m.item();
    const MenuBarView::Outcome o = input(m);
    SyncOverlay(host);
    const WindowId focus = KeyTarget(host);
    // While the menu has the keys the program's are let go, as when it loses the keyboard.
    if (!wasActive && m.active()) {
      Post({focus, MsgType::KillFocus, 0, 0, clock_.NowMs()});
      menuPointer_ = PointerNow();
    }
    if (wasActive && !m.active()) {
      Post({focus, MsgType::SetFocus, 0, 0, clock_.NowMs()});
      menuPointer_.reset();
    }
    const Rect popup = m.PopupRect();
    if (popup != oldPopup) {
      host.popupPixels.clear();
      // The program paints again what the pop-up covered.
      if (!oldPopup.Empty()) Uncover(host, oldPopup);
    }
    if (redraw || popup != oldPopup || m.entry() != oldEntry || m.item() != oldItem || m.active() != wasActive)
      DrawMenu(host);
    if (o.command) Post({host.id, MsgType::Command, *o.command, 0, clock_.NowMs()});
    return o.used;
  }

  // The menu is left without a choice (the window lost the keyboard or changes shape).
  void CancelMenu(Win& host) {
    if (!host.menu->active()) return;
    const Rect popup = host.menu->PopupRect();
    host.menu->Cancel();
    menuPointer_.reset();
    host.popupPixels.clear();
    if (!popup.Empty()) Uncover(host, popup);
    SyncOverlay(host);
    DrawMenu(host);
  }

  // ------------------------------------------------------------ painting

  void Invalidate(WindowId id, const std::optional<Rect>& r) override {
    if (Win* w = Find(id)) AddInvalid(w->invalid, {w->screen.Width(), w->screen.Height()}, r);
  }

  void Update(WindowId id) override {
    Win* w = Find(id);
    if (w && w->visible && !w->invalid.empty()) Send(id, MsgType::Paint, 0, 0);
  }

  PaintSession BeginPaint(WindowId id) override {
    Win* w = Find(id);
    if (!w) return PaintSession{id, {}, {}};
    return TakeInvalid(id, w->invalid);
  }

  // Pushes exactly the painted pieces to the screen.
  void EndPaint(const PaintSession& s) override {
    Win* w = Find(s.window);
    if (!w || !w->visible) return;
    Win* host = HostOf(*w);
    if (!host || !host->visible || !Surface(*host)) return;
    Rect client{0, 0, w->screen.Width(), w->screen.Height()};
    Rect hostClient = Rect::FromXYWH(0, host->strip, host->screen.Width(), host->screen.Height());
    const Point o = ClientOrigin(*w, *host);
    std::vector<SDL_Rect> rects;
    for (const Rect& c : s.clip) {
      Rect r = c.Intersect(client).Offset(o.x, o.y).Intersect(hostClient);
      if (!r.Empty()) rects.push_back({r.left, r.top, r.Width(), r.Height()});
    }
    KeepPopupOnTop(*host, rects);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(host->sdl, rects.data(), static_cast<int>(rects.size()));
  }

  // The window surface, cleared to black whenever SDL makes a new one.
  SDL_Surface* Surface(Win& host) {
    SDL_Surface* s = SDL_GetWindowSurface(host.sdl);
    if (s && s != host.lastSurface) {
      SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
      host.lastSurface = s;
      DrawMenu(host, s);
    }
    return s;
  }

  // Calls `draw(surface, area)` for each piece of the session's clip, in the
  // host surface's coordinates, with the surface locked.
  template <typename F>
  void ForEachClip(const PaintSession& session, const Rect& limit, F&& draw) {
    Win* w = Find(session.window);
    if (!w) return;
    Win* host = HostOf(*w);
    SDL_Surface* surf = host ? Surface(*host) : nullptr;
    if (!surf) return;
    const Point o = ClientOrigin(*w, *host);
    Rect client{0, 0, w->screen.Width(), w->screen.Height()};
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) return;
    for (const Rect& c : session.clip) {
      Rect r = c.Intersect(client).Intersect(limit);
      if (!r.Empty()) draw(surf, r.Offset(o.x, o.y), o);
    }
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
  }

  void DrawIndexed(const PaintSession& session, const IndexedView& src, const ColorTable& colors,
                   Point dest) override {
    if (!src.bits || src.width <= 0 || src.height <= 0) return;
    Rect picture = Rect::FromXYWH(dest.x, dest.y, src.width, src.height);
    uint32_t lut[256];
    const SDL_PixelFormat* format = nullptr;
    ForEachClip(session, picture, [&](SDL_Surface* surf, const Rect& area, Point offset) {
      if (format != surf->format) {
        format = surf->format;
        for (int i = 0; i < 256; ++i) lut[i] = SDL_MapRGB(format, colors[i].r, colors[i].g, colors[i].b);
      }
      ConvertIndexed(src, {dest.x + offset.x, dest.y + offset.y}, area, lut, format->BytesPerPixel,
                     static_cast<uint8_t*>(surf->pixels), surf->pitch, {surf->w, surf->h});
    });
  }

  void Fill(const PaintSession& session, const Rect& r, Bgrx color) override {
    ForEachClip(session, r, [&](SDL_Surface* surf, const Rect& area, Point) {
      SDL_Rect sr{area.left, area.top, area.Width(), area.Height()};
      SDL_FillRect(surf, &sr, SDL_MapRGB(surf->format, color.r, color.g, color.b));
    });
  }

  // ------------------------------------------------------------ surfaces

 public:
  Size screen() const { return screen_; }

  // The primary in the window. With a display mode of its own the picture is
  // the whole screen: enlarged by the largest whole number that fits the
  // window (shrunk smoothly when it does not fit once), centred between black
  // bars. On the shared desktop the window shows the part of the screen it
  // covers. Only what changed since the last picture is converted and pushed.
  void ShowPrimary(WindowId id, const PrimaryPicture& picture, bool ownMode) {
    Win* w = Find(id);
    if (!w || !w->visible || picture.width <= 0 || picture.height <= 0) return;
    Win* host = HostOf(*w);
    SDL_Surface* surf = host ? Surface(*host) : nullptr;
    if (!surf) return;
    const Point origin = ClientOrigin(*w, *host), offset = SurfaceOffset(*host);
    const Rect area = Rect::FromXYWH(origin.x, origin.y, w->screen.Width(), w->screen.Height())
                          .Intersect({0, 0, surf->w, surf->h});
    if (area.Empty()) return;
    // Where the whole picture lies, in the host surface's coordinates.
    const Rect target = ownMode ? FitPicture({picture.width, picture.height}, area)
                                : Rect::FromXYWH(offset.x, offset.y, picture.width, picture.height);
    Rect part = picture.changed;
    std::vector<SDL_Rect> pushed;
    if (w->shownSurface != surf || w->shownTarget != target) {
      // A new surface or a new place: everything again, bars included.
      w->shownSurface = surf;
      w->shownTarget = target;
      part = picture.Bounds();
      if (target != area) {
        SDL_Rect whole{area.left, area.top, area.Width(), area.Height()};
        SDL_FillRect(surf, &whole, SDL_MapRGB(surf->format, 0, 0, 0));
        pushed.push_back(whole);
      }
    }
    // On the shared desktop only the window's own part of the screen.
    if (!ownMode) part = part.Intersect(area.Offset(-offset.x, -offset.y));
    if (!part.Empty() && !target.Empty()) {
      if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) return;
      Rect written;
      if (surf->format->format == SDL_PIXELFORMAT_RGB888) {
        written = ScalePicture(picture, part, target, static_cast<uint32_t*>(surf->pixels), surf->pitch / 4,
                               {surf->w, surf->h});
      } else {
        scratch_.resize(static_cast<size_t>(surf->w) * surf->h);
        written = ScalePicture(picture, part, target, scratch_.data(), surf->w, {surf->w, surf->h});
        if (!written.Empty()) {
          const uint32_t* from = scratch_.data() + static_cast<size_t>(written.top) * surf->w + written.left;
          uint8_t* to = static_cast<uint8_t*>(surf->pixels) + static_cast<ptrdiff_t>(written.top) * surf->pitch +
                        static_cast<ptrdiff_t>(written.left) * surf->format->BytesPerPixel;
          SDL_ConvertPixels(written.Width(), written.Height(), SDL_PIXELFORMAT_RGB888, from, surf->w * 4,
                            surf->format->format, to, surf->pitch);
        }
      }
      if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
      written = written.Intersect(area);
      if (!written.Empty()) pushed.push_back({written.left, written.top, written.Width(), written.Height()});
    }
    KeepPopupOnTop(*host, pushed);
    if (!pushed.empty()) SDL_UpdateWindowSurfaceRects(host->sdl, pushed.data(), static_cast<int>(pushed.size()));
  }

 private:
  // ------------------------------------------------------------ screenshots

  // The window's picture as 0x00RRGGBB, read back from its host's surface.
  bool Capture(Win& w, std::vector<uint32_t>& pixels, Size& size) {
    Win* host = HostOf(w);
    SDL_Surface* surf = host ? Surface(*host) : nullptr;
    if (!surf) return false;
    std::vector<uint32_t> all(static_cast<size_t>(surf->w) * surf->h);
    if (SDL_ConvertPixels(surf->w, surf->h, surf->format->format, surf->pixels, surf->pitch, SDL_PIXELFORMAT_RGB888,
                          all.data(), surf->w * 4) != 0)
      return false;
    const Point o = ClientOrigin(w, *host);
    Rect r = Rect::FromXYWH(o.x, o.y, w.screen.Width(), w.screen.Height()).Intersect(Rect::FromXYWH(0, 0, surf->w, surf->h));
    if (r.Empty()) return false;
    size = {r.Width(), r.Height()};
    pixels.clear();
    pixels.reserve(static_cast<size_t>(size.width) * size.height);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const uint32_t* row = all.data() + static_cast<size_t>(y) * surf->w;
      for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(row[x] & 0xFFFFFFu);
    }
    return true;
  }

  void KeepFrame(Win& w) {
    if (w.id != main_ || ended_ || options().screenshot.empty()) return;
    if (!Capture(w, keptFrame_, keptSize_)) keptFrame_.clear();
  }

  bool CaptureMain(std::vector<uint32_t>& pixels, Size& size) {
    Win* m = Find(main_);
    if (!ended_ && m) return Capture(*m, pixels, size);
    if (keptFrame_.empty()) return false;
    pixels = keptFrame_;
    size = keptSize_;
    return true;
  }

  // ------------------------------------------------------------ input state

  // Where the program sees the pointer: while a menu is in use it stays
  // where it was, as the program is not to follow it over a pop-up.
  Point CursorPos() override { return menuPointer_ ? *menuPointer_ : PointerNow(); }

  Point PointerNow() {
    // SDL's own answer lags behind when a window has just moved.
    if (x11_)
      if (auto p = native_.Pointer()) return *p;
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return {x, y};
  }

  void MoveCursor(Point screen) override { SDL_WarpMouseGlobal(screen.x, screen.y); }

  int ShowCursor(bool show) override {
    cursorCount_ += show ? 1 : -1;
    SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount_;
  }

  bool IsKeyDown(uint32_t vk) override { return vk < 256 && keys_[vk]; }
  Size ScreenSize() override { return screen_; }

  // ------------------------------------------------------------ dialogs

  SDL_Window* OwnerWindow(WindowId owner) {
    Win* w = Find(owner);
    Win* host = w ? HostOf(*w) : nullptr;
    return host && !host->foreign ? host->sdl : nullptr;
  }

  int MessageBox(WindowId owner, const std::string& text, const std::string& caption, BoxButtons buttons,
                 BoxIcon icon) override {
    return OwnedMessageBox(OwnerWindow(owner), text, caption, buttons, icon);
  }

  static int OwnedMessageBox(SDL_Window* owner, const std::string& text, const std::string& caption, BoxButtons buttons,
                             BoxIcon icon) {
    auto pressed = ShowBox(owner, caption, text, ButtonsFor(buttons), icon);
    if (!pressed || *pressed < 0) return EscapeAnswer(buttons);
    return *pressed;
  }

  int RunModal(const DialogTemplate& tmpl, WindowId parent, DialogHandler& handler) override {
    // A dialog with an edit line gets a window of its own.
    if (NeedsDialogWindow(tmpl)) return RunDialogWindow(tmpl, OwnerWindow(parent), handler, fonts(), OwnedMessageBox).value_or(-1);
    Size px = DialogUnitsToPixels(tmpl.size);
    SDL_Window* owner = OwnerWindow(parent);
    DialogState host(Rect::FromXYWH(0, 0, px.width, px.height), tmpl,
                     [owner](const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) {
                       return OwnedMessageBox(owner, text, caption, buttons, icon);
                     });
    handler.OnInit(host);
    DialogTemplate shown = tmpl;
    while (!host.result_) {
      for (auto& c : shown.controls) c.text = host.texts_[c.id];
      DialogAsBox box = DescribeDialog(shown);
      auto pressed = ShowBox(owner, shown.caption, box.text, box.buttons, BoxIcon::None);
      if (!pressed) return -1;
      if (*pressed >= 0) {
        handler.OnCommand(host, *pressed);
        continue;
      }
      // Closed without a button: Escape, then the close box.
      handler.OnCommand(host, kBoxCancel);
      if (!host.result_) handler.OnSysCommand(host, SysCmd::Close);
    }
    return *host.result_;
  }

  // A dialog here shows its texts and buttons as a message box: nothing can
  // be typed and no folder browser opens.
  std::optional<std::string> BrowseForFolder(WindowId, const std::string&) override { return std::nullopt; }

  // Lives until SDL has closed its connections, which may still report
  // errors about foreign windows that went away.
  std::unique_ptr<x11::ErrorGuard> guard_;
  posix::SystemClock clock_;
  bool x11_ = false;
  x11::NativeWindows native_;
  uint64_t lostErrorsSeen_ = 0;
  Size desktop_{640, 480};
  Size usable_{640, 480};
  Size screen_{640, 480};
  std::map<WindowId, Win> wins_;
  std::map<uint32_t, WindowId> bySdl_;
  WindowId nextId_ = 1;
  WindowId focus_ = 0;
  WindowId active_ = 0;
  WindowId main_ = 0;
  MessageQueue queue_;
  int cursorCount_ = 0;
  int screenSaverHolds_ = 0;
  bool keys_[256] = {};
  std::optional<uint32_t> runForDue_;
  bool ended_ = false;
  std::vector<uint32_t> keptFrame_;
  Size keptSize_;
  // Pixels of a picture on its way to a window surface of another format.
  std::vector<uint32_t> scratch_;
  std::unique_ptr<Font> menuFont_;
  std::optional<Point> menuPointer_;  // the pointer as the program saw it when a menu took the input
  bool menuFontTried_ = false;
  const SDL_PixelFormat* menuLutFormat_ = nullptr;
  uint32_t menuLut_[256] = {};
  posix::InstanceLocks locks_;
  SdlSurfaces surfaces_{*this, *this};
  std::unique_ptr<SdlSound> sound_ = std::make_unique<SdlSound>(clock_, options());
};

Size SdlSurfaces::DesktopSize() { return owner_.screen(); }

void SdlSurfaces::Show(WindowId window, const PrimaryPicture& picture, ScreenChange) {
  owner_.ShowPrimary(window, picture, displayMode().has_value());
}

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(const CommonOptions& options, std::string* error) {
  // Software window surfaces pushed rectangle by rectangle; no GPU texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The programs decide themselves when the desktop's saver may not start.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Installed before SDL's own X error handler, so that SDL hands such errors
  // on to it, also while it closes its connections at the end.
  std::unique_ptr<x11::ErrorGuard> guard;
  if (const char* d = std::getenv("DISPLAY"); d && *d) guard = std::make_unique<x11::ErrorGuard>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  auto platform = std::make_unique<SdlPlatform>(options, std::move(guard));
  if (!platform->soundProblem().empty()) {
    if (error) *error = platform->soundProblem();
    return nullptr;
  }
  return platform;
}

}  // namespace platform::sdl
