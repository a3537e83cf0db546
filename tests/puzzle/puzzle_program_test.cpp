// The built program and its built archive: the content keeps to its sizes
// and colours, and tilepuzzle runs its cycle again and again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "platform/headless/headless_platform.h"
#include "platform/machine/temporary_root.h"
#include "platform/png/png_io.h"
#include "puzzle/puzzle_app.h"
#include "puzzle/puzzle_archive.h"
#include "tests/support/built.h"
#include "tests/support/processes.h"
#include "tools/arctool/puzzle_pack.h"

namespace puzzle {
namespace {

// Every built output, the programs and the archive alike, is found through testsupport::Built.
std::string Bin(const std::string& name) { return testsupport::Built(name); }

std::string BuiltArchive() {
  // If the archive cannot be opened the stream yields nothing and the result is empty, which the
  // content tests rule out with ASSERT_FALSE before going on.
  std::ifstream in(Bin("puzzle.arc"), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Failures here are non-fatal expectations, so the caller still gets the Bitmap8 as ParseBitmap8
// left it and the test goes on to report further differences.
Bitmap8 Entry(const std::string& archive, const std::string& name, platform::Size size) {
  // The MemoryFile views the string's bytes without owning them; `archive` outlives `file` because
  // both live for this call only.
  formats::MemoryFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(archive.data()), archive.size()));
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(ReadPuzzleEntry(file, name, bytes, &error)) << name << ": " << error;
  Bitmap8 b;
  EXPECT_TRUE(ParseBitmap8(bytes, b, &error, size)) << name << ": " << error;
  return b;
}

// Packs a colour as 0xRRGGBB, so r=1, g=2, b=3 gives 0x010203 and pure black gives 0, the value
// these tests use for black.
uint32_t Rgb(const platform::Bgrx& c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

TEST(PuzzleContent, SheetKeepsToItsColoursWithABlackTransparentBackground) {
  const std::string archive = BuiltArchive();
  ASSERT_FALSE(archive.empty()) << "no " << Bin("puzzle.arc");
  const Bitmap8 sheet = Entry(archive, "char.bmp", {kSheetWidth, kSheetHeight});
  // Palette index 0 is the transparent background and must resolve to black.
  EXPECT_EQ(Rgb(sheet.colors[0]), 0u);
  std::set<int> used;
  for (uint8_t v : sheet.rows) used.insert(v);
  // The set is ordered, so rbegin() is the highest index the sheet uses; the sheet keeps to
  // indices 0–47.
  EXPECT_LT(*used.rbegin(), 48);
  for (int v : used)
    if (v != 0) {
      // Only index 0 may be black.
      EXPECT_NE(Rgb(sheet.colors[v]), 0u) << "colour " << v << " would be transparent on a deep desktop";
    }
  // Every frame of both rows shows the figure, and nothing touches the frame's sides.
  for (int row = 0; row < 2; ++row) {
    // Sixteen frames per row; FrameRect's second argument selects the lower, mirrored row.
    for (int f = 0; f < 16; ++f) {
      const platform::Rect r = FrameRect(f, row == 1);
      int opaque = 0;
      for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
          const bool solid = sheet.At(x, y) != 0;
          opaque += solid;
          if (solid) {
            // A solid pixel may not lie in the frame's leftmost or rightmost column, so
            // neighbouring frames never touch.
            EXPECT_TRUE(x > r.left && x < r.right - 1) << "frame " << f << " row " << row;
          }
        }
      // More than 1200 opaque pixels per frame counts as the figure being shown.
      EXPECT_GT(opaque, 1200) << "frame " << f << " row " << row;
    }
  }
  // The lower row is the upper row the other way round.
  for (int32_t y = 0; y < 128; y += 7)
    for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(sheet.At(x, y), sheet.At(63 - x, y + 128));
}

TEST(PuzzleContent, EightDistinctPicturesWithEveryTileItsOwn) {
  const std::string archive = BuiltArchive();
  ASSERT_FALSE(archive.empty());
  std::vector<Bitmap8> pictures;
  for (int k = 0; k < kPictureCount; ++k) pictures.push_back(Entry(archive, PictureEntryName(k), {640, 480}));
  // Mean colour distance between two tiles, or two pictures.
  auto distance = [](const Bitmap8& a, platform::Rect ra, const Bitmap8& b, platform::Rect rb) {
    // Sums the absolute differences of each channel, so a tile of (10,20,30) against one of
    // (20,20,0) adds 40 per pixel and has a mean of 40.
    int64_t sum = 0;
    for (int32_t y = 0; y < ra.Height(); ++y)
      for (int32_t x = 0; x < ra.Width(); ++x) {
        const platform::Bgrx ca = a.colors[a.At(ra.left + x, ra.top + y)];
        const platform::Bgrx cb = b.colors[b.At(rb.left + x, rb.top + y)];
        sum += std::abs(ca.r - cb.r) + std::abs(ca.g - cb.g) + std::abs(ca.b - cb.b);
      }
    // The mean is taken over `ra`'s area; `rb` is expected to be the same size.
    return static_cast<double>(sum) / (ra.Width() * ra.Height());
  };
  for (int k = 0; k < kPictureCount; ++k) {
    SCOPED_TRACE("picture " + std::to_string(k + 1));
    const Bitmap8& p = pictures[k];
    // Picture pixels use indices 48–235 only, never the 0–47 the figure sheet uses.
    for (uint8_t v : p.rows) ASSERT_TRUE(v >= 48 && v <= 235) << int(v);
    // Every pair of tiles within one picture must differ by a mean above 12, so no two tiles look
    // alike.
    for (int a = 0; a < kTiles; ++a)
      for (int b = a + 1; b < kTiles; ++b)
        EXPECT_GT(distance(p, TileRect(a), p, TileRect(b)), 12.0) << "tiles " << a << " and " << b;
    // Each picture is compared once with every later one and must differ by a mean above 30 over
    // the whole 640 × 480.
    for (int j = k + 1; j < kPictureCount; ++j)
      EXPECT_GT(distance(p, {0, 0, 640, 480}, pictures[j], {0, 0, 640, 480}), 30.0) << "and picture " << j + 1;
  }
}

TEST(PuzzleContent, ArctoolListsTheBuiltArchive) {
  const std::string out = (std::filesystem::path(::testing::TempDir()) / "puzzle-list.txt").string();
  // The listing goes to a file under the test's temporary directory; std::system returns 0 when
  // the command succeeds.
  ASSERT_EQ(std::system((Bin("arctool") + " puzzle-list " + Bin("puzzle.arc") + " > " + out).c_str()), 0);
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Only the sheet and the first and last pictures are looked for.
  for (const char* name : {"char.bmp", "puzzle1.bmp", "puzzle8.bmp"}) EXPECT_NE(text.find(name), std::string::npos);
}

// The board on the screen (full screen, 8 bits): cells entirely black, and
// pixels of the figure's colours inside a rectangle.
class Screen {
 public:
  // The screen is captured once here; every later query reads this snapshot, not the live screen.
  explicit Screen(platform::headless::HeadlessPlatform& p) { EXPECT_TRUE(p.CaptureMain(px_, size_)); }
  // An empty rectangle counts as black. Unlike CountOf, `r` is not clipped, so it must lie on the
  // screen.
  bool Black(const platform::Rect& r) const {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (At(x, y) != 0) return false;
    return true;
  }
  // Clips `r` to the screen, so a figure partly off screen counts only its visible pixels.
  int CountOf(const std::set<uint32_t>& colours, const platform::Rect& r) const {
    int n = 0;
    const platform::Rect in = r.Intersect({0, 0, size_.width, size_.height});
    for (int32_t y = in.top; y < in.bottom; ++y)
      for (int32_t x = in.left; x < in.right; ++x) n += colours.count(At(x, y)) != 0;
    return n;
  }
  // Row-major with a stride equal to the width; the values are packed RGB, comparable with Rgb().
  uint32_t At(int32_t x, int32_t y) const { return px_[static_cast<size_t>(y) * size_.width + x]; }

