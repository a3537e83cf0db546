// The map demo folder the build makes (generated/launcher/demo/): the
// launcher runs its start script headless from C:\DEMO; the meadow fades in,
// a click sends the player round to the sign, her friend follows, and the
// sign's line is then written below the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/machine/temporary_root.h"
#include "platform/png/png_io.h"
#include "tests/support/built.h"

namespace {

class MapDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string demo = testsupport::BuiltBin() + "/../generated/launcher/demo/";
    for (const char* name : {"DEMO.MES", "TILES.GP8", "CHARS.GP8", "MAP.DAT", "ZETRUN.INI"}) {
      std::ifstream in(demo + name, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      ASSERT_FALSE(s.str().empty()) << "the build did not make " << demo << name;
      ASSERT_TRUE(root_.Put(std::string("C:\\DEMO\\") + name, s.str()));
    }
  }
  // Runs the demo for `ms` with `input` and reads the last picture.
  void Shot(int ms, const std::string& input) {
    const std::string png = root_.path() + "/shot.png";
    const std::string cmd = testsupport::Built("launcher") + " --headless --root " + root_.path() +
                            " --cd 'C:\\DEMO' --run-for " + std::to_string(ms) + " --screenshot " + png +
                            (input.empty() ? "" : " --input '" + input + "'") + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string error;
    ASSERT_TRUE(pngio::Read(png, shot_, &error)) << error;
    ASSERT_EQ(shot_.width, 640u);
  }
  // Pixels in the rectangle whose colour passes `test`.
  template <typename Test>
  int Count(int left, int top, int right, int bottom, Test test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const size_t i = 3 * (size_t(y) * shot_.width + size_t(x));
        n += test(shot_.pixels[i], shot_.pixels[i + 1], shot_.pixels[i + 2]);
      }
    }
    return n;
  }
  int Letters() const { return Count(0, 448, 640, 480, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }); }
  int Grass() const { return Count(0, 0, 640, 448, [](int r, int g, int b) { return g > r + 40 && g > b + 40; }); }
  // The player's red dress in the cells before the sign (map cell (25, 20), the view at row 4).
  int PlayerAtTheSign() const {
    return Count(384, 256, 432, 288, [](int r, int g, int b) { return r > 180 && g < 120 && b < 140; });
  }
  // Her friend's blue dress in the cells behind her on the way there.
  int FriendBehind() const {
    return Count(336, 256, 400, 288, [](int r, int, int b) { return b > 180 && r < 100; });
  }

  platform::machine::TemporaryRoot root_;
  pngio::Image shot_;
};

TEST_F(MapDemo, AClickWalksThePlayerToTheSignAndItsLineIsWritten) {
  Shot(2500, "");
  EXPECT_GT(Grass(), 640 * 448 / 2) << "the meadow did not fade in";
  EXPECT_EQ(Letters(), 0);
  EXPECT_EQ(PlayerAtTheSign(), 0);
  EXPECT_EQ(FriendBehind(), 0);
  // The pointer on the sign's cell below; a click there.
  Shot(3500, "1000:move:408,280;1100:ldown;1250:lup");
  EXPECT_GT(PlayerAtTheSign(), 8);
  EXPECT_GT(FriendBehind(), 8);
  EXPECT_GT(Letters(), 100) << "the sign's line is not written";
}

}  // namespace
