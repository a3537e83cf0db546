#pragma once
// The headless back end: deterministic by construction. The clock moves only
// when the program waits or sleeps; input arrives at scripted virtual times;
// every window has an RGB framebuffer in memory that changes only inside the
// clip of a paint. Tests drive it through the methods below.
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/box_report.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/headless_surfaces.h"
#include "platform/input_script.h"
#include "platform/platform.h"
#include "platform/posix/instance_lock.h"
#include "platform/backend_common.h"

namespace platform::headless {

// The scripted input of --input (platform/input_script.h).
using ::platform::InputEvent;
using ::platform::ParseInputScript;


class HeadlessPlatform;

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(HeadlessPlatform& owner) : owner_(owner) {}
  uint32_t NowMs() override { return start_ + static_cast<uint32_t>(elapsed_); }
  LocalTime Local() override;
  void Sleep(uint32_t ms) override;

  uint64_t Elapsed() const { return elapsed_; }
  void SetStart(uint32_t ms) { start_ = ms; }
  // Local time at elapsed 0, as milliseconds since 1970 (UTC taken as local).
  void SetLocalBase(int64_t epochMs) { localBaseMs_ = epochMs; }
  // Moves time forward to `elapsed` (never back), delivering scripted input.
  void AdvanceTo(uint64_t elapsed);

 private:
  HeadlessPlatform& owner_;
  uint32_t start_ = 0;
  std::atomic<uint64_t> elapsed_{0};  // written by the program's thread, read by any (sound)
  bool ticking_ = false;              // sound workers' ticks are running
  int64_t localBaseMs_ = int64_t{946728000} * 1000;  // 2000-01-01 12:00:00
};

class HeadlessPlatform final : public Platform, private WindowSystem, private Display8, private Dialogs {
 public:
  explicit HeadlessPlatform(CommonOptions options);
  ~HeadlessPlatform() override;

  Clock& clock() override { return clock_; }
  WindowSystem& windows() override { return *this; }
  Display8& display() override { return *this; }
  Dialogs& dialogs() override { return *this; }
  SurfaceDevice& surfaces() override { return surfaces_; }
  SoundDevice& sound() override { return sound_; }
  const char* name() const override { return "headless"; }
  bool Finish() override;

  // --- Test and scripting interface ---
  VirtualClock& virtualClock() { return clock_; }
  // Input at `atMs` milliseconds after the start (not the clock's reading).
  void ScheduleInput(uint64_t atMs, InputEvent ev);
  // The next answer of a message box (a BoxResult) or dialog (a command id),
  // a dialog control's text or a folder browser's choice.
  void QueueAnswer(ScriptedAnswer answer) { answers_.push_back(std::move(answer)); }
  // Every box and dialog also goes to this host file (--box-log).
  bool OpenBoxLog(const std::string& path, std::string* error) { return boxReport_.OpenLog(path, error); }
  // How often a restart of the system was asked for.
  int restartRequests() const { return restarts_; }
  const std::vector<BoxLogEntry>& boxLog() const { return boxLog_; }
  void SetCursor(Point p) { cursor_ = p; }
  // The framebuffer of a live window, pixels 0x00RRGGBB top-down; null if none.
  // It is brought up to date by this call: ask again after the program drew.
  const std::vector<uint32_t>* Framebuffer(WindowId w) const;
  Size FramebufferSize(WindowId w) const;
  // The picture --screenshot writes: the main window now, or as it was when
  // the run ended or it was destroyed.
  bool CaptureMain(std::vector<uint32_t>& pixels, Size& size) const;
  bool SavePng(const std::string& path, std::string* error) const;
  // A native (foreign) window a preview can be a child of.
  void AddNativeWindow(NativeHandle h, Rect screenRect) { native_[h] = screenRect; }
  uint64_t paintCount() const { return paints_; }
  std::vector<WindowId> LiveWindows() const;
  // The menu bar a window shows now; null when it has none.
  const MenuBar* Menu(WindowId w) const;
  // The surfaces, with their records and faults on demand.
  HeadlessSurfaces& headlessSurfaces() { return surfaces_; }
  // The sound device, with its record and event log.
  HeadlessSound& headlessSound() { return sound_; }

 private:
  friend class VirtualClock;
  friend class HeadlessSurfaces;
  struct Win {
    WindowId id = 0;
    WindowSpec spec;
    WindowHandler* handler = nullptr;
    Rect screen;  // client area in screen coordinates
    bool visible = false;
    bool destroying = false;
    std::vector<Rect> invalid;  // client coordinates
    std::vector<uint32_t> fb;
    // Paints keep the palette indices and the colour table each was painted
    // through; they become RGB in `fb` only when somebody looks (or too many
    // pieces wait). Pieces are converted in the order they were painted, each
    // through its own table: where a later piece covers an earlier one, the
    // later one is converted last, so the indices the earlier one reads there
    // (the later piece's) do not matter.
    struct PendingPiece {
      Rect area;
      uint32_t table = 0;  // into indicesTables
    };
    std::vector<uint8_t> indices;
    std::vector<PendingPiece> indicesPending;  // the parts of `indices` not yet in `fb`
    std::vector<ColorTable> indicesTables;     // the last one is the latest paint's
    // Every pixel of `fb` outside the pending parts is its index through the
    // latest table, and every pending piece was painted through it: then the
    // pending parts may be settled as one box.
    bool fbMatchesColors = false;
    std::unique_ptr<posix::InstanceLocks::Held> lock;
  };