 private:
  std::vector<uint32_t> px_;
  platform::Size size_;
};

TEST(PuzzleProgram, ThreeWholeCyclesWithTheHoleAndTheFigureOnScreen) {
  platform::machine::TemporaryRoot root;
  const std::string archive = BuiltArchive();
  ASSERT_FALSE(archive.empty());
  // The archive goes into the Windows directory of a private machine root.
  ASSERT_TRUE(root.Put(root.machine().folders().WindowsDirectory() + "\\puzzle.arc", archive));
  platform::CommonOptions o;
  o.headless = true;
  o.root = root.path();
  platform::headless::HeadlessPlatform p(o);
  PuzzleApp app(p, {"tilepuzzle", "/s"});
  ASSERT_TRUE(app.InitInstance());
  PuzzleCycle& c = app.window()->cycle();
  // The figure's colours as the screen shows them: palette entries 10–57.
  std::set<uint32_t> figure;
  // Resolved to packed RGB, the same form the capture yields.
  for (int i = 10; i < 58; ++i) figure.insert(Rgb(platform::ResolvePaletteEntry(c.workingPalette[i])));
  // Black is dropped so that the hole and the background never count as figure.
  figure.erase(0);

  int cycles = 0, carryChecks = 0, shuffleChecks = 0;
  std::vector<int> shown{c.currentPicture};
  Phase last = c.state.phase;
  uint64_t t = 0;
  // Stops after three cycles or 600,000 ms of virtual time, that is 6,000 steps of 100 ms.
  while (cycles < 3 && t < 600000) {
    t += 100;
    p.virtualClock().AdvanceTo(t);
    // OnIdle after each clock step is what lets the app advance.
    app.OnIdle();
    const CycleState& s = c.state;
    // The board is four cells wide: hole tile 6 is in column 2, so its home x is 2 × kTileWidth.
    const int column = c.holeTile % 4;
    // Checks only once the tile is at least 200 pixels from its home column, with figureX in 1–575
    // so that the 64-wide box lies within 640, and for the first three such moments only.
    if (s.phase == Phase::Intro && s.step == 2 && std::abs(s.tileX - column * kTileWidth) >= 200 &&
        s.figureX > 0 && s.figureX < 576 && carryChecks < 3) {
      // Carrying away: the hole is black, the figure is there with the tile.
      const Screen screen(p);
      EXPECT_TRUE(screen.Black(TileRect(c.holeTile))) << "at " << t;
      // More than 400 figure-coloured pixels inside the figure's 64 × 128 box.
      EXPECT_GT(screen.CountOf(figure, platform::Rect::FromXYWH(s.figureX, s.figureY, 64, 128)), 400) << "at " << t;
      ++carryChecks;
    }
    // At 30 history entries, the cell holding the hole tile must be black and every other cell
    // must have a non-black pixel; the final count of 3 requires this moment to last a single tick
    // per cycle.
    if (s.phase == Phase::Shuffle && c.historyCount == 30) {
      const Screen screen(p);
      int black = 0;
      for (int cell = 0; cell < kTiles; ++cell) {
        const bool hole = c.arrangement[cell] == c.holeTile;
        EXPECT_EQ(screen.Black(TileRect(cell)), hole) << "cell " << cell << " at " << t;
        black += hole;
      }
      EXPECT_EQ(black, 1);
      ++shuffleChecks;
    }
    // The Solve to Return transition must leave the board solved.
    if (last == Phase::Solve && s.phase == Phase::Return) {
      EXPECT_TRUE(c.Solved()) << "at " << t;
    }
    // The ChangePicture to Intro transition ends a cycle and must bring a picture other than the
    // one before.
    if (last == Phase::ChangePicture && s.phase == Phase::Intro) {
      ++cycles;
      EXPECT_NE(c.currentPicture, shown.back());
      shown.push_back(c.currentPicture);
    }
    last = s.phase;
  }
  EXPECT_EQ(cycles, 3);
  EXPECT_EQ(carryChecks, 3);
  EXPECT_EQ(shuffleChecks, 3);
  // About two minutes a cycle at ten steps a second.
  EXPECT_GT(t, 3 * 100000u);
  // With the earlier bound, 300,000 < t < 390,000 ms, so each cycle lasts 100–130 s.
  EXPECT_LT(t, 3 * 130000u);
}

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Here the archive is in the system directory, the other place the program looks.
    ASSERT_TRUE(root_.Put(root_.machine().folders().SystemDirectory() + "\\puzzle.arc", BuiltArchive()));
  }
  int Run(const std::string& args) {
    // The root path is passed unquoted.
    const std::string cmd = Bin("tilepuzzle") + " --headless --root " + root_.path() + " " + args;
    return std::system(cmd.c_str());
  }
  std::string Png(const char* name) { return root_.path() + "/" + name; }
  // A screenshot of the expected size.
  static bool ReadScreenshot(const std::string& png, uint32_t width, uint32_t height, pngio::Image& img) {
    std::string error;
    if (!pngio::Read(png, img, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    EXPECT_EQ(img.width, width);
    EXPECT_EQ(img.height, height);
    return img.width == width && img.height == height;
  }
  platform::machine::TemporaryRoot root_;
};

TEST_F(ProgramRun, FullScreenRunsThreeCyclesAndEndsOnTheKeyOfTheRunsEnd) {
  const std::string png = Png("full.png");
  // Runs 360,000 ms of full screen and saves the last frame.
  ASSERT_EQ(Run("/s --run-for 360000 --screenshot " + png), 0);
  pngio::Image img;
  ASSERT_TRUE(ReadScreenshot(png, 640, 480, img));
  std::set<uint32_t> colours;
  // Pixels are three bytes each, as red, green, blue; `i + 2 < size` skips any trailing partial
  // triple.
  for (size_t i = 0; i + 2 < img.pixels.size(); i += 3)
    colours.insert(uint32_t{img.pixels[i]} << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]);
  EXPECT_GT(colours.size(), 40u);
}

TEST_F(ProgramRun, PreviewDrawsIntoItsParent) {
  const std::string png = Png("preview.png");
  // Preview mode with a parent window handle of 1234; the picture is the 152 × 112 preview.
  ASSERT_EQ(Run("/p 1234 --run-for 3000 --screenshot " + png), 0);
  pngio::Image img;
  EXPECT_TRUE(ReadScreenshot(png, 152, 112, img));
}

// The built archive with the entries that `damage` names replaced by bytes
// that are no bitmap.
std::string DamagedArchive(const std::function<bool(const std::string&)>& damage) {
  // Rebuilds the archive entry by entry in directory order, so only the damaged entries change.
  const std::string built = BuiltArchive();
  formats::MemoryFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(built.data()), built.size()));
  uint32_t count = 0;
  std::string error;
  EXPECT_TRUE(ReadEntryCount(file, count, &error)) << error;
  std::vector<arcpack::PuzzlePackEntry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    PuzzleArcEntry e;
    EXPECT_TRUE(ReadDirectoryEntry(file, i, e, &error)) << error;
    arcpack::PuzzlePackEntry p{e.name, {}};
    if (damage(e.name)) {
      // 200 bytes of 0x42 stand in for each damaged entry.
      p.data.assign(200, 0x42);
    } else {
      EXPECT_TRUE(ReadPuzzleEntry(file, e.name, p.data, &error)) << error;
    }
    entries.push_back(std::move(p));
  }
  std::vector<uint8_t> packed;
  // Packs the entries back into one archive with the tool's packer.
  EXPECT_TRUE(arcpack::PackPuzzle(std::move(entries), &packed, &error)) << error;
  return std::string(packed.begin(), packed.end());
}

