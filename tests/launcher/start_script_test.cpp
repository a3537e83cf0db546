// The launcher program running the start script the build makes
// (generated/launcher/cd: the archives and ZETRUN.INI), its drawn menu faded
// in, lit and walked with scripted keys and pointer clicks; the trace of the
// installer writes the system commands it runs to a log, with the answers of
// those that have one. The menu takes input once its music has started
// (about 0.55 s after start): every input here comes at kReady or later.
// This CD holds no files to install, so every box is answered by default and
// every install ends with its failure box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

#include "platform/machine/temporary_root.h"
#include "platform/png/png_io.h"
#include "tests/support/built.h"

namespace {

std::string Bin() { return testsupport::BuiltBin(); }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StartScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string cd = Bin() + "/../generated/launcher/cd/";
    for (const char* name : {"MES.ARC", "BG.ARC", "DATA.ARC", "ZETRUN.INI"}) {
      const std::string bytes = Slurp(cd + name);
      ASSERT_FALSE(bytes.empty()) << "the build did not make " << cd << name;
      ASSERT_TRUE(root_.Put(std::string("Q:\\") + name, bytes));
    }
  }

  int Run(const std::string& input, const std::string& more = "") {
    const std::string cmd = Bin() + "/launcher --headless --root " + root_.path() + " --run-for 5000 --system-log " +
                            log_ + " --input '" + input + "' " + more + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() const { return Slurp(log_); }

  platform::machine::TemporaryRoot root_;
  std::string log_ = root_.path() + "/system.log";
};

constexpr int kReady = 1000;

// A key held for 40 ms at `ms` after kReady.
std::string Press(int ms, const char* vk) {
  ms += kReady;
  return std::to_string(ms) + ":keydown:" + vk + ";" + std::to_string(ms + 40) + ":keyup:" + vk + ";";
}
std::string Click(int ms, int x, int y) {
  ms += kReady;
  return std::to_string(ms - 50) + ":move:" + std::to_string(x) + "," + std::to_string(y) + ";" +
         std::to_string(ms) + ":ldown;" + std::to_string(ms + 40) + ":lup;";
}

TEST_F(StartScript, TheMenuItemsRunTheirSystemCommands) {
  const std::string input = Press(100, "0x28") + Press(200, "0x28") +  // down, down: graffiti
                            Press(300, "0x0D") +                       // confirm
                            Press(400, "0x27") + Press(500, "0x26") +  // right, up: the wallpaper
                            Press(600, "0x20") +                       // Space confirms too
                            Click(800, 400, 190) +                     // the opening
                            Click(1000, 100, 130) +                    // graffiti again, by pointer
                            Press(1100, "0x28") + Press(1200, "0x0D") +  // down from there: running
                            Press(1300, "0x1B");                       // cancel: the launcher ends
  EXPECT_EQ(Run(input), 0);
  EXPECT_EQ(Log(),
            "1, \"GRAFFITI.SCR\", \"PULKA.ARC\"\n"
            "4, 1, 0, 0\n"
            "50\n"
            "9\n"
            "1, \"GRAFFITI.SCR\", \"PULKA.ARC\"\n"
            "1, \"RUNNING.SCR\"\n");
}

TEST_F(StartScript, EveryItemNamesItsCommand) {
  // Each item by pointer, from the top of the left column down, then the right one.
  const int left = 100, right = 400;
  const int rows[] = {70, 100, 130, 160, 190, 220, 250, 280, 310, 340, 370, 400};
  std::string input;
  int ms = 100;
  for (int row : rows) {
    input += Click(ms, left, row);
    ms += 100;
  }
  for (int row : rows) {  // right column items 12-23 (18-21 remove), then the one that leaves
    input += Click(ms, right, row);
    ms += 100;
  }
  input += Click(ms, right, 430);  // "leave"
  EXPECT_EQ(Run(input), 0);
  EXPECT_EQ(Log(),
            "1, \"BOWLING.SCR\", \"BALLING.ARC\"\n"
            "1, \"FISHING.SCR\"\n"
            "1, \"GRAFFITI.SCR\", \"PULKA.ARC\"\n"
            "1, \"RUNNING.SCR\"\n"
            "1, \"MSGBOARD.SCR\"\n"
            "1, \"KINDNESS.SCR\"\n"
            "1, \"NOTHROW.SCR\", \"KUVO.ARC\"\n"
            "1, \"SKILL.SCR\"\n"
            "1, \"BATTING.SCR\"\n"
            "1, \"WORKTIME.SCR\"\n"
            "1, \"FLOWERS.SCR\"\n"
            "52 => 1\n"  // the warning answered OK: the runtime libraries, then the puzzle saver
            "50\n"
            "1, \"TILEPUZ.SCR\", \"PUZZLE.ARC\"\n"
            "51\n"
            "4, 1, 0, 0\n"
            "31\n"
            "11\n"
            "50\n"
            "9\n"
            "0 => 0\n"  // no DirectX, and its set-up finds nothing on this CD
            "1001\n"
            "1002\n"
            "1003\n"
            "1004\n"
            "32, 1, 1, 1, 1, 1, 1, 1\n"
            "5, 3, 1, 1\n");
}

