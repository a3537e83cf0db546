/*
 * Implements the engine host's pointer and message-box calls on the platform's window and dialog
 * services. Positions are converted between screen and main-window coordinates using the top-left
 * corner of the window rectangle.
 */
#include "launcher/script_host.h"

namespace launcher {

platform::Point EngineScriptHost::PointerPosition() {
  auto& ws = engine_.platform().windows();
  const platform::Point screen = ws.CursorPos();
  const platform::Rect client = ws.WindowRect(engine_.mainWindow());
  // Screen to client: the pointer at 300,200 with the window at 100,50 gives 200,150.
  return {screen.x - client.left, screen.y - client.top};
}

void EngineScriptHost::MovePointer(platform::Point client) {
  auto& ws = engine_.platform().windows();
  const platform::Rect area = ws.WindowRect(engine_.mainWindow());
  ws.MoveCursor({area.left + client.x, area.top + client.y});
}

void EngineScriptHost::ShowInfo(std::string_view caption, std::string_view text) {
  engine_.platform().dialogs().MessageBox(engine_.mainWindow(), std::string(text), std::string(caption),
                                          platform::BoxButtons::Ok, platform::BoxIcon::None);
}

}  // namespace launcher
