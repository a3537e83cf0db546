// The sprite animator: programs stepped one byte a tick (delays, stop
// points, loops, restarts), frames drawn from page 1 with the draw offset,
// palette blocks, the waiting mode, and the animation data a script gets
// wrong.
#include <gtest/gtest.h>

#include "tests/launcher/script_fixture.h"

namespace launcher {
namespace {

// Animation data: the program table (program 0 at byte 55), frame 20 (a 4 x 2
// copy from page 1's (0, 0) to (10, 10)), frame 21 (the same to (20, 10)).
std::string Data(const std::string& program, uint8_t frameType = 0x10) {
  std::string s = "anim:\ndb 0\ndw 55, 55, 55, 55, 55, 55, 55, 55, 55, 55\n";
  const int type = frameType;
  s += "db " + std::to_string(type) + "\ndw 0, 0, 4, 2, 10, 10\ndb 0, 0, 0, 0\n";
  s += "db " + std::to_string(type) + "\ndw 0, 0, 4, 2, 20, 10\ndb 0, 0, 0, 0\n";
  s += "db " + program + "\n";
  return s;
}

class SpriteTest : public testing::ScriptTest {
 protected:
  // Runs a script that prepares slot 0 with `program` and gives it `mode`
  // (subcommand 3), then leaves the ticks to the test.
  void Prepare(const std::string& program, int mode, uint8_t frameType = 0x10) {
    ASSERT_EQ(Run("ANIMATION = anim\nsprite(0, 0)\nsprite(" + std::to_string(mode) + ", 0)\nend\n" +
                  Data(program, frameType)),
              0);
    Pages& pages = engine_->screen()->pages();
    pages.Fill(1, platform::Rect::FromXYWH(0, 0, 4, 2), 7);
    pages.Fill(1, platform::Rect::FromXYWH(1, 0, 1, 1), 0);  // one pixel of the key colour
  }
  SpriteAnimator& sprites() { return *engine_->sprites(); }
  uint8_t Pixel(int x, int y) { return engine_->screen()->pages()[0].At(x, y); }
  // Ticks until slot 0 stops (at most `limit`); the tick it stopped on, or 0.
  int TicksToStop(int limit) {
    for (int k = 1; k <= limit; ++k) {
      sprites().Tick();
      if (sprites().slot(0).state == SpriteAnimator::kStopped) return k;
    }
    return 0;
  }
};

TEST_F(SpriteTest, ADelayAFrameAndAStopPoint) {
  // Delay 10, frame 20, stop point, frame 21, end.
  for (int mode : {2, 1}) {
    SCOPED_TRACE(mode == 2 ? "state 1: stops at the stop point" : "state 255: runs past it");
    engine_.reset();
    platform_.reset();
    Prepare("2, 10, 20, 1, 21, 4", mode);
    for (int k = 1; k <= 11; ++k) sprites().Tick();
    EXPECT_EQ(Pixel(10, 10), 0) << "drawn before its delay ran out";
    sprites().Tick();
    EXPECT_EQ(Pixel(10, 10), 7);
    EXPECT_EQ(Pixel(13, 11), 7);
    EXPECT_EQ(Pixel(14, 10), 0);
    EXPECT_EQ(TicksToStop(50), mode == 2 ? 1 : 3);
    EXPECT_EQ(Pixel(20, 10), mode == 2 ? 0 : 7);
  }
}

TEST_F(SpriteTest, LoopsRestartsAndTheControlFlag) {
  struct Case {
    const char* what;
    std::string program;
    int stopsAt;  // 0: still running after 100 ticks
  };
  const Case cases[] = {
      {"loop A three times", "5, 3, 0, 6, 4", 8},
      {"loop B inside loop A", "5, 2, 7, 2, 0, 8, 6, 4", 14},
      {"back to the start", "0, 3", 0},
      {"255 ends", "0, 255", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.reset();
    platform_.reset();
    Prepare(c.program, 1);
    EXPECT_EQ(TicksToStop(100), c.stopsAt);
  }
  engine_.reset();
  platform_.reset();
  Prepare("20, 4", 1);
  vars().SetControlFlags(static_cast<uint16_t>(vars().ControlFlags() & ~kControlAnimate));
  EXPECT_EQ(TicksToStop(5), 0);
  EXPECT_EQ(Pixel(10, 10), 0);
}

TEST_F(SpriteTest, FrameTypesAndTheDrawOffset) {
  struct Case {
    uint8_t type;
    uint8_t keyPixel;  // (11, 10) + offset: the source's key-coloured pixel
  };
  // Page 0 holds 3 and page 2 holds 9 where the frame goes; the key is 0.
  const Case cases[] = {{0x10, 0}, {0x20, 3}, {0x30, 0}, {0x40, 9}, {0x50, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    engine_.reset();
    platform_.reset();
    Prepare("20, 4", 1, c.type);
    Pages& pages = engine_->screen()->pages();
    engine_->display().SetDrawOffset({5, 6});
    pages.Fill(0, platform::Rect::FromXYWH(0, 0, 40, 40), 3);
    pages.Fill(2, platform::Rect::FromXYWH(0, 0, 40, 40), 9);
    TicksToStop(5);
    EXPECT_EQ(Pixel(11 + 5, 10 + 6), c.keyPixel);
    EXPECT_EQ(Pixel(10 + 5, 10 + 6), c.type == 0x50 ? 3 : 7);
    EXPECT_EQ(Pixel(10, 10), 3) << "drawn without the offset";
  }
}

TEST_F(SpriteTest, PaletteBlocksSetTheDisplayAtOnce) {
  // Program (bytes 55-58): palette block at 80, end; 21 bytes of padding; the
  // block: entry i = (d0, d1, d2) = (i, 2, 3).
  std::string block = "db ";
  for (int i = 0; i < 236; ++i) block += std::to_string(i % 256) + ", 2, 3" + (i < 235 ? ", " : "\n");
  ASSERT_EQ(Run("ANIMATION = anim\nsprite(0, 0)\nsprite(1, 0)\nend\n" + Data("150, 80, 0, 4") + "db 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0\n" +
                block),
            0);
  EXPECT_EQ(TicksToStop(5), 2);
  const DisplayPalette& p = engine_->screen()->palette();
  EXPECT_EQ(p.current(100), (DisplayPalette::Rgb{2, 3, 100}));
  EXPECT_EQ(p.current(235), (DisplayPalette::Rgb{2, 3, 235}));
}

TEST_F(SpriteTest, TheWaitingModeReturnsWhenTheSlotStops) {
  ASSERT_EQ(Run("ANIMATION = anim\nsprite(0, 0)\nnumber(1)\nsprite(4, 0)\nnumber(2)\nend\n" + Data("2, 10, 1, 20, 4")), 0);
  ASSERT_EQ(probes_.size(), 2u);
  // Delay (1 tick + 10), the stop point passed in state 2, the frame, the end: 14 ticks.
  EXPECT_NEAR(double(probes_[1].ms - probes_[0].ms), 14 * 15, 15);
  EXPECT_EQ(engine_->screen()->pages()[0].At(10, 10), 0);  // page 1 was empty: a 0 frame
}

TEST_F(SpriteTest, BadAnimationDataIsABadScript) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"ANIMATION = anim\nsprite(0, 10)\n", "スロット番号 10 "},
      {"ANIMATION = anim\nsprite(2, 10)\n", "スロット番号 10 "},
      {"ANIMATION = anim\nsprite(0, 0)\nsprite(4, 0)\n", "フレーム 12 "},
      {"ANIMATION = 0x300000 + 0x10000\nsprite(0, 0)\n", "スクリプトメモリの外"},
      {"ANIMATION = 0x300000 + 0x1000 - 60\nsprite(0, 0)\nsprite(4, 0)\n", "スクリプトメモリの外"},
  };
  for (const auto& [script, says] : cases) {
    SCOPED_TRACE(script);
    engine_.reset();
    platform_.reset();
    EXPECT_EQ(Run(script + "number(1)\nend\n" + Data("12, 4")), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "スクリプトエラー");
    EXPECT_NE(boxes()[0].text.find(says), std::string::npos) << boxes()[0].text;
    EXPECT_TRUE(probes_.empty());
  }
}

}  // namespace
}  // namespace launcher
