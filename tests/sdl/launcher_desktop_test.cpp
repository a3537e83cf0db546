// The launcher on an X server: its window's client area shows the same menu
// as a headless run's screenshot (but for the waving girl, whose frame
// depends on the moment), and Escape fades it out and ends it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine/temporary_root.h"
#include "platform/png/png_io.h"
#include "tests/support/built.h"
#include "tests/support/tool_run.h"
#include "xvfb_harness.h"

namespace {

bool InFigure(int x, int y) { return x >= 140 && x < 204 && y >= 420; }

// Pixels outside the girl's place that differ from the headless picture.
int Differences(const xvfb::Image& shot, const pngio::Image& headless) {
  if (shot.width < 640 || shot.height < 480) return 640 * 480;
  int n = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (InFigure(x, y)) continue;
      const size_t i = 3 * (static_cast<size_t>(y) * 640 + static_cast<size_t>(x));
      const uint32_t want = uint32_t{headless.pixels[i]} << 16 | uint32_t{headless.pixels[i + 1]} << 8 | headless.pixels[i + 2];
      n += (shot.At(x, y) & 0xFFFFFF) != want;
    }
  }
  return n;
}

TEST(LauncherDesktop, TheWindowShowsTheHeadlessMenuAndEscapeEndsIt) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(640, 480, &why)) GTEST_SKIP() << why;
  platform::machine::TemporaryRoot root;
  const std::string cd = testsupport::BuiltBin() + "/../generated/launcher/cd/";
  for (const char* name : {"MES.ARC", "BG.ARC", "DATA.ARC", "ZETRUN.INI"}) {
    const std::string bytes = testsupport::Slurp(cd + name);
    ASSERT_FALSE(bytes.empty()) << cd << name;
    ASSERT_TRUE(root.Put(std::string("Q:\\") + name, bytes));
  }
  const std::string png = root.path() + "/headless.png";
  const std::string cmd = testsupport::Built("launcher") + " --headless --root " + root.path() +
                          " --run-for 1500 --no-sound --screenshot " + png + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  pngio::Image headless;
  ASSERT_TRUE(pngio::Read(png, headless, &why)) << why;
  ASSERT_EQ(headless.width, 640u);

  // The pointer away from the plates, as in the headless run.
  x.MoveMouse(0, 0);
  xvfb::Program launcher;
  ASSERT_TRUE(launcher.Start(x, xvfb::ProgramPath("launcher"), {"--root", root.path(), "--no-sound"}));
  xvfb::Image shot;
  EXPECT_TRUE(x.WaitFor(0, [&](const xvfb::Image& img) { return Differences(img, headless) == 0; }, 20000, &shot))
      << "pixels that differ: " << Differences(shot, headless) << "\n" << launcher.Output();
  // The window is named by ZETRUN.INI's title; without a window manager it takes the keys once focused.
  const uint64_t window = x.FindWindow("アクセサリー　コレクション");
  ASSERT_NE(window, 0u);
  x.Focus(window);
  ASSERT_TRUE(x.PressKey("Escape", 100));  // held, so that the menu's pass between messages sees it
  int code = -1;
  ASSERT_TRUE(launcher.Wait(10000, &code)) << launcher.Output();
  EXPECT_EQ(code, 0) << launcher.Output();
}

}  // namespace
