#pragma once
// A scene with hand-made patterns on a headless 640x480 window, for testing
// the skeleton's engine without any real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "saverhost/scene.h"

namespace saverhost::testing {

class NullWindow : public platform::WindowHandler {
 public:
  int64_t OnMessage(const platform::Message&) override { return 0; }
};

class ProbeScene : public Scene {
 public:
  ProbeScene(platform::Platform& p, platform::WindowId w, SceneConfig c) : Scene(p, w, std::move(c)) {}
  using Scene::ReadItem;
  using Scene::Stamp;
  using Scene::Unstamp;
  using Scene::TakeOff;
  std::vector<Pattern> patterns;
  std::vector<int> asEngineA;  // slots that work as engine A whatever the configuration says
  std::vector<int> afterSteps;
  bool failStart = false;
  // Paints sprite pixels of a frame with one value (and its mask with 1).
  void PaintFrame(int n, uint8_t value) {
    const Pattern& p = patterns[n];
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        *PixelAddress(sprites_, p.sx + x, p.sy + y) = value;
        if (masks_.bits) *PixelAddress(masks_, p.sx + x, p.sy + y) = 1;
      }
  }
  // One pixel of a frame (0 makes it transparent, and outside its mask).
  void PaintPixel(int n, int x, int y, uint8_t value) {
    const Pattern& p = patterns[n];
    *PixelAddress(sprites_, p.sx + x, p.sy + y) = value;
    if (masks_.bits) *PixelAddress(masks_, p.sx + x, p.sy + y) = value ? 1 : 0;
  }
  // A pixel of a frame's mask alone.
  void SetMask(int n, int x, int y, uint8_t value) { *PixelAddress(masks_, patterns[n].sx + x, patterns[n].sy + y) = value; }
  uint8_t Back(int x, int y) const { return *PixelAddress(back_, x, y); }
  uint8_t BackgroundAt(int x, int y) const { return *PixelAddress(background_, x, y); }
  void SetBackground(int x, int y, uint8_t v) { *PixelAddress(background_, x, y) = v; }
  // The draw and erase hooks' calls in order: "draw SLOT PATTERN MODE", "erase SLOT".
  std::vector<std::string> hookCalls;
  Clipped lastDrawn;
  // Keeps slot 0 in the background as well: its keyed frames are drawn there
  // too, and the background is cleared before its frame is erased.
  bool stampSlot0 = false;
  // Mends what erases and new frames cut into overlapping actors.
  bool redrawOverlaps = false;
  // The scene's own after-step work, as a test gives it.
  std::function<void(int slot)> onAfterStep;
  uint8_t Middle(int x, int y) const { return *PixelAddress(background_, x, y); }
  void SetBack(int x, int y, uint8_t v) { *PixelAddress(back_, x, y) = v; }
  void SetClean(int x, int y, uint8_t v) { *PixelAddress(clean_, x, y) = v; }

 protected:
  void AfterDraw(int slot, int pattern, int mode, const Clipped& where) override {
    hookCalls.push_back("draw " + std::to_string(slot) + " " + std::to_string(pattern) + " " + std::to_string(mode));
    lastDrawn = where;
    if (redrawOverlaps) RedrawOverlaps(slot, &where);
    if (stampSlot0 && slot == 0 && mode == kBlitKeyed)
      display_.Blit(kBlitKeyed, where.sx, where.sy, where.width, where.height, &sprites_, where.dx, where.dy, &background_, nullptr);
  }
  void BeforeErase(int slot) override {
    hookCalls.push_back("erase " + std::to_string(slot));
    if (redrawOverlaps) NoteErase(slot);
    if (stampSlot0 && slot == 0) std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1);
  }
  bool StartFull() override {
    SetPatterns(patterns);
    return !failStart;
  }
  bool StartPreview() override { return StartFull(); }
  bool WorksAsEngineA(int slot) const override {
    return std::find(asEngineA.begin(), asEngineA.end(), slot) != asEngineA.end();
  }
  void AfterStep(int slot) override {
    afterSteps.push_back(slot);
    if (onAfterStep) onAfterStep(slot);
  }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CommonOptions o;
    o.headless = true;
    o.root = ::testing::TempDir();
    p = std::make_unique<platform::headless::HeadlessPlatform>(o);
    platform::WindowSpec spec;
    spec.kind = platform::WindowKind::FullScreen;
    window = p->windows().Create(spec, &handler);
  }
  // Patterns: 0..9 are 10x10 frames side by side at the top of the sheet.
  std::unique_ptr<ProbeScene> Make(SceneConfig c, std::vector<Pattern> extra = {}) {
    if (!c.sheetWidth) {
      c.sheetWidth = 200;
      c.sheetHeight = 40;
    }
    auto s = std::make_unique<ProbeScene>(*p, window, c);
    for (int i = 0; i < 10; ++i) s->patterns.push_back({static_cast<uint16_t>(i * 10), 0, 10, 10, 0, 0});
    for (auto& e : extra) s->patterns.push_back(e);
    EXPECT_EQ(s->ready, 1);
    EXPECT_EQ(s->InitFull(), 1);
    for (int i = 0; i < static_cast<int>(s->patterns.size()); ++i) s->PaintFrame(i, static_cast<uint8_t>(50 + i));
    return s;
  }
  NullWindow handler;
  std::unique_ptr<platform::headless::HeadlessPlatform> p;
  platform::WindowId window = 0;
};

}  // namespace saverhost::testing
