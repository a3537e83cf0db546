#pragma once
// The frame of every scene saver: the screen-saver command line, the
// single-instance test, the saver window in its two shapes, the tick loop, the
// window procedure that ends the saver on input, the about box and the
// password message.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "saverhost/scene.h"

namespace saverhost {

enum class SaverMode : int { None = -1, Saver = 0, Preview = 1, Configure = 2, Password = 3 };

inline constexpr const char* kSaverClassName = "OXAScreenSaverClass";
inline constexpr const char* kSaverCaption = "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ";
inline constexpr const char* kPasswordText = "ﾊﾟｽﾜｰﾄﾞの設定はありません。";

struct ParsedSaverCommand {
  SaverMode mode = SaverMode::None;
  platform::NativeHandle parent = 0;  // preview parent (or the owner of the about box)
};

// args[0] is the program. `foreground` is the current foreground window,
// taken as the parent of Configure reached through its switch.
ParsedSaverCommand ParseCommandLine(const std::vector<std::string>& args, platform::NativeHandle foreground);

using SceneFactory = std::function<std::unique_ptr<Scene>(platform::Platform&, platform::WindowId)>;

// The factory of a scene class constructed with (platform, window).
template <class S>
SceneFactory FactoryOf() {
  return [](platform::Platform& p, platform::WindowId w) -> std::unique_ptr<Scene> { return std::make_unique<S>(p, w); };
}

// What differs between the savers' frames.
struct SaverInfo {
  std::string name;               // program name, for messages
  uint32_t tickPeriodMs = 20;
  std::string aboutTitle;         // the about box's title line
  std::string aboutCaption = kSaverCaption;
  bool aboutClosesOnCancel = true;  // false: only OK and the close box end it
  SceneFactory makeScene;
  // Configure mode of a saver with settings of its own (replaces the about box).
  std::function<int(platform::Platform&, platform::WindowId parent)> configure;
  // The sets of programs whose options it takes (platform/options.h).
  uint32_t programs = platform::kSavers;
};

// The frame's facts of a scene saver whose scene is a SceneT.
template <class SceneT>
SaverInfo SceneSaverInfo(std::string name, uint32_t tickPeriodMs, std::string aboutTitle) {
  SaverInfo info;
  info.name = std::move(name);
  info.tickPeriodMs = tickPeriodMs;
  info.aboutTitle = std::move(aboutTitle);
  info.makeScene = [](platform::Platform& platform, platform::WindowId window) -> std::unique_ptr<Scene> {
    return std::make_unique<SceneT>(platform, window);
  };
  return info;
}

// The base window object: the window procedure and the tick loop.
class SaverWindow : public platform::WindowHandler {
 public:
  explicit SaverWindow(platform::Platform& platform) : platform_(platform) {}
  ~SaverWindow() override;

  int64_t OnMessage(const platform::Message& msg) override { return WindowProc(msg); }
  virtual int64_t WindowProc(const platform::Message& msg);
  virtual int OnCreate() { return 1; }
  virtual void OnTick() {}
  virtual void OnClose() {}
  virtual void OnPaint(const platform::PaintSession&) {}

  // Creates the window: a child filling `parent` when given, else the
  // full-screen top-most popup. Returns OnCreate's verdict.
  bool CreateSaverWindow(platform::NativeHandle parent, const char* className = nullptr);
  void ShowSaverWindow();
  void SetTickPeriod(uint32_t ms);
  int RunMessageLoop();

  platform::WindowId window() const { return window_; }
  platform::Point startCursor() const { return startCursor_; }

 protected:
  platform::Platform& platform_;
  std::string className_ = kSaverClassName;
  uint32_t nextTickDue_ = 0;
  uint32_t tickPeriod_ = 0;
  platform::Point startCursor_;
  platform::WindowId window_ = 0;
  platform::NativeHandle parent_ = 0;
};

class SaverApp final : public SaverWindow {
 public:
  SaverApp(platform::Platform& platform, const SaverInfo& info, bool preview)
      : SaverWindow(platform), info_(info), preview_(preview) {}
  ~SaverApp() override;
  int OnCreate() override;
  void OnTick() override;
  void OnPaint(const platform::PaintSession& session) override;
  Scene* scene() { return running_ ? scene_.get() : nullptr; }

 private:
  const SaverInfo& info_;
  bool preview_;
  std::unique_ptr<Scene> scene_;
  bool running_ = false;  // constructed ready and started
};

// The about box, dialog 100.
platform::DialogTemplate AboutDialogTemplate(const SaverInfo& info);

// The whole program: parses the saver's command line and runs the mode.
int SaverMain(platform::Platform& platform, const std::vector<std::string>& args, const SaverInfo& info);

// main() of a saver program.
int RunSaverProgram(int argc, const char* const* argv, const SaverInfo& info);

}  // namespace saverhost
