// A small program on the platform layer for the desktop tests: it opens a
// window in one of the shapes the collection uses, paints four colour bands
// (red, green, blue, white from left to right), ticks like a saver, logs the
// messages it gets on stdout, and ends like a saver: on the first key, click
// or mouse movement in full screen, never on input inside another program's
// window.
//
//   sdl-probe [common options] full|framed|nested|child [-flip-after MS] [-animate SIDE] [-full-after MS] [-menu]
//
// -menu gives the framed window a menu bar: "File" ("Open" 100, a separator,
// "Quit" 101) and "Help" ("About" 102); chosen commands are logged.
//   sdl-probe [common options] box | modal | find CLASS TITLE
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/program.h"

namespace {

using platform::Message;
using platform::MsgType;

const char* Name(MsgType t) {
  static const char* names[] = {"Create",  "Destroy",     "Close",      "Paint",      "KeyDown",  "KeyUp",
                                "SysKeyDown", "SysKeyUp", "Char",       "MouseMove",  "LButtonDown", "LButtonUp",
                                "RButtonDown", "RButtonUp", "Activate", "SetFocus",   "KillFocus", "Command",
                                "SysCommand", "Size",       "Quit",       "User"};
  auto i = static_cast<size_t>(t);
  return i < sizeof names / sizeof names[0] ? names[i] : "?";
}

void Log(const char* fmt, auto... args) {
  std::printf(fmt, args...);
  std::printf("\n");
  std::fflush(stdout);
}

constexpr const char* kClass = "OXAProbeClass";
// The area a palette change repaints.
constexpr platform::Rect kFlipRect{10, 10, 60, 50};

class ProbeWindow final : public platform::WindowHandler {
 public:
  ProbeWindow(platform::Platform& p, bool preview) : p_(p), preview_(preview) {
    colors_[1] = {0, 0, 255, 0};
    colors_[2] = {0, 255, 0, 0};
    colors_[3] = {255, 0, 0, 0};
    colors_[4] = {255, 255, 255, 0};
  }

  void Attach(platform::WindowId w) {
    window_ = w;
    start_ = p_.windows().CursorPos();
    platform::Rect c = p_.windows().ClientRect(w);
    size_ = {c.Width(), c.Height()};
    // Rows bottom-up with a padded stride, as the savers' canvases are.
    stride_ = (size_.width + 3) & ~3;
    pixels_.assign(static_cast<size_t>(stride_) * size_.height, 0);
    for (int y = 0; y < size_.height; ++y)
      for (int x = 0; x < size_.width; ++x)
        pixels_[static_cast<size_t>(size_.height - 1 - y) * stride_ + x] = static_cast<uint8_t>(1 + x * 4 / size_.width);
  }

  // A saver's tick: one square of `side` pixels moves on and is repainted
  // with the colours turned one step further.
  void Animate(int side) {
    platform::Bgrx first = colors_[1];
    for (int i = 1; i < 4; ++i) colors_[i] = colors_[i + 1];
    colors_[4] = first;
    int x = size_.width > side ? (ticks_ * 8) % (size_.width - side) : 0;
    int y = size_.height > side ? (ticks_ * 5) % (size_.height - side) : 0;
    ++ticks_;
    p_.windows().Invalidate(window_, platform::Rect::FromXYWH(x, y, side, side));
  }

  // All four colours become yellow; only kFlipRect is repainted.
  void Flip() {
    for (int i = 1; i <= 4; ++i) colors_[i] = {0, 255, 255, 0};
    p_.windows().Invalidate(window_, kFlipRect);
    flipped_ = true;
  }