  // WindowSystem
  WindowId Create(const WindowSpec& spec, WindowHandler* handler) override;
  bool Destroy(WindowId w) override;
  bool Exists(WindowId w) override { return wins_.count(w) != 0; }
  void Show(WindowId w, bool visible) override;
  void SetTitle(WindowId w, const std::string& title) override;
  void SetMenu(WindowId w, const std::optional<MenuBar>& menu) override;
  void SetKind(WindowId w, WindowKind kind, Size clientSize) override;
  void Minimize(WindowId w) override;
  Rect ClientRect(WindowId w) override;
  Rect WindowRect(WindowId w) override;
  std::optional<Rect> NativeWindowRect(NativeHandle h) override;
  void Post(const Message& msg) override;
  void PostQuit(int exitCode) override;
  bool Peek(Message& out, bool remove) override;
  bool Get(Message& out) override;
  void WaitMessage(std::optional<uint32_t> due) override;
  int64_t Dispatch(const Message& msg) override;
  int64_t Send(WindowId w, MsgType type, uint64_t wparam, int64_t lparam) override;
  int64_t DefaultHandler(const Message& msg) override;
  void Invalidate(WindowId w, const std::optional<Rect>& r) override;
  void Update(WindowId w) override;
  PaintSession BeginPaint(WindowId w) override;
  void EndPaint(const PaintSession& s) override;
  Point CursorPos() override { return cursor_; }
  void MoveCursor(Point screen) override { cursor_ = screen; }
  int ShowCursor(bool show) override { return cursorCount_ += show ? 1 : -1; }
  bool IsKeyDown(uint32_t vk) override { return vk < 256 && keys_[vk]; }
  Size ScreenSize() override { return screen_; }
  WindowId Foreground() override;
  WindowId Focus() override { return Exists(focus_) ? focus_ : 0; }
  bool FindRunning(const std::string& className, const std::string& title) override;
  bool TopLevelWindowExists(const std::string& title) override;
  void RequestRestart() override;

  // Display8
  void DrawIndexed(const PaintSession& session, const IndexedView& src, const ColorTable& colors,
                   Point dest) override;
  void Fill(const PaintSession& session, const Rect& r, Bgrx color) override;

  // Dialogs
  int MessageBox(WindowId owner, const std::string& text, const std::string& caption, BoxButtons buttons,
                 BoxIcon icon) override;
  int Box(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon, int ownerDialog);
  int RunModal(const DialogTemplate& tmpl, WindowId parent, DialogHandler& handler) override;
  std::optional<std::string> BrowseForFolder(WindowId owner, const std::string& title) override;
  // The next scripted answer when it is of `kind`, taken off the queue.
  std::optional<ScriptedAnswer> TakeAnswer(ScriptedAnswer::Kind kind);

  // Internals
  Win* Find(WindowId w);
  void Layout(Win& w);
  void DeliverDue();                  // scripted input up to the current time
  void Deliver(const InputEvent& ev);
  void PostInput(WindowId target, MsgType type, uint64_t wparam, int64_t lparam);
  WindowId WindowAt(Point screen);
  void EndRun();                      // --run-for reached
  bool NextWork(std::optional<uint64_t> dueElapsed);  // advance the clock to the next thing that happens
  void OnIdleForever();
  void KeepFrame(Win& w);
  // Brings a window's framebuffer up to date: the primary shown in it, then its paints.
  void SettleFramebuffer(Win& w);
  void SettlePaints(Win& w);
  // A painted piece joins the pending ones, through the latest table.
  void AddPendingPiece(Win& w, const Rect& r);
  static void ClearPending(Win& w);
  // Tables no pending piece was painted through are forgotten.
  void DropUnusedTables(Win& w);
  static constexpr size_t kMaxPendingPieces = 64;
  static constexpr size_t kMaxPendingTables = 16;
  bool IsMain(const Win& w) const;
  Win* FindConst(WindowId w) const { return const_cast<HeadlessPlatform*>(this)->Find(w); }
  void LogBox(BoxLogEntry entry);

  VirtualClock clock_;
  Size screen_{640, 480};
  std::map<WindowId, Win> wins_;
  WindowId nextId_ = 1;
  WindowId focus_ = 0;
  WindowId main_ = 0;
  MessageQueue queue_;
  std::multimap<uint64_t, InputEvent> script_;
  std::deque<ScriptedAnswer> answers_;
  int restarts_ = 0;
  std::vector<BoxLogEntry> boxLog_;
  BoxReport boxReport_;
  std::map<NativeHandle, Rect> native_;
  Point cursor_;
  int cursorCount_ = 0;
  bool keys_[256] = {};
  int idleEndings_ = 0;
  uint64_t paints_ = 0;
  bool ended_ = false;
  // The main window's last frame, kept when the run ended or it was destroyed.
  std::vector<uint32_t> keptFrame_;
  Size keptSize_;
  posix::InstanceLocks locks_;
  // Mutable: looking at a framebuffer first brings it up to date with the primary.
  mutable HeadlessSurfaces surfaces_{*this};
  HeadlessSound sound_{clock_, options()};
  // Scratch of DrawIndexed, kept to spare allocations on every paint.
  std::vector<Rect> paintParts_;
  std::vector<int32_t> paintEdges_;
  std::vector<std::pair<int32_t, int32_t>> paintSpans_;
};

}  // namespace platform::headless
