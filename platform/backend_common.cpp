/*
 * Stamps and queues posted messages ahead of a pending quit request, gathers a window's invalid
 * rectangles into paint sessions, seeds a dialog's control texts from its template, gives
 * unhandled messages their default reply, and converts broken-down times to calendar fields.
 */
#include "platform/backend_common.h"

namespace platform {

LocalTime ToLocalTime(const std::tm& tm, uint32_t milliseconds) {
  LocalTime t;
  // std::tm counts years from 1900 and months from 0.
  t.year = static_cast<uint16_t>(tm.tm_year + 1900);
  t.month = static_cast<uint16_t>(tm.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  t.day = static_cast<uint16_t>(tm.tm_mday);
  t.hour = static_cast<uint16_t>(tm.tm_hour);
  t.minute = static_cast<uint16_t>(tm.tm_min);
  t.second = static_cast<uint16_t>(tm.tm_sec);
  t.milliseconds = static_cast<uint16_t>(milliseconds);
  return t;
}

void MessageQueue::Post(const Message& msg, uint32_t now) {
  Message m = msg;
  if (m.time == 0) m.time = now;
  queue_.push_back(m);
}

bool MessageQueue::Take(Message& out, bool remove, uint32_t now) {
  if (!queue_.empty()) {
    out = queue_.front();
    if (remove) queue_.pop_front();
    return true;
  }
  // The quit request is delivered only after every posted message; a peek leaves it pending, a
  // removing take clears it.
  if (quit_) {
    out = Message{0, MsgType::Quit, static_cast<uint64_t>(static_cast<int64_t>(*quit_)), 0, now};
    if (remove) quit_.reset();
    return true;
  }
  return false;
}

void AddInvalid(std::vector<Rect>& invalid, Size client, const std::optional<Rect>& r) {
  Rect area = Rect::FromSize(client);
  Rect add = r ? r->Intersect(area) : area;
  if (add.Empty()) return;
  invalid.push_back(add);
  // Beyond 32 pieces the list collapses into one bounding box, e.g. a 33rd piece leaves a single
  // rectangle covering all 33.
  if (invalid.size() > 32) {
    Rect all;
    for (const Rect& x : invalid) all = all.Union(x);
    invalid.assign(1, all);
  }
}

PaintSession TakeInvalid(WindowId w, std::vector<Rect>& invalid) {
  PaintSession s;
  s.window = w;
  s.clip = std::move(invalid);
  // A moved-from vector is left in an unspecified state, so it is cleared explicitly.
  invalid.clear();
  for (const Rect& r : s.clip) s.bounds = s.bounds.Union(r);
  return s;
}

DialogState::DialogState(Rect r, const DialogTemplate& t, BoxShower boxes) : rect_(r), boxes_(std::move(boxes)) {
  for (const auto& c : t.controls) texts_[c.id] = c.text;
}

int64_t StandardDefaultHandler(WindowSystem& ws, const Message& msg) {
  switch (msg.type) {
    case MsgType::Close:
      ws.Destroy(msg.window);
      return 0;
    case MsgType::SysCommand:
      // Close is posted rather than done here, so it reaches the window's handler like any other
      // Close.
      if (msg.wparam == static_cast<uint64_t>(SysCmd::Close)) ws.Post({msg.window, MsgType::Close, 0, 0, 0});
      if (msg.wparam == static_cast<uint64_t>(SysCmd::Minimize)) ws.Minimize(msg.window);
      return 0;
    case MsgType::Paint:
      ws.EndPaint(ws.BeginPaint(msg.window));
      return 0;
    default:
      return 0;
  }
}

}  // namespace platform
