// The debug menu's views, reached as a user reaches them: menu commands and
// keys arriving while a script runs on the headless back end. The window is
// captured whenever a view command arrives (before the views see it), which
// gives pictures before, during and after a view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "launcher/debugviews.h"
#include "tests/launcher/script_fixture.h"
#include "tools/gp8tool/gp8_pack.h"

namespace launcher {
namespace {

using ::testing::ElementsAre;
namespace vk = platform::vk;

constexpr int32_t kW = 640, kH = 480;

// Text for the table views: `text` from (x, y) in colour `colour`.
struct Cells {
  int32_t x, y;
  std::string text;
  uint8_t colour;
};

std::string Fmt(const char* format, uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, format, v);
  return s;
}

// The RGB a table view shows for each index: (0, 255, 255), (255, 255, 0),
// (254, 254, 254) for 2, 3, 4, black for every other.
uint32_t ViewRgb(uint8_t index) {
  switch (index) {
    case 2: return 0x00FFFF;
    case 3: return 0xFFFF00;
    case 4: return 0xFEFEFE;
    default: return 0;
  }
}

class DebugViewsTest : public testing::ScriptTest {
 protected:
  using Frame = std::vector<uint32_t>;

  void SetUp() override {
    ScriptTest::SetUp();
    Put("ZETRUN.INI", "[Config]\nbDEBUG=1\n[GRAPHICS]\nbBGTYPE=1\n");
    Guard();
    // Every view command first captures the main window.
    configure_ = [this](Interpreter&) {
      engine_->SetDebugCommandHandler([this](uint32_t id) {
        shots_.push_back(*platform_->Framebuffer(engine_->mainWindow()));
        engine_->debugViews()->Command(id);
      });
    };
  }
  // A fresh platform and engine for the next run.
  void Again() {
    engine_.reset();
    platform_.reset();
    shots_.clear();
    probes_.clear();
    Guard();
  }
  // A view that is never left would pump on for ever in virtual time: the
  // windows close after a minute of it.
  void Guard() { At(60000, K::CloseAll); }
  void Command(uint64_t ms, uint32_t id) { At(ms, K::Command, id); }
  void Hold(uint64_t from, uint64_t to, uint32_t key) {
    At(from, K::KeyDown, key);
    At(to, K::KeyUp, key);
  }
  DebugViews& views() { return *engine_->debugViews(); }

  // What a table view of `items` should show: each character in its 8 x 16
  // cell, drawn in style 1 with the 16 x 16 face and shadow 0.
  Frame TableFrame(const std::vector<Cells>& items) {
    Page page;
    page.width = kW;
    page.height = kH;
    page.bits.assign(size_t(kW) * kH, 0);
    TextPart glyphs(*engine_->screen(), engine_->variables(), *engine_, platform_->fonts());
    std::string why;
    EXPECT_TRUE(glyphs.Start(&why)) << why;
    for (const Cells& c : items) {
      glyphs.SetColours(0, c.colour);
      for (size_t i = 0; i < c.text.size(); ++i) {
        const int32_t x = c.x + int32_t(8 * i);
        for (int32_t r = c.y; r < c.y + 16; ++r) std::fill_n(page.Row(r) + x, 8, 0);
        glyphs.DrawGlyphOn(page, uint8_t(c.text[i]), x, c.y, 1);
      }
    }
    Frame f(size_t(kW) * kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) f[size_t(y) * kW + x] = ViewRgb(page.At(x, y));
    return f;
  }

  // The 8 x 16 cells (column, row) in which two frames differ; at most 12 named.
  static std::string CellsDiffering(const Frame& got, const Frame& want) {
    if (got.size() != want.size()) return "frames of different sizes";
    std::string out;
    int n = 0;
    for (int32_t row = 0; row < kH / 16; ++row) {
      for (int32_t col = 0; col < kW / 8; ++col) {
        bool same = true;
        for (int32_t y = row * 16; y < row * 16 + 16 && same; ++y)
          for (int32_t x = col * 8; x < col * 8 + 8 && same; ++x) same = got[size_t(y) * kW + x] == want[size_t(y) * kW + x];
        if (same) continue;
        if (++n <= 12) out += "(" + std::to_string(col) + "," + std::to_string(row) + ") ";
      }
    }
    return n == 0 ? "" : std::to_string(n) + " cells differ: " + out;
  }

