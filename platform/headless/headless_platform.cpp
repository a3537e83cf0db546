/*
 * Runs windows, input, painting and dialogs with no screen, on a virtual clock. Scripted input and
 * sound-worker ticks are held by elapsed time, and waiting for a message moves the clock to the
 * next of them instead of sleeping. When nothing is left, the windows are closed and the loop
 * ends. Painting writes palette indices into each window's index buffer and records pending pieces
 * with the colour table each one used. Those pieces become 32-bit pixels only when the framebuffer
 * is read or filled, or when the lists grow long. Boxes and dialogs take scripted answers or
 * defaults and are reported through BoxReport.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/keys.h"
#include "platform/png/png_io.h"
#include "platform/posix/termination.h"

namespace platform::headless {
namespace {

// The client size given to a window whose native parent is a handle the platform does not
// otherwise know.
constexpr Size kPreviewSize{152, 112};

}  // namespace

// ---------------------------------------------------------------- clock

LocalTime VirtualClock::Local() {
  // Floor division, so that times before the epoch still give a remainder from 0 to 999. For
  // example, ms = -1500 gives ms / 1000 = -1 with a negative remainder, so floorSecs = -2 and the
  // milliseconds are 500. Because gmtime_r is used, the host's time zone plays no part.
  const int64_t ms = localBaseMs_ + static_cast<int64_t>(elapsed_);
  const int64_t floorSecs = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
  std::time_t secs = static_cast<std::time_t>(floorSecs);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return ToLocalTime(tm, static_cast<uint32_t>(ms - floorSecs * 1000));
}

// Returns at once in real time, but only after every scripted input and worker tick due in the
// slept span has run.
void VirtualClock::Sleep(uint32_t ms) { AdvanceTo(elapsed_ + ms); }

void VirtualClock::AdvanceTo(uint64_t elapsed) {
  // Scripted input and the sound workers' ticks between now and then happen
  // at their own times, in order (a tick before input of the same time). A
  // tick that sleeps moves the clock on but runs no ticks itself.
  for (;;) {
    std::optional<uint64_t> input, tick;
    if (!owner_.script_.empty() && owner_.script_.begin()->first <= elapsed) input = owner_.script_.begin()->first;
    // ticking_ keeps this loop from re-entering: a worker that calls Sleep during its tick lands
    // here again, and that nested call delivers input but runs no ticks.
    if (!ticking_) {
      if (auto due = owner_.sound_.NextWorkerDue(); due && *due <= elapsed) tick = due;
    }
    if (tick && (!input || *tick <= *input)) {
      // The max keeps the clock from going back when a nested Sleep inside the tick has already
      // moved it past the tick's time.
      elapsed_ = std::max(elapsed_.load(), *tick);
      ticking_ = true;
      owner_.sound_.RunWorkersDue(*tick);
      ticking_ = false;
    } else if (input) {
      elapsed_ = std::max(elapsed_.load(), *input);
      owner_.DeliverDue();
    } else {
      break;
    }
  }
  // Only once nothing more is due by the target does the clock land on the target itself. For
  // example, with input at 100 and ticks due at 100 and 150, AdvanceTo(200) runs the tick at 100,
  // then the input at 100, then the tick at 150, and stops at 200.
  elapsed_ = std::max(elapsed_.load(), elapsed);
}

// ---------------------------------------------------------------- platform

HeadlessPlatform::HeadlessPlatform(CommonOptions options)
    : Platform(std::move(options)),
      clock_(*this),
      locks_((this->options().root.empty() ? posix::DefaultRootDirectory() : this->options().root) + "/.locks") {
  const CommonOptions& o = this->options();
  if (o.screenSize) screen_ = *o.screenSize;
  // The cursor starts at the centre of the screen. Show and mouse input place windows' mouse
  // messages relative to it.
  cursor_ = {screen_.width / 2, screen_.height / 2};
  if (o.startMs) clock_.SetStart(*o.startMs);
  if (!o.localTime.empty()) {
    // The option table checked it; options made in code are checked here.
    if (std::optional<int64_t> base = ParseLocalTime(o.localTime)) {
      clock_.SetLocalBase(*base);
    } else {
      std::fprintf(stderr, "headless: bad local time \"%s\"\n", o.localTime.c_str());
    }
  }
  std::vector<std::pair<uint64_t, InputEvent>> events;
  std::string err;
  // A script error is only reported and the run goes on; whatever the parser left in events is
  // still scheduled.
  if (!o.input.empty() && !ParseInputScript(o.input, events, &err)) {
    std::fprintf(stderr, "headless: %s\n", err.c_str());
  }
  for (auto& [t, ev] : events) ScheduleInput(t, ev);
  for (const ScriptedAnswer& a : o.answers) QueueAnswer(a);
  // Ending at runForMs goes through EndRun. That sends Escape, then schedules CloseAll one second
  // later and QuitAll two seconds later.
  if (o.runForMs) ScheduleInput(*o.runForMs, InputEvent{InputEvent::Kind::End, 0, {}});
}

HeadlessPlatform::~HeadlessPlatform() = default;

// script_ is kept ordered by time: DeliverDue, AdvanceTo and NextWork all take from its beginning.
void HeadlessPlatform::ScheduleInput(uint64_t atMs, InputEvent ev) { script_.emplace(atMs, ev); }

// The screenshot is still attempted when the sound files fail. Each failure goes to standard
// error, and the result is false if either one failed.
bool HeadlessPlatform::Finish() {
  bool ok = true;
  std::string err;
  if (!sound_.FinishFiles(&err)) {
    std::fprintf(stderr, "sound: %s\n", err.c_str());
    ok = false;
  }
  const std::string& path = options().screenshot;
  if (!path.empty() && !SavePng(path, &err)) {
    std::fprintf(stderr, "screenshot: %s\n", err.c_str());
    ok = false;
  }
  return ok;
}

// The pending index paints are converted before the pixels are handed out, hence the const_cast on
// a const accessor.
const std::vector<uint32_t>* HeadlessPlatform::Framebuffer(WindowId w) const {
  Win* win = FindConst(w);
  if (!win) return nullptr;
  const_cast<HeadlessPlatform*>(this)->SettleFramebuffer(*win);
  return &win->fb;
}

void HeadlessPlatform::SettleFramebuffer(Win& w) {
  surfaces_.Settle();
  SettlePaints(w);
}

void HeadlessPlatform::SettlePaints(Win& w) {
  std::vector<Win::PendingPiece> pending;
  pending.swap(w.indicesPending);
  // The pending list was emptied by the swap before this check. When nothing can be converted (no
  // index buffer of the framebuffer's size, or no table at all), its pieces are dropped, not kept.
  if (pending.empty() || w.indices.size() != w.fb.size() || w.indicesTables.empty()) return;
  const uint32_t latest = static_cast<uint32_t>(w.indicesTables.size() - 1);
  uint32_t lut[256];
  // UINT32_MAX stands for no table loaded yet, so the first piece always fills the lookup table.
  // It is rebuilt only when consecutive pieces use different tables.
  uint32_t lutTable = UINT32_MAX;
  const Rect client{0, 0, w.screen.Width(), w.screen.Height()};
  const size_t fbw = static_cast<size_t>(client.right);
  bool matches = w.fbMatchesColors;
  for (const Win::PendingPiece& piece : pending) {
    if (piece.table != lutTable) {
      lutTable = piece.table;
      for (int i = 0; i < 256; ++i) {
        const Bgrx& c = w.indicesTables[lutTable][i];
        lut[i] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
      }
    }
    const Rect r = piece.area.Intersect(client);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      const uint8_t* in = w.indices.data() + y * fbw + r.left;
      uint32_t* out = w.fb.data() + y * fbw + r.left;
      for (int32_t x = 0; x < r.Width(); ++x) out[x] = lut[in[x]];
    }
    // Pieces are applied in order, so a later piece overwrites an earlier one. For example, piece
    // A through an old table clears the flag, and a later piece B covering the whole client
    // through the latest table sets it again.
    if (piece.table != latest) matches = false;
    if (r == client && piece.table == latest) matches = true;
  }
  w.fbMatchesColors = matches;
  // Only the latest table is still wanted: the next paint compares with it.
  w.indicesTables.erase(w.indicesTables.begin(), w.indicesTables.end() - 1);
}

void HeadlessPlatform::AddPendingPiece(Win& w, const Rect& r) {
  // Merging into one bounding box is harmless here. While the flag holds, the framebuffer already
  // shows every index through the latest table (a new table or a Fill clears the flag), so the
  // extra pixels inside the box convert to what they already are.
  if (w.fbMatchesColors && !w.indicesPending.empty()) {
    w.indicesPending[0].area = w.indicesPending[0].area.Union(r);
    return;
  }
  // Pieces this one paints over entirely would only be converted to be overwritten.
  std::erase_if(w.indicesPending, [&r](const Win::PendingPiece& p) { return r.Intersect(p.area) == p.area; });
  // The piece is tagged with the latest table. DrawIndexed has always pushed a table before
  // calling this, so indicesTables is never empty here.
  w.indicesPending.push_back({r, static_cast<uint32_t>(w.indicesTables.size() - 1)});
}

void HeadlessPlatform::DropUnusedTables(Win& w) {
  if (w.indicesTables.size() <= kMaxPendingTables) return;
  // Only tables still used by a pending piece, plus the latest, are kept, compacted in order. For
  // example, with tables 0 to 4, pieces using 1 and 3, and 4 the latest, the kept tables become
  // 1→0, 3→1 and 4→2, and the pieces are renumbered to match.
  std::vector<uint32_t> renumbered(w.indicesTables.size(), UINT32_MAX);
  for (const Win::PendingPiece& p : w.indicesPending) renumbered[p.table] = 0;
  renumbered.back() = 0;
  uint32_t kept = 0;
  for (size_t i = 0; i < w.indicesTables.size(); ++i) {
    if (renumbered[i] == UINT32_MAX) continue;
    renumbered[i] = kept;
    // Copying in place is sound because kept never exceeds i.
    w.indicesTables[kept++] = w.indicesTables[i];
  }
  w.indicesTables.resize(kept);
  for (Win::PendingPiece& p : w.indicesPending) p.table = renumbered[p.table];
  // Every piece through a table of its own: converted now.
  if (w.indicesTables.size() > kMaxPendingTables) SettlePaints(w);
}

// Called after a relayout, when the old pieces and tables describe buffers that no longer exist.
// The flag is cleared so that the next paint starts a fresh piece instead of merging.
void HeadlessPlatform::ClearPending(Win& w) {
  w.indicesPending.clear();
  w.indicesTables.clear();
  w.fbMatchesColors = false;
}

Size HeadlessPlatform::FramebufferSize(WindowId w) const {
  auto it = wins_.find(w);
  if (it == wins_.end()) return {};
  return {it->second.screen.Width(), it->second.screen.Height()};
}

std::vector<WindowId> HeadlessPlatform::LiveWindows() const {
  std::vector<WindowId> ids;
  for (auto& [id, w] : wins_) ids.push_back(id);
  return ids;
}

bool HeadlessPlatform::IsMain(const Win& w) const { return w.id == main_; }

void HeadlessPlatform::KeepFrame(Win& w) {
  // A frame is kept only for the main window and only until the run ends. The frame kept by EndRun
  // is therefore the one a screenshot shows, and later closes do not replace it.
  if (!IsMain(w) || ended_) return;
  SettleFramebuffer(w);
  keptFrame_ = w.fb;
  keptSize_ = {w.screen.Width(), w.screen.Height()};
}

bool HeadlessPlatform::CaptureMain(std::vector<uint32_t>& pixels, Size& size) const {
  // While the run goes on and the main window exists, its live framebuffer is used. After EndRun,
  // or once the main window is destroyed, the kept frame is used instead.
  if (Win* m = FindConst(main_); m && !ended_) const_cast<HeadlessPlatform*>(this)->SettleFramebuffer(*m);
  auto it = wins_.find(main_);
  if (!ended_ && it != wins_.end()) {
    pixels = it->second.fb;
    size = {it->second.screen.Width(), it->second.screen.Height()};
    return true;
  }
  if (keptFrame_.empty()) return false;
  pixels = keptFrame_;
  size = keptSize_;
  return true;
}

bool HeadlessPlatform::SavePng(const std::string& path, std::string* error) const {
  std::vector<uint32_t> px;
  Size size;
  // A zero-sized window counts as no window.
  if (!CaptureMain(px, size) || size.width <= 0 || size.height <= 0) {
    if (error) *error = "the program showed no window";
    return false;
  }
  return pngio::WriteRgb(path, static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), px.data(),
                         error);
}

// ---------------------------------------------------------------- windows

HeadlessPlatform::Win* HeadlessPlatform::Find(WindowId w) {
  auto it = wins_.find(w);
  return it == wins_.end() ? nullptr : &it->second;
}

void HeadlessPlatform::Layout(Win& w) {
  switch (w.spec.kind) {
    case WindowKind::FullScreen:
      w.screen = Rect::FromSize(screen_);
      break;
    case WindowKind::Framed: {
      Size s = w.spec.clientSize;
      w.screen = Rect::FromXYWH((screen_.width - s.width) / 2, (screen_.height - s.height) / 2, s.width, s.height);
      break;
    }
    case WindowKind::Child:
      if (Win* p = Find(w.spec.parent)) {
        w.screen = p->screen;
      } else if (auto n = NativeWindowRect(w.spec.nativeParent)) {
        w.screen = *n;
      }
      break;
  }
  // The framebuffer is reset to black at the new size. The index buffer is emptied and is
  // reallocated by the next DrawIndexed. For example, on a 640x480 screen a framed 320x200 client
  // lies at (160,140)-(480,340). A child whose parent cannot be found keeps its previous
  // rectangle.
  w.fb.assign(static_cast<size_t>(std::max(0, w.screen.Width())) * std::max(0, w.screen.Height()), 0);
  w.indices.clear();
  ClearPending(w);
}

std::optional<Rect> HeadlessPlatform::NativeWindowRect(NativeHandle h) {
  if (h == 0) return std::nullopt;
  // Handle 0 has no rectangle. The root handle covers the whole screen, and registered native
  // windows give their own rectangle.
  if (h == kRootWindowHandle) return Rect::FromSize(screen_);
  auto it = native_.find(h);
  if (it != native_.end()) return it->second;
  // Any other handle stands for a preview window of the usual size.
  if (h > 0x7fffffff) return std::nullopt;
  return Rect::FromXYWH(16, 16, kPreviewSize.width, kPreviewSize.height);
}

WindowId HeadlessPlatform::Create(const WindowSpec& spec, WindowHandler* handler) {
  // A child needs either a known parent window or a native parent with a rectangle. A framed
  // window needs a positive client size. Otherwise the result is 0 and nothing is created.
  if (spec.kind == WindowKind::Child && !Find(spec.parent) && !NativeWindowRect(spec.nativeParent)) return 0;
  if (spec.kind == WindowKind::Framed && (spec.clientSize.width <= 0 || spec.clientSize.height <= 0)) return 0;
  WindowId id = nextId_++;
  Win& w = wins_[id];
  w.id = id;
  w.spec = spec;
  w.handler = handler;
  Layout(w);
  // The key is built exactly as FindRunning builds it, so a second instance asking about the same
  // class and title finds this lock.
  if (!spec.className.empty() && !spec.title.empty()) w.lock = locks_.Acquire(spec.className + "\n" + spec.title);
  bool ownChild = spec.kind == WindowKind::Child && spec.parent != 0;
  // A window becomes the main window when there is none yet or the old main window is gone.
  // Children of native windows (parent 0) qualify, so a preview can be the main window.
  if (!ownChild && (main_ == 0 || !Find(main_))) main_ = id;
  Send(id, MsgType::Create, 0, 0);
  // The Create message is sent synchronously. If the handler destroyed the window while handling
  // it, 0 is returned.
  return Find(id) ? id : 0;
}

bool HeadlessPlatform::Destroy(WindowId id) {
  Win* w = Find(id);
  // destroying stops a handler that calls Destroy again during its own Destroy message from
  // recursing. Children are destroyed first, depth first.
  if (!w || w->destroying) return false;
  w->destroying = true;
  std::vector<WindowId> children;
  for (auto& [cid, c] : wins_)
    if (c.spec.kind == WindowKind::Child && c.spec.parent == id) children.push_back(cid);
  for (WindowId c : children) Destroy(c);
  Send(id, MsgType::Destroy, 0, 0);
  // Looked up again instead of reusing w, since handlers have run in between. The frame is kept
  // before the window is erased, so the main window's last picture survives it.
  if ((w = Find(id)) != nullptr) KeepFrame(*w);
  wins_.erase(id);
  if (focus_ == id) focus_ = 0;
  return true;
}

void HeadlessPlatform::Show(WindowId id, bool visible) {
  Win* w = Find(id);
  // Only a change of visibility does anything. Hiding posts nothing; showing invalidates the whole
  // client, takes the focus and posts Activate.
  if (!w || w->visible == visible) return;
  w->visible = visible;
  if (!visible) return;
  Invalidate(id, std::nullopt);
  focus_ = id;
  Post({id, MsgType::Activate, 1, 0, clock_.NowMs()});
  // A window that appears under the cursor is told where the cursor is.
  if (w->screen.Contains(cursor_))
    Post({id, MsgType::MouseMove, 0, PackPoint({cursor_.x - w->screen.left, cursor_.y - w->screen.top}), clock_.NowMs()});
}

void HeadlessPlatform::SetMenu(WindowId id, const std::optional<MenuBar>& menu) {
  // Children never carry a menu, so a menu set on one is ignored.
  if (Win* w = Find(id); w && w->spec.kind != WindowKind::Child) w->spec.menu = menu;
}

const MenuBar* HeadlessPlatform::Menu(WindowId id) const {
  auto it = wins_.find(id);
  return it != wins_.end() && it->second.spec.menu ? &*it->second.spec.menu : nullptr;
}

void HeadlessPlatform::SetTitle(WindowId id, const std::string& title) {
  if (Win* w = Find(id)) w->spec.title = title;
}

void HeadlessPlatform::SetKind(WindowId id, WindowKind kind, Size clientSize) {
  Win* w = Find(id);
  if (!w || kind == WindowKind::Child) return;
  w->spec.kind = kind;
  w->spec.clientSize = clientSize;
  // Layout clears the framebuffer, so any old invalid area is replaced by the whole client. The
  // Size message carries the new client width and height packed as a point.
  Layout(*w);
  w->invalid.clear();
  if (w->visible) Invalidate(id, std::nullopt);
  Post({id, MsgType::Size, 0, PackPoint({w->screen.Width(), w->screen.Height()}), clock_.NowMs()});
}

void HeadlessPlatform::Minimize(WindowId id) {
  // Hides the window directly, bypassing Show, and leaves the focus where it was. Its Activate
  // with 0 tells the window it lost activation.
  if (Win* w = Find(id)) {
    w->visible = false;
    Post({id, MsgType::Activate, 0, 0, clock_.NowMs()});
  }
}

Rect HeadlessPlatform::ClientRect(WindowId id) {
  Win* w = Find(id);
  return w ? Rect{0, 0, w->screen.Width(), w->screen.Height()} : Rect{};
}

Rect HeadlessPlatform::WindowRect(WindowId id) {
  Win* w = Find(id);
  return w ? w->screen : Rect{};
}

WindowId HeadlessPlatform::Foreground() {
  // Climbs from the focused window through the parents that still exist, so a focused child
  // reports its top-level window.
  if (Win* w = Find(focus_)) {
    while (w->spec.kind == WindowKind::Child && Find(w->spec.parent)) w = Find(w->spec.parent);
    return w->id;
  }
  return 0;
}

bool HeadlessPlatform::FindRunning(const std::string& className, const std::string& title) {
  return locks_.IsHeld(className + "\n" + title);
}

bool HeadlessPlatform::TopLevelWindowExists(const std::string& title) {
  return TopLevelTitleOpen(wins_, options().openWindows, title);
}

void HeadlessPlatform::RequestRestart() {
  // The restart is only counted and reported; nothing restarts.
  ++restarts_;
  boxReport_.ReportLine("restart of the system asked for (nothing restarts)", "restart");
}

void HeadlessPlatform::Post(const Message& msg) { queue_.Post(msg, clock_.NowMs()); }

void HeadlessPlatform::PostQuit(int exitCode) { queue_.PostQuit(exitCode); }

bool HeadlessPlatform::Peek(Message& out, bool remove) {
  // A request to end from outside closes the program's windows, as a close would.
  if (posix::TakeTerminationRequest()) {
    Deliver(InputEvent{InputEvent::Kind::CloseAll, 0, {}});
    // With no windows left to close, quit at once so that the loop still ends.
    if (wins_.empty()) PostQuit(0);
  }
  DeliverDue();
  if (queue_.Take(out, remove, clock_.NowMs())) return true;
  return PendingPaint(wins_, clock_.NowMs(), out);
}

bool HeadlessPlatform::Get(Message& out) {
  while (!Peek(out, true)) WaitMessage(std::nullopt);
  return out.type != MsgType::Quit;
}

void HeadlessPlatform::WaitMessage(std::optional<uint32_t> due) {
  Message m;
  if (Peek(m, false)) return;
  std::optional<uint64_t> dueElapsed;
  // The 32-bit due time becomes an elapsed time. For example, NowMs 1000 with due 1250 gives
  // elapsed + 250; a due time already passed gives the current elapsed time.
  if (due) dueElapsed = clock_.Elapsed() + TimeUntil(clock_.NowMs(), *due);
  if (!NextWork(dueElapsed)) OnIdleForever();
}

bool HeadlessPlatform::NextWork(std::optional<uint64_t> dueElapsed) {
  std::optional<uint64_t> next = dueElapsed;
  // The earlier of the due time and the next scripted input wins. Worker ticks on the way are run
  // by AdvanceTo. The result is false only when neither exists, which means the program would wait
  // forever.
  if (!script_.empty() && (!next || script_.begin()->first < *next)) next = script_.begin()->first;
  if (!next) return false;
  clock_.AdvanceTo(*next);
  return true;
}

void HeadlessPlatform::OnIdleForever() {
  // Nothing will ever happen again: close what is open, then end the loop.
  ++idleEndings_;
  // More than 1000 endless waits means the program ignores both Close and Quit, so the run is
  // aborted instead of hanging.
  if (idleEndings_ > 1000) {
    std::fprintf(stderr, "headless: the program keeps waiting for input that never comes\n");
    std::abort();
  }
  bool closed = false;
  // Close is posted only on the first endless wait, and only to top-level windows and children of
  // native windows. Every later wait, or a first one with nothing to close, posts Quit.
  if (idleEndings_ == 1) {
    for (auto& [id, w] : wins_) {
      if (w.spec.kind != WindowKind::Child || w.spec.parent == 0) {
        Post({id, MsgType::Close, 0, 0, clock_.NowMs()});
        closed = true;
      }
    }
  }
  if (!closed) PostQuit(0);
}

int64_t HeadlessPlatform::Dispatch(const Message& msg) {
  Win* w = Find(msg.window);
  // Messages for windows that no longer exist return 0. Windows with no handler get the default
  // handling.
  if (!w) return 0;
  if (!w->handler) return DefaultHandler(msg);
  return w->handler->OnMessage(msg);
}

int64_t HeadlessPlatform::Send(WindowId id, MsgType type, uint64_t wparam, int64_t lparam) {
  return Dispatch(Message{id, type, wparam, lparam, clock_.NowMs()});
}

int64_t HeadlessPlatform::DefaultHandler(const Message& msg) { return StandardDefaultHandler(*this, msg); }

void HeadlessPlatform::Invalidate(WindowId id, const std::optional<Rect>& r) {
  // No rectangle means the whole client area.
  if (Win* w = Find(id)) AddInvalid(w->invalid, {w->screen.Width(), w->screen.Height()}, r);
}

void HeadlessPlatform::Update(WindowId id) {
  Win* w = Find(id);
  // Paints synchronously, and only when the window is visible and has something invalid.
  if (w && w->visible && !w->invalid.empty()) Send(id, MsgType::Paint, 0, 0);
}

PaintSession HeadlessPlatform::BeginPaint(WindowId id) {
  Win* w = Find(id);
  // An unknown window gets a session with nothing to paint.
  if (!w) return PaintSession{id, {}, {}};
  return TakeInvalid(id, w->invalid);
}

void HeadlessPlatform::EndPaint(const PaintSession&) { ++paints_; }

// ---------------------------------------------------------------- input

WindowId HeadlessPlatform::WindowAt(Point p) {
  // Picks the smallest visible window that contains the point; 0 when the point lies in none, so
  // hidden windows never get the mouse.
  WindowId best = 0;
  int64_t bestArea = 0;
  for (auto& [id, w] : wins_) {
    if (!w.visible || !w.screen.Contains(p)) continue;
    int64_t area = static_cast<int64_t>(w.screen.Width()) * w.screen.Height();
    // Later (newer) windows win ties: a child covers its parent exactly.
    if (best == 0 || area <= bestArea) {
      best = id;
      bestArea = area;
    }
  }
  return best;
}

void HeadlessPlatform::PostInput(WindowId target, MsgType type, uint64_t wparam, int64_t lparam) {
  // Input with no target (for example, keys while nothing has the focus) is dropped.
  if (target) Post({target, type, wparam, lparam, clock_.NowMs()});
}

void HeadlessPlatform::DeliverDue() {
  while (!script_.empty() && script_.begin()->first <= clock_.Elapsed()) {
    // The event is copied and erased before it is delivered, because delivering it may schedule
    // new input (EndRun does) and change script_.
    InputEvent ev = script_.begin()->second;
    script_.erase(script_.begin());
    Deliver(ev);
  }
}

void HeadlessPlatform::Deliver(const InputEvent& ev) {
  using K = InputEvent::Kind;
  WindowId focus = Focus();
  // Mouse messages go to the window under the cursor, falling back to the focus. Positions are
  // relative to the target's client area: cursor (200,150) over a window at (160,140) gives
  // (40,10).
  auto mouseTarget = [&]() {
    WindowId w = WindowAt(cursor_);
    return w ? w : focus;
  };
  auto clientPos = [&](WindowId w) {
    Win* win = Find(w);
    Point p = cursor_;
    if (win) p = {p.x - win->screen.left, p.y - win->screen.top};
    return PackPoint(p);
  };
  switch (ev.kind) {
    case K::KeyDown:
    case K::KeyUp:
    case K::Key:
    case K::SysKey:
      // Key and SysKey give a press and a release, KeyDown only the press, and KeyUp only the
      // release. The key state is kept for codes below 256.
      if (ev.kind != K::KeyUp) {
        if (ev.code < 256) keys_[ev.code] = true;
        PostInput(focus, ev.kind == K::SysKey ? MsgType::SysKeyDown : MsgType::KeyDown, ev.code, 0);
      }
      if (ev.kind != K::KeyDown) {
        if (ev.code < 256) keys_[ev.code] = false;
        PostInput(focus, ev.kind == K::SysKey ? MsgType::SysKeyUp : MsgType::KeyUp, ev.code, 0);
      }
      break;
    case K::Char:
      PostInput(focus, MsgType::Char, ev.code, 0);
      break;
    case K::Move: {
      cursor_ = ev.pos;
      WindowId t = mouseTarget();
      PostInput(t, MsgType::MouseMove, 0, clientPos(t));
      break;
    }
    case K::LeftClick:
    case K::LeftDown:
    case K::LeftUp:
    case K::RightClick: {
      WindowId t = mouseTarget();
      if (ev.kind == K::RightClick) {
        PostInput(t, MsgType::RButtonDown, 0, clientPos(t));
        PostInput(t, MsgType::RButtonUp, 0, clientPos(t));
        break;
      }
      if (ev.kind != K::LeftUp) PostInput(t, MsgType::LButtonDown, 0, clientPos(t));
      if (ev.kind != K::LeftDown) PostInput(t, MsgType::LButtonUp, 0, clientPos(t));
      break;
    }
    case K::Command:
      // Commands and the close box go to the top-level foreground window, not to a focused child.
      PostInput(Foreground(), MsgType::Command, ev.code, 0);
      break;
    case K::FocusLost:
      PostInput(focus, MsgType::KillFocus, 0, 0);
      PostInput(focus, MsgType::Activate, 0, 0);
      break;
    case K::FocusGained:
      PostInput(focus, MsgType::SetFocus, 0, 0);
      PostInput(focus, MsgType::Activate, 1, 0);
      break;
    case K::CloseBox:
      PostInput(Foreground(), MsgType::SysCommand, static_cast<uint64_t>(SysCmd::Close), 0);
      break;
    case K::End:
      EndRun();
      break;
    case K::CloseAll:
      for (auto& [id, w] : wins_)
        if (w.spec.kind != WindowKind::Child || w.spec.parent == 0) Post({id, MsgType::Close, 0, 0, clock_.NowMs()});
      break;
    case K::QuitAll:
      PostQuit(0);
      break;
  }
}

void HeadlessPlatform::EndRun() {
  // The frame is kept before ended_ is set, since KeepFrame refuses once the run has ended.
  if (Win* m = Find(main_)) KeepFrame(*m);
  ended_ = true;
  // As if a key were pressed; a preview's parent goes away with its children.
  Deliver(InputEvent{InputEvent::Kind::Key, vk::kEscape, {}});
  for (auto& [id, w] : wins_)
    if (w.spec.kind == WindowKind::Child && w.spec.parent == 0) Post({id, MsgType::Close, 0, 0, clock_.NowMs()});
  // If the program ignores Escape, the remaining top-level windows are closed one second later,
  // and the loop is ended one second after that.
  ScheduleInput(clock_.Elapsed() + 1000, InputEvent{InputEvent::Kind::CloseAll, 0, {}});
  ScheduleInput(clock_.Elapsed() + 2000, InputEvent{InputEvent::Kind::QuitAll, 0, {}});
}

// ---------------------------------------------------------------- display

void HeadlessPlatform::DrawIndexed(const PaintSession& session, const IndexedView& src, const ColorTable& colors,
                                   Point dest) {
  // Pending surface work settles before the window's buffers are touched.
  surfaces_.Settle();
  Win* w = Find(session.window);
  if (!w || !src.bits || src.width <= 0 || src.height <= 0) return;
  // A new table is recorded only when it differs from the latest one, so repeated paints with the
  // same colours share one table and can merge their pieces.
  if (w->indicesTables.empty() || colors != w->indicesTables.back()) {
    w->indicesTables.push_back(colors);
    w->fbMatchesColors = false;
    DropUnusedTables(*w);
  }
  if (w->indices.size() != w->fb.size()) w->indices.assign(w->fb.size(), 0);
  const int32_t fbw = w->screen.Width();
  Rect client{0, 0, fbw, w->screen.Height()};
  Rect picture = Rect::FromXYWH(dest.x, dest.y, src.width, src.height);
  std::vector<Rect>& parts = paintParts_;
  parts.clear();
  for (const Rect& c : session.clip) {
    // Each clip rectangle is cut to the client area and to the picture's place, and each non-empty
    // part becomes a pending piece.
    Rect r = c.Intersect(client).Intersect(picture);
    if (r.Empty()) continue;
    parts.push_back(r);
    AddPendingPiece(*w, r);
  }
  // The clip's rectangles often overlap (a frame's area and those of the
  // actors on it): every pixel is copied once, band by band.
  std::vector<int32_t>& edges = paintEdges_;
  edges.clear();
  for (const Rect& r : parts) {
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  // The sorted, distinct tops and bottoms cut the parts into bands that every part either covers
  // fully or not at all.
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<int32_t, int32_t>>& spans = paintSpans_;
  for (size_t b = 0; b + 1 < edges.size(); ++b) {
    const int32_t top = edges[b], bottom = edges[b + 1];
    spans.clear();
    for (const Rect& r : parts)
      if (r.top <= top && r.bottom >= bottom) spans.emplace_back(r.left, r.right);
    std::sort(spans.begin(), spans.end());
    size_t merged = 0;
    for (const auto& s : spans) {
      // Spans that overlap or touch are merged. For example, parts (0,0,100,50) and (50,20,150,80)
      // give bands 0-20, 20-50 and 50-80, and in band 20-50 the spans [0,100) and [50,150) merge
      // into [0,150).
      if (merged > 0 && s.first <= spans[merged - 1].second) {
        spans[merged - 1].second = std::max(spans[merged - 1].second, s.second);
      } else {
        spans[merged++] = s;
      }
    }
    // Source rows and columns are offset by dest, and Row accounts for bottom-up pictures.
    for (int32_t y = top; y < bottom; ++y)
      for (size_t k = 0; k < merged; ++k)
        std::memcpy(w->indices.data() + static_cast<size_t>(y) * fbw + spans[k].first, src.Row(y - dest.y) + (spans[k].first - dest.x),
                    static_cast<size_t>(spans[k].second - spans[k].first));
  }
  // Many pieces that overlap only in part: converted now, so that the list stays short.
  if (w->indicesPending.size() > kMaxPendingPieces) SettlePaints(*w);
}

void HeadlessPlatform::Fill(const PaintSession& session, const Rect& area, Bgrx color) {
  surfaces_.Settle();
  Win* w = Find(session.window);
  if (!w) return;
  // Earlier index paints are converted first, or they would later overwrite the fill. The fill
  // writes only the framebuffer, so it no longer matches the indices through the latest table.
  SettlePaints(*w);
  w->fbMatchesColors = false;
  uint32_t v = (uint32_t{color.r} << 16) | (uint32_t{color.g} << 8) | color.b;
  const int32_t fbw = w->screen.Width();
  Rect client{0, 0, fbw, w->screen.Height()};
  for (const Rect& c : session.clip) {
    Rect r = c.Intersect(client).Intersect(area);
    for (int32_t y = r.top; y < r.bottom; ++y)
      std::fill_n(w->fb.data() + static_cast<size_t>(y) * fbw + r.left, r.Width(), v);
  }
}

// ---------------------------------------------------------------- dialogs

void HeadlessPlatform::LogBox(BoxLogEntry entry) {
  // Reported first, then kept in boxLog_ for inspection.
  boxReport_.Report(entry);
  boxLog_.push_back(std::move(entry));
}

std::optional<ScriptedAnswer> HeadlessPlatform::TakeAnswer(ScriptedAnswer::Kind kind) {
  // Answers are taken strictly in order: an answer of another kind at the front is left in place
  // and blocks later ones.
  if (answers_.empty() || answers_.front().kind != kind) return std::nullopt;
  ScriptedAnswer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

int HeadlessPlatform::MessageBox(WindowId, const std::string& text, const std::string& caption, BoxButtons buttons,
                                 BoxIcon icon) {
  return Box(text, caption, buttons, icon, 0);
}

int HeadlessPlatform::Box(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon,
                          int ownerDialog) {
  int result = kBoxOk;
  if (std::optional<ScriptedAnswer> a = TakeAnswer(ScriptedAnswer::Kind::Press)) {
    // A scripted press is returned as given. Without one, Yes/No boxes answer Yes, Retry/Cancel
    // boxes answer Cancel, and all others (OK/Cancel included) answer OK.
    result = a->value;
  } else if (buttons == BoxButtons::YesNo || buttons == BoxButtons::YesNoCancel) {
    result = kBoxYes;
  } else if (buttons == BoxButtons::RetryCancel) {
    result = kBoxCancel;
  }
  BoxLogEntry entry{false, 0, caption, text, buttons, result, clock_.NowMs(), {}};
  entry.icon = icon;
  entry.ownerDialog = ownerDialog;
  LogBox(std::move(entry));
  return result;
}

int HeadlessPlatform::RunModal(const DialogTemplate& tmpl, WindowId, DialogHandler& handler) {
  Size px = DialogUnitsToPixels(tmpl.size);
  // The dialog starts at the screen's top-left at its size in pixels. Boxes its handler shows go
  // through Box, tagged with the dialog's id.
  DialogState host(Rect::FromXYWH(0, 0, px.width, px.height), tmpl,
                   [this, &tmpl](const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) {
                     return Box(text, caption, buttons, icon, tmpl.id);
                   });
  std::string text;
  for (const auto& c : tmpl.controls) {
    if (c.text.empty()) continue;
    if (!text.empty()) text += '\n';
    text += c.text;
  }
  // The result -1 is a placeholder until the dialog ends.
  BoxLogEntry entry{true, tmpl.id, tmpl.caption, text, BoxButtons::Ok, -1, clock_.NowMs(), {}};
  handler.OnInit(host);
  // What the scripted user types into the controls.
  for (const auto& [id, value] : options().dialogTexts) host.SetControlText(id, value);
  // Recorded after OnInit, so the log shows where the handler moved the dialog.
  entry.dialogRect = host.WindowRect();
  while (!host.result_) {
    if (std::optional<ScriptedAnswer> a = TakeAnswer(ScriptedAnswer::Kind::ControlText)) {
      host.SetControlText(a->value, a->text);
      continue;
    }
    if (std::optional<ScriptedAnswer> a = TakeAnswer(ScriptedAnswer::Kind::Press)) {
      handler.OnCommand(host, a->value);
      continue;
    }
    // Nobody answers: Escape, then the close box, then give up.
    handler.OnCommand(host, kBoxCancel);
    if (!host.result_) handler.OnSysCommand(host, SysCmd::Close);
    // End(-1) guarantees the loop ends even when the handler ignores both Escape and the close
    // box.
    if (!host.result_) host.End(-1);
  }
  entry.result = *host.result_;
  LogBox(std::move(entry));
  return *host.result_;
}

std::optional<std::string> HeadlessPlatform::BrowseForFolder(WindowId, const std::string&) {
  // The next answer "=TEXT" chooses TEXT ("=" alone: nothing); without one
  // the browser is closed without a choice and no answer is taken.
  std::optional<ScriptedAnswer> a = TakeAnswer(ScriptedAnswer::Kind::Folder);
  if (!a || a->text.empty()) return std::nullopt;
  return a->text;
}

}  // namespace platform::headless
