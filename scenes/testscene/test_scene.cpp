/*
 * Builds a scene entirely in code. The constructor does the one-time work: it paints eight ball
 * frames side by side into the sprite and mask sheets, describes them as patterns, and writes one
 * looping script per colour. StartFull or StartPreview then paints a tiled floor and copies it to
 * the back buffer. It gives each ball a slot with a script and a random position, and fades the
 * palette in. After each step, Wrap moves a ball that has left the screen to the opposite edge.
 */
#include "scenes/testscene/test_scene.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace testscene {
namespace {

using saverhost::Pattern;

// Colour ramps: entries 16 + 16k .. 31 + 16k for ball k, 100..131 for the floor.
std::array<uint8_t, 1024> MakePalette() {
  // Each entry takes four bytes, so entry i starts at byte 4 * i. Entries that are never set stay
  // black.
  std::array<uint8_t, 1024> t{};  // blue, green, red, spare
  auto set = [&t](int i, int r, int g, int b) {
    t[i * 4] = static_cast<uint8_t>(b);
    t[i * 4 + 1] = static_cast<uint8_t>(g);
    t[i * 4 + 2] = static_cast<uint8_t>(r);
  };
  set(1, 24, 28, 48);  // the fill colour
  // Step s of ball k's ramp scales its base colour by (6 + s) / 21. For red 250, s = 0 gives 71
  // and s = 15 gives 250.
  const int base[4][3] = {{250, 80, 60}, {70, 200, 90}, {80, 120, 250}, {250, 210, 60}};
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < 16; ++s)
      set(16 + 16 * k + s, base[k][0] * (6 + s) / 21, base[k][1] * (6 + s) / 21, base[k][2] * (6 + s) / 21);
  // The floor ramp runs from (30, 40, 70) at entry 100 to (92, 102, 163) at entry 131.
  for (int s = 0; s < 32; ++s) set(100 + s, 30 + s * 2, 40 + s * 2, 70 + s * 3);
  return t;
}

class TestScene final : public saverhost::Scene {
 public:
  TestScene(platform::Platform& p, platform::WindowId w, int actors)
      : Scene(p, w, TestSceneConfig()), actors_(std::clamp(actors, 1, 30)) {
    // If the base scene failed to set itself up, nothing else is built.
    if (!ready) return;
    for (int f = 0; f < kFrames; ++f)
      patterns_[f] = Pattern{static_cast<uint16_t>(f * kBall), 0, kBall, kBall, -kBall / 2, -kBall / 2};
    SetPatterns(patterns_);
    DrawSheets();
    for (int k = 0; k < 4; ++k) {
      // Two frames in turn, each shown for two ticks, then round again.
      int8_t dx = static_cast<int8_t>(3 + k), dy = static_cast<int8_t>(k % 2 ? 2 : -2);
      scripts_[k] = {saverhost::kOpDrawComposed, static_cast<uint8_t>(2 * k), static_cast<uint8_t>(dx),
                     static_cast<uint8_t>(dy), saverhost::kOpWait, 1, saverhost::kOpDrawComposed,
                     static_cast<uint8_t>(2 * k + 1), static_cast<uint8_t>(dx), static_cast<uint8_t>(dy),
                     saverhost::kOpWait, 1, saverhost::kOpRestart};
    }
  }
  const std::array<std::vector<uint8_t>, 4>& scripts() const { return scripts_; }

 protected:
  bool StartFull() override { return Start(actors_); }
  bool StartPreview() override { return Start(kActorsPreview); }
  void AfterStep(int slot) override { Wrap(slot); }
  void AfterStepPreview(int slot) override { Wrap(slot); }