  // A table of 29 rows from entry n: "+" at plusX + step * column along the
  // top with the column number 8 further, "%04u" row labels at labelX,
  // values under the column numbers.
  std::vector<Cells> Grid(uint32_t n, uint32_t columns, int32_t labelX, int32_t plusX, int32_t step,
                          const char* format, const std::function<uint32_t(uint32_t)>& value) {
    std::vector<Cells> v;
    for (uint32_t c = 0; c < columns; ++c) {
      v.push_back({plusX + step * int32_t(c), 0, "+", 2});
      v.push_back({plusX + 8 + step * int32_t(c), 0, Fmt(format, c), 2});
    }
    for (uint32_t r = 0; r < 29; ++r) {
      v.push_back({labelX, int32_t(16 + 16 * r), Fmt("%04u", n + columns * r), 3});
      for (uint32_t c = 0; c < columns; ++c)
        v.push_back({plusX + 8 + step * int32_t(c), int32_t(16 + 16 * r), Fmt(format, value(n + columns * r + c)), 4});
    }
    return v;
  }
  std::vector<Cells> FlagView(uint32_t n) {
    return Grid(n, 16, 32, 64, 32, "%03u", [this](uint32_t i) { return Flag(i); });
  }
  // 16-bit array 0: from block offset 2232.
  std::vector<Cells> ArrayView(uint32_t n) {
    return Grid(n, 8, 112, 144, 48, "%05u", [this](uint32_t i) { return LoadLe(vars().bytes().data() + 2232 + 2 * i, 2); });
  }
  std::vector<Cells> RegisterView(bool wide) {
    std::vector<Cells> v;
    for (uint32_t r = 0; r < 26; ++r) {
      const std::string letter(1, char('A' + r));
      if (wide) {
        v.push_back({16, int32_t(16 * r), "dw" + letter + " : ", 3});
        v.push_back({64, int32_t(16 * r), Fmt("%08x", vars().Reg32(r)), 4});
      } else {
        v.push_back({16, int32_t(16 * r), letter + " : ", 3});
        v.push_back({48, int32_t(16 * r), Fmt("%04x", vars().Reg16(r)), 4});
      }
    }
    return v;
  }
  // Page 0 striped with indices 1-10 in colours of their own, so that a
  // screen left wrong cannot pass for the right one.
  void PaintStripes() {
    Screen& s = *engine_->screen();
    for (uint32_t i = 0; i < 12; ++i) s.palette().SetTargetEntry(i, {uint8_t(20 * i), uint8_t(200 - 15 * i), 77});
    s.SetAtOnce(0, 12);
    Page& p0 = s.pages()[0];
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) p0.Row(y)[x] = uint8_t((x / 24 + y / 40) % 10 + 1);
    engine_->display().ShowRect(p0.Bounds());
  }

  std::vector<Frame> shots_;
};

// ---------------------------------------------------------------- table views