// A saver that cannot start says why on standard error and ends with 1; the
// one box of the program (a missing archive in full screen) stays as it is.
TEST(ProgramFailures, EachSaysWhy) {
  struct Case {
    const char* what;
    // A null `archive` means no archive is written, as in the cases that expect it missing.
    std::function<std::string()> archive;  // null: none
    const char* args;
    const char* says;
    bool fifo = false;  // the archive a FIFO in the Windows directory
  };
  const Case cases[] = {
      {"no archive, full screen", nullptr, "/s", "cannot start: no puzzle.arc in the Windows or the system directory"},
      {"no archive, full screen: its box", nullptr, "/s",
       "headless: box \"エラー\" \"Systemﾃﾞｨﾚｸﾄﾘにpuzzle.arcﾌｧｲﾙが必要です。\" -> OK\n"},
      {"no archive, preview", nullptr, "/p 1234", "cannot start: no puzzle.arc"},
      {"no handle", BuiltArchive, "/p", "/p needs the decimal handle of a window"},
      {"a handle that is no number", BuiltArchive, "/p:xyz", "/p needs the decimal handle of a window"},
      {"damaged figure sheet", [] { return DamagedArchive([](const std::string& n) { return n == "char.bmp"; }); },
       "/s", "puzzle.arc: char.bmp: "},
      {"an archive that is a FIFO", nullptr, "/s", "char.bmp: cannot open the archive", true},
      {"damaged pictures",
       [] { return DamagedArchive([](const std::string& n) { return n.rfind("puzzle", 0) == 0; }); }, "/s",
       ".bmp: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::machine::TemporaryRoot root;
    if (c.archive) {
      // `C:\WINDOWS` is the Windows directory inside the machine root.
      ASSERT_TRUE(root.Put("C:\\WINDOWS\\puzzle.arc", c.archive()));
    }
    if (c.fifo) {
      // The FIFO sits at the host path that `C:\WINDOWS\puzzle.arc` maps to under the root.
      ASSERT_EQ(mkfifo((root.path() + "/C/WINDOWS/puzzle.arc").c_str(), 0644), 0);
    }
    // timeout 20 ends the run if the program hangs, for example on opening the FIFO.
    testsupport::CommandResult r = testsupport::RunCommand("timeout 20 " + Bin("tilepuzzle") +
                                                           " --headless --run-for 3000 --root " +
                                                           testsupport::Quoted(root.path()) + " " + c.args);
    EXPECT_EQ(r.status, 1);
    // One case expects the headless platform's log of the error box on standard error.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace puzzle
