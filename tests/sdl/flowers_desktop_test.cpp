// The flowers saver as a desktop user sees it: full screen on an X server,
// its flowers on the screen, ended by a key, the screen-saver setting back.
#include <gtest/gtest.h>

#include "platform/machine/temporary_root.h"
#include "xvfb_harness.h"

namespace {

// Pixels that belong to the flowers: green stems and leaves, pink petals.
int FlowerPixels(const xvfb::Image& img) {
  int n = 0;
  for (uint32_t c : img.pixels) {
    int r = c >> 16, g = (c >> 8) & 255, b = c & 255;
    bool stem = g > 100 && r < g - 30 && b < g - 30;
    bool petal = r > 180 && b > 100 && g < r - 40;
    if (stem || petal) ++n;
  }
  return n;
}

TEST(FlowersDesktop, FillsTheScreenWithFlowersAndEndsOnAKey) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(1024, 768, &why)) GTEST_SKIP() << why;
  platform::machine::TemporaryRoot root;
  ASSERT_EQ(root.machine().settings().SetScreenSaverActive(true), platform::machine::kErrorSuccess);

  xvfb::Program saver;
  ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("flowers"), {"--root", root.path(), "/s"}));
  xvfb::Image shot;
  // The fade-in takes a third of a second; give a loaded machine time.
  EXPECT_TRUE(x.WaitFor(0, [](const xvfb::Image& img) { return FlowerPixels(img) > 300; }, 20000, &shot))
      << "flower pixels seen: " << FlowerPixels(shot);
  EXPECT_EQ(shot.width, 1024);
  // While it runs, the screen saver is switched off so no other one starts.
  platform::machine::Machine reader(root.path(), false);
  EXPECT_FALSE(reader.settings().ScreenSaverActive());

  ASSERT_TRUE(x.PressKey("Escape"));
  int code = -1;
  ASSERT_TRUE(saver.Wait(10000, &code)) << saver.Output();
  EXPECT_EQ(code, 0) << saver.Output();
  platform::machine::Machine after(root.path(), false);
  EXPECT_TRUE(after.settings().ScreenSaverActive());
}

// A window to draw into that the X server does not have: the saver says so
// and ends with 1.
TEST(FlowersDesktop, AWindowThatDoesNotExistIsNamed) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(640, 480, &why)) GTEST_SKIP() << why;
  platform::machine::TemporaryRoot root;
  xvfb::Program saver;
  ASSERT_TRUE(saver.Start(x, xvfb::ProgramPath("flowers"), {"--root", root.path(), "-window-id", "12345"}));
  int code = -1;
  ASSERT_TRUE(saver.Wait(20000, &code)) << saver.Output();
  EXPECT_EQ(code, 1) << saver.Output();
  EXPECT_NE(saver.Output().find("flowers: cannot draw into window 12345 (0x3039): no such window"), std::string::npos)
      << saver.Output();
}

}  // namespace
