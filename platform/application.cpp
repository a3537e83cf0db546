#include "platform/application.h"

namespace platform {

int Application::Run() {
  if (!InitInstance()) return 0;
  WindowSystem& w = platform_.windows();
  Message m;
  for (;;) {
    // The main window is gone: the program is over.
    if (mainWindow_ == 0 || !w.Exists(mainWindow_)) return 0;
    if (w.Peek(m, true)) {
      if (m.type == MsgType::Quit) return static_cast<int>(m.wparam);
      w.Dispatch(m);
      continue;
    }
    std::optional<uint32_t> due = OnIdle();
    if (mainWindow_ == 0 || !w.Exists(mainWindow_)) return 0;
    w.WaitMessage(due);
  }
}

}  // namespace platform
