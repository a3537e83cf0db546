#pragma once
// A window handler for platform tests: records what it receives, paints a
// picture, and closes on the first key.
#include <vector>

#include "platform/platform.h"

namespace platform::testing {

inline WindowSpec Spec(WindowKind kind, std::string className, std::string title, Size client = {640, 480}) {
  WindowSpec s;
  s.kind = kind;
  s.className = std::move(className);
  s.title = std::move(title);
  s.clientSize = client;
  return s;
}

class RecordingWindow : public WindowHandler {
 public:
  explicit RecordingWindow(Platform& p) : p_(p) {}
  int64_t OnMessage(const Message& m) override {
    log.push_back(m);
    auto& w = p_.windows();
    switch (m.type) {
      case MsgType::Paint: {
        PaintSession s = w.BeginPaint(m.window);
        lastClip = s;
        if (!picture.empty()) p_.display().DrawIndexed(s, {picture.data(), width, height, width, bottomUp}, colors, {0, 0});
        w.EndPaint(s);
        return 0;
      }
      case MsgType::KeyDown:
        if (closeOnKey) w.Post({m.window, MsgType::Close});
        return 0;
      case MsgType::Destroy:
        destroyedAt = p_.clock().NowMs();
        w.PostQuit(7);
        return 0;
      default:
        return w.DefaultHandler(m);
    }
  }
  // Runs the message loop to its end and returns the quit code.
  int Loop() {
    Message m;
    while (p_.windows().Get(m)) p_.windows().Dispatch(m);
    return static_cast<int>(m.wparam);
  }
  std::vector<MsgType> Types() const {
    std::vector<MsgType> t;
    for (auto& m : log) t.push_back(m.type);
    return t;
  }

  Platform& p_;
  std::vector<Message> log;
  PaintSession lastClip;
  std::vector<uint8_t> picture;
  int32_t width = 0, height = 0;
  bool bottomUp = false;
  ColorTable colors{};
  bool closeOnKey = true;
  uint32_t destroyedAt = 0;
};

}  // namespace platform::testing
