#pragma once
// An application object for programs built around one main window: a
// start-up hook, an idle hook that runs whenever no message waits, and a
// message loop that ends when the main window is destroyed (or on a quit
// message).
//
// The idle hook never spins: it names the time it wants to run again, and
// the loop sleeps until then or until a message arrives.
#include <cstdint>
#include <optional>

#include "platform/platform.h"

namespace platform {

class Application {
 public:
  explicit Application(Platform& platform) : platform_(platform) {}
  virtual ~Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start-up: true when the main window runs and the loop should start.
  virtual bool InitInstance() = 0;
  // Called whenever no message waits. Returns the clock time at which it
  // wants to be called again (at the latest), or nothing to wait for the
  // next message only.
  virtual std::optional<uint32_t> OnIdle() { return std::nullopt; }

  // InitInstance, then the message loop. Returns the exit code: 0 when
  // start-up declined, else the quit message's code.
  int Run();

  void SetMainWindow(WindowId w) { mainWindow_ = w; }
  WindowId mainWindow() const { return mainWindow_; }
  Platform& platform() { return platform_; }

 private:
  Platform& platform_;
  WindowId mainWindow_ = 0;
};

}  // namespace platform