// The screen as it stands at the end of a run.
class MenuScreen : public StartScript {
 protected:
  // Runs for `ms` (the run ends as if a key were pressed) and reads the screenshot.
  void Shot(int ms, const std::string& input) {
    const std::string png = root_.path() + "/shot.png";
    const std::string cmd = Bin() + "/launcher --headless --root " + root_.path() + " --run-for " + std::to_string(ms) +
                            " --screenshot " + png + (input.empty() ? "" : " --input '" + input + "'") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    ASSERT_TRUE(pngio::Read(png, shot_, &error)) << error;
    ASSERT_EQ(shot_.width, 640u);
  }
  pngio::Rgb At(int x, int y) const {
    const size_t i = 3 * (size_t(y) * shot_.width + size_t(x));
    return {shot_.pixels[i], shot_.pixels[i + 1], shot_.pixels[i + 2]};
  }
  // Inside a plate, right of its label: lit plates are warm, the others cool.
  bool Lit(int item) const {
    const int x = item < 12 ? 300 : 590, y = 64 + 30 * (item < 12 ? item : item - 12);
    const pngio::Rgb c = At(x, y);
    return c.r > c.b + 40;
  }
  double Brightness() const {
    double sum = 0;
    for (uint8_t v : shot_.pixels) sum += v;
    return sum / double(shot_.pixels.size());
  }
  std::vector<int> LitItems() const {
    std::vector<int> lit;
    for (int item = 0; item < 25; ++item) {
      if (Lit(item)) lit.push_back(item);
    }
    return lit;
  }
  pngio::Image shot_;
};

TEST_F(MenuScreen, FadesInWithTheFirstPlateLit) {
  Shot(100, "");  // the fade has only begun
  const double early = Brightness();
  Shot(1500, "");
  EXPECT_GT(Brightness(), early + 40);
  EXPECT_EQ(LitItems(), std::vector<int>{0});
}

TEST_F(MenuScreen, ThePointerLightsThePlateItIsOver) {
  Shot(1500 + kReady, std::to_string(kReady + 300) + ":move:400,130");
  EXPECT_EQ(LitItems(), std::vector<int>{14});
}

TEST_F(MenuScreen, KeysMoveTheLight) {
  // Down, down, right, up, left.
  Shot(1500 + kReady, Press(0, "0x28") + Press(100, "0x28") + Press(200, "0x27") + Press(300, "0x26") +
                          Press(400, "0x25"));
  EXPECT_EQ(LitItems(), std::vector<int>{1});
  // Up from the first item goes to "leave", at the bottom of the right column.
  Shot(1500 + kReady, Press(0, "0x26"));
  EXPECT_EQ(LitItems(), std::vector<int>{24});
}

TEST_F(MenuScreen, AGirlBelowTheLeftColumnWavesAndRests) {
  auto figure = [&] {
    std::vector<uint8_t> v;
    for (int y = 420; y < 480; ++y)
      for (int x = 140; x < 204; ++x) {
        const pngio::Rgb c = At(x, y);
        v.insert(v.end(), {c.r, c.g, c.b});
      }
    return v;
  };
  // She starts with the menu: rests 0.6 s, waves three times (about 0.8 s), rests again.
  Shot(400, "");
  const std::vector<uint8_t> resting = figure();
  Shot(1000, "");
  const std::vector<uint8_t> waving = figure();
  Shot(2000, "");
  EXPECT_NE(waving, resting);
  EXPECT_EQ(figure(), resting);
}

TEST_F(MenuScreen, CancelFadesToBlackAndEnds) {
  Shot(5000, Press(0, "0x1B"));
  EXPECT_EQ(Brightness(), 0.0);
}

TEST_F(StartScript, KeysMoveBetweenTheColumnsRowByRow) {
  // Up from the first item wraps to "leave"; left from it goes nowhere (no item
  // beside it), up reaches the two last right-column items, right from there
  // stays, left crosses to flowers' row, right comes back.
  const std::string input = Press(100, "0x26") +                          // up: leave
                            Press(200, "0x25") +                          // left: still leave
                            Press(300, "0x26") + Press(400, "0x0D") +     // up: wallpaper 3 only
                            Press(500, "0x26") + Press(600, "0x0D") +     // up: the first heroine's sounds
                            Press(700, "0x27") + Press(800, "0x0D") +     // right: stays
                            Press(900, "0x25") + Press(1000, "0x0D") +    // left: flowers
                            Press(1100, "0x27") + Press(1200, "0x28") +   // right, down: wallpaper 3 only
                            Press(1300, "0x0D") +                         // confirm
                            Press(1400, "0x28") + Press(1500, "0x0D");    // down: leave
  EXPECT_EQ(Run(input), 0);
  EXPECT_EQ(Log(),
            "5, 3, 1, 1\n"
            "32, 1, 1, 1, 1, 1, 1, 1\n"
            "32, 1, 1, 1, 1, 1, 1, 1\n"
            "1, \"FLOWERS.SCR\"\n"
            "5, 3, 1, 1\n");
}

}  // namespace
