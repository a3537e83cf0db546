#pragma once
// The launcher engine: one object per process that owns the main window, the
// configuration, the archive set, the variable block, script memory and the
// expression evaluator, pumps the window's messages for every wait of the
// scripts, and reports fatal errors.
//
// One thread does everything. The periodic work of the engine (the 15 ms
// tick that counts time for waits and random numbers and steps fades and
// animations, the 30 ms volume step) runs from PumpOnce, which every loop of
// the engine calls once per pass; a job that is late runs once and is not
// caught up.
//
// Start-up, in this order: the single-copy lock (a second copy returns at
// once with exit code 0); the launcher folder becomes the current directory;
// "ZETRUN.INI" is read; the archive set opens the archives its flags name;
// the evaluator is seeded from the local time; the main window is created
// with menu 103 or 104; the script state is reset; the start script is loaded
// into script memory at offset 0 and handed to the script runner. When the
// runner returns, the window is destroyed, the sound stops, the volume a fade
// saved is written back, and the program ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/archives.h"
#include "launcher/config.h"
#include "launcher/display_state.h"
#include "launcher/expressions.h"
#include "launcher/input.h"
#include "launcher/memory.h"
#include "launcher/menus.h"
#include "launcher/saves.h"
#include "launcher/screen.h"
#include "launcher/services.h"
#include "launcher/sound.h"
#include "launcher/sprites.h"
#include "launcher/submap.h"
#include "launcher/text.h"
#include "launcher/variables.h"
#include "platform/platform.h"
#include "platform/posix/instance_lock.h"

namespace launcher {

class Engine;
class DebugViews;

// What runs the start script: the script interpreter. The engine has loaded
// the script into script memory at offset 0 before it calls the runner, and
// destroys the window after the runner returns.
class ScriptRunner {
 public:
  virtual ~ScriptRunner() = default;
  virtual void RunStartScript(Engine& engine) = 0;
};

struct EngineOptions {
  // The launcher's folder, a Windows path of the machine: it holds
  // "ZETRUN.INI" and becomes the current directory, where archives, loose
  // files and save files are found.
  std::string folder = "Q:\\";
  // Whether the program was given arguments (asked by a system command).
  bool hasCommandLine = false;
};

// How PumpOnce ends a pass: Yield returns at once (the interpreter between
// instructions); Wait sleeps until a message arrives or the next periodic job
// is due (loops that wait for time, input or sound). Under the headless back
// end time moves only in waits and sleeps, so a loop that waits for input or
// time must pass Wait: with Yield alone it would never see time go on.
enum class PumpMode : uint8_t { Yield, Wait };

// The run state: 0 while running, 3 + activation kind after an activation,
// kRunEnded once the window is being destroyed or the quit message came.
inline constexpr int kRunEnded = 255;

enum class DisplayMode : uint8_t { Window = 0, Minimized = 1, FullScreen = 2 };

class Engine final : public FatalReporter, public TickSource, private platform::WindowHandler {
 public:
  static constexpr uint32_t kTickMs = 15;
  static constexpr platform::Size kClientSize{640, 480};
  static constexpr const char* kWindowClass = "ZETRUN";

  Engine(platform::Platform& platform, EngineOptions options);
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The whole life of the program; returns its exit code: 0 for a normal end,
  // for a window closed by the user and for a second copy; 1 after a fatal
  // error or a failed start-up.
  int Run(ScriptRunner& runner);

  // Takes at most one message off the queue and dispatches it, then sleeps
  // 30 ms while the window is not active, else yields or waits as `mode`
  // says, then runs the periodic work that is due. False once the run state
  // is kRunEnded: the caller's loop ends.
  bool PumpOnce(PumpMode mode = PumpMode::Yield);

  // One warning box owned by the main window, then the window is destroyed
  // and the run ends. Only the first report of a run shows a box. A hidden
  // mouse pointer is shown again first.
  void ReportFatal(std::string_view caption, std::string_view text) override;

  // Input tests 0-8 (confirm, cancel, up, down, left, right, Shift, Ctrl, confirm).
  bool InputTest(uint32_t test);
  uint16_t inputWord() const { return input_.word(); }
  int runState() const { return runState_; }
  bool fatalReported() const { return fatalReported_; }

  // The tick counter: counts 15 ms ticks while the interpreter runs.
  uint32_t Ticks() const override { return ticks_; }
  // Sets the counter to 0; the next tick comes a full period later.
  void ResetTicks();
  // Whether the tick counts and its work runs (on while the interpreter runs).
  void SetTicking(bool working);
  bool ticking() const { return ticking_; }
  // Work done at every tick while ticking (palette fades, sprite steps).
  void AddTickWork(std::function<void()> work);
  // Work done every `periodMs` from now on (the volume fader's 30 ms step).
  void AddPeriodic(uint32_t periodMs, std::function<void()> work);

  // Shows or hides the mouse pointer (scripts hide it; a fatal report shows it).
  void ShowPointer(bool show);
  bool pointerShown() const { return !pointerHidden_; }

