/*
 * Runs a private Xvfb server and programs on its display for tests. Server::Start forks Xvfb,
 * reads back the display number it picked, opens one Xlib connection and checks for XTEST; every
 * other Server method uses that connection, so Start must succeed first. Program::Start forks a
 * binary with this process's environment plus overrides, sending its stdout and stderr to a
 * temporary file. Running reaps the child and records its exit code and CPU time, and Wait and
 * WaitForOutput poll it. Both destructors end the child they started.
 */
#include "xvfb_harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// The process environment, copied by Program::Start into the child's environment.
extern char** environ;

namespace xvfb {
namespace {

::Display* Dpy(void* p) { return static_cast<::Display*>(p); }

// Steady clock, so deadlines do not move when the wall clock is changed.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returning 0 swallows the X error instead of letting the default handler exit the process;
// installed around requests on windows that may be gone.
int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }

}  // namespace

// The rectangle is clipped to the image: x = -5, w = 10 counts columns 0..4 only, and a rectangle
// wholly outside gives 0.
int Image::Count(int x, int y, int w, int h, uint32_t rgb) const {
  int n = 0;
  for (int yy = std::max(0, y); yy < std::min(height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(width, x + w); ++xx) n += At(xx, yy) == rgb;
  return n;
}

// ---------------------------------------------------------------- server

Server::~Server() {
  if (dpy_) XCloseDisplay(Dpy(dpy_));
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Up to 200 polls of 10 ms, about 2 s, for Xvfb to exit on SIGTERM before it is killed.
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) SleepMs(10);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}

bool Server::Start(int width, int height, std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "pipe failed";
    return false;
  }
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // The pipe's write end keeps its number across exec, so Xvfb can write to it through -displayfd.
  std::string fd = std::to_string(fds[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
    }
    setpgid(0, 0);  // keep the terminal's signals away from the server
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // and end it with the test, however the test ends
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-br",
           "-noreset", static_cast<char*>(nullptr));
    // If exec fails the write end closes here, the parent reads end of file, and Start reports
    // Xvfb as missing.
    _exit(127);
  }
  // The parent must drop its write end, or read would never see end of file when Xvfb dies.
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    *why = "fork failed";
    return false;
  }
  // Xvfb writes the display number it took once it accepts clients.
  std::string number;
  // Up to 15 s in 200 ms poll slices so the deadline is checked even when nothing arrives.
  int64_t until = NowMs() + 15000;
  while (NowMs() < until) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[32];
    ssize_t n = read(fds[0], buf, sizeof buf);
    // End of file or a read error ends the wait with whatever was read.
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
    if (number.find('\n') != std::string::npos) break;
  }
  close(fds[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty()) {
    *why = "Xvfb could not be started (is the xvfb package installed?)";
    return false;
  }
  display_ = ":" + number;
  // dpy_ stays set if the XTEST check fails; the destructor closes it.
  dpy_ = XOpenDisplay(display_.c_str());
  if (!dpy_) {
    *why = "cannot connect to Xvfb on " + display_;
    return false;
  }
  int ev, err, major, minor;
  if (!XTestQueryExtension(Dpy(dpy_), &ev, &err, &major, &minor)) {
    *why = "Xvfb has no XTEST extension";
    return false;
  }
  return true;
}

bool Server::Capture(uint64_t window, Image& out) {
  ::Display* d = Dpy(dpy_);
  // Window 0 stands for the root window, i.e. the whole screen.
  Window w = window ? static_cast<Window>(window) : DefaultRootWindow(d);
  auto* old = XSetErrorHandler(IgnoreErrors);
  XSync(d, False);
  XWindowAttributes attrs{};
  bool ok = XGetWindowAttributes(d, w, &attrs) != 0;
  XImage* img = ok ? XGetImage(d, w, 0, 0, static_cast<unsigned>(attrs.width), static_cast<unsigned>(attrs.height),
                               AllPlanes, ZPixmap)
                   : nullptr;
  // Syncing before restoring the handler makes errors from the requests above, such as a vanished
  // window, arrive while they are still ignored.
  XSync(d, False);
  XSetErrorHandler(old);
  if (!img) return false;
  out.width = attrs.width;
  out.height = attrs.height;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  // Scales a masked field to 0..255: mask 0xFF0000 gives shift 16, max 255, value unchanged; a
  // 5-bit mask 0x1F maps 31 to 255.
  auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long max = mask >> shift;
    return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
  };
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      unsigned long p = XGetPixel(img, x, y);
      out.pixels[static_cast<size_t>(y) * out.width + x] =
          (channel(p, img->red_mask) << 16) | (channel(p, img->green_mask) << 8) | channel(p, img->blue_mask);
    }
  XDestroyImage(img);
  return true;
}

