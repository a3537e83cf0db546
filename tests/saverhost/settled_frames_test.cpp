#include <gtest/gtest.h>

#include "tests/saverhost/scene_fixture.h"
#include "tests/support/pixels.h"

namespace saverhost {
namespace {

using testing::ProbeScene;
using testing::SceneTest;

// The same scene twice, once leaving settled frames as they are: both must
// show the same back buffer after every tick. Actors wait over each other in
// the three ways a frame is drawn, one passes through them all, and the
// background is stamped under them now and then, in the middle of a tick and
// between ticks, and the sheet changes.
class SettledFramesTest : public SceneTest {
 protected:
  std::unique_ptr<ProbeScene> MakeWith(bool settled, platform::WindowId w) {
    SceneConfig c;
    c.slotCount = 5;
    c.engine = Engine::A;
    c.sheetWidth = 200;
    c.sheetHeight = 60;
    c.settledFramesStay = settled;
    auto s = std::make_unique<ProbeScene>(*p, w, c);
    for (int i = 0; i < 10; ++i) s->patterns.push_back({static_cast<uint16_t>(i * 10), 0, 10, 10, 0, 0});
    s->patterns.push_back({0, 10, 60, 40, 0, 0});  // 10: a large frame
    EXPECT_EQ(s->InitFull(), 1);
    for (int i = 0; i < 11; ++i) s->PaintFrame(i, static_cast<uint8_t>(50 + i));
    // Holes: transparent pixels, some inside the mask (the erase shows the
    // background there and the frame does not cover it again).
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x)
        if ((x * 7 + y * 3) % 5 == 0) {
          s->PaintPixel(10, x, y, 0);
          if (x % 2) s->SetMask(10, x, y, 1);
        }
    for (int y = 0; y < 10; ++y) s->PaintPixel(1, y, y, 0);
    for (int y = 80; y < 180; ++y)
      for (int x = 40; x < 240; ++x) s->SetBackground(x, y, static_cast<uint8_t>(100 + (x / 3 + y) % 40));
    static const uint8_t bigWaits[] = {0x20, 10, 0, 0, 0x80, 7, 0x83};
    static const uint8_t passes[] = {0x20, 1, 4, 1, 0x83};
    static const uint8_t copyWaits[] = {0x10, 2, 0, 0, 0x80, 3, 0x83};
    static const uint8_t composeWaits[] = {0x40, 3, 0, 0, 0x80, 2, 0x83};
    static const uint8_t hops[] = {0x20, 4, 0, 0, 0x80, 11, 0x20, 5, 0, 30, 0x80, 9, 0x20, 4, 0, -30 & 0xFF, 0x83};
    s->StartScriptAt(0, 100, 100, bigWaits);
    s->StartScriptAt(1, 60, 90, passes);
    s->StartScriptAt(2, 120, 110, copyWaits);
    s->StartScriptAt(3, 140, 100, composeWaits);
    s->StartScriptAt(4, 150, 95, hops);
    s->onAfterStep = [raw = s.get()](int slot) {
      if (slot == 2 && raw->tickCounter() % 13 == 0) raw->Stamp(6, 110 + static_cast<int>(raw->tickCounter() % 40), 120);
    };
    return s;
  }
};

TEST_F(SettledFramesTest, LeavingSettledRowsShowsWhatDrawingThemAgainShows) {
  platform::WindowSpec spec;
  spec.kind = platform::WindowKind::FullScreen;
  const platform::WindowId second = p->windows().Create(spec, &handler);
  auto plain = MakeWith(false, window);
  auto settled = MakeWith(true, second);
  for (int tick = 1; tick <= 120; ++tick) {
    // Between ticks too: the background changes under a waiting frame.
    if (tick % 17 == 0)
      for (ProbeScene* s : {plain.get(), settled.get()}) s->Stamp(7, 100 + tick % 50, 100 + tick % 30);
    // And the sheet: a piece of the waiting large frame changes.
    if (tick % 23 == 0)
      for (ProbeScene* s : {plain.get(), settled.get()})
        s->display().Blit(kBlitCopy, 50, 0, 10, 10, &s->spriteSheet(), 5 + tick % 40, 20, &s->spriteSheet(), nullptr);
    plain->Tick();
    settled->Tick();
    const testsupport::PixelDiff d = testsupport::CompareRows(settled->backBuffer(), testsupport::CanvasRows(plain->backBuffer()));
    ASSERT_EQ(d.count, 0) << "tick " << tick << ": first at " << d.x << "," << d.y << " got " << d.got << " want " << d.want;
  }
  // Pixels were really left: the waiting frames', where the passer is not. Of
  // about 6,400 erased or drawn a tick, at least a quarter.
  EXPECT_GT(settled->pixelsKept(), 120u * 6400u / 4);
  EXPECT_EQ(plain->pixelsKept(), 0u);
}

}  // namespace
}  // namespace saverhost
