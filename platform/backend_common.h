#pragma once
// What every back end shares: the queue of posted messages with the quit
// request behind them, each window's invalid pieces handed out as paint
// sessions, what a window does with a message it does not handle itself, the
// state of a dialog shown without a window, and the calendar fields of a time.
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/windows.h"

namespace platform {

// The fields of a broken-down time with its milliseconds.
LocalTime ToLocalTime(const std::tm& tm, uint32_t milliseconds);

class MessageQueue {
 public:
  // Stamps the message with `now` unless it carries a time.
  void Post(const Message& msg, uint32_t now);
  void PostQuit(int exitCode) { quit_ = exitCode; }
  // The oldest posted message, else the quit request; false when neither waits.
  bool Take(Message& out, bool remove, uint32_t now);

 private:
  std::deque<Message> queue_;
  std::optional<int> quit_;
};

// Adds `r` (the whole client area when not given), clipped to the client
// area, to a window's invalid pieces; many pieces merge into their bounding box.
void AddInvalid(std::vector<Rect>& invalid, Size client, const std::optional<Rect>& r);
// Hands the pieces out as the paint session of window `w` and clears them.
PaintSession TakeInvalid(WindowId w, std::vector<Rect>& invalid);

// When nothing else waits, a visible window with an invalid area yields a
// Paint message. `windows` maps ids to records with `visible` and `invalid`.
template <class Windows>
bool PendingPaint(const Windows& windows, uint32_t now, Message& out) {
  for (const auto& [id, w] : windows) {
    if (w.visible && !w.invalid.empty()) {
      out = Message{id, MsgType::Paint, 0, 0, now};
      return true;
    }
  }
  return false;
}

// Whether one of `windows` (records with `spec`) that is not a child, or a
// window of another program named in `others`, has the title `title`.
template <class Windows>
bool TopLevelTitleOpen(const Windows& windows, const std::vector<std::string>& others, const std::string& title) {
  for (const auto& [id, w] : windows) {
    if (w.spec.kind != WindowKind::Child && w.spec.title == title) return true;
  }
  for (const std::string& other : others) {
    if (other == title) return true;
  }
  return false;
}

// Close destroys the window, SysCommand Close posts Close, SysCommand
// Minimize minimizes, Paint validates; the rest returns 0.
int64_t StandardDefaultHandler(WindowSystem& ws, const Message& msg);

// A running dialog of a back end that shows dialogs without windows of their
// own: where its handler placed it, its control texts, and its end code.
class DialogState final : public DialogHost {
 public:
  // How the back end shows a box owned by the dialog.
  using BoxShower = std::function<int(const std::string& text, const std::string& caption, BoxButtons, BoxIcon)>;
  DialogState(Rect r, const DialogTemplate& t, BoxShower boxes = {});
  Rect WindowRect() override { return rect_; }
  void Move(Point p) override { rect_ = Rect::FromXYWH(p.x, p.y, rect_.Width(), rect_.Height()); }
  // The first end code counts.
  void End(int result) override {
    if (!result_) result_ = result;
  }
  std::string ControlText(int id) override { return texts_[id]; }
  void SetControlText(int id, const std::string& text) override { texts_[id] = text; }
  int MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons, BoxIcon icon) override {
    return boxes_ ? boxes_(text, caption, buttons, icon) : kBoxOk;
  }

  std::optional<int> result_;
  Rect rect_;
  std::map<int, std::string> texts_;
  BoxShower boxes_;
};

}  // namespace platform