 private:
  bool Start(int actors) {
    // A tiled floor in the background, shown on the back buffer.
    for (int y = 0; y < background_.height; ++y)
      for (int x = 0; x < background_.stride; ++x)
        *formats::PixelAddress(background_, x, y) = static_cast<uint8_t>(100 + ((x / 40 + y / 40) % 2) * 8 + y * 15 / background_.height);
    display_.Blit(saverhost::kBlitCopy, 0, 0, back_.stride, back_.height, &background_, 0, 0, &back_, nullptr);
    for (int i = 0; i < actors; ++i) {
      SetupSlot(i, scripts_[i % 4]);
      SetPosition(i, static_cast<int32_t>(NextRandom(back_.stride)), static_cast<int32_t>(40 + NextRandom(back_.height - 80)));
      StartSlot(i);
    }
    // Fade in from black.
    auto palette = MakePalette();
    std::array<uint8_t, 1024> rgb = palette;
    // The palette is built blue-first; swapping bytes 0 and 2 of each entry hands SetTargetPalette
    // red, green, blue.
    for (int i = 0; i < 256; ++i) std::swap(rgb[i * 4], rgb[i * 4 + 2]);
    display_.SetTargetPalette(rgb.data());
    // All 256 entries fade together.
    display_.StartFade(0, 256);
    platform_.windows().Invalidate(window_);
    return true;
  }

  void Wrap(int slot) {
    const auto& s = this->slot(slot);
    int32_t x = s.x, y = s.y;
    // Balls always move right, so only the right edge wraps horizontally. With stride 640, x = 689
    // becomes -48. Vertical motion goes both ways, so both the top and bottom edges wrap.
    if (x > back_.stride + kBall) x = -kBall;
    if (y < -kBall) y = back_.height + kBall;
    if (y > back_.height + kBall) y = -kBall;
    if (x != s.x || y != s.y) SetPosition(slot, x, y);
  }

  void DrawSheets() {
    for (int f = 0; f < kFrames; ++f) {
      // Frames 2k and 2k + 1 both use colour k and differ only in the stripe, so a script
      // alternating between them makes the ball appear to roll.
      int colour = f / 2, phase = f % 2;
      for (int y = 0; y < kBall; ++y) {
        for (int x = 0; x < kBall; ++x) {
          // The radius is 48 / 2 - 2 = 22, so rr = 484. Pixels outside it keep an unset mask and
          // are not drawn.
          int cx = x - kBall / 2, cy = y - kBall / 2, r2 = cx * cx + cy * cy, rr = (kBall / 2 - 2) * (kBall / 2 - 2);
          if (r2 > rr) continue;
          // Lit from the top left; a stripe turns with the phase.
          int light = 15 - (r2 * 10 / rr) - (cx + cy < -8 ? 0 : 3);
          bool stripe = phase ? std::abs(cx - cy) < 5 : std::abs(cx + cy) < 5;
          if (stripe) light -= 4;
          uint8_t v = static_cast<uint8_t>(16 + 16 * colour + std::clamp(light, 0, 15));
          *formats::PixelAddress(sprites_, f * kBall + x, y) = v;
          *formats::PixelAddress(masks_, f * kBall + x, y) = 1;
        }
      }
    }
  }

  int actors_;
  std::array<Pattern, kFrames> patterns_{};
  std::array<std::vector<uint8_t>, 4> scripts_;
};

}  // namespace

saverhost::SceneConfig TestSceneConfig() {
  saverhost::SceneConfig c;
  c.slotCount = 30;
  c.engine = saverhost::Engine::B;
  // The sheet is 48 * 8 = 384 pixels wide, enough for every frame side by side.
  c.sheetWidth = kBall * kFrames;
  c.sheetHeight = kBall;
  return c;
}

std::unique_ptr<saverhost::Scene> MakeTestScene(platform::Platform& p, platform::WindowId w, int actors) {
  return std::make_unique<TestScene>(p, w, actors);
}

saverhost::SaverInfo TestSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "testsaver";
  info.tickPeriodMs = 20;
  info.aboutTitle = "テストセーバー Version 1.0";
  // Uses the default number of balls for the full screen.
  info.makeScene = [](platform::Platform& p, platform::WindowId w) { return MakeTestScene(p, w); };
  return info;
}

}  // namespace testscene
