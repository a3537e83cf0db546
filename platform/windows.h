#pragma once
// Windows and their messages: creation in the three shapes the programs use, a
// message queue per program with post, peek, get and dispatch to the window's
// handler, invalidation and painting, the cursor, and the single-instance test.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace platform {

// A window of this program. 0 is "no window".
using WindowId = uint32_t;
// A window of some other program (a preview parent, an X11 window id).
using NativeHandle = uint64_t;

enum class MsgType : uint16_t {
  Create,        // sent while the window is being created
  Destroy,       // sent while the window is being destroyed
  Close,         // the user or the program asks the window to close
  Paint,         // part of the window is invalid; BeginPaint/EndPaint validate it
  KeyDown,       // wparam: virtual key
  KeyUp,         // wparam: virtual key
  SysKeyDown,    // wparam: virtual key (with Alt, or F10)
  SysKeyUp,      // wparam: virtual key
  Char,          // wparam: character code
  MouseMove,     // lparam: client position, see PackPoint
  LButtonDown,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  Activate,      // wparam: 0 inactive, 1 active, 2 active by a click
  SetFocus,
  KillFocus,
  Command,       // wparam: command id (menus)
  SysCommand,    // wparam: a SysCmd value
  Size,          // lparam: new client size, see PackPoint
  Quit,          // ends the message loop; wparam: exit code
  User,          // first number free for the program's own messages
};

// System commands delivered with MsgType::SysCommand.
enum class SysCmd : uint32_t {
  Close = 0xF060,
  Minimize = 0xF020,
  Maximize = 0xF030,
  Restore = 0xF120,
  Move = 0xF010,
  ScreenSave = 0xF140,  // the system is about to start the screen saver
};

struct Message {
  WindowId window = 0;
  MsgType type = MsgType::User;
  uint64_t wparam = 0;
  int64_t lparam = 0;
  uint32_t time = 0;  // the clock when the message was posted
};

inline int64_t PackPoint(Point p) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(p.y)) << 32) | static_cast<uint32_t>(p.x));
}
inline Point UnpackPoint(int64_t l) {
  auto u = static_cast<uint64_t>(l);
  return {static_cast<int32_t>(static_cast<uint32_t>(u)), static_cast<int32_t>(static_cast<uint32_t>(u >> 32))};
}

// The program's side of a window: its window procedure.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;
  virtual int64_t OnMessage(const Message& msg) = 0;
};

enum class WindowKind {
  FullScreen,   // top-most popup covering the screen
  Child,        // child filling a parent window (of this program or a native one)
  Framed,       // ordinary window with a caption, centred on the screen
};

// A menu bar described by data: top-level entries with their items.
struct MenuItem {
  std::string text;      // UTF-8; empty = separator
  uint32_t command = 0;  // id delivered with MsgType::Command
  bool checked = false;  // shown with a check mark
};
struct MenuPopup {
  std::string text;
  std::vector<MenuItem> items;
};
struct MenuBar {
  std::vector<MenuPopup> popups;
};

struct WindowSpec {
  WindowKind kind = WindowKind::Framed;
  std::string className;        // the family a window belongs to (FindRunning)
  std::string title;            // UTF-8
  Size clientSize{640, 480};    // Framed only; FullScreen takes the screen, Child the parent
  WindowId parent = 0;          // Child of a window of this program
  NativeHandle nativeParent = 0;  // Child of a window of another program
  bool topmost = false;
  std::optional<MenuBar> menu;  // Framed only
};

// What BeginPaint hands out: the window, the bounding box of the invalid area
// and the pieces of it. Drawing is clipped to the pieces.
struct PaintSession {
  WindowId window = 0;
  Rect bounds;
  std::vector<Rect> clip;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Creates a window, hidden; returns 0 on failure (for example a native
  // parent that does not exist). Sends MsgType::Create before returning.
  virtual WindowId Create(const WindowSpec& spec, WindowHandler* handler) = 0;
  // Sends MsgType::Destroy to the window (and first to its children) and
  // removes it. False when it does not exist.
  virtual bool Destroy(WindowId w) = 0;
  virtual bool Exists(WindowId w) = 0;
  virtual void Show(WindowId w, bool visible) = 0;
  virtual void SetTitle(WindowId w, const std::string& title) = 0;
  // Replaces a framed window's menu bar (check marks changed, items replaced);
  // nullopt takes it away. The client area keeps its size.
  virtual void SetMenu(WindowId w, const std::optional<MenuBar>& menu) = 0;
  // Switches a window between full screen and framed (clientSize for framed).
  virtual void SetKind(WindowId w, WindowKind kind, Size clientSize) = 0;
  virtual void Minimize(WindowId w) = 0;
  virtual Rect ClientRect(WindowId w) = 0;   // (0, 0, width, height)
  virtual Rect WindowRect(WindowId w) = 0;   // in screen coordinates
  // The rectangle of a native window in screen coordinates, if it exists.
  virtual std::optional<Rect> NativeWindowRect(NativeHandle h) = 0;

  // Queue.
  virtual void Post(const Message& msg) = 0;
  virtual void PostQuit(int exitCode) = 0;
  // Takes (or only looks at) the next message; a window with an invalid area
  // yields MsgType::Paint when nothing else waits. Never blocks.
  virtual bool Peek(Message& out, bool remove) = 0;
  // Waits for the next message; false when it is MsgType::Quit.
  virtual bool Get(Message& out) = 0;
  // Returns when a message waits, or when the clock reaches `due` if given.
  virtual void WaitMessage(std::optional<uint32_t> due) = 0;
  // Calls the window's handler (nothing for a window that no longer exists).
  virtual int64_t Dispatch(const Message& msg) = 0;
  // Calls the window's handler at once, bypassing the queue.
  virtual int64_t Send(WindowId w, MsgType type, uint64_t wparam = 0, int64_t lparam = 0) = 0;
  // What a window does with a message it does not handle itself: Close
  // destroys the window, SysCommand Close posts Close, the rest returns 0.
  virtual int64_t DefaultHandler(const Message& msg) = 0;

  // Painting. Invalidate with no rectangle means the whole client area.
  virtual void Invalidate(WindowId w, const std::optional<Rect>& r = std::nullopt) = 0;
  // Sends MsgType::Paint at once if the window has an invalid area.
  virtual void Update(WindowId w) = 0;
  virtual PaintSession BeginPaint(WindowId w) = 0;
  virtual void EndPaint(const PaintSession& s) = 0;

  // Input state.
  virtual Point CursorPos() = 0;                // screen coordinates
  // Moves the pointer to a screen position; a back end that cannot move it ignores this.
  virtual void MoveCursor(Point screen) { (void)screen; }
  virtual int ShowCursor(bool show) = 0;        // returns the new display count
  virtual bool IsKeyDown(uint32_t virtualKey) = 0;
  virtual Size ScreenSize() = 0;
  virtual WindowId Foreground() = 0;
  virtual WindowId Focus() = 0;

  // The single-instance test across processes: true when a window of this
  // class name and title exists in any running program of the collection.
  virtual bool FindRunning(const std::string& className, const std::string& title) = 0;

  // Whether a top-level window titled exactly `title` (UTF-8) is open: one of
  // the program's own, or one of another program that --open-window names.
  virtual bool TopLevelWindowExists(const std::string& title) = 0;
  // Asks the system to restart (a set-up that needs it); the program closes
  // its own windows. No back end restarts the host: they say so.
  virtual void RequestRestart() = 0;
};

}  // namespace platform
