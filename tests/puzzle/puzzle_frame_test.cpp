// The saver's frame on the headless back end: the command line, finding the
// archive, set-up and its failures, the input rules, and what reaches the
// screen. The archive here is made by the test: every tile, picture and
// figure frame has a colour of its own, so the screen can be read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/headless/headless_platform.h"
#include "platform/machine/temporary_root.h"
#include "puzzle/puzzle_app.h"
#include "tools/arctool/puzzle_pack.h"

namespace puzzle {
namespace {

using platform::headless::HeadlessPlatform;
using platform::headless::InputEvent;
using platform::SurfaceCall;
using Mode = PuzzleCommand::Mode;

// Every non-zero sheet colour has blue 250 and every picture colour blue 100, so FigurePixels can
// count figure pixels from the low byte of the screen alone.
constexpr uint8_t kSheetBlue = 250;

// Picture k: colour i is (red i, green 20k, blue 100); tile t is drawn in colour 48 + t + 16k.
Bitmap8 Picture(int k) {
  Bitmap8 b;
  b.width = kBoardWidth;
  b.height = kBoardHeight;
  for (int i = 0; i < 256; ++i) b.colors[i] = {100, static_cast<uint8_t>(20 * k), static_cast<uint8_t>(i), 0};
  b.rows.resize(static_cast<size_t>(b.width) * b.height);
  for (int32_t y = 0; y < b.height; ++y)
    for (int32_t x = 0; x < b.width; ++x) {
      // Tiles lie four to a row: cell (column 1, row 1) is tile 5, drawn in picture 2 with colour
      // 48 + 5 + 32 = 85. The largest index, 48 + 15 + 112 = 175, stays below 256.
      const int tile = (y / kTileHeight) * 4 + x / kTileWidth;
      // Rows are stored bottom first, so screen row y goes to stored row height - 1 - y.
      b.rows[static_cast<size_t>(b.height - 1 - y) * b.width + x] = static_cast<uint8_t>(48 + tile + 16 * k);
    }
  return b;
}

// The figure sheet: colour 0 black (transparent), colour c (blue 250, green 5c); frame f of
// row r is a 32x64 box of colour 1 + f + 16r in the middle of the frame.
Bitmap8 Sheet() {
  Bitmap8 b;
  b.width = kSheetWidth;
  b.height = kSheetHeight;
  // Colours 48 and up, and colour 0, keep the zero initial value, so colour 0 is black.
  for (int c = 1; c < 48; ++c) b.colors[c] = {kSheetBlue, static_cast<uint8_t>(5 * c), 0, 0};
  b.rows.assign(static_cast<size_t>(b.width) * b.height, 0);
  // Each frame is a 64x128 cell, two rows of sixteen; the box fills x 16–47 and y 32–95 of its
  // cell, in colours 1 to 32.
  for (int r = 0; r < 2; ++r)
    for (int f = 0; f < 16; ++f)
      for (int32_t y = r * 128 + 32; y < r * 128 + 96; ++y)
        for (int32_t x = f * 64 + 16; x < f * 64 + 48; ++x)
          b.rows[static_cast<size_t>(b.height - 1 - y) * b.width + x] = static_cast<uint8_t>(1 + f + 16 * r);
  return b;
}

using Entries = std::vector<arcpack::PuzzlePackEntry>;

// Without a tweak the same archive is returned each time, built once on the first call. With one,
// the entries are built again and handed to the tweak, which may remove or replace any before
// packing.
std::string Archive(const std::function<void(Entries&)>& tweak = {}) {
  static const std::string kPlain = [] {
    Entries entries;
    entries.push_back({"char.bmp", EncodeBitmap8(Sheet())});
    for (int k = 0; k < kPictureCount; ++k) entries.push_back({PictureEntryName(k), EncodeBitmap8(Picture(k))});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(arcpack::PackPuzzle(entries, &bytes, &error)) << error;
    return std::string(bytes.begin(), bytes.end());
  }();
  if (!tweak) return kPlain;
  Entries entries;
  entries.push_back({"char.bmp", EncodeBitmap8(Sheet())});
  for (int k = 0; k < kPictureCount; ++k) entries.push_back({PictureEntryName(k), EncodeBitmap8(Picture(k))});
  tweak(entries);
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(arcpack::PackPuzzle(entries, &bytes, &error)) << error;
  return std::string(bytes.begin(), bytes.end());
}

// The mode comes from the first argument: "/s", "/S" and "/saver" run full screen, "/a" the
// password message, "/p" the preview; "/c", "-s", "/" and no argument give About. The preview's
// parent comes after ':' or as the next argument; zero, negative, non-digit, empty or overflowing
// values leave it empty.
TEST(PuzzleCommandLine, FirstTwoCharactersDecide) {
  struct Case {
    std::vector<std::string> args;
    Mode mode;
    std::optional<platform::NativeHandle> parent;
  };
  const Case cases[] = {
      {{"t"}, Mode::About, std::nullopt},
      {{"t", "/c"}, Mode::About, std::nullopt},
      {{"t", "/C:1234"}, Mode::About, std::nullopt},
      {{"t", "-s"}, Mode::About, std::nullopt},
      {{"t", "/"}, Mode::About, std::nullopt},
      {{"t", "/s"}, Mode::FullScreen, std::nullopt},
      {{"t", "/S"}, Mode::FullScreen, std::nullopt},
      {{"t", "/saver"}, Mode::FullScreen, std::nullopt},
      {{"t", "/a", "77"}, Mode::Password, std::nullopt},
      {{"t", "/A"}, Mode::Password, std::nullopt},
      {{"t", "/p", "1234"}, Mode::Preview, 1234},
      {{"t", "/P", "1234"}, Mode::Preview, 1234},
      {{"t", "/p:5678"}, Mode::Preview, 5678},
      {{"t", "/p"}, Mode::Preview, std::nullopt},
      {{"t", "/p", "12x"}, Mode::Preview, std::nullopt},
      {{"t", "/p", "-5"}, Mode::Preview, std::nullopt},
      {{"t", "/p", "0"}, Mode::Preview, std::nullopt},
      {{"t", "/p:"}, Mode::Preview, std::nullopt},
      {{"t", "/p", "99999999999999999999999"}, Mode::Preview, std::nullopt},
  };
  for (const Case& c : cases) {
    const PuzzleCommand cmd = ParsePuzzleCommand(c.args);
    EXPECT_EQ(cmd.mode, c.mode) << ::testing::PrintToString(c.args);
    EXPECT_EQ(cmd.parent, c.parent) << ::testing::PrintToString(c.args);
  }
}

// A machine of its own under a temporary root, and the headless platform on it.
struct TestMachine {
  // A headless platform rooted at the temporary root's path.
  static platform::CommonOptions Options(const platform::machine::TemporaryRoot& root) {
    platform::CommonOptions o;
    o.headless = true;
    o.root = root.path();
    return o;
  }
  // root is declared before p, so it is built first and root.path() exists when p is built;
  // reversing the two members would hand Options an unbuilt root.
  TestMachine() : p(Options(root)) {}
  // The archive path in this machine's Windows directory; InSystem gives the one in its system
  // directory.
  std::string InWindows() { return root.machine().folders().WindowsDirectory() + "\\puzzle.arc"; }
  std::string InSystem() { return root.machine().folders().SystemDirectory() + "\\puzzle.arc"; }

