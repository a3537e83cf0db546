/*
 * Turns a screen-saver command line into a mode and runs it: full screen, inside a given window, a
 * settings or about box, or a password message. SaverMain picks the mode; SaverApp creates the
 * window, builds the scene through the factory in SaverInfo and starts it from OnCreate.
 * RunMessageLoop then dispatches messages and calls OnTick at the period set by SetTickPeriod,
 * until the window's Destroy posts the quit that ends the loop. WindowProc turns input in a
 * full-screen window into a Close, which destroys the window. A full-screen run also hides the
 * cursor and suspends the system screen-saver setting for its duration.
 */
#include "saverhost/saver_app.h"

#include <cctype>
#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/program.h"

namespace saverhost {
namespace {

// ParseCommandLine matches each row's letter in lower or upper case.
struct SwitchRow {
  char letter;
  SaverMode mode;
};
constexpr SwitchRow kSwitches[] = {
    {'s', SaverMode::Saver}, {'p', SaverMode::Preview}, {'c', SaverMode::Configure}, {'a', SaverMode::Password}};

// The C runtime's decimal conversion: leading blanks, a sign, digits.
int32_t DecimalPrefix(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = v * 10 + (s[i++] - '0');
    // Stopping just past 2^31 keeps v inside int64 however many digits follow, and the clamp then
    // saturates: "99999999999" gives INT32_MAX, while "-2147483648" reaches exactly 0x80000000 and
    // gives INT32_MIN. Text without digits gives 0.
    if (v > 0x80000000LL) break;
  }
  if (negative) v = -v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Keeps the about box centred and decides, by closesOnCancel, whether Cancel or the system close
// command ends it.
class AboutHandler final : public platform::DialogHandler {
 public:
  AboutHandler(platform::Platform& p, platform::WindowId parent, bool closesOnCancel)
      : p_(p), parent_(parent), closesOnCancel_(closesOnCancel) {}
  void OnInit(platform::DialogHost& host) override {
    // Centred over the parent's window, or over the screen.
    platform::Rect area = platform::Rect::FromSize(p_.windows().ScreenSize());
    if (parent_ && p_.windows().Exists(parent_)) area = p_.windows().WindowRect(parent_);
    platform::Rect r = host.WindowRect();
    // E.g. an area from 0 to 800 wide and a box 200 wide puts the box's left edge at 300.
    host.Move({area.left + (area.Width() - r.Width()) / 2, area.top + (area.Height() - r.Height()) / 2});
  }
  bool OnCommand(platform::DialogHost& host, int id) override {
    if (id == platform::kBoxOk || (id == platform::kBoxCancel && closesOnCancel_)) {
      host.End(0);
      return true;
    }
    return false;
  }
  bool OnSysCommand(platform::DialogHost& host, platform::SysCmd cmd) override {
    // When Cancel does not end the box, the close command does; otherwise the close command is
    // reported unhandled.
    if (cmd == platform::SysCmd::Close && !closesOnCancel_) {
      host.End(0);
      return true;
    }
    return false;
  }

