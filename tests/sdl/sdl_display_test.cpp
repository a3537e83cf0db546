// The desktop back end on a real X server (a private Xvfb): windows in their
// shapes, what reaches the screen, input, foreign windows, boxes, screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/png/png_io.h"
#include "xvfb_harness.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kYellow = 0xFFFF00;
constexpr int kWait = 15000;  // generous: the sanitizer build is slow

class SdlDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<xvfb::Server>();
    if (!server_->Start(kScreenW, kScreenH, &why_)) server_.reset();
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    if (!server_) GTEST_SKIP() << why_;
    // Each test starts with the pointer in the same place.
    server_->MoveMouse(kScreenW / 2, kScreenH / 2);
  }

  xvfb::Server& X() { return *server_; }

  std::unique_ptr<xvfb::Program> Probe(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    auto p = std::make_unique<xvfb::Program>();
    // A machine folder of this test process alone: the single-instance locks live there.
    std::vector<std::string> all = {"--root", ::testing::TempDir() + "oxa-sdl-root-" + std::to_string(getpid())};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_TRUE(p->Start(X(), xvfb::ProgramPath("sdl-probe"), all, env));
    return p;
  }

  // The four bands red, green, blue, white fill the rectangle (x, y, w, h) of the image.
  static bool ShowsBands(const xvfb::Image& img, int x, int y, int w, int h) {
    const uint32_t bands[] = {kRed, kGreen, kBlue, kWhite};
    for (int i = 0; i < 4; ++i) {
      int bx = x + w * i / 4, bw = x + w * (i + 1) / 4 - bx;
      if (img.Count(bx, y, bw, h, bands[i]) != bw * h) return false;
    }
    return true;
  }

  static void ExpectEnds(xvfb::Program& p, int code) {
    int got = -1;
    ASSERT_TRUE(p.Wait(kWait, &got)) << p.Output();
    EXPECT_EQ(got, code) << p.Output();
  }

  // Presses `key` in the box titled `title` until the program ends (a key
  // that comes before the box reads the keyboard is lost).
  void AnswerBox(xvfb::Program& p, const char* title, const char* key) {
    int code = -1;
    for (int i = 0; i < 15 && p.Running(); ++i) {
      uint64_t box = 0;
      for (int j = 0; j < 100 && !(box = X().FindWindow(title)); ++j) usleep(20000);
      if (box) {
        X().Focus(box);
        X().PressKey(key);
      }
      p.Wait(1000, nullptr);
    }
    ASSERT_TRUE(p.Wait(kWait, &code)) << p.Output();
    EXPECT_EQ(code, 0) << p.Output();
  }

  static std::unique_ptr<xvfb::Server> server_;
  static std::string why_;
};

std::unique_ptr<xvfb::Server> SdlDisplay::server_;
std::string SdlDisplay::why_;