  platform::machine::TemporaryRoot root;
  HeadlessPlatform p;
};

class PuzzleFrameTest : public ::testing::Test {
 protected:
  // Frames are recorded from construction on, so every frame a test presents is in frames().
  PuzzleFrameTest() { m_.p.headlessSurfaces().RecordFrames(); }
  void PutArchive(const std::string& path) { ASSERT_TRUE(m_.root.Put(path, Archive())); }
  std::string WindowsDir() { return m_.InWindows(); }
  std::string SystemDir() { return m_.InSystem(); }
  // Puts the program name first, where the command-line parser expects it.
  std::unique_ptr<PuzzleApp> Start(std::vector<std::string> args) {
    args.insert(args.begin(), "tilepuzzle");
    return std::make_unique<PuzzleApp>(p_, args);
  }
  // Delivers what waits, as the message loop would.
  void Pump() {
    // Dispatches each waiting message and stops at Quit without dispatching it.
    platform::Message m;
    while (p_.windows().Peek(m, true) && m.type != platform::MsgType::Quit) p_.windows().Dispatch(m);
  }
  // Moves time to `t` (ms) and lets the idle hook step once.
  void StepAt(PuzzleApp& app, uint64_t t) {
    // The clock moves first so OnIdle sees the new time; OnIdle is skipped once the app has no
    // window.
    p_.virtualClock().AdvanceTo(t);
    Pump();
    if (app.window()) app.OnIdle();
  }
  // Runs until the cycle reaches `phase` (or `limit` steps).
  void StepUntil(PuzzleApp& app, Phase phase, int limit = 3000) {
    // Each step is 100 ms, so the default limit allows 300 s of virtual time. The app must have a
    // window throughout.
    for (int i = 0; i < limit && app.window()->cycle().state.phase != phase; ++i) StepAt(app, now_ += 100);
    ASSERT_EQ(app.window()->cycle().state.phase, phase);
  }
  uint32_t ScreenAt(int32_t x, int32_t y) {
    std::vector<uint32_t> px;
    platform::Size size;
    EXPECT_TRUE(p_.CaptureMain(px, size));
    // Screen pixels are 0xRRGGBB, which TileInCell and FigurePixels decode.
    return px.at(static_cast<size_t>(y) * size.width + x);
  }
  // The tile shown in cell p (its top-left corner), -1 for black, -2 for anything else.
  int TileInCell(int p, int picture) {
    // The sample is 2 pixels inside the cell's corner, clear of its edge. Picture 2, tile 5: red
    // 85, green 40, blue 100, and 85 - 48 - 32 gives 5.
    const platform::Rect r = TileRect(p);
    const uint32_t c = ScreenAt(r.left + 2, r.top + 2);
    if (c == 0) return -1;
    const int red = static_cast<int>(c >> 16), green = static_cast<int>((c >> 8) & 0xFF);
    if ((c & 0xFF) != 100 || green != 20 * picture) return -2;
    return red - 48 - 16 * picture;
  }
  int FigurePixels() {
    std::vector<uint32_t> px;
    platform::Size size;
    EXPECT_TRUE(p_.CaptureMain(px, size));
    return static_cast<int>(std::count_if(px.begin(), px.end(), [](uint32_t c) { return (c & 0xFF) == kSheetBlue; }));
  }
  auto& Surfaces() { return p_.headlessSurfaces(); }