 private:
  platform::Platform& p_;
  platform::WindowId parent_;
  bool closesOnCancel_;
};

}  // namespace

// No argument gives Configure with no parent. A first argument shorter than two characters, not
// starting with '-' or '/', or with an unknown letter leaves the mode None. Only the second
// character is compared, so "/sfoo" counts as /s.
ParsedSaverCommand ParseCommandLine(const std::vector<std::string>& args, platform::NativeHandle foreground) {
  ParsedSaverCommand r;
  if (args.size() < 2) {
    r.mode = SaverMode::Configure;
    return r;
  }
  const std::string& a = args[1];
  if (a.size() < 2 || (a[0] != '-' && a[0] != '/')) return r;
  for (const auto& row : kSwitches) {
    if (a[1] == row.letter || a[1] == std::toupper(static_cast<unsigned char>(row.letter))) {
      r.mode = row.mode;
      break;
    }
  }
  if ((r.mode == SaverMode::Preview || r.mode == SaverMode::Password) && args.size() >= 3)
    r.parent = static_cast<uint32_t>(DecimalPrefix(args[2]));
  // Configure reached through its switch is owned by the foreground window, replacing any number
  // that followed.
  if (r.mode == SaverMode::Configure) r.parent = foreground;
  return r;
}

// ---------------------------------------------------------------- window

SaverWindow::~SaverWindow() {
  if (window_) platform_.windows().Destroy(window_);
}

bool SaverWindow::CreateSaverWindow(platform::NativeHandle parent, const char* className) {
  auto& w = platform_.windows();
  // A second call replaces the earlier window rather than keeping both.
  if (window_) w.Destroy(window_);
  window_ = 0;
  parent_ = parent;
  className_ = className ? className : kSaverClassName;
  platform::WindowSpec spec;
  spec.className = className_;
  if (parent) {
    spec.kind = platform::WindowKind::Child;
    spec.nativeParent = parent;
  } else {
    spec.kind = platform::WindowKind::FullScreen;
    spec.topmost = true;
    spec.title = className_;
  }
  window_ = w.Create(spec, this);
  if (!window_) return false;
  // WindowProc compares mouse moves against this position, so a move message without real movement
  // does not end the saver.
  startCursor_ = w.CursorPos();
  // On failure the window stays in place; StartFailed tells this case apart by window() being
  // nonzero.
  return OnCreate() != 0;
}

void SaverWindow::ShowSaverWindow() {
  if (window_) platform_.windows().Show(window_, true);
}

void SaverWindow::SetTickPeriod(uint32_t ms) {
  tickPeriod_ = ms;
  // A period of 0 turns ticking off, and the loop then only waits for messages.
  nextTickDue_ = ms ? platform_.clock().NowMs() + ms : 0;
}

// Pending messages always go before a tick. The loop ends when Get sees the quit posted on Destroy
// and returns its code.
int SaverWindow::RunMessageLoop() {
  auto& w = platform_.windows();
  platform::Message m;
  for (;;) {
    if (w.Peek(m, false)) {
      if (!w.Get(m)) return static_cast<int>(m.wparam);
      w.Dispatch(m);
      continue;
    }
    if (tickPeriod_ == 0) {
      w.WaitMessage(std::nullopt);
      continue;
    }
    // Wait for a message or the due time; late ticks are not caught up.
    uint32_t now = platform_.clock().NowMs();
    if (!platform::TimeReached(now, nextTickDue_)) {
      w.WaitMessage(nextTickDue_);
      continue;
    }
    // Counted from now, not from the missed due time: due at 1000 with period 20 but reached at
    // 1055, the next tick is due at 1075.
    nextTickDue_ = now + tickPeriod_;
    OnTick();
  }
}

int64_t SaverWindow::WindowProc(const platform::Message& m) {
  auto& w = platform_.windows();
  using platform::MsgType;
  switch (m.type) {
    case MsgType::Destroy:
      // Cleared at once, so OnTick stops ticking the scene while the loop drains messages up to
      // the quit.
      window_ = 0;
      w.PostQuit(static_cast<int>(m.wparam));
      return 0;
    case MsgType::Paint: {
      platform::PaintSession s = w.BeginPaint(m.window);
      OnPaint(s);
      w.EndPaint(s);
      return 0;
    }
    case MsgType::Close:
      OnClose();
      w.Destroy(m.window);
      return 0;
    case MsgType::MouseMove:
      // A move with the cursor still where it was at creation is ignored; a real move falls
      // through and counts as input.
      if (w.CursorPos() == startCursor_) return 0;
      [[fallthrough]];
    case MsgType::KeyDown:
    case MsgType::SysKeyDown:
    case MsgType::LButtonDown:
    case MsgType::RButtonDown:
      // Only a full-screen window, with no parent, closes on input; the Close is posted and
      // handled on a later pass of the loop.
      if (!parent_) w.Post({m.window, MsgType::Close, 0, 0, 0});
      return 0;
    default:
      return w.DefaultHandler(m);
  }
}

// ---------------------------------------------------------------- app

SaverApp::~SaverApp() {
  scene_.reset();
  // The base destroys the window if it still exists; its Destroy message must
  // not reach a scene that is gone.
  running_ = false;
}

int SaverApp::OnCreate() {
  // Start fails (0) with no factory, no scene, a scene that is not ready, or a failing InitPreview
  // or InitFull.
  if (!info_.makeScene) return 0;
  scene_ = info_.makeScene(platform_, window_);
  if (!scene_ || !scene_->ready) return 0;
  int ok = preview_ ? scene_->InitPreview() : scene_->InitFull();
  running_ = ok != 0 && window_ != 0;
  return running_ ? 1 : 0;
}

void SaverApp::OnTick() {
  // Never tick a scene that failed to start or whose window is gone.
  if (running_ && window_) scene_->Tick();
}

void SaverApp::OnPaint(const platform::PaintSession& session) {
  if (running_) scene_->Paint(session);
}

// The caption and title line come from info; the only button is the default one, with command id
// 1.
platform::DialogTemplate AboutDialogTemplate(const SaverInfo& info) {
  using K = platform::DialogControl::Kind;
  platform::DialogTemplate t;
  t.id = 100;
  t.caption = info.aboutCaption;
  t.size = {217, 55};
  t.font = "ＭＳ Ｐゴシック";
  t.pointSize = 9;
  t.controls = {
      {K::Icon, -1, "", platform::Rect::FromXYWH(11, 17, 20, 20)},
      {K::Text, -1, info.aboutTitle, platform::Rect::FromXYWH(40, 10, 119, 8)},
      {K::Text, -1, "(c) oxa soft", platform::Rect::FromXYWH(40, 25, 119, 8)},
      {K::DefaultButton, 1, "OK", platform::Rect::FromXYWH(178, 7, 32, 14)},
  };
  return t;
}

namespace {

// Why a saver window did not start, on standard error (the boxes of the
// scenes stay as they are); the exit code.
int StartFailed(const SaverInfo& info, const SaverApp& app, platform::NativeHandle parent) {
  // A window that exists means it was made but the scene refused to start; otherwise the cause is
  // told from the parent asked for.
  if (app.window() != 0) {
    std::fprintf(stderr, "%s: the scene could not be set up\n", info.name.c_str());
  } else if (parent == platform::kRootWindowHandle) {
    std::fprintf(stderr, "%s: cannot draw on the whole screen\n", info.name.c_str());
  } else if (parent != 0) {
    std::fprintf(stderr, "%s: cannot draw into window %llu (0x%llx): no such window\n", info.name.c_str(),
                 static_cast<unsigned long long>(parent), static_cast<unsigned long long>(parent));
  } else {
    std::fprintf(stderr, "%s: cannot make the saver window\n", info.name.c_str());
  }
  return 1;
}

// Shared by a daemon-hosted run and /p: no cursor hiding and no setting change here, and `preview`
// picks the scene's preview start.
int RunPreview(platform::Platform& platform, const SaverInfo& info, platform::NativeHandle parent, bool preview) {
  SaverApp app(platform, info, preview);
  if (!app.CreateSaverWindow(parent)) return StartFailed(info, app, parent);
  app.ShowSaverWindow();
  app.SetTickPeriod(info.tickPeriodMs);
  app.RunMessageLoop();
  app.SetTickPeriod(0);
  return 0;
}

}  // namespace

int SaverMain(platform::Platform& platform, const std::vector<std::string>& args, const SaverInfo& info) {
  auto& w = platform.windows();
  const char* name = info.name.c_str();
  if (auto host = platform::HostParent(platform.options())) {
    // Drawing into a window a screen-saver daemon gave us: the full scene in
    // that window; the daemon ends us, input does not, and no setting changes.
    return RunPreview(platform, info, *host, false);
  }
  ParsedSaverCommand cmd = ParseCommandLine(args, w.Foreground());
  switch (cmd.mode) {
    case SaverMode::Saver: {
      // Looks for a window with the class name and title that CreateSaverWindow gives every
      // full-screen saver window of this frame.
      if (w.FindRunning(kSaverClassName, kSaverClassName)) {
        std::fprintf(stderr, "%s: a full-screen saver of the collection runs already\n", name);
        return 0;
      }
      SaverApp app(platform, info, false);
      // The window is made before the setting is suspended, so a failed start leaves the setting
      // untouched.
      if (!app.CreateSaverWindow(0)) return StartFailed(info, app, 0);
      // Off while the saver runs, so that no other saver starts; what it was
      // is kept where a later program finds it should this process die.
      auto& settings = platform.machine().settings();
      std::string why;
      const bool suspended = settings.SuspendScreenSaver(&why) == platform::machine::kErrorSuccess;
      if (!suspended) std::fprintf(stderr, "%s: the screen-saver setting is left as it is: %s\n", name, why.c_str());
      // The cursor is hidden only for the full-screen run, and shown again once the loop has
      // ended.
      w.ShowCursor(false);
      app.ShowSaverWindow();
      app.SetTickPeriod(info.tickPeriodMs);
      app.RunMessageLoop();
      app.SetTickPeriod(0);
      w.ShowCursor(true);
      // Only a setting this run suspended is resumed; failing to restore it gives exit code 1.
      if (suspended && settings.ResumeScreenSaver(&why) != platform::machine::kErrorSuccess) {
        std::fprintf(stderr, "%s: the screen-saver setting cannot be restored: %s\n", name, why.c_str());
        return 1;
      }
      return 0;
    }
    case SaverMode::Preview: {
      if (w.FindRunning(kSaverClassName, kSaverClassName)) {
        std::fprintf(stderr, "%s: a full-screen saver of the collection runs; no preview meanwhile\n", name);
        return 0;
      }
      // A preview without a parent window runs full screen; input ends it.
      if (cmd.parent == 0) {
        // The third argument is quoted only when one was given, e.g. "/p abc" reports that "abc"
        // is no handle.
        std::fprintf(stderr, "%s: /p without a window handle%s%s%s: the preview runs full screen\n", name,
                     args.size() >= 3 ? " (\"" : "", args.size() >= 3 ? args[2].c_str() : "",
                     args.size() >= 3 ? "\" is none)" : "");
      }
      return RunPreview(platform, info, cmd.parent, true);
    }
    case SaverMode::Configure: {
      platform::WindowId parent = static_cast<platform::WindowId>(cmd.parent);
      // A saver with settings of its own shows them instead of the about box; their return value
      // is dropped and the exit code is 0.
      if (info.configure) return info.configure(platform, parent), 0;
      AboutHandler handler(platform, parent, info.aboutClosesOnCancel);
      platform.dialogs().RunModal(AboutDialogTemplate(info), parent, handler);
      return 0;
    }
    case SaverMode::Password:
      // Owned by the current foreground window, whatever the command line held.
      platform.dialogs().MessageBox(w.Foreground(), kPasswordText, kSaverCaption, platform::BoxButtons::Ok);
      return 0;
    case SaverMode::None:
      std::fprintf(stderr, "%s: \"%s\" is no saver switch (/s, /p HANDLE, /c or /a); nothing to do\n", name,
                   args.size() >= 2 ? args[1].c_str() : "");
      return 0;
  }
  // Reached only for a mode value outside the named cases.
  return 0;
}

int RunSaverProgram(int argc, const char* const* argv, const SaverInfo& info) {
  // The /c line of the usage differs by whether the saver has settings of its own.
  std::string usage = info.name +
                      ": a screen saver of the collection\n"
                      "  " + info.name + " /s          run full screen\n"
                      "  " + info.name + " /p HANDLE   run inside the given window\n"
                      "  " + info.name +
                      (info.configure ? " /c          its settings (also with no argument)\n"
                                      : " /c          show the about box (also with no argument)\n") +
                      "  " + info.name + " /a          password message\n";
  // SaverMain runs as the program body with the parsed arguments; info is captured by reference
  // and outlives the call.
  return platform::RunProgram(argc, argv, usage.c_str(),
                              [&](platform::Platform& p, const std::vector<std::string>& args) {
                                return SaverMain(p, args, info);
                              },
                              info.programs);
}

}  // namespace saverhost