TEST_F(SdlDisplay, FullScreenCoversTheDesktopAndEndsOnFirstInput) {
  struct Case {
    const char* input;
    const char* message;
  };
  const Case cases[] = {{"key", "msg KeyDown 27"}, {"click", "msg LButtonDown"}, {"move", "msg MouseMove 410 300"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto p = Probe({"full"});
    ASSERT_TRUE(p->WaitForOutput("painted", kWait)) << p->Output();
    xvfb::Image shot;
    EXPECT_TRUE(X().WaitFor(0, [](const xvfb::Image& i) { return ShowsBands(i, 0, 0, kScreenW, kScreenH); }, kWait, &shot));
    std::string out = p->Output();
    EXPECT_NE(out.find("backend sdl screen 800 600 client 800 600"), std::string::npos) << out;
    // Created, then activated and told where the (unmoved) cursor is.
    size_t create = out.find("msg Create"), activate = out.find("msg Activate 1"),
           where = out.find("msg MouseMove 400 300");
    EXPECT_NE(create, std::string::npos) << out;
    EXPECT_LT(create, activate) << out;
    EXPECT_LT(activate, where) << out;
    EXPECT_TRUE(p->Running()) << "the cursor report at start must not end it";
    if (std::string(c.input) == "key") X().PressKey("Escape");
    if (std::string(c.input) == "click") X().Click(1);
    if (std::string(c.input) == "move") X().MoveMouse(410, 300);
    ExpectEnds(*p, 0);
    EXPECT_NE(p->Output().find(c.message), std::string::npos) << p->Output();
  }
}

TEST_F(SdlDisplay, PaletteChangeShowsAtOnceInsideTheInvalidAreaOnly) {
  auto p = Probe({"full", "-flip-after", "300"});
  ASSERT_TRUE(p->WaitForOutput("flipped", kWait)) << p->Output();
  xvfb::Image shot;
  // The probe repaints (10, 10)-(60, 50) with every colour turned yellow.
  EXPECT_TRUE(X().WaitFor(0, [](const xvfb::Image& i) { return i.Count(10, 10, 50, 40, kYellow) == 50 * 40; }, kWait, &shot));
  EXPECT_EQ(shot.Count(0, 0, 200, 10, kRed), 200 * 10);
  EXPECT_EQ(shot.Count(60, 10, 140, 40, kRed), 140 * 40);
  EXPECT_EQ(shot.Count(0, 50, 200, 550, kRed), 200 * 550);
  EXPECT_EQ(shot.Count(200, 0, 200, 600, kGreen), 200 * 600);
  X().PressKey("Escape");
  ExpectEnds(*p, 0);
}

TEST_F(SdlDisplay, WindowOptionGivesAnOrdinaryWindow) {
  struct Case {
    const char* size;
    int w, h;
  };
  const Case cases[] = {{"400x300", 400, 300}, {"2000x1500", 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto p = Probe({"--size", c.size, "--window", "full"});
    ASSERT_TRUE(p->WaitForOutput("painted", kWait)) << p->Output();
    char expect[96];
    std::snprintf(expect, sizeof expect, "client %d %d", c.w, c.h);
    EXPECT_NE(p->Output().find(expect), std::string::npos) << p->Output();
    int x = (kScreenW - c.w) / 2, y = (kScreenH - c.h) / 2;
    xvfb::Image shot;
    EXPECT_TRUE(X().WaitFor(0, [&](const xvfb::Image& i) { return ShowsBands(i, x, y, c.w, c.h); }, kWait, &shot));
    EXPECT_EQ(shot.At(x - 1, y - 1), 0u) << "outside the window the screen stays black";
    X().PressKey("Escape");
    ExpectEnds(*p, 0);
  }
}

TEST_F(SdlDisplay, FramedWindowSwitchesToFullScreen) {
  auto p = Probe({"framed", "-full-after", "300"});
  ASSERT_TRUE(p->WaitForOutput("resized 800 600", kWait)) << p->Output();
  EXPECT_TRUE(X().WaitFor(0, [](const xvfb::Image& i) { return ShowsBands(i, 0, 0, kScreenW, kScreenH); }, kWait));
  EXPECT_TRUE(p->Running()) << "the switch must not move the pointer: " << p->Output();
  X().PressKey("Escape");
  ExpectEnds(*p, 0);
}

TEST_F(SdlDisplay, ProgramsCanMoveThePointer) {
  auto p = Probe({"framed", "-move-cursor", "123,45"});
  EXPECT_TRUE(p->WaitForOutput("cursor 123 45", kWait)) << p->Output();
  X().PressKey("Escape");
  ExpectEnds(*p, 0);
}

TEST_F(SdlDisplay, ChildOfOurOwnWindowDrawsInItsParentsPlaceAndGetsItsInput) {
  auto p = Probe({"nested"});
  ASSERT_TRUE(p->WaitForOutput("painted", kWait)) << p->Output();
  EXPECT_NE(p->Output().find("client 320 200"), std::string::npos) << p->Output();
  int x = (kScreenW - 320) / 2, y = (kScreenH - 200) / 2;
  EXPECT_TRUE(X().WaitFor(0, [&](const xvfb::Image& i) { return ShowsBands(i, x, y, 320, 200); }, kWait));
  // The movement reaches the child in its own coordinates, and it closes.
  X().MoveMouse(x + 10, y + 12);
  ExpectEnds(*p, 0);
  EXPECT_NE(p->Output().find("msg MouseMove 10 12"), std::string::npos) << p->Output();
}

// A framed window with a menu: the bar above a client area of the asked
// size, its input kept from the program, chosen items reaching it as
// commands, and the program's mouse positions in client coordinates.
TEST_F(SdlDisplay, AMenuBarSitsAboveTheClientAreaAndSendsCommands) {
  auto p = Probe({"framed", "-menu"});
  ASSERT_TRUE(p->WaitForOutput("painted", kWait)) << p->Output();
  EXPECT_NE(p->Output().find("client 320 200"), std::string::npos) << p->Output();
  const int x = (kScreenW - 320) / 2, top = (kScreenH - 220) / 2, y = top + 20;
  constexpr uint32_t kFace = 0xC0C0C0, kHighlight = 0x000080;
  xvfb::Image shot;
  EXPECT_TRUE(X().WaitFor(0, [&](const xvfb::Image& i) { return ShowsBands(i, x, y, 320, 200); }, kWait, &shot));
  EXPECT_GT(shot.Count(x, top, 320, 20, kFace), 320 * 20 * 8 / 10);
  // Over the bar the program sees no movement (it would end on one); a click opens "File".
  X().MoveMouse(x + 10, top + 10);
  X().Click(1);
  ASSERT_TRUE(X().WaitFor(0, [&](const xvfb::Image& i) { return i.Count(x, y, 90, 40, kFace) > 90 * 20; }, kWait));
  // "Quit", below "Open" and the separator: the pointer lights it, the click chooses it.
  X().MoveMouse(x + 20, y + 3 + 18 + 8 + 9);
  ASSERT_TRUE(X().WaitFor(0, [&](const xvfb::Image& i) { return i.Count(x + 3, y + 29, 90, 18, kHighlight) > 900; }, kWait));
  X().Click(1);
  ASSERT_TRUE(p->WaitForOutput("msg Command 101", kWait)) << p->Output();
  // The pop-up is gone: the program painted the bands there again.
  EXPECT_TRUE(X().WaitFor(0, [&](const xvfb::Image& i) { return ShowsBands(i, x, y, 320, 200); }, kWait));
  // F10 takes the keys (the program loses them, and sees none of these): "Help", "About".
  X().Focus(X().FindWindow("probe"));
  for (const char* key : {"F10", "a", "Right", "Down", "Return"}) ASSERT_TRUE(X().PressKey(key, 20));
  ASSERT_TRUE(p->WaitForOutput("msg Command 102", kWait)) << p->Output();
  EXPECT_EQ(p->Output().find("msg Char"), std::string::npos) << "typed into the menu: " << p->Output();
  EXPECT_NE(p->Output().find("msg KillFocus"), std::string::npos) << p->Output();
  EXPECT_TRUE(p->Running()) << p->Output();
  // Only the movement the window was told of when it appeared (under the pointer at the centre).
  const std::string out = p->Output();
  for (size_t at = out.find("msg MouseMove"); at != std::string::npos; at = out.find("msg MouseMove", at + 1))
    EXPECT_EQ(out.substr(at, out.find('\n', at) - at), "msg MouseMove 160 90") << out;
  // In the client area the movement is the program's, in client coordinates.
  X().MoveMouse(x + 10, y + 12);
  ExpectEnds(*p, 0);
  EXPECT_NE(p->Output().find("msg MouseMove 10 12"), std::string::npos) << p->Output();
}

TEST_F(SdlDisplay, DrawsIntoAForeignWindowAndIgnoresInput) {
  struct Case {
    const char* how;
    bool env;
    bool hex;
  };
  const Case cases[] = {{"-window-id decimal", false, false}, {"-window-id hex", false, true},
                        {"XSCREENSAVER_WINDOW", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    uint64_t win = X().CreateWindow(100, 120, 200, 150, 0x808080);
    char id[32];
    std::snprintf(id, sizeof id, c.hex ? "0x%llx" : "%llu", static_cast<unsigned long long>(win));
    auto p = c.env ? Probe({"child"}, {std::string("XSCREENSAVER_WINDOW=") + id}) : Probe({"-window-id", id, "child"});
    ASSERT_TRUE(p->WaitForOutput("painted", kWait)) << p->Output();
    EXPECT_NE(p->Output().find("client 200 150"), std::string::npos) << p->Output();
    xvfb::Image shot;
    EXPECT_TRUE(X().WaitFor(win, [](const xvfb::Image& i) { return ShowsBands(i, 0, 0, 200, 150); }, kWait, &shot));
    // Input over the window does not end the run; the window going away does.
    X().MoveMouse(150, 150);
    X().Click(1);
    X().PressKey("Escape");
    EXPECT_FALSE(p->Wait(500, nullptr)) << p->Output();
    X().DestroyWindow(win);
    ExpectEnds(*p, 0);
    EXPECT_NE(p->Output().find("msg Destroy"), std::string::npos) << p->Output();
  }
}

TEST_F(SdlDisplay, RootDrawsOnTheWholeScreenAndEndsOnTerminate) {
  auto p = Probe({"-root", "child"});
  ASSERT_TRUE(p->WaitForOutput("painted", kWait)) << p->Output();
  EXPECT_TRUE(X().WaitFor(0, [](const xvfb::Image& i) { return ShowsBands(i, 0, 0, kScreenW, kScreenH); }, kWait));
  // A screen saver daemon ends its hack with a signal.
  p->Signal(SIGTERM);
  ExpectEnds(*p, 0);
  EXPECT_NE(p->Output().find("msg Destroy"), std::string::npos) << p->Output();
}

TEST_F(SdlDisplay, MissingForeignWindowFailsCleanly) {
  auto p = Probe({"-window-id", "0x7ffff0", "child"});
  ExpectEnds(*p, 3);
  EXPECT_NE(p->Output().find("create failed"), std::string::npos) << p->Output();
}

TEST_F(SdlDisplay, SecondFullScreenInstanceSeesTheFirst) {
  auto first = Probe({"full"});
  ASSERT_TRUE(first->WaitForOutput("painted", kWait)) << first->Output();
  auto second = Probe({"full"});
  ExpectEnds(*second, 4);
  EXPECT_NE(second->Output().find("already running"), std::string::npos) << second->Output();
  X().PressKey("Escape");
  ExpectEnds(*first, 0);
  auto after = Probe({"find", "OXAProbeClass", "OXAProbeClass"});
  ExpectEnds(*after, 0);
  EXPECT_NE(after->Output().find("running 0"), std::string::npos) << after->Output();
}

TEST_F(SdlDisplay, RunForEndsTheRunAndWritesTheScreenshot) {
  std::string png = ::testing::TempDir() + "oxa-sdl-probe.png";
  auto p = Probe({"--size", "320x240", "--run-for", "700", "--screenshot", png, "full"});
  ExpectEnds(*p, 0);
  EXPECT_NE(p->Output().find("msg KeyDown 27"), std::string::npos) << p->Output();
  pngio::Image img;
  std::string err;
  ASSERT_TRUE(pngio::Read(png, img, &err)) << err;
  ASSERT_EQ(img.width, 320u);
  ASSERT_EQ(img.height, 240u);
  auto at = [&](int x, int y) {
    const uint8_t* q = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
    return (uint32_t{q[0]} << 16) | (uint32_t{q[1]} << 8) | q[2];
  };
  EXPECT_EQ(at(10, 100), kRed);
  EXPECT_EQ(at(100, 100), kGreen);
  EXPECT_EQ(at(180, 100), kBlue);
  EXPECT_EQ(at(300, 230), kWhite);
}

TEST_F(SdlDisplay, MessageBoxAnswersWithTheKeyboard) {
  struct Case {
    const char* key;
    const char* answer;
  };
  const Case cases[] = {{"Return", "answer 6"}, {"Escape", "answer 7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto p = Probe({"box"});
    AnswerBox(*p, "probe", c.key);
    EXPECT_NE(p->Output().find(c.answer), std::string::npos) << p->Output();
  }
}

TEST_F(SdlDisplay, ModalDialogFeedsButtonsToItsHandler) {
  auto p = Probe({"modal"});
  AnswerBox(*p, "probe dialog", "Return");  // the default button, OK (1)
  EXPECT_NE(p->Output().find("command 1"), std::string::npos) << p->Output();
  EXPECT_NE(p->Output().find("modal 10"), std::string::npos) << p->Output();
}

}  // namespace