TEST_F(DebugViewsTest, FlagViewShowsItsTableAndLeavingRestoresTheScreenExactly) {
  onProbe_ = [this](Interpreter&, uint32_t v) {
    if (v != 1) return;
    PaintStripes();
    // The text part's colours out of step with system variable 12: leaving puts them back.
    vars().SetSys16(kSysTextColours, 0x0105);
    engine_->text()->SetColours(9, 9);
  };
  Command(100, command::kViewFlag);       // shot 0: before
  Hold(200, 260, vk::kDown);              // n = 16
  Command(400, command::kViewFlag);       // shot 1: during (and ignored)
  Hold(500, 700, vk::kEscape);
  Command(900, command::kViewPage[5]);    // shot 2: after (a page without memory shows nothing)
  Hold(1000, 1040, vk::kReturn);
  ASSERT_EQ(Run("flag[16] = 7, 200\nflag[479] = 255\nflag[2047] = 1\n"
                "FONTWIDTH = 40\nFONTHEIGHT = 30\nfont()\n"  // the script's font: not the views'
                "number(1)\nwait(2000)\nnumber(2)\nend\n"),
            0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_THAT(Probes(), ElementsAre(1, 2));
  ASSERT_EQ(shots_.size(), 3u);
  EXPECT_EQ(views().viewStart(), 16u);
  EXPECT_EQ(CellsDiffering(shots_[1], TableFrame(FlagView(16))), "");
  EXPECT_EQ(CellsDiffering(shots_[2], shots_[0]), "");
  EXPECT_NE(CellsDiffering(shots_[1], shots_[0]), "");
  EXPECT_EQ(views().shown(), ViewKind::None);
  EXPECT_EQ(engine_->text()->shadowIndex(), 1);
  EXPECT_EQ(engine_->text()->textIndex(), 5);
}

TEST_F(DebugViewsTest, RegisterAndArrayViewsShowTheirTables) {
  struct Case {
    uint32_t command;
    std::function<std::vector<Cells>()> expected;
  };
  const Case cases[] = {
      {command::kView16BitReg, [this] { return RegisterView(false); }},
      {command::kView32BitReg, [this] { return RegisterView(true); }},
      {command::kView16BitDim, [this] { return ArrayView(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Again();
    Command(100, c.command);
    Command(300, c.command);  // the shot during the view
    Hold(400, 450, vk::kEscape);
    ASSERT_EQ(Run("A = 0x1234\nZ = 0xBEEF\nQ = 9\ndwA = 0xDEADBEEF\ndwZ = 7\ndwM = 0x80000000\n"
                  "word[0][230] = 54321\n"  // the last value of the first page of the array view
                  "wait(1000)\nend\n"),
              0);
    ASSERT_EQ(shots_.size(), 2u);
    EXPECT_EQ(CellsDiffering(shots_[1], TableFrame(c.expected())), "");
  }
}

TEST(DebugViewKeys, ViewStartMovesWithinItsBounds) {
  using Key = ViewKey;
  struct Case {
    ViewKind view;
    uint32_t from;
    Key key;
    uint32_t to;
  };
  const Case cases[] = {
      {ViewKind::Flags, 0, Key::Up, 0},          {ViewKind::Flags, 16, Key::Up, 0},
      {ViewKind::Flags, 0, Key::Down, 16},       {ViewKind::Flags, 1584, Key::Down, 1584},
      {ViewKind::Flags, 1568, Key::Down, 1584},  {ViewKind::Flags, 0, Key::Right, 464},
      {ViewKind::Flags, 480, Key::Right, 928},   {ViewKind::Flags, 1392, Key::Right, 1584},
      {ViewKind::Flags, 1584, Key::Right, 1584}, {ViewKind::Flags, 0, Key::Left, 0},
      {ViewKind::Flags, 16, Key::Left, 0},       {ViewKind::Flags, 464, Key::Left, 0},
      {ViewKind::Flags, 480, Key::Left, 464},    {ViewKind::Flags, 1584, Key::Left, 1392},
      {ViewKind::Dim16, 0, Key::Up, 0},          {ViewKind::Dim16, 0, Key::Down, 16},
      {ViewKind::Dim16, 176, Key::Down, 176},    {ViewKind::Dim16, 160, Key::Down, 176},
      {ViewKind::Dim16, 0, Key::Right, 176},     {ViewKind::Dim16, 176, Key::Left, 0},
      {ViewKind::Reg16, 0, Key::Down, 0},        {ViewKind::Reg32, 0, Key::Right, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveViewStart(c.view, c.from, c.key), c.to)
        << int(c.view) << " from " << c.from << " key " << int(c.key);
  }
}

TEST_F(DebugViewsTest, KeysMoveAnOpenViewOncePerPress) {
  struct Case {
    uint32_t command;
    std::vector<uint32_t> keys;  // pressed one after another
    uint32_t holdMs;
    uint32_t start;
  };
  const Case cases[] = {
      {command::kViewFlag, {vk::kDown}, 600, 16},  // held: moves once
      {command::kViewFlag, {vk::kRight, vk::kRight, vk::kRight, vk::kRight, vk::kDown, vk::kLeft}, 40, 1392},
      {command::kView16BitDim, {vk::kDown, vk::kDown, vk::kDown, vk::kUp}, 40, 32},
      {command::kView16BitDim, {vk::kRight, vk::kUp}, 40, 160},
      {command::kView32BitReg, {vk::kDown, vk::kRight}, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Again();
    Command(50, c.command);
    uint64_t t = 100;
    for (uint32_t key : c.keys) {
      Hold(t, t + c.holdMs, key);
      t += c.holdMs + 60;
    }
    Command(t, c.command);  // the shot of the moved view
    Hold(t + 50, t + 100, vk::kEscape);
    ASSERT_EQ(Run("wait(800)\nend\n"), 0);
    EXPECT_EQ(views().viewStart(), c.start);
    ASSERT_EQ(shots_.size(), 2u);
    if (c.command == command::kViewFlag) {
      EXPECT_EQ(CellsDiffering(shots_[1], TableFrame(FlagView(c.start))), "");
    } else if (c.command == command::kView16BitDim) {
      EXPECT_EQ(CellsDiffering(shots_[1], TableFrame(ArrayView(c.start))), "");
    }
  }
}

TEST_F(DebugViewsTest, TheKeyThatLeavesAViewNeverReachesTheMenuLoop) {
  struct Case {
    uint32_t command;
    uint32_t leave;  // held 300 ms
    uint32_t then;   // pressed afterwards: its handler ends the menu
    uint32_t probe;
  };
  const Case cases[] = {
      {command::kViewFlag, vk::kEscape, vk::kReturn, 32},
      {command::kView16BitReg, vk::kEscape, vk::kReturn, 32},
      {command::kView32BitReg, vk::kEscape, vk::kReturn, 32},
      {command::kView16BitDim, vk::kEscape, vk::kReturn, 32},
      {command::kViewPage[0], vk::kReturn, vk::kEscape, 33},
      {command::kViewPage[6], vk::kReturn, vk::kEscape, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Again();
    Command(50, c.command);
    Hold(200, 500, c.leave);
    Press(700, c.then);
    ASSERT_EQ(Run("proc 32 {\n  number(32)\n  CONTROL = CONTROL | 8\n  end\n}\n"
                  "proc 33 {\n  number(33)\n  CONTROL = CONTROL | 8\n  end\n}\n"
                  "CONTROL = CONTROL & 0xFFF7\n"
                  "menu\n"
                  "end\n"),
              0);
    EXPECT_THAT(Probes(), ElementsAre(c.probe));
    EXPECT_GE(probes_[0].ms, 700u);
  }
}

TEST_F(DebugViewsTest, FadesGoOnUnderAViewAndShowWhenItIsLeft) {
  Command(20, command::kView16BitReg);
  Command(150, command::kView16BitReg);  // during the view: the view, not the fade
  Hold(400, 450, vk::kEscape);
  Command(600, command::kViewPage[7]);   // after: the fade has ended meanwhile
  Hold(700, 750, vk::kReturn);
  ASSERT_EQ(Run("palette(5, 255)\nwait(2000)\nend\n"), 0);  // to white, going on at once
  ASSERT_EQ(shots_.size(), 3u);
  EXPECT_EQ(CellsDiffering(shots_[1], TableFrame(RegisterView(false))), "");
  for (uint32_t px : shots_[2]) ASSERT_EQ(px, 0xFFFFFFu);
}

// ---------------------------------------------------------------- page view

TEST_F(DebugViewsTest, PageViewShowsAPageAtTheTopLeftUntilConfirm) {
  for (uint32_t n : {0u, 1u, 2u, 3u, 4u, 5u, 7u}) {
    SCOPED_TRACE(n);
    Again();
    onProbe_ = [&](Interpreter&, uint32_t) {
      PaintStripes();
      Screen& s = *engine_->screen();
      s.palette().SetTargetEntry(11, {1, 2, 3});
      s.SetAtOnce(11, 1);
      if (n == 0 || !s.pages()[n].HasMemory()) return;
      Page& p = s.pages()[n];
      for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) p.Row(y)[x] = uint8_t((x + y) % 11 + 1);
    };
    Command(100, command::kViewPage[n]);  // shot 0: before
    Command(300, command::kViewFlag);     // shot 1: during (ignored)
    Hold(400, 450, vk::kReturn);
    Command(600, command::kViewPage[5]);  // shot 2: after
    Hold(700, 750, vk::kReturn);
    ASSERT_EQ(Run("number(1)\nwait(2000)\nend\n"), 0);
    ASSERT_EQ(shots_.size(), 3u);
    const Page& p = engine_->screen()->pages()[n];
    const DisplayPalette& pal = engine_->screen()->palette();
    Frame want = shots_[0];
    for (int32_t y = 0; y < std::min(p.height, kH); ++y) {
      for (int32_t x = 0; x < std::min(p.width, kW); ++x) {
        const DisplayPalette::Rgb c = pal.current(p.At(x, y));
        want[size_t(y) * kW + x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    }
    EXPECT_EQ(CellsDiffering(shots_[1], want), "");
    EXPECT_EQ(CellsDiffering(shots_[2], shots_[0]), "");
    if (n != 0 && p.HasMemory()) {
      EXPECT_NE(CellsDiffering(shots_[1], shots_[0]), "");
    }
  }
}

// ---------------------------------------------------------------- file names

std::string Gp8(uint16_t width, uint16_t height) {
  gp8pack::Picture p;
  p.header = {0, 0, width, height};
  p.pixels.assign(size_t(width) * height, 1);
  const std::vector<uint8_t> bytes = gp8pack::Encode(p);
  return std::string(bytes.begin(), bytes.end());
}

class FileWindowTest : public DebugViewsTest {
 protected:
  void SetUp() override {
    DebugViewsTest::SetUp();
    configure_ = {};  // the commands go to the views the engine made, as in the program
  }
  // The window as it should look with these nine names.
  Frame FileFrame(const std::array<std::string, kFileLines>& names) {
    const platform::Size size = DebugViews::kFileWindowSize;
    Page page;
    page.width = size.width;
    page.height = size.height;
    page.bits.assign(size_t(size.width) * size.height, 0);
    TextPart glyphs(*engine_->screen(), engine_->variables(), *engine_, platform_->fonts());
    std::string why;
    EXPECT_TRUE(glyphs.Start(&why)) << why;
    const char* labels[kFileLines] = {"MES FILE", "PIC FILE", "DATA FILE", "MUSIC FILE", "VOICE FILE",
                                      "SE1 FILE", "SE2 FILE", "SE3 FILE", "SE4 FILE"};
    for (size_t i = 0; i < kFileLines; ++i) {
      const int32_t y = 6 + 20 * int32_t(i);
      auto put = [&](int32_t x, std::string_view text, uint8_t colour) {
        glyphs.SetColours(0, colour);
        for (size_t k = 0; k < text.size(); ++k) glyphs.DrawGlyphOn(page, uint8_t(text[k]), x + int32_t(8 * k), y, 0);
      };
      put(8, labels[i], 1);
      put(104, names[i], 2);
    }
    const platform::ColorTable colours = DebugViews::FileColours();
    Frame f(page.bits.size());
    for (int32_t y = 0; y < size.height; ++y) {
      for (int32_t x = 0; x < size.width; ++x) {
        const platform::Bgrx c = colours[page.At(x, y)];
        f[size_t(y) * size.width + x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
      }
    }
    return f;
  }
  Frame FileWindowNow() {
    const Frame* f = platform_->Framebuffer(views().fileWindow());
    return f ? *f : Frame{};
  }
  static std::string Differ(const Frame& got, const Frame& want) {
    if (got.size() != want.size()) return "sizes differ";
    size_t n = 0;
    for (size_t i = 0; i < got.size(); ++i) n += got[i] != want[i];
    return n == 0 ? "" : std::to_string(n) + " pixels differ";
  }
};

TEST_F(FileWindowTest, NowFileListsTheFilesTheScriptUsesAndRepaintsOnEveryChange) {
  Put("HIT.DAT", "data");
  Put("A.GP8", Gp8(8, 8));
  Put("M.WAV", "not a wave");  // read into the music buffer; the device refuses it
  Script("SUB.MES", "number(2)\nend\n");
  std::array<std::string, kFileLines> before, inSub, after;
  std::vector<Frame> windowAt;
  onProbe_ = [&](Interpreter&, uint32_t v) {
    std::array<std::string, kFileLines>* into = v == 1 ? &before : v == 2 ? &inSub : &after;
    for (size_t i = 0; i < kFileLines; ++i) (*into)[i] = views().fileName(FileLine(i));
    if (views().fileWindow() != 0) windowAt.push_back(FileWindowNow());
  };
  Command(50, command::kNowFile);
  Command(80, command::kNowFile);  // the same window again
  ASSERT_EQ(Run("SCRATCH = 0x200000\n"
                "wait(400)\n"
                "number(1)\n"
                "loaddata(\"HIT.DAT\", 0x10000)\n"
                "picture(\"A.GP8\")\n"
                "music(0, \"M.WAV\")\n"
                "sound(0, \"BEEP.WAV\")\n"
                "callfile(\"SUB.MES\")\n"
                "music(2)\n"
                "number(3)\n"
                "end\n"),
            0);
  EXPECT_TRUE(boxes().empty());
  const std::array<std::string, kFileLines> stars = {"********.MES", "********.GP8", "********.***",
                                                     "********.WAV", "********.WAV", "********.WAV",
                                                     "********.WAV", "********.WAV", "********.WAV"};
  EXPECT_EQ(before, stars);
  std::array<std::string, kFileLines> sub = stars;
  sub[0] = "SUB.MES";
  sub[1] = "A.GP8";
  sub[2] = "HIT.DAT";
  sub[3] = "M.WAV";
  sub[5] = "BEEP.WAV";
  EXPECT_EQ(inSub, sub);
  std::array<std::string, kFileLines> back = sub;
  back[0] = "MAIN.MES";
  back[3] = "********.WAV";
  EXPECT_EQ(after, back);
  // One window beside the main one, repainted at every change.
  ASSERT_EQ(windowAt.size(), 3u);
  EXPECT_EQ(Differ(windowAt[0], FileFrame(stars)), "");
  EXPECT_EQ(Differ(windowAt[1], FileFrame(sub)), "");
  EXPECT_EQ(Differ(windowAt[2], FileFrame(back)), "");
  EXPECT_NE(Differ(windowAt[1], windowAt[0]), "");
  EXPECT_EQ(platform_->FramebufferSize(views().fileWindow()).width, DebugViews::kFileWindowSize.width);
}

TEST_F(FileWindowTest, ClosingHidesTheWindowAndNowFileShowsItAgain) {
  Put("HIT.DAT", "data");
  std::vector<std::pair<platform::WindowId, Frame>> seen;
  std::vector<size_t> windows;
  onProbe_ = [&](Interpreter&, uint32_t) {
    seen.emplace_back(views().fileWindow(), FileWindowNow());
    windows.push_back(platform_->LiveWindows().size());
  };
  Command(50, command::kNowFile);
  At(100, K::CloseBox);  // the close box of the window in front: the file window
  Command(300, command::kNowFile);
  // Keys typed into the file window reach the script.
  Hold(500, 540, vk::kReturn);
  // wait(n) lasts n / 4 ticks of 15 ms.
  ASSERT_EQ(Run("wait(20)\n"                         // 75 ms: shown at 50
                "number(1)\n"
                "wait(12)\n"                         // 120 ms: hidden at 100
                "loaddata(\"HIT.DAT\", 0x10000)\n"   // not painted while hidden
                "number(2)\n"
                "wait(60)\n"                         // 345 ms: shown again at 300
                "number(3)\n"
                "wait()\n"                           // confirm, typed into the file window
                "number(4)\n"
                "end\n"),
            0);
  ASSERT_EQ(seen.size(), 4u);
  const platform::WindowId w = seen[0].first;
  ASSERT_NE(w, 0u);
  for (const auto& [id, frame] : seen) EXPECT_EQ(id, w);
  EXPECT_THAT(windows, ElementsAre(2, 2, 2, 2));
  std::array<std::string, kFileLines> names = {"********.MES", "********.GP8", "********.***",
                                               "********.WAV", "********.WAV", "********.WAV",
                                               "********.WAV", "********.WAV", "********.WAV"};
  EXPECT_EQ(Differ(seen[0].second, FileFrame(names)), "");
  EXPECT_EQ(Differ(seen[1].second, seen[0].second), "");  // hidden: the old picture stays
  names[2] = "HIT.DAT";
  EXPECT_EQ(Differ(seen[2].second, FileFrame(names)), "");  // shown again: repainted
  EXPECT_GE(probes_[3].ms, 540u);
  EXPECT_LE(probes_[3].ms, 560u);
}

}  // namespace
}  // namespace launcher