  int64_t OnMessage(const Message& m) override {
    auto& w = p_.windows();
    if (m.type == MsgType::MouseMove) {
      platform::Point pt = platform::UnpackPoint(m.lparam);
      Log("msg MouseMove %d %d", pt.x, pt.y);
    } else if (m.type != MsgType::Paint) {
      Log("msg %s %llu", Name(m.type), static_cast<unsigned long long>(m.wparam));
    }
    switch (m.type) {
      case MsgType::Paint: {
        auto s = w.BeginPaint(m.window);
        p_.display().DrawIndexed(s, {pixels_.data(), size_.width, size_.height, stride_, true}, colors_, {0, 0});
        w.EndPaint(s);
        if (!painted_) Log("painted");
        if (flipped_ && !flipShown_) Log("flipped");
        painted_ = true;
        ++paints_;
        flipShown_ = flipped_;
        return 0;
      }
      case MsgType::MouseMove:
        if (w.CursorPos() == start_) return 0;
        [[fallthrough]];
      case MsgType::KeyDown:
      case MsgType::SysKeyDown:
      case MsgType::LButtonDown:
      case MsgType::RButtonDown:
        if (!preview_) w.Post({m.window, MsgType::Close});
        return 0;
      case MsgType::Destroy:
        w.PostQuit(0);
        return 0;
      case MsgType::Size: {
        // The picture follows the new client size.
        platform::Point start = start_;
        Attach(m.window);
        start_ = start;
        platform::Rect c = w.ClientRect(m.window);
        Log("resized %d %d", c.Width(), c.Height());
        w.Invalidate(m.window);
        return 0;
      }
      default:
        return w.DefaultHandler(m);
    }
  }

 private:
  platform::Platform& p_;
  bool preview_;
  platform::WindowId window_ = 0;
  platform::Point start_;
  platform::Size size_;
  int stride_ = 0;
  std::vector<uint8_t> pixels_;
  platform::ColorTable colors_{};
  bool painted_ = false;
  bool flipped_ = false;
  bool flipShown_ = false;
  int ticks_ = 0;

 public:
  int paints_ = 0;
};

// A parent window that only fills itself with yellow.
class FillWindow final : public platform::WindowHandler {
 public:
  explicit FillWindow(platform::Platform& p) : p_(p) {}
  int64_t OnMessage(const Message& m) override {
    if (m.type != MsgType::Paint) return p_.windows().DefaultHandler(m);
    auto s = p_.windows().BeginPaint(m.window);
    p_.display().Fill(s, {0, 0, 10000, 10000}, {0, 255, 255, 0});
    p_.windows().EndPaint(s);
    return 0;
  }

