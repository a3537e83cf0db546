#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "tests/saverhost/scene_fixture.h"
#include "tests/support/pixels.h"

namespace saverhost {
namespace {

using testing::ProbeScene;
using testing::SceneTest;

// A window that shows a scene's back buffer.
class SceneWindow : public platform::WindowHandler {
 public:
  explicit SceneWindow(platform::Platform& p) : p_(p) {}
  int64_t OnMessage(const platform::Message& m) override {
    if (m.type != platform::MsgType::Paint) return p_.windows().DefaultHandler(m);
    platform::PaintSession s = p_.windows().BeginPaint(m.window);
    if (scene) scene->Paint(s);
    p_.windows().EndPaint(s);
    return 0;
  }
  platform::Platform& p_;
  Scene* scene = nullptr;
};

// The same scene twice, once leaving settled frames as they are (and
// repainting only what changed): both must have the same back buffer and
// show the same window after every tick. Actors wait over each other in
// the three ways a frame is drawn, one passes through them all, and the
// background is stamped under them now and then, in the middle of a tick and
// between ticks, and the sheet and the back buffer change between ticks.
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
  SceneWindow plainWindow(*p), settledWindow(*p);
  const platform::WindowId first = p->windows().Create(spec, &plainWindow);
  const platform::WindowId second = p->windows().Create(spec, &settledWindow);
  auto plain = MakeWith(false, first);
  auto settled = MakeWith(true, second);
  plainWindow.scene = plain.get();
  settledWindow.scene = settled.get();
  std::array<uint8_t, 1024> colours{};
  for (int i = 0; i < 256; ++i) colours[i * 4] = colours[i * 4 + 1] = colours[i * 4 + 2] = static_cast<uint8_t>(i);
  for (platform::WindowId w : {first, second}) p->windows().Show(w, true);
  for (ProbeScene* s : {plain.get(), settled.get()}) s->display().SetPalette(colours.data());
  for (int tick = 1; tick <= 120; ++tick) {
    // Between ticks too: the background changes under a waiting frame.
    if (tick % 17 == 0)
      for (ProbeScene* s : {plain.get(), settled.get()}) s->Stamp(7, 100 + tick % 50, 100 + tick % 30);
    // And the sheet: a piece of the waiting large frame changes.
    if (tick % 23 == 0)
      for (ProbeScene* s : {plain.get(), settled.get()})
        s->display().Blit(kBlitCopy, 50, 0, 10, 10, &s->spriteSheet(), 5 + tick % 40, 20, &s->spriteSheet(), nullptr);
    // And the back buffer itself, across the edge of a waiting frame's area
    // and in the passer's way: the window shows it only where an area is
    // repainted.
    if (tick == 5)
      for (ProbeScene* s : {plain.get(), settled.get()})
        s->display().Blit(kBlitCopy, 0, 10, 30, 20, &s->spriteSheet(), 90, 100, &s->backBuffer(), nullptr);
    plain->Tick();
    settled->Tick();
    const testsupport::PixelDiff d = testsupport::CompareRows(settled->backBuffer(), testsupport::CanvasRows(plain->backBuffer()));
    ASSERT_EQ(d.count, 0) << "tick " << tick << ": first at " << d.x << "," << d.y << " got " << d.got << " want " << d.want;
    const std::vector<uint32_t>& shown = *p->Framebuffer(second);
    const std::vector<uint32_t>& want = *p->Framebuffer(first);
    if (shown != want) {
      const auto at = std::mismatch(shown.begin(), shown.end(), want.begin()).first - shown.begin();
      FAIL() << "tick " << tick << ": window differs at " << at % 640 << "," << at / 640;
    }
  }
  // The windows showed the scene (the background's shades and the frames).
  const std::vector<uint32_t>& shown = *p->Framebuffer(second);
  EXPECT_GT(std::set<uint32_t>(shown.begin(), shown.end()).size(), 30u);
  // Pixels were really left: the waiting frames', where the passer is not. Of
  // about 6,400 erased or drawn a tick, at least a quarter.
  EXPECT_GT(settled->pixelsKept(), 120u * 6400u / 4);
  EXPECT_EQ(plain->pixelsKept(), 0u);
}

}  // namespace
}  // namespace saverhost