  // Hooks of the later parts: the painter draws the primary page into the
  // window; the debug handler gets the debug menu's view commands.
  void SetPainter(std::function<void(const platform::PaintSession&)> painter) { painter_ = std::move(painter); }
  void SetDebugCommandHandler(std::function<void(uint32_t)> handler) { debugCommand_ = std::move(handler); }

  // Display.
  DisplayMode displayMode() const { return displayMode_; }
  // The palettes and draw offset the system commands reach; its ShowRect
  // invalidates that part of the main window and repaints it at once.
  DisplayState& display() { return display_; }
  // Posts a close message to the main window: the launcher ends once the
  // running command returns.
  void PostClose();
  const LauncherMenu& menu() const { return menu_; }
  platform::WindowId mainWindow() const { return mainWindow_; }

  // The parts.
  platform::Platform& platform() { return platform_; }
  const LauncherConfig& config() const { return config_; }
  const std::string& iniPath() const { return iniPath_; }
  bool hasCommandLine() const { return options_.hasCommandLine; }
  ArchiveSet& archives() { return *archives_; }
  Variables& variables() { return variables_; }
  Evaluator& evaluator() { return *evaluator_; }
  SaveFiles& saves() { return *saves_; }
  // Music, effects and the volume fader; null before start-up.
  SoundPart* sound() { return sound_.get(); }
  // Pages, palette fades, pictures and transfers; null before start-up.
  Screen* screen() { return screen_.get(); }
  // The sprite animator; null before start-up.
  SpriteAnimator* sprites() { return sprites_.get(); }
  // Text on the pages; null before start-up.
  TextPart* text() { return text_.get(); }
  // The sub-map; null before start-up.
  SubMap* submap() { return submap_.get(); }
  ScriptMemory& memory() { return memory_; }
  AddressSpace& addresses() { return addresses_; }
  // The length of the start script as loaded.
  size_t startScriptLength() const { return startScriptLength_; }

 private:
  enum class WindowState : uint8_t { Normal, Minimized, Maximized };
  struct Periodic {
    uint32_t period;
    uint32_t due;
    std::function<void()> work;
  };

  int64_t OnMessage(const platform::Message& msg) override;
  bool StartUp();
  // The start-up failure box; `cause` (UTF-8) follows its text.
  bool StartUpFailed(std::string_view cause = {});
  bool CreateMainWindow();
  bool LoadStartScript();
  void RunPeriodic();
  std::optional<uint32_t> NextDue();
  void OnCommand(uint32_t id);
  int64_t OnSysCommand(const platform::Message& msg);
  void Paint(platform::WindowId w);
  void EnterFullScreen();
  void EnterMinimized();
  void EnterWindowOrFullScreen();
  void EnterWindow();
  // Checks the menu item of the mode and writes SCREEN.
  void MarkScreen(bool fullScreen);

  platform::Platform& platform_;
  EngineOptions options_;
  std::string iniPath_;
  LauncherConfig config_;
  LauncherMenu menu_{kPlainMenu};
  std::unique_ptr<platform::posix::InstanceLocks> locks_;
  std::unique_ptr<platform::posix::InstanceLocks::Held> singleCopy_;

  platform::WindowId mainWindow_ = 0;
  bool windowAlive_ = false;
  InputWord input_;
  int runState_ = 0;
  bool active_ = false;
  bool fatalReported_ = false;
  bool pointerHidden_ = false;
  WindowState windowState_ = WindowState::Normal;
  DisplayMode displayMode_ = DisplayMode::Window;
  bool rememberFullScreen_ = false;

  uint32_t ticks_ = 0;
  bool ticking_ = false;
  uint32_t tickDue_ = 0;
  std::vector<std::function<void()>> tickWork_;
  std::vector<Periodic> periodic_;
  bool inPeriodic_ = false;

  std::function<void(const platform::PaintSession&)> painter_;
  std::function<void(uint32_t)> debugCommand_;

  DisplayState display_;
  AddressSpace addresses_;
  ScriptMemory memory_;
  Variables variables_;
  std::unique_ptr<ArchiveSet> archives_;
  std::unique_ptr<Evaluator> evaluator_;
  std::unique_ptr<SaveFiles> saves_;
  std::unique_ptr<SoundPart> sound_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<TextPart> text_;
  std::unique_ptr<SpriteAnimator> sprites_;
  std::unique_ptr<SubMap> submap_;
  size_t startScriptLength_ = 0;

  // ---- The debug menu's views (launcher/debugviews.h): made at start-up,
  // they take the view commands and paint the window while a view is shown.
 public:
  // Null before start-up.
  DebugViews* debugViews() { return debugViews_.get(); }

 private:
  bool StartDebugViews();
  std::unique_ptr<DebugViews> debugViews_;
};

// The stand-in runner until the script interpreter exists: the start script
// is loaded and nothing of it runs.
class LoadOnlyRunner final : public ScriptRunner {
 public:
  void RunStartScript(Engine&) override {}
};

}  // namespace launcher