bool Server::WaitFor(uint64_t window, const std::function<bool(const Image&)>& check, int timeoutMs, Image* last) {
  int64_t until = NowMs() + timeoutMs;
  Image img;
  bool ok = false;
  // Captures at least once even with a zero timeout; img keeps the last successful capture, or
  // stays empty if none succeeded.
  do {
    if (Capture(window, img) && check(img)) {
      ok = true;
      break;
    }
    SleepMs(50);
  } while (NowMs() < until);
  if (last) *last = std::move(img);
  return ok;
}

bool Server::PressKey(const std::string& keysym, int holdMs) {
  ::Display* d = Dpy(dpy_);
  KeySym sym = XStringToKeysym(keysym.c_str());
  // An unknown name or a keysym absent from the keymap gives code 0, and nothing is sent.
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) return false;
  XTestFakeKeyEvent(d, code, True, 0);
  // The delay argument makes the server send the release holdMs after the press.
  XTestFakeKeyEvent(d, code, False, static_cast<unsigned long>(holdMs));
  XSync(d, False);
  return true;
}

void Server::MoveMouse(int x, int y) {
  ::Display* d = Dpy(dpy_);
  // Screen -1 means the screen the pointer is on.
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XSync(d, False);
}

void Server::Click(int button) {
  ::Display* d = Dpy(dpy_);
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), True, 0);
  XTestFakeButtonEvent(d, static_cast<unsigned>(button), False, 0);
  XSync(d, False);
}

uint64_t Server::CreateWindow(int x, int y, int width, int height, uint32_t rgb) {
  ::Display* d = Dpy(dpy_);
  XSetWindowAttributes a{};
  a.background_pixel = rgb;  // the 24-bit TrueColor visual takes 0xRRGGBB as is
  a.override_redirect = True;
  Window w = XCreateWindow(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                           0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &a);
  XMapRaised(d, w);
  XSync(d, False);
  return w;
}

void Server::DestroyWindow(uint64_t window) {
  ::Display* d = Dpy(dpy_);
  XDestroyWindow(d, static_cast<Window>(window));
  XSync(d, False);
}

// Only direct children of the root are searched, in XQueryTree's bottom-to-top stacking order; the
// first viewable match wins.
uint64_t Server::FindWindow(const std::string& title) {
  ::Display* d = Dpy(dpy_);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  uint64_t found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    XTextProperty name{};
    if (XGetWMName(d, children[i], &name) && name.value) {
      // The name is compared as nitems raw bytes, whatever its encoding.
      if (title == std::string(reinterpret_cast<char*>(name.value), name.nitems)) found = children[i];
      XFree(name.value);
    }
  }
  if (children) XFree(children);
  return found;
}

void Server::Focus(uint64_t window) {
  ::Display* d = Dpy(dpy_);
  auto* old = XSetErrorHandler(IgnoreErrors);
  // Failures such as a missing or unviewable window are ignored; the caller gets no result.
  XSetInputFocus(d, static_cast<Window>(window), RevertToPointerRoot, CurrentTime);
  XSync(d, False);
  XSetErrorHandler(old);
}

bool Server::Position(uint64_t window, int* x, int* y) {
  ::Display* d = Dpy(dpy_);
  auto* old = XSetErrorHandler(IgnoreErrors);
  Window child = 0;
  // Translates the window's (0, 0) into root coordinates; the call fails for a window that does
  // not exist.
  const bool ok = XTranslateCoordinates(d, static_cast<Window>(window), DefaultRootWindow(d), 0, 0, x, y, &child) != 0;
  XSync(d, False);
  XSetErrorHandler(old);
  return ok;
}

// ---------------------------------------------------------------- program

