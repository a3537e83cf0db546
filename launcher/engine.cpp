/*
 * Runs the launcher. Run takes a lock so that one copy runs per machine, and StartUp builds the
 * parts in order from ZETRUN.INI. The start script is then read into script memory, and the runner
 * executes it while ticking is on. PumpOnce is the one pump that every wait goes through: it
 * dispatches at most one message, sleeps or waits by mode and activity, then runs the tick work
 * and periodic jobs that fall due. The main window's handler turns messages into input, activation
 * and window or full-screen changes, and the debug views hook in through painter_ and
 * debugCommand_.
 */
#include "launcher/engine.h"

#include <algorithm>
#include <cstdio>

#include "platform/keys.h"
#include "platform/machine/machine.h"
#include "launcher/script_host.h"
#include "launcher/debugviews.h"
#include "launcher/services.h"
#include "platform/machine/sjis.h"

namespace launcher {
namespace {

namespace machine = platform::machine;
using platform::MsgType;
using platform::SysCmd;

constexpr const char* kSingleCopyLock = "ZETRUN";

// While the main window is not active, each pass of the pump sleeps this long whatever its mode.
constexpr uint32_t kInactiveSleepMs = 30;

// The next time a periodic job is due: one period on, or one period from now
// when it is that late already (missed periods are not caught up).
uint32_t NextDueAfter(uint32_t due, uint32_t period, uint32_t now) {
  const uint32_t next = due + period;
  return platform::TimeReached(now, next) ? now + period : next;
}

}  // namespace

// The display's repaint reaches the window only while windowAlive_ is set, so ShowRect before the
// window is made or after it is destroyed does nothing. Script memory stays mapped at
// kScriptMemoryAddress until the destructor unmaps it.
Engine::Engine(platform::Platform& platform, EngineOptions options)
    : platform_(platform),
      options_(std::move(options)),
      display_([this](const platform::Rect& r) {
        if (!windowAlive_) return;
        platform_.windows().Invalidate(mainWindow_, r);
        platform_.windows().Update(mainWindow_);
      }),
      variables_(addresses_, *this) {
  addresses_.Map(kScriptMemoryAddress, memory_.bytes());
}

void Engine::PostClose() {
  if (windowAlive_) platform_.windows().Post({mainWindow_, MsgType::Close, 0, 0, 0});
}

Engine::~Engine() {
  if (windowAlive_) platform_.windows().Destroy(mainWindow_);
  if (archives_) archives_->CloseAll();
  addresses_.Unmap(kScriptMemoryAddress);
}

// ---------------------------------------------------------------- life

int Engine::Run(ScriptRunner& runner) {
  machine::Machine& m = platform_.machine();
  // A problem the machine found before the run is reported and ends the run with status 1.
  if (!m.problem().empty()) {
    StartUpFailed(m.problem());
    return 1;
  }
  // One copy per machine: the lock goes with the process, however it ends.
  locks_ = std::make_unique<platform::posix::InstanceLocks>(m.root() + "/" + std::string(machine::kInstanceLocks));
  std::string why;
  singleCopy_ = locks_->Acquire(kSingleCopyLock, &why);
  if (!singleCopy_) {
    // Failure with an empty reason means another copy holds the lock: this run ends quietly with
    // status 0 and shows no message.
    if (why.empty()) return 0;  // a copy runs already
    StartUpFailed(why);
    return 1;
  }

  // StartUp reports its own failure. Ticking is on only while the start script runs, so tick work
  // never runs during start-up or teardown.
  if (!StartUp()) return 1;
  if (LoadStartScript()) {
    SetTicking(true);
    runner.RunStartScript(*this);
  }
  SetTicking(false);
  // Destroying the window reaches the Destroy case, which posts quit and ends the run; the loop
  // pumps until PumpOnce reports that end.
  if (windowAlive_ && platform_.windows().Destroy(mainWindow_)) {
    while (PumpOnce(PumpMode::Wait)) {
    }
  }
  // The engine's end: the sound stops and a volume a fade left changed is written back.
  if (sound_) sound_->Shutdown();
  // Status 1 once any fatal error was reported, even if the script ran to its end.
  return fatalReported_ ? 1 : 0;
}

// Always returns false, so a start-up step can return its result directly.
bool Engine::StartUpFailed(std::string_view cause) {
  std::string text = "システムの構築に失敗しました。";
  // What the machine knows of the cause follows the system's own text.
  if (!cause.empty()) {
    text += '\n';
    text += cause;
  }
  ReportFatal("システムエラー", text);
  return false;
}

// Order matters here. The folder becomes the current directory before ZETRUN.INI is read from it.
// Screen tick work is added before sprite work, so each tick steps the screen first. painter_ is
// set before StartDebugViews wraps it.
bool Engine::StartUp() {
  machine::Machine& m = platform_.machine();
  std::string folder;
  if (machine::WinError e = m.paths().FullPath(options_.folder, folder)) {
    return StartUpFailed(Shown(options_.folder) + ": " + machine::WinErrorText(e));
  }
  if (machine::WinError e = m.paths().SetCurrentDirectory(folder)) {
    return StartUpFailed(Shown(folder) + ": " + m.files().Explain(folder, e));
  }
  iniPath_ = JoinWindowsPath(folder, kIniName);
  // A missing file gives the defaults; one that is there and cannot be read
  // would give them silently in place of what it holds.
  machine::IniDocument ini;
  if (machine::WinError e = m.ini().Load(iniPath_, ini)) {
    return StartUpFailed(Shown(iniPath_) + ": " + m.files().Explain(iniPath_, e));
  }
  config_ = LauncherConfig::Read(m.ini(), iniPath_);

  archives_ = std::make_unique<ArchiveSet>(m.files(), *this, config_.archives);
  archives_->OpenAtStart();
  saves_ = std::make_unique<SaveFiles>(*archives_, variables_, *this);

  const platform::LocalTime t = platform_.clock().Local();
  evaluator_ = std::make_unique<Evaluator>(
      variables_, *this, *this,
      Evaluator::SeedFromTime(t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds));

  // bDEBUG equal to 1 picks menu 103, any other value 104; OnCommand ignores ids the chosen menu
  // lacks.
  menu_ = LauncherMenu(config_.MenuResource());
  if (!CreateMainWindow()) return StartUpFailed("the main window cannot be made");
  sound_ = std::make_unique<SoundPart>(platform_.sound(), *archives_, m.files(), *this,
                                       [this] { return PumpOnce(PumpMode::Wait); });
  // Fades step as a periodic job, so they run every kFadePeriodMs whether or not ticking is on.
  AddPeriodic(kFadePeriodMs, [this] { sound_->StepFade(); });
  ScreenHooks hooks;
  hooks.repaint = [this] { display_.ShowRect(platform::Rect::FromSize(kClientSize)); };
  hooks.wait = [this] { return PumpOnce(PumpMode::Wait); };
  // A pause sleeps the whole time and then takes one yielding pump pass, so messages wait until it
  // is over.
  hooks.pause = [this](uint32_t ms) {
    platform_.clock().Sleep(ms);
    PumpOnce(PumpMode::Yield);
  };
  screen_ = std::make_unique<Screen>(display_, variables_, memory_, *archives_, *this, config_.gp8Pictures,
                                     std::move(hooks));
  AddTickWork([this] { screen_->Tick(); });
  sprites_ = std::make_unique<SpriteAnimator>(*screen_, display_, variables_, memory_, *this,
                                              [this] { return PumpOnce(PumpMode::Wait); });
  AddTickWork([this] { sprites_->Tick(); });
  MapInput mapInput;
  mapInput.test = [this](uint32_t test) { return InputTest(test); };
  mapInput.pointer = [this] { return EngineScriptHost(*this).PointerPosition(); };
  submap_ = std::make_unique<SubMap>(screen_->pages(), display_, variables_, addresses_, memory_, *this,
                                     std::move(mapInput));
  text_ = std::make_unique<TextPart>(*screen_, variables_, *this, platform_.fonts());
  if (std::string why; !text_->Start(&why)) {
    std::fprintf(stderr, "launcher: %s\n", why.c_str());
    return StartUpFailed(why);
  }
  // A painter installed before start-up is kept; otherwise the screen paints page 0.
  if (!painter_) {
    painter_ = [this](const platform::PaintSession& s) { screen_->Paint(platform_.display(), s); };
  }
  if (!StartDebugViews()) return false;
  // Variables are reset last, once every part that holds them exists.
  variables_.Reset();
  return true;
}

bool Engine::CreateMainWindow() {
  platform::WindowSpec spec;
  spec.kind = platform::WindowKind::Framed;
  spec.className = kWindowClass;
  // The INI's title is code page 932 bytes; it becomes UTF-8 for the window, lossily.
  spec.title = machine::sjis::ToUtf8Lossy(config_.title);
  spec.clientSize = kClientSize;
  spec.menu = menu_.ToMenuBar();
  auto& ws = platform_.windows();
  mainWindow_ = ws.Create(spec, this);
  if (mainWindow_ == 0) return false;
  // Set only after creation succeeds, so the display repaint, PostClose and ReportFatal never
  // reach a window id of 0.
  windowAlive_ = true;
  ws.Show(mainWindow_, true);
  ws.Update(mainWindow_);
  return true;
}

bool Engine::LoadStartScript() {
  const std::string& name = config_.startMes;
  // The stored name is the one the lookup used (upper case from an archive).
  variables_.SetScriptName(archives_->NameAsRead(kArcMes, name));
  // Reads the start script into script memory and keeps its length; false means the runner is
  // never called.
  return archives_->ReadScript(name, memory_.bytes(), &startScriptLength_);
}

// ---------------------------------------------------------------- pump

bool Engine::PumpOnce(PumpMode mode) {
  auto& ws = platform_.windows();
  platform::Message msg;
  // Takes at most one message per call; Quit is not dispatched but ends the run.
  const bool took = ws.Peek(msg, true);
  if (took) {
    if (msg.type == MsgType::Quit) {
      runState_ = kRunEnded;
    } else {
      ws.Dispatch(msg);
    }
  }
  // Once the run has ended, the call returns false without sleeping or running periodic work.
  if (runState_ == kRunEnded) return false;
  // When inactive, there is a fixed 30 ms sleep in either mode. When active in Wait mode with an
  // empty queue, it waits for a message until the next job is due. Otherwise Sleep(0) only yields,
  // so Yield mode, or a pass that took a message, keeps the caller moving.
  if (!active_) {
    platform_.clock().Sleep(kInactiveSleepMs);
  } else if (mode == PumpMode::Wait && !took) {
    ws.WaitMessage(NextDue());
  } else {
    platform_.clock().Sleep(0);
  }
  // After the sleep, so that a waiting caller sees the work of the time it woke at.
  RunPeriodic();
  return runState_ != kRunEnded;
}

void Engine::RunPeriodic() {
  // Work that pumps again reaches this point nested; the guard makes that nested pass skip the
  // jobs instead of running them a second time.
  if (inPeriodic_) return;
  inPeriodic_ = true;
  const uint32_t now = platform_.clock().NowMs();
  // At most one tick per pass: the counter goes up, all tick work runs in the order added, then
  // NextDueAfter moves the due time on.
  if (ticking_ && platform::TimeReached(now, tickDue_)) {
    ++ticks_;
    for (auto& work : tickWork_) work();
    tickDue_ = NextDueAfter(tickDue_, kTickMs, now);
  }
  for (Periodic& p : periodic_) {
    if (!platform::TimeReached(now, p.due)) continue;
    p.work();
    p.due = NextDueAfter(p.due, p.period, now);
  }
  inPeriodic_ = false;
}

std::optional<uint32_t> Engine::NextDue() {
  const uint32_t now = platform_.clock().NowMs();
  std::optional<uint32_t> next;
  auto consider = [&](uint32_t due) {
    // Keeps the due time with the least TimeUntil from now. With ticking off and no periodic job,
    // the result is empty.
    if (!next || platform::TimeUntil(now, due) < platform::TimeUntil(now, *next)) next = due;
  };
  if (ticking_) consider(tickDue_);
  for (const Periodic& p : periodic_) consider(p.due);
  return next;
}

void Engine::ResetTicks() {
  ticks_ = 0;
  // Restarts the count from 0, with the next tick one period from now.
  tickDue_ = platform_.clock().NowMs() + kTickMs;
}

void Engine::SetTicking(bool working) {
  // The due time is set only when ticking turns on, so calling again with true does not push the
  // next tick back.
  if (working && !ticking_) tickDue_ = platform_.clock().NowMs() + kTickMs;
  ticking_ = working;
}

void Engine::AddTickWork(std::function<void()> work) { tickWork_.push_back(std::move(work)); }

void Engine::AddPeriodic(uint32_t periodMs, std::function<void()> work) {
  // A period of 0 becomes 1 ms; the first run is one period after the job is added.
  if (periodMs == 0) periodMs = 1;
  periodic_.push_back({periodMs, platform_.clock().NowMs() + periodMs, std::move(work)});
}

// ---------------------------------------------------------------- errors, input

void Engine::ReportFatal(std::string_view caption, std::string_view text) {
  // Every call ends the run, but only the first shows a box. The pointer is shown again for the
  // box, and then the main window is destroyed.
  runState_ = kRunEnded;
  if (fatalReported_) return;
  fatalReported_ = true;
  if (pointerHidden_) ShowPointer(true);
  platform_.dialogs().MessageBox(windowAlive_ ? mainWindow_ : 0, std::string(text), std::string(caption),
                                 platform::BoxButtons::Ok, platform::BoxIcon::Warning);
  if (windowAlive_) platform_.windows().Destroy(mainWindow_);
}

bool Engine::InputTest(uint32_t test) {
  // The shift key's state is passed along with every test.
  return input_.Test(test, platform_.windows().IsKeyDown(platform::vk::kShift));
}

void Engine::ShowPointer(bool show) {
  // Calls the platform only on a real change, since pointerHidden_ already records the state asked
  // for.
  if (show == !pointerHidden_) return;
  platform_.windows().ShowCursor(show);
  pointerHidden_ = !show;
}

// ---------------------------------------------------------------- window

int64_t Engine::OnMessage(const platform::Message& msg) {
  auto& ws = platform_.windows();
  switch (msg.type) {
    case MsgType::Destroy:
      // The run ends at once, so the pump loops stop even before the posted Quit comes back.
      ws.PostQuit(0);
      runState_ = kRunEnded;
      windowAlive_ = false;
      return 0;
    case MsgType::Activate:
      active_ = msg.wparam != 0;
      if (active_) {
        // Activation also sets runState_, except once the run has ended, which stays ended.
        if (runState_ != kRunEnded) runState_ = 3 + static_cast<int>(msg.wparam);
        // Brought back by the desktop rather than by a system command.
        if (windowState_ == WindowState::Minimized) EnterWindowOrFullScreen();
      }
      return 0;
    case MsgType::KillFocus:
      // Losing focus clears the input state, so no key stays down when its release goes to another
      // window.
      input_.Clear();
      return 0;
    case MsgType::Paint:
      Paint(msg.window);
      return 0;
    case MsgType::KeyDown:
      input_.KeyDown(static_cast<uint32_t>(msg.wparam));
      return 0;
    case MsgType::KeyUp:
      input_.KeyUp(static_cast<uint32_t>(msg.wparam));
      return 0;
    case MsgType::LButtonDown:
    case MsgType::RButtonDown:
      // The argument is true for the right button.
      input_.ButtonDown(msg.type == MsgType::RButtonDown);
      return 0;
    case MsgType::LButtonUp:
    case MsgType::RButtonUp:
      input_.ButtonUp(msg.type == MsgType::RButtonUp);
      return 0;
    case MsgType::Command:
      OnCommand(static_cast<uint32_t>(msg.wparam));
      return 0;
    case MsgType::SysCommand:
      return OnSysCommand(msg);
    default:
      return ws.DefaultHandler(msg);
  }
}

void Engine::Paint(platform::WindowId w) {
  auto& ws = platform_.windows();
  platform::PaintSession s = ws.BeginPaint(w);
  if (painter_) {
    painter_(s);
  } else {
    // With no painter, the client area is filled with a default Bgrx.
    platform_.display().Fill(s, ws.ClientRect(w), platform::Bgrx{});
  }
  ws.EndPaint(s);
}

void Engine::OnCommand(uint32_t id) {
  // Ids the current menu lacks are ignored. Exit, window and full screen are posted as system
  // commands, so they take the same path as the title bar's own buttons.
  if (!menu_.HasCommand(id)) return;
  auto post = [&](SysCmd cmd) {
    platform_.windows().Post({mainWindow_, MsgType::SysCommand, static_cast<uint64_t>(cmd), 0, 0});
  };
  switch (id) {
    case command::kExit:
      post(SysCmd::Close);
      return;
    case command::kWindow:
      post(SysCmd::Restore);
      return;
    case command::kFullScreen:
      post(SysCmd::Maximize);
      return;
    default:
      break;
  }
  // Only view commands go on to the debug views; any other menu id ends here.
  const bool view = id == command::kNowFile || id == command::kViewFlag || id == command::kView16BitReg ||
                    id == command::kView32BitReg || id == command::kView16BitDim ||
                    std::find(std::begin(command::kViewPage), std::end(command::kViewPage), id) !=
                        std::end(command::kViewPage);
  if (view && debugCommand_) debugCommand_(id);
}

int64_t Engine::OnSysCommand(const platform::Message& msg) {
  // Input is cleared on any system command, and the low four bits of wparam are masked off before
  // the command is compared.
  input_.Clear();
  const auto cmd = static_cast<uint32_t>(msg.wparam & 0xFFF0);
  switch (cmd) {
    case static_cast<uint32_t>(SysCmd::Minimize):
      // Minimizing remembers whether the window was full screen, and restoring from the icon
      // returns to that state. Minimizing while already minimized keeps the earlier choice.
      if (windowState_ == WindowState::Maximized) rememberFullScreen_ = true;
      if (windowState_ == WindowState::Normal) rememberFullScreen_ = false;
      EnterMinimized();
      return 0;
    case static_cast<uint32_t>(SysCmd::Maximize):
      rememberFullScreen_ = true;
      EnterFullScreen();
      return 0;
    case static_cast<uint32_t>(SysCmd::Restore):
      // Restore from full screen goes to a window, and from the icon to the remembered state; in a
      // normal window it does nothing.
      if (windowState_ == WindowState::Maximized) {
        EnterWindow();
      } else if (windowState_ == WindowState::Minimized) {
        EnterWindowOrFullScreen();
      }
      return 0;
    default:
      return platform_.windows().DefaultHandler(msg);
  }
}

void Engine::EnterWindowOrFullScreen() {
  if (rememberFullScreen_) {
    EnterFullScreen();
  } else {
    EnterWindow();
  }
}

void Engine::EnterFullScreen() {
  if (windowState_ == WindowState::Maximized) return;
  auto& ws = platform_.windows();
  const platform::Size screen = ws.ScreenSize();
  // A screen smaller than the client size cannot hold full screen; that is fatal and ends the run.
  if (screen.width < kClientSize.width || screen.height < kClientSize.height) {
    ReportFatal("ディスプレイエラー", "ビデオモードの設定に失敗しました");
    return;
  }
  windowState_ = WindowState::Maximized;
  displayMode_ = DisplayMode::FullScreen;
  ws.SetKind(mainWindow_, platform::WindowKind::FullScreen, kClientSize);
  ws.Show(mainWindow_, true);
  MarkScreen(true);
}

void Engine::EnterMinimized() {
  auto& ws = platform_.windows();
  // The user's display comes back while the window is an icon.
  if (windowState_ == WindowState::Maximized) ws.SetKind(mainWindow_, platform::WindowKind::Framed, kClientSize);
  windowState_ = WindowState::Minimized;
  displayMode_ = DisplayMode::Minimized;
  ws.Minimize(mainWindow_);
}

void Engine::EnterWindow() {
  auto& ws = platform_.windows();
  windowState_ = WindowState::Normal;
  displayMode_ = DisplayMode::Window;
  ws.SetKind(mainWindow_, platform::WindowKind::Framed, kClientSize);
  ws.Show(mainWindow_, true);
  MarkScreen(false);
}

void Engine::MarkScreen(bool fullScreen) {
  // Both items are checked or unchecked, and the menu bar is replaced so the checks show; the
  // SCREEN write's result is not checked.
  menu_.SetChecked(command::kFullScreen, fullScreen);
  menu_.SetChecked(command::kWindow, !fullScreen);
  platform_.windows().SetMenu(mainWindow_, menu_.ToMenuBar());
  // The launcher folder may be on read-only media; the key is then not written.
  platform_.machine().ini().WriteString(iniPath_, "Config", "SCREEN", fullScreen ? "1" : "0");
}

// ---------------------------------------------------------------- debug views

bool Engine::StartDebugViews() {
  // Runs near the end of StartUp because the views are built on the screen and the variables,
  // which must exist first.
  debugViews_ = std::make_unique<DebugViews>(*this);
  if (std::string why; !debugViews_->Start(&why)) {
    std::fprintf(stderr, "launcher: %s\n", why.c_str());
    return StartUpFailed(why);
  }
  // While a view holds the window, paints show the view.
  painter_ = [this, page0 = std::move(painter_)](const platform::PaintSession& s) {
    // The views are asked first; only when none holds the window does the earlier painter draw
    // page 0.
    if (!debugViews_->Paint(platform_.display(), s)) page0(s);
  };
  // A command handler installed earlier is kept.
  if (!debugCommand_) debugCommand_ = [this](uint32_t id) { debugViews_->Command(id); };
  return true;
}

}  // namespace launcher
