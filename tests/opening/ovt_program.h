#pragma once
// The opening player on the headless back end, started by a test: its
// machine, the archive put there, the program's message loop in virtual
// time, its trace and its screen.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "opening/ovt_app.h"
#include "tests/opening/ovt_fixture.h"

namespace opening {

using platform::MsgType;
using platform::headless::HeadlessPlatform;

class OvtProgram : public ::testing::Test {
 protected:
  explicit OvtProgram(platform::CommonOptions o = {}) : m_(std::make_unique<ovttest::Machine>(o)) {}
  void Restart(platform::CommonOptions o) {
    apps_.clear();
    m_ = std::make_unique<ovttest::Machine>(o);
  }
  HeadlessPlatform& P() { return m_->p; }
  void Put(const std::string& archive = ovttest::Archive(), const std::string& where = "Q:\\ovt.arc") {
    ASSERT_TRUE(m_->root.Put(where, archive));
  }
  std::string TracePath() {
    return ::testing::TempDir() + "ovt-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".trace";
  }
  OpeningApp& App(std::vector<std::string> args, OvtFaults faults = {}) {
    args.insert(args.begin(), "ovt");
    OvtOptions o;
    std::string error;
    EXPECT_TRUE(ParseOvtOptions(P(), o, &error)) << error;
    o.tracePath = TracePath();
    o.faults = faults;
    apps_.push_back(std::make_unique<OpeningApp>(P(), args, o));
    EXPECT_TRUE(apps_.back()->OpenTrace(&error)) << error;
    return *apps_.back();
  }
  // The message loop of the application until `ms` after the start, or until the main window is gone.
  void RunUntil(OpeningApp& app, uint64_t ms) {
    auto& w = P().windows();
    const uint32_t limit = P().clock().NowMs() - static_cast<uint32_t>(P().virtualClock().Elapsed()) + static_cast<uint32_t>(ms);
    while (P().virtualClock().Elapsed() < ms) {
      if (app.mainWindow() == 0 || !w.Exists(app.mainWindow())) return;
      platform::Message m;
      if (w.Peek(m, true)) {
        if (m.type == MsgType::Quit) return;
        w.Dispatch(m);
        continue;
      }
      std::optional<uint32_t> due = app.OnIdle();
      if (app.mainWindow() == 0 || !w.Exists(app.mainWindow())) return;
      w.WaitMessage(due && platform::TimeReached(limit, *due) ? *due : limit);
    }
  }
  // Starts full screen and runs the director's start; the director is then
  // held in state 100 unless `run` (tests of the machinery move figures and
  // load pictures themselves).
  CMainWnd& Started(OvtFaults faults = {}, bool run = false) {
    OpeningApp& app = App({"/s"}, faults);
    EXPECT_TRUE(app.InitInstance());
    RunUntil(app, 50);
    EXPECT_EQ(app.window()->director().state, 100);
    app.window()->director().held = !run;
    return *app.window();
  }
  // The trace's events (without time and frame), and whole lines.
  std::vector<std::string> TraceLines() {
    std::ifstream in(TracePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> Events(bool withPetals = false) {
    std::vector<std::string> events;
    for (const std::string& line : TraceLines()) {
      const size_t second = line.find(' ', line.find(' ') + 1);
      const std::string e = line.substr(second + 1);
      if (withPetals || e.rfind("petals ", 0) != 0) events.push_back(e);
    }
    return events;
  }
  // The frame number of the last trace line with this event.
  uint64_t FrameOf(const std::string& event) {
    const std::vector<std::string> lines = TraceLines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      const std::string& line = *it;
      std::istringstream in(line);
      uint64_t ms = 0, frame = 0;
      in >> ms >> frame;
      std::string rest;
      std::getline(in, rest);
      if (rest == " " + event) return frame;
    }
    ADD_FAILURE() << "no " << event;
    return 0;
  }
  // What the screen shows now, read once for many pixels.
  struct Shot {
    std::vector<uint32_t> px;
    platform::Size size;
    uint32_t At(int32_t x, int32_t y) const { return px.at(static_cast<size_t>(y) * size.width + x); }
  };
  Shot Screen() {
    Shot shot;
    EXPECT_TRUE(P().CaptureMain(shot.px, shot.size));
    return shot;
  }
  uint32_t ScreenAt(int32_t x, int32_t y) { return Screen().At(x, y); }
  const std::vector<platform::headless::FrameRecord>& Flips() { return P().headlessSurfaces().frames(); }
  uint32_t Rgb(const platform::PaletteEntry& e) { return uint32_t{e.red} << 16 | uint32_t{e.green} << 8 | e.blue; }
  void Sleep(uint32_t ms) { P().clock().Sleep(ms); }

  // The state changes so far: (from, to, frame in which `from` acted).
  struct Change {
    int32_t from, to;
    uint64_t frame;
  };
  std::vector<Change> Changes() {
    std::vector<Change> out;
    for (const std::string& line : TraceLines()) {
      std::istringstream in(line);
      uint64_t ms = 0, frame = 0;
      std::string word;
      int32_t from = 0, to = 0;
      if (in >> ms >> frame >> word && word == "state" && in >> from >> to) out.push_back({from, to, frame});
    }
    return out;
  }
  // The frame in which `state` acted (the last time).
  uint64_t Acted(int32_t state) {
    uint64_t frame = 0;
    bool found = false;
    for (const Change& c : Changes())
      if (c.from == state) frame = c.frame, found = true;
    EXPECT_TRUE(found) << "state " << state << " never acted";
    return frame;
  }
  // Frame steps until the director leaves `state` (or a limit of frames).
  bool StepUntilLeft(CMainWnd& w, int32_t state, int limit = 20000) {
    for (int i = 0; i < limit && w.playing(); ++i) {
      if (w.director().state != state) return true;
      Sleep(42);
      w.FrameStep();
    }
    return w.director().state != state;
  }
  bool StepUntilIn(CMainWnd& w, int32_t state, int limit = 20000) {
    for (int i = 0; i < limit && w.playing(); ++i) {
      if (w.director().state == state) return true;
      Sleep(42);
      w.FrameStep();
    }
    return w.director().state == state;
  }
  // Starts the presentation and lets the director go from `state`.
  CMainWnd& From(int32_t state) {
    CMainWnd& w = Started();
    w.director().state = state;
    w.director().held = false;
    return w;
  }

  std::unique_ptr<ovttest::Machine> m_;
  std::vector<std::unique_ptr<OpeningApp>> apps_;
};

// The states of one pass, from the first scene to the way round again.
// The frames of each speech block: the first tile is held h frames after
// its 33 frames of dissolve, the sixth state acts once all five tiles and
// the dissolve back are done.
struct SpeechCase {
  int32_t first, hold, whole;
};
inline constexpr SpeechCase kSpeeches[] = {{106, 60, 513}, {201, 50, 463}, {303, 30, 363}, {402, 44, 433}, {503, 20, 313},
                                    {607, 12, 273}, {704, 20, 313}, {800, 38, 403}, {903, 44, 433}, {1002, 15, 288},
                                    {1103, 40, 413}, {1200, 20, 313}, {1302, 5, 238}};

inline std::vector<int32_t> PassStates() {
  std::vector<int32_t> states;
  const std::pair<int32_t, int32_t> runs[] = {{100, 118}, {200, 209}, {300, 312}, {400, 411}, {500, 513},
                                              {600, 615}, {700, 716}, {800, 808}, {900, 900}, {902, 911},
                                              {1000, 1010}, {1100, 1117}, {1200, 1208}, {1300, 1312}};
  for (const auto& [from, to] : runs)
    for (int32_t s = from; s <= to; ++s) states.push_back(s);
  states.push_back(1);
  return states;
}



}  // namespace opening
