// The opening player on an X server with SDL's silent audio device: its
// window fills with the meadow, the music is started, a key ends it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/machine/temporary_root.h"
#include "tests/support/built.h"
#include "tests/support/tool_run.h"
#include "xvfb_harness.h"

namespace {

int LitPixels(const xvfb::Image& img) {
  int n = 0;
  for (uint32_t c : img.pixels) n += (c & 0xFFFFFF) != 0 ? 1 : 0;
  return n;
}

TEST(OvtDesktop, OpensTheWindowPlaysAndEndsOnAKey) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(640, 480, &why)) GTEST_SKIP() << why;
  platform::machine::TemporaryRoot root;
  const std::string archive = testsupport::Slurp(testsupport::Built("ovt.arc"));
  ASSERT_FALSE(archive.empty());
  ASSERT_TRUE(root.Put("Q:\\ovt.arc", archive));
  const std::string trace = root.path() + "/ovt.trace", sounds = root.path() + "/sound.log";

  xvfb::Program ovt;
  ASSERT_TRUE(ovt.Start(x, xvfb::ProgramPath("ovt"), {"--root", root.path(), "--trace", trace, "--sound-log", sounds, "/s"}));
  xvfb::Image shot;
  // The background fades in over 17 frames; give a loaded machine time.
  EXPECT_TRUE(x.WaitFor(0, [](const xvfb::Image& img) { return LitPixels(img) > 640 * 480 * 9 / 10; }, 20000, &shot))
      << "lit pixels: " << LitPixels(shot) << "\n" << ovt.Output();
  ASSERT_TRUE(x.PressKey("Escape"));
  int code = -1;
  ASSERT_TRUE(ovt.Wait(10000, &code)) << ovt.Output();
  EXPECT_EQ(code, 0) << ovt.Output();
  const std::string events = testsupport::Slurp(trace);
  EXPECT_NE(events.find(" play op3.wav\n"), std::string::npos) << events;
  EXPECT_NE(events.find(" input\n"), std::string::npos) << events;
  EXPECT_EQ(events.find(" box "), std::string::npos) << events;
  // The music went to the device, looping, and was stopped by the key.
  const std::string heard = testsupport::Slurp(sounds);
  EXPECT_NE(heard.find(" play 1 loop\n"), std::string::npos) << heard;
  EXPECT_NE(heard.find(" stop 1\n"), std::string::npos) << heard;
}

}  // namespace