std::string ProgramPath(const std::string& name) {
  const char* bin = std::getenv("OXA_TEST_BIN");
  return std::string(bin ? bin : ".") + "/" + name;
}

Program::~Program() {
  // A child already reaped by Running is not signalled again.
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  if (!outPath_.empty()) unlink(outPath_.c_str());
}

bool Program::Start(const Server& server, const std::string& path, const std::vector<std::string>& args,
                    const std::vector<std::string>& env) {
  // mkstemp fills in the X's and opens the file that becomes the child's output.
  char tmpl[] = "/tmp/oxa-xvfb-out-XXXXXX";
  int out = mkstemp(tmpl);
  if (out < 0) return false;
  outPath_ = tmpl;
  std::vector<std::string> vars;
  // Matches "NAME=" exactly, so DISPLAY does not match DISPLAY2=....
  auto named = [](const std::string& entry, const std::string& name) {
    return entry.compare(0, name.size() + 1, name + "=") == 0;
  };
  auto overridden = [&](const std::string& entry) {
    // These three are never inherited; DISPLAY is re-added for the server, and XSCREENSAVER_WINDOW
    // returns only through env.
    if (named(entry, "DISPLAY") || named(entry, "XSCREENSAVER_WINDOW") || named(entry, "WAYLAND_DISPLAY")) return true;
    for (const auto& e : env)
      if (named(entry, e.substr(0, e.find('=')))) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e) && !named(*e, "SDL_AUDIODRIVER")) vars.emplace_back(*e);
  vars.push_back("DISPLAY=" + server.display());
  // Programs under test never reach the machine's sound card unless a test asks.
  bool audioGiven = false;
  for (const auto& e : env) audioGiven = audioGiven || named(e, "SDL_AUDIODRIVER");
  if (!audioGiven) vars.push_back("SDL_AUDIODRIVER=dummy");
  // Leaks inside the X and D-Bus libraries are not ours (sanitizer builds).
  if (!std::getenv("LSAN_OPTIONS"))
    vars.push_back(std::string("LSAN_OPTIONS=suppressions=") + OXA_LSAN_SUPPRESSIONS + ":print_suppressions=0");
  // Caller entries come last, after the harness's own.
  for (const auto& e : env) vars.push_back(e);
  // argv and envp point into strings that live until execve in the child.
  std::vector<char*> argv{const_cast<char*>(path.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The child is killed if the test process dies.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // stdout and stderr share the temporary file; stdin reads /dev/null.
    dup2(out, 1);
    dup2(out, 2);
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, 0);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out);
  // On fork failure outPath_ is already set, so the destructor still removes the file.
  return pid_ > 0;
}

bool Program::Running() {
  if (ended_ || pid_ <= 0) return false;
  int status = 0;
  rusage usage{};
  // WNOHANG makes wait4 return 0 while the child still runs; usage is filled only once it is
  // reaped.
  pid_t r = wait4(pid_, &status, WNOHANG, &usage);
  if (r != pid_) return true;
  ended_ = true;
  // A child killed by SIGKILL (9) gets code 137.
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  cpuSeconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return false;
}

bool Program::Wait(int timeoutMs, int* exitCode) {
  int64_t until = NowMs() + timeoutMs;
  // Running reaps the child; checked every 10 ms until the deadline.
  while (Running()) {
    if (NowMs() >= until) return false;
    SleepMs(10);
  }
  if (exitCode) *exitCode = code_;
  // A program never started is not ended: false, with code 0 written.
  return ended_;
}

bool Program::WaitForOutput(const std::string& text, int timeoutMs) {
  int64_t until = NowMs() + timeoutMs;
  for (;;) {
    if (Output().find(text) != std::string::npos) return true;
    // Checks once more after the end, for text written just before exit.
    if (!Running() || NowMs() >= until) return Output().find(text) != std::string::npos;
    SleepMs(20);
  }
}

std::string Program::Output() const {
  // Reads the whole file on every call; gives an empty string if it cannot be opened.
  std::ifstream f(outPath_);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void Program::Signal(int sig) {
  // Does nothing once the child is reaped, so a reused pid is never signalled.
  if (pid_ > 0 && !ended_) kill(pid_, sig);
}

}  // namespace xvfb