  TestMachine m_;
  // A reference into m_, which is declared first and so exists when this is bound.
  HeadlessPlatform& p_ = m_.p;
  // Virtual time of the last step, in ms.
  uint64_t now_ = 0;
};

TEST_F(PuzzleFrameTest, FullScreenSetsUpAndShowsTheBoardWithTheFigure) {
  PutArchive(SystemDir());
  Surfaces().SetExtraPitch(20);  // rows longer than the pictures
  auto app = Start({"/s"});
  ASSERT_TRUE(app->InitInstance());
  PuzzleWindow& w = *app->window();
  EXPECT_TRUE(w.running());
  EXPECT_FALSE(w.preview());
  // Full screen switches to 640x480 at 8 bits and takes the exclusive level.
  EXPECT_EQ(Surfaces().displayMode(), (platform::DisplayModeInfo{640, 480, 8}));
  EXPECT_EQ(Surfaces().level(), platform::CooperativeLevel::Exclusive);
  EXPECT_TRUE(p_.windows().FindRunning(kPuzzleClassName, kFullScreenTitle));
  // The window's creation chose a hole; the first cycle chooses again.
  EXPECT_GE(w.cycle().holeTile, 0);
  // The hole is always one of the first 12 cells.
  EXPECT_LT(w.cycle().holeTile, 12);
  const int picture = w.cycle().currentPicture;
  ASSERT_GE(picture, 0);
  ASSERT_LT(picture, 8);

  // At 99 ms nothing is drawn; the first frame comes at exactly 100 ms.
  StepAt(*app, 99);
  EXPECT_TRUE(Surfaces().frames().empty());
  StepAt(*app, 100);
  ASSERT_EQ(Surfaces().frames().size(), 1u);
  EXPECT_EQ(Surfaces().frames()[0].timeMs, 100u);
  // Before any tile moves, each cell shows its own tile.
  for (int p = 0; p < 16; ++p) EXPECT_EQ(TileInCell(p, picture), p) << "cell " << p;
  // The figure walks in from the edge farther from the hole.
  for (int i = 0; i < 10; ++i) StepAt(*app, now_ = 200 + 100 * i);
  EXPECT_GT(FigurePixels(), 500);
  // One frame for each of the 11 steps taken.
  EXPECT_EQ(Surfaces().frames().size(), 11u);
  // The palette reached the screen: the sheet's colour 0 is entry 10, key value 10.
  EXPECT_EQ(Surfaces().frames().back().palette[10 + 5], (platform::PaletteEntry{0, 25, kSheetBlue, 5}));
}

TEST_F(PuzzleFrameTest, ShuffleAndCarryShowTheHoleAndTheMovedTiles) {
  PutArchive(WindowsDir());
  auto app = Start({"/s"});
  ASSERT_TRUE(app->InitInstance());
  PuzzleWindow& w = *app->window();
  const int picture = w.cycle().currentPicture;
  StepUntil(*app, Phase::Intro);
  // Carrying away: the hole's cell is black while the tile is on its way.
  while (w.cycle().state.step != 2) StepAt(*app, now_ += 100);
  // One more step draws the frame in which the carried tile has left its cell.
  StepAt(*app, now_ += 100);
  EXPECT_EQ(TileInCell(w.cycle().holeTile, picture), -1);
  EXPECT_GT(FigurePixels(), 500);
  StepUntil(*app, Phase::Shuffle);
  for (int i = 0; i < 30; ++i) StepAt(*app, now_ += 100);
  // After 30 shuffle steps, the cell holding holeTile is black and every other cell shows the tile
  // the arrangement puts there.
  for (int p = 0; p < 16; ++p) {
    const int shown = TileInCell(p, picture);
    if (w.cycle().arrangement[p] == w.cycle().holeTile) {
      EXPECT_EQ(shown, -1) << "hole at " << p;
    } else {
      EXPECT_EQ(shown, w.cycle().arrangement[p]) << "cell " << p;
    }
  }
  // No figure is on screen while the board shuffles.
  EXPECT_EQ(FigurePixels(), 0);
}

TEST_F(PuzzleFrameTest, ArchiveIsLookedForInTheWindowsThenTheSystemDirectory) {
  struct Case {
    const char* what;
    bool inWindows, inSystem;
    bool brokenInSystem;
    bool starts;
  };
  const Case cases[] = {
      {"only in the system directory", false, true, false, true},
      {"only in the Windows directory", true, false, false, true},
      {"in both: the Windows directory's copy", true, true, true, true},
      {"nowhere", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new machine per case, so no case sees another's files.
    TestMachine m;
    auto& p = m.p;
    auto& root = m.root;
    const std::string windows = m.InWindows();
    const std::string system = m.InSystem();
    if (c.inWindows) {
      ASSERT_TRUE(root.Put(windows, Archive()));
    }
    if (c.inSystem) {
      // The system copy is broken only when a good copy is also in the Windows directory; starting
      // then shows the Windows directory is tried first.
      ASSERT_TRUE(root.Put(system, c.brokenInSystem ? std::string("not an archive") : Archive()));
    }
    const auto found = PuzzleApp::FindArchive(p);
    if (c.inWindows || c.inSystem) {
      EXPECT_EQ(found, c.inWindows ? windows : system);
    } else {
      EXPECT_FALSE(found.has_value());
    }
    PuzzleApp app(p, {"tilepuzzle", "/s"});
    // Starting fails only when no copy exists, and then a single Ok box is shown and no window
    // remains.
    EXPECT_EQ(app.InitInstance(), c.starts);
    if (c.starts) {
      EXPECT_TRUE(p.boxLog().empty());
    } else {
      ASSERT_EQ(p.boxLog().size(), 1u);
      EXPECT_EQ(p.boxLog()[0].text, "Systemﾃﾞｨﾚｸﾄﾘにpuzzle.arcﾌｧｲﾙが必要です。");
      EXPECT_EQ(p.boxLog()[0].caption, "エラー");
      EXPECT_EQ(p.boxLog()[0].buttons, platform::BoxButtons::Ok);
      EXPECT_TRUE(p.LiveWindows().empty());
      // The preview says nothing.
      PuzzleApp preview(p, {"tilepuzzle", "/p", "1234"});
      EXPECT_FALSE(preview.InitInstance());
      // The preview's failure adds no second box.
      EXPECT_EQ(p.boxLog().size(), 1u);
    }
  }
}

TEST_F(PuzzleFrameTest, SetUpFailuresTearDownWithoutAMessage) {
  struct Case {
    SurfaceCall call;
    uint64_t nth;
  };
  // Each case fails the nth call of its kind, covering every call full screen set-up makes,
  // including the second CreateSurface and the second Lock.
  const Case fullScreen[] = {
      {SurfaceCall::Open, 1},         {SurfaceCall::CooperativeLevel, 1}, {SurfaceCall::DisplayMode, 1},
      {SurfaceCall::CreatePrimary, 1}, {SurfaceCall::BackBuffer, 1},      {SurfaceCall::CreateClipper, 1},
      {SurfaceCall::ClipperWindow, 1}, {SurfaceCall::SetClipper, 1},      {SurfaceCall::CreateSurface, 1},
      {SurfaceCall::CreateSurface, 2}, {SurfaceCall::Lock, 1},            {SurfaceCall::Lock, 2},
      {SurfaceCall::ColorKey, 1},     {SurfaceCall::CreatePalette, 1},   {SurfaceCall::SetPalette, 1},
  };
  // The preview on a 32-bit desktop makes another set of calls: a clip list, a second SetClipper,
  // a third CreateSurface and two DC draws, but no display mode or back buffer.
  const Case preview[] = {
      {SurfaceCall::Open, 1},         {SurfaceCall::CooperativeLevel, 1}, {SurfaceCall::CreatePrimary, 1},
      {SurfaceCall::CreateSurface, 1}, {SurfaceCall::ClipList, 1},        {SurfaceCall::ClipperWindow, 1},
      {SurfaceCall::SetClipper, 2},   {SurfaceCall::CreateSurface, 3},   {SurfaceCall::DcDraw, 1},
      {SurfaceCall::DcDraw, 2},       {SurfaceCall::ColorKey, 1},
  };
  auto run = [&](const Case& c, const std::vector<std::string>& args, int32_t desktopBits) {
    SCOPED_TRACE(::testing::PrintToString(args) + " call " + std::to_string(static_cast<int>(c.call)) + " #" +
                 std::to_string(c.nth));
    TestMachine m;
    auto& p = m.p;
    ASSERT_TRUE(m.root.Put(m.InSystem(), Archive()));
    p.headlessSurfaces().SetDesktopBitsPerPixel(desktopBits);
    p.headlessSurfaces().FailCall(c.call, c.nth);
    {
      // The app lives in its own scope, so the checks below see the state after its destructor has
      // run.
      PuzzleApp app(p, args);
      EXPECT_FALSE(app.InitInstance());
      EXPECT_EQ(app.window(), nullptr);
    }
    // After every failure: no box, no window, no live surface object, the display mode untouched
    // and the level back to Normal.
    EXPECT_TRUE(p.boxLog().empty());
    EXPECT_TRUE(p.LiveWindows().empty());
    EXPECT_EQ(p.headlessSurfaces().liveObjects(), 0);
    EXPECT_FALSE(p.headlessSurfaces().displayMode().has_value());
    EXPECT_EQ(p.headlessSurfaces().level(), platform::CooperativeLevel::Normal);
    // Proves the failing call was reached, so the case does not pass without meeting its fault.
    EXPECT_GE(p.headlessSurfaces().CallCount(c.call), c.nth);  // the fault was reached
  };
  for (const Case& c : fullScreen) run(c, {"tilepuzzle", "/s"}, 32);
  for (const Case& c : preview) run(c, {"tilepuzzle", "/p", "1234"}, 32);
  // On an 8-bit desktop the preview also sets a palette, and that call fails here.
  run({SurfaceCall::SetPalette, 1}, {"tilepuzzle", "/p", "1234"}, 8);
}

TEST_F(PuzzleFrameTest, BadEntriesAtSetUpEndWithoutAMessage) {
  // Entry 0 is char.bmp, as Archive puts it first. A picture as the sheet is a bitmap of the wrong
  // size, and 100 bytes cut each picture inside its header or colour table.
  const std::vector<std::pair<const char*, std::function<void(Entries&)>>> cases = {
      {"no char.bmp", [](Entries& e) { e.erase(e.begin()); }},
      {"sheet of the wrong size", [](Entries& e) { e[0].data = EncodeBitmap8(Picture(0)); }},
      {"every picture damaged",
       [](Entries& e) {
         for (size_t i = 1; i < e.size(); ++i) e[i].data.resize(100);
       }},
  };
  for (const auto& [what, tweak] : cases) {
    SCOPED_TRACE(what);
    TestMachine m;
    auto& p = m.p;
    // A fresh archive per case, built with that case's tweak.
    ASSERT_TRUE(m.root.Put(m.InWindows(), Archive(tweak)));
    PuzzleApp app(p, {"tilepuzzle", "/s"});
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(p.boxLog().empty());
    EXPECT_TRUE(p.LiveWindows().empty());
    EXPECT_EQ(p.headlessSurfaces().liveObjects(), 0);
  }
}

TEST_F(PuzzleFrameTest, InputRulesOfTheFullScreenSaver) {
  using K = InputEvent::Kind;
  struct Case {
    const char* what;
    uint64_t at;
    InputEvent event;
    uint64_t endsAt;  // 3000: only the end of the run closed it
  };
  const platform::Point centre{320, 240};
  // Keys and clicks up to 500 ms are ignored and close it from 501 ms; a right click closes it
  // too. Any real movement closes it at any time, even one pixel at 50 ms. A move to where the
  // cursor already was, Alt, a key release and lost focus do not.
  const Case cases[] = {
      {"key at 500 ms", 500, {K::Key, 32, {}}, 3000},
      {"key at 501 ms", 501, {K::Key, 32, {}}, 501},
      {"click at 100 ms", 100, {K::LeftClick, 0, {}}, 3000},
      {"click at 700 ms", 700, {K::LeftClick, 0, {}}, 700},
      {"right click at 900 ms", 900, {K::RightClick, 0, {}}, 900},
      {"movement at 50 ms", 50, {K::Move, 0, {321, 240}}, 50},
      {"movement at 2000 ms", 2000, {K::Move, 0, {320, 239}}, 2000},
      {"movement to where it was", 700, {K::Move, 0, centre}, 3000},
      {"Alt key", 700, {K::SysKey, 18, {}}, 3000},
      {"key released", 700, {K::KeyUp, 32, {}}, 3000},
      {"focus lost", 700, {K::FocusLost, 0, {}}, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine m;
    auto& p = m.p;
    ASSERT_TRUE(m.root.Put(m.InWindows(), Archive()));
    // The cursor starts at the centre, so the move to centre is no movement.
    p.SetCursor(centre);
    p.ScheduleInput(c.at, c.event);
    // The end event at 3000 ms closes every run the case's event did not.
    p.ScheduleInput(3000, {K::End, 0, {}});
    PuzzleApp app(p, {"tilepuzzle", "/s"});
    // Run returns 0 either way, and the clock stops at the event that closed the saver.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(p.virtualClock().Elapsed(), c.endsAt);
    EXPECT_TRUE(p.LiveWindows().empty());
    EXPECT_EQ(p.headlessSurfaces().liveObjects(), 0);
    EXPECT_FALSE(p.headlessSurfaces().displayMode().has_value());
  }
}

TEST_F(PuzzleFrameTest, NothingClosesThePreview) {
  using K = InputEvent::Kind;
  PutArchive(SystemDir());
  // Native window 4242, 152x112 at (200, 100), is the preview's parent.
  p_.AddNativeWindow(4242, platform::Rect::FromXYWH(200, 100, 152, 112));
  p_.SetCursor({250, 150});
  // Each second brings a key, a click and a movement; none of them closes the preview.
  for (uint64_t t : {600u, 1200u, 1800u}) {
    p_.ScheduleInput(t, {K::Key, 32, {}});
    p_.ScheduleInput(t + 10, {K::LeftClick, 0, {}});
    p_.ScheduleInput(t + 20, {K::Move, 0, {260, 170}});
  }
  p_.ScheduleInput(5000, {K::End, 0, {}});
  PuzzleApp app(p_, {"tilepuzzle", "/p:4242"});
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(p_.virtualClock().Elapsed(), 5000u);
  // Every 100 ms a stretched copy into the window: 49 steps by 4.9 s.
  EXPECT_EQ(p_.headlessSurfaces().frames().size(), 49u);
  // Frames reach the window as copies (Blit), and no surface object outlives the run.
  EXPECT_EQ(p_.headlessSurfaces().frames().back().kind, platform::ScreenChange::Blit);
  EXPECT_EQ(p_.headlessSurfaces().liveObjects(), 0);
}

TEST_F(PuzzleFrameTest, PreviewOnADeepDesktopUsesThePicturesOwnColours) {
  PutArchive(SystemDir());
  // 160x120 is a quarter of the 640x480 board.
  p_.AddNativeWindow(4242, platform::Rect::FromXYWH(200, 100, 160, 120));  // a quarter of the board
  auto app = Start({"/p", "4242"});
  ASSERT_TRUE(app->InitInstance());
  PuzzleWindow& w = *app->window();
  EXPECT_TRUE(w.preview());
  // On a 32-bit desktop the preview keeps the Normal level, leaves the display mode alone and
  // draws in the pictures' own colours, not through a palette.
  EXPECT_FALSE(w.cycle().eightBit);
  EXPECT_EQ(Surfaces().level(), platform::CooperativeLevel::Normal);
  EXPECT_FALSE(Surfaces().displayMode().has_value());
  const int picture = w.cycle().currentPicture;
  while (w.cycle().state.step == 0) StepAt(*app, now_ += 100);
  // The board at a quarter size: cell p's corner is at (40 col, 30 row).
  for (int p = 0; p < 16; ++p) {
    // Cell 5's corner lies at (40, 30), sampled at (41, 31); its colour is red 48 + 5 + 16k, green
    // 20k, blue 100.
    const uint32_t c = ScreenAt((p % 4) * 40 + 1, (p / 4) * 30 + 1);
    EXPECT_EQ(c, (uint32_t(48 + p + 16 * picture) << 16) | uint32_t(20 * picture) << 8 | 100) << p;
  }
  // The figure is there, and nothing of its black background: the board shows around it.
  EXPECT_GT(FigurePixels(), 30);
  std::vector<uint32_t> px;
  platform::Size size;
  ASSERT_TRUE(p_.CaptureMain(px, size));
  EXPECT_EQ(size, (platform::Size{160, 120}));
  // No pixel is exactly 0, so the sheet's black background never reaches the window.
  EXPECT_EQ(std::count(px.begin(), px.end(), 0u), 0);
}

TEST_F(PuzzleFrameTest, PreviewOnAnEightBitDesktopAttachesThePalette) {
  PutArchive(SystemDir());
  Surfaces().SetDesktopBitsPerPixel(8);
  p_.AddNativeWindow(4242, platform::Rect::FromXYWH(0, 0, 640, 480));
  auto app = Start({"/p", "4242"});
  ASSERT_TRUE(app->InitInstance());
  EXPECT_TRUE(app->window()->cycle().eightBit);
  const int picture = app->window()->cycle().currentPicture;
  StepAt(*app, 100);
  // On an 8-bit desktop colours sit 10 entries higher, and picture colour i has red i: in picture
  // 2, colour 85 is entry 95 with red 85.
  EXPECT_EQ(Surfaces().frames().back().palette[10 + 48 + 5 + 16 * picture].red, 48 + 5 + 16 * picture);
  EXPECT_EQ(TileInCell(5, picture), 5);
}

TEST_F(PuzzleFrameTest, AFailedPictureChangeKeepsThePreviousPicture) {
  PutArchive(WindowsDir());
  auto app = Start({"/s"});
  ASSERT_TRUE(app->InitInstance());
  PuzzleWindow& w = *app->window();
  const int picture = w.cycle().currentPicture;
  // The palette is copied before the fade starts, for comparison afterwards.
  const platform::PaletteEntries palette = w.cycle().workingPalette;
  // Straight to the fade's tenth step; the load at the eleventh fails.
  w.cycle().state.phase = Phase::ChangePicture;
  w.cycle().state.counter = 10;
  // Fails the next CreateSurface, one beyond those made so far, so the picture load is what fails.
  Surfaces().FailCall(SurfaceCall::CreateSurface, Surfaces().CallCount(SurfaceCall::CreateSurface) + 1);
  StepAt(*app, now_ = 100);
  EXPECT_EQ(w.cycle().currentPicture, picture);
  // The failed load changes neither the picture nor the working palette.
  EXPECT_EQ(w.cycle().workingPalette, palette);
  for (int i = 0; i < 9; ++i) StepAt(*app, now_ += 100);
  // Nine more steps finish the fade, back to Intro with the old palette on screen and every tile
  // in place.
  EXPECT_EQ(w.cycle().state.phase, Phase::Intro);
  EXPECT_EQ(Surfaces().frames().back().palette, palette);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(TileInCell(p, picture), p);
  // The next change works again and shows another picture.
  w.cycle().state.phase = Phase::ChangePicture;
  w.cycle().state.counter = 10;
  StepAt(*app, now_ += 100);
  EXPECT_NE(w.cycle().currentPicture, picture);
}

TEST_F(PuzzleFrameTest, PaletteQueryRestoresALostPrimary) {
  PutArchive(WindowsDir());
  auto app = Start({"/s"});
  ASSERT_TRUE(app->InitInstance());
  PuzzleWindow& w = *app->window();
  StepAt(*app, now_ = 100);
  // The extra pump delivers what the first frame left waiting.
  Pump();
  const size_t frames = Surfaces().frames().size();
  Surfaces().LosePrimary();
  StepAt(*app, now_ += 100);
  // With the primary lost, the step presents nothing and records SurfaceLost.
  EXPECT_EQ(Surfaces().frames().size(), frames);
  EXPECT_EQ(w.lastResult(), platform::SurfaceResult::SurfaceLost);
  EXPECT_TRUE(w.running());  // the cycle carries on
  // Focus gained at now_ + 50 falls inside the next step; once it is delivered the primary is
  // restored, and that step's frame reaches the screen again.
  p_.ScheduleInput(now_ + 50, {InputEvent::Kind::FocusGained, 0, {}});
  StepAt(*app, now_ += 100);
  EXPECT_EQ(Surfaces().frames().size(), frames + 1);
  // The board is on the screen again (the figure covers a little of it).
  std::vector<uint32_t> px;
  platform::Size size;
  ASSERT_TRUE(p_.CaptureMain(px, size));
  // Nearly all of the 640 × 480 pixels show board colours (blue 100); at most 5000 may be covered
  // by the figure.
  EXPECT_GT(std::count_if(px.begin(), px.end(), [](uint32_t c) { return (c & 0xFF) == 100; }), 640 * 480 - 5000);
}

// The 640x480 board on screens and windows of other sizes: whole, kept in
// proportion between black bars, enlarged by whole numbers, shrunk smoothly.
TEST(PuzzleScreenShapes, TheBoardIsWholeAndKeepsItsProportions) {
  struct Case {
    const char* what;
    platform::Size screen;
    bool windowed;
    bool hack;                // drawn into the root window, as a screen saver daemon asks
    platform::Size shown;     // the window's size
    platform::Rect board;     // where the board lies in it
  };
  // A whole-number scale is kept: 1280x720 allows only 1, so the 640x480 board is centred at (320,
  // 120); 1920x1080 allows 2 (1080 / 480 = 2.25), giving 1280x960 at (320, 60). A 400x300 screen
  // is smaller, so the board shrinks to fill it, keeping 4:3.
  const Case cases[] = {
      {"--window on a larger screen", {1024, 768}, true, false, {640, 480}, {0, 0, 640, 480}},
      {"full screen 16:9", {1280, 720}, false, false, {1280, 720}, {320, 120, 960, 600}},
      {"full screen 1920x1080, twice the size", {1920, 1080}, false, false, {1920, 1080}, {320, 60, 1600, 1020}},
      {"full screen smaller than the board", {400, 300}, false, false, {400, 300}, {0, 0, 400, 300}},
      {"a daemon's window 16:9", {1280, 720}, false, true, {1280, 720}, {320, 120, 960, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::machine::TemporaryRoot root;
    platform::CommonOptions o = TestMachine::Options(root);
    o.screenSize = c.screen;
    o.windowed = c.windowed;
    o.hostRoot = c.hack;
    HeadlessPlatform p(o);
    ASSERT_TRUE(root.Put(root.machine().folders().SystemDirectory() + "\\puzzle.arc", Archive()));
    PuzzleApp app(p, {"tilepuzzle", "/s"});
    ASSERT_TRUE(app.InitInstance());
    p.virtualClock().AdvanceTo(100);
    app.OnIdle();  // the first step: the whole picture
    const int picture = app.window()->cycle().currentPicture;
    std::vector<uint32_t> px;
    platform::Size size;
    ASSERT_TRUE(p.CaptureMain(px, size));
    ASSERT_EQ(size, c.shown);
    auto at = [&](int32_t x, int32_t y) { return px.at(static_cast<size_t>(y) * size.width + x); };
    // The middle of every cell shows its own tile.
    for (int cell = 0; cell < 16; ++cell) {
      // Cell centres scale with the board: cell 5 on 1920x1080 is at x = 320 + 240 * 1280 / 640 =
      // 800, y = 60 + 180 * 960 / 480 = 420.
      const int32_t x = c.board.left + ((cell % 4) * 160 + 80) * c.board.Width() / 640;
      const int32_t y = c.board.top + ((cell / 4) * 120 + 60) * c.board.Height() / 480;
      EXPECT_EQ(at(x, y), (uint32_t(48 + cell + 16 * picture) << 16) | uint32_t(20 * picture) << 8 | 100)
          << "cell " << cell;
    }
    // Its corners are the picture's, just inside the board; outside only black.
    EXPECT_NE(at(c.board.left, c.board.top), 0u);
    EXPECT_NE(at(c.board.right - 1, c.board.bottom - 1), 0u);
    // The bars are checked only on sides where the board leaves a margin.
    if (c.board.left > 0) {
      EXPECT_EQ(at(c.board.left - 1, c.board.top), 0u);
      EXPECT_EQ(at(c.board.right, c.board.bottom - 1), 0u);
    }
    if (c.board.top > 0) {
      EXPECT_EQ(at(c.board.left, c.board.top - 1), 0u);
      EXPECT_EQ(at(c.board.right - 1, c.board.bottom), 0u);
    }
    app.window()->Teardown();
  }
}

TEST_F(PuzzleFrameTest, SecondInstanceEndsAtOnce) {
  PutArchive(WindowsDir());
  auto first = Start({"/s"});
  ASSERT_TRUE(first->InitInstance());
  auto second = Start({"/S"});
  // A second full-screen instance refuses to start and makes no window.
  EXPECT_FALSE(second->InitInstance());
  EXPECT_EQ(second->window(), nullptr);
  first->window()->Teardown();
  // After the first is torn down a preview starts; a second preview into the same parent is
  // refused as well, and neither refusal shows a box.
  p_.AddNativeWindow(4242, platform::Rect::FromXYWH(0, 0, 152, 112));
  auto preview = Start({"/p", "4242"});
  ASSERT_TRUE(preview->InitInstance());
  auto secondPreview = Start({"/p", "4242"});
  EXPECT_FALSE(secondPreview->InitInstance());
  EXPECT_TRUE(p_.boxLog().empty());
}

TEST_F(PuzzleFrameTest, AboutBoxAndPasswordMessage) {
  // "/c", no argument and the unknown "/x" all open the about dialog, id 100, and InitInstance
  // returns false.
  for (const char* arg : {"/c", "", "/x"}) {
    // An empty arg means no argument at all, not an empty one.
    auto app = Start(*arg ? std::vector<std::string>{arg} : std::vector<std::string>{});
    EXPECT_FALSE(app->InitInstance());
  }
  ASSERT_EQ(p_.boxLog().size(), 3u);
  for (const auto& box : p_.boxLog()) {
    EXPECT_TRUE(box.dialog);
    EXPECT_EQ(box.dialogId, 100);
    EXPECT_EQ(box.caption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ");
    EXPECT_EQ(box.text, "ネザ パズル Version 1.0\nOK");
  }
  // "/a" shows a plain box instead of the dialog, with the same caption, and leaves no window.
  auto app = Start({"/a", "123"});
  EXPECT_FALSE(app->InitInstance());
  ASSERT_EQ(p_.boxLog().size(), 4u);
  EXPECT_FALSE(p_.boxLog()[3].dialog);
  EXPECT_EQ(p_.boxLog()[3].text, "パスワードの設定はありません。");
  EXPECT_EQ(p_.boxLog()[3].caption, "oxa ｽｸﾘｰﾝ ｾｰﾊﾞｰ");
  EXPECT_TRUE(p_.LiveWindows().empty());
}

}  // namespace
}  // namespace puzzle