 private:
  platform::Platform& p_;
};

int RunWindow(platform::Platform& p, const std::string& shape, const std::vector<std::string>& args) {
  auto& w = p.windows();
  int flipAfter = -1;  // ms after the start, -1: never
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-flip-after") flipAfter = std::atoi(args[i + 1].c_str());
  int fullAfter = -1;  // ms after the start to switch to full screen, -1: never
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-full-after") fullAfter = std::atoi(args[i + 1].c_str());
  std::optional<platform::Point> moveCursor;  // moved there once shown
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    int x = 0, y = 0;
    if (args[i] == "-move-cursor" && std::sscanf(args[i + 1].c_str(), "%d,%d", &x, &y) == 2) moveCursor = {x, y};
  }
  int animate = 0;  // side of the square repainted each tick, 0: none
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-animate") animate = std::atoi(args[i + 1].c_str());
  platform::WindowSpec spec;
  spec.className = kClass;
  bool preview = false;
  if (shape == "full") {
    if (w.FindRunning(kClass, kClass)) {
      Log("already running");
      return 4;
    }
    spec.kind = platform::WindowKind::FullScreen;
    spec.title = kClass;
    spec.topmost = true;
  } else if (shape == "framed" || shape == "nested") {
    spec.kind = platform::WindowKind::Framed;
    spec.title = "probe";
    spec.clientSize = {320, 200};
    if (std::find(args.begin(), args.end(), "-menu") != args.end())
      spec.menu = platform::MenuBar{{{"File", {{"Open", 100}, {"", 0}, {"Quit", 101}}}, {"Help", {{"About", 102}}}}};
  } else {
    auto parent = platform::HostParent(p.options());
    spec.kind = platform::WindowKind::Child;
    spec.nativeParent = parent.value_or(0);
    preview = true;
  }
  ProbeWindow handler(p, preview);
  FillWindow parentHandler(p);
  platform::WindowId parent = 0;
  if (shape == "nested") {
    // A child covering a window of ours: it draws into its parent's area.
    parent = w.Create(spec, &parentHandler);
    spec.kind = platform::WindowKind::Child;
    spec.parent = parent;
    spec.title.clear();
  }
  auto id = w.Create(spec, &handler);
  if (!id) {
    Log("create failed");
    return 3;
  }
  handler.Attach(id);
  platform::Size screen = w.ScreenSize();
  platform::Rect c = w.ClientRect(id);
  Log("backend %s screen %d %d client %d %d", p.name(), screen.width, screen.height, c.Width(), c.Height());
  if (parent) w.Show(parent, true);
  w.Show(id, true);
  if (moveCursor) {
    w.MoveCursor(*moveCursor);
    platform::Point at = w.CursorPos();
    Log("cursor %d %d", at.x, at.y);
  }
  if (!preview) w.ShowCursor(false);
  auto& clock = p.clock();
  uint32_t start = clock.NowMs();
  uint32_t due = start + 20;
  Message m;
  for (;;) {
    if (w.Peek(m, true)) {
      if (m.type == MsgType::Quit) break;
      w.Dispatch(m);
      continue;
    }
    uint32_t now = clock.NowMs();
    if (!platform::TimeReached(now, due)) {
      w.WaitMessage(due);
      continue;
    }
    due = now + 20;
    if (flipAfter >= 0 && platform::TimeReached(now, start + static_cast<uint32_t>(flipAfter)) && w.Exists(id)) {
      handler.Flip();
      flipAfter = -1;
    }
    if (fullAfter >= 0 && platform::TimeReached(now, start + static_cast<uint32_t>(fullAfter)) && w.Exists(id)) {
      w.SetKind(id, platform::WindowKind::FullScreen, {});
      fullAfter = -1;
    }
    if (animate > 0 && w.Exists(id)) handler.Animate(animate);
  }
  if (!preview) w.ShowCursor(true);
  Log("paints %d", handler.paints_);
  Log("exit %d", static_cast<int>(m.wparam));
  return static_cast<int>(m.wparam);
}

class ModalHandler final : public platform::DialogHandler {
 public:
  void OnInit(platform::DialogHost& host) override { host.SetControlText(10, "dialog text"); }
  bool OnCommand(platform::DialogHost& host, int id) override {
    Log("command %d", id);
    if (id == 1 || id == 5) host.End(id * 10);
    return id == 1 || id == 5;
  }
  bool OnSysCommand(platform::DialogHost& host, platform::SysCmd) override {
    host.End(99);
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  return platform::RunProgram(
      argc, argv, "sdl-probe full|framed|child|box|modal|find: a test program of the desktop back end",
      [](platform::Platform& p, const std::vector<std::string>& args) {
        std::string mode = args.size() > 1 ? args[1] : "full";
        std::vector<std::string> rest(args.begin() + std::min<size_t>(2, args.size()), args.end());
        if (mode == "box") {
          int a = p.dialogs().MessageBox(0, "Continue?", "probe", platform::BoxButtons::YesNo,
                                         platform::BoxIcon::Question);
          Log("answer %d", a);
          return 0;
        }
        if (mode == "modal") {
          platform::DialogTemplate t;
          t.id = 100;
          t.caption = "probe dialog";
          t.size = {200, 60};
          t.controls = {{platform::DialogControl::Kind::Text, 10, "", {}},
                        {platform::DialogControl::Kind::Button, 5, "Again", {}},
                        {platform::DialogControl::Kind::DefaultButton, 1, "OK", {}}};
          ModalHandler h;
          Log("modal %d", p.dialogs().RunModal(t, 0, h));
          return 0;
        }
        if (mode == "find") {
          Log("running %d", rest.size() >= 2 && p.windows().FindRunning(rest[0], rest[1]) ? 1 : 0);
          return 0;
        }
        return RunWindow(p, mode, rest);
      });
}
