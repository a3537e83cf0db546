#pragma once
// Desktop tests without a desktop: a private Xvfb server on a free display,
// programs started on it, screen captures, synthetic keys and mouse input
// (XTest), and plain windows standing for other programs' windows.
//
//   xvfb::Server x;
//   std::string why;
//   if (!x.Start(1920, 1080, &why)) GTEST_SKIP() << why;
//   xvfb::Program p;
//   p.Start(x, xvfb::ProgramPath("flowers"), {"/s"});
//   p.WaitForOutput(...) or x.WaitFor(...)   // the picture is there
//   xvfb::Image shot; x.Capture(0, shot);    // 0 = the whole screen
//   x.PressKey("Escape");
//   int code; p.Wait(5000, &code);           // code 0; p.CpuSeconds() for the CPU used
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xvfb {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // How many pixels of the rectangle have exactly this colour.
  int Count(int x, int y, int w, int h, uint32_t rgb) const;
};

class Server {
 public:
  Server() = default;
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Starts Xvfb with one screen of this size (24-bit colour, black root) on
  // a display number no other server uses. False with the reason when Xvfb
  // is missing or does not come up.
  bool Start(int width, int height, std::string* why);
  const std::string& display() const { return display_; }

  // What the screen shows inside a window (0 = the whole screen).
  bool Capture(uint64_t window, Image& out);
  // Captures until `check` holds or the time is up; `last` gets the last capture.
  bool WaitFor(uint64_t window, const std::function<bool(const Image&)>& check, int timeoutMs, Image* last = nullptr);

  // Input as a user gives it. Key names are X keysym names ("Escape", "Return", "a");
  // a key is released `holdMs` after it is pressed.
  bool PressKey(const std::string& keysym, int holdMs = 0);
  void MoveMouse(int x, int y);
  void Click(int button);  // 1 left, 3 right

  // A mapped top-level window of "another program", filled with `rgb`.
  uint64_t CreateWindow(int x, int y, int width, int height, uint32_t rgb);
  void DestroyWindow(uint64_t window);
  // The id of the viewable top-level window with this title, 0 when none.
  uint64_t FindWindow(const std::string& title);
  // Gives the window the keyboard (there is no window manager to do it).
  void Focus(uint64_t window);
  // Where a window's top-left corner is on the screen; false when it does not exist.
  bool Position(uint64_t window, int* x, int* y);

 private:
  pid_t pid_ = -1;
  void* dpy_ = nullptr;
  std::string display_;
};

// A program running on a Server's display, its output collected in a file.
class Program {
 public:
  Program() = default;
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // `env` adds or replaces NAME=VALUE entries; XSCREENSAVER_WINDOW is removed
  // unless given there, and SDL_AUDIODRIVER is "dummy" unless given there.
  bool Start(const Server& server, const std::string& path, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {});
  // Waits for the end: false on timeout. The code is the exit code, or 128 +
  // the signal that ended it.
  bool Wait(int timeoutMs, int* exitCode);
  bool Running();
  bool WaitForOutput(const std::string& text, int timeoutMs);
  std::string Output() const;
  void Signal(int sig);
  // User plus system CPU time of the ended program.
  double CpuSeconds() const { return cpuSeconds_; }

 private:
  pid_t pid_ = -1;
  std::string outPath_;
  bool ended_ = false;
  int code_ = 0;
  double cpuSeconds_ = 0;
};

// A program of this build: $OXA_TEST_BIN/name.
std::string ProgramPath(const std::string& name);

}  // namespace xvfb
