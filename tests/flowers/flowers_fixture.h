#pragma once
// The flowers scene on a headless window, and the compiled-in sheets decoded
// for comparing what the scene draws with the frames it was given.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/headless/headless_platform.h"
#include "platform/resources.h"
#include "scenes/flowers/flowers_scene.h"
#include "tools/gp8tool/gp8_pack.h"

namespace flowers::testing {

inline gp8pack::Picture LoadPicture(uint32_t id) {
  gp8pack::Picture p;
  auto bytes = platform::FindResource(platform::ResourceKind::Picture, id);
  std::string error;
  EXPECT_TRUE(bytes && gp8pack::Decode(*bytes, &p, &error)) << "picture " << id << ": " << error;
  return p;
}

// The compiled-in pictures, decoded once.
struct Sheets {
  gp8pack::Picture sprites = LoadPicture(kScenePicture), masks = LoadPicture(kSceneMask);
  gp8pack::Picture previewSprites = LoadPicture(kPreviewPicture), previewMasks = LoadPicture(kPreviewMask);
  static const Sheets& Get() {
    static const Sheets s;
    return s;
  }
  // Pixel (x, y) of pattern n's frame in the full-screen sheet.
  uint8_t Frame(int n, int x, int y) const {
    const saverhost::Pattern& p = kPatterns[n];
    return sprites.pixels[static_cast<size_t>(p.sy + y) * sprites.header.width + p.sx + x];
  }
};

class NullWindow : public platform::WindowHandler {
 public:
  int64_t OnMessage(const platform::Message&) override { return 0; }
};

class FlowersTest : public ::testing::Test {
 protected:
  // A scene on a screen of the given size, its clock's local time fixed (the seed).
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:00", bool preview = false) {
    platform::CommonOptions o;
    o.headless = true;
    o.root = ::testing::TempDir();
    o.screenSize = platform::Size{width, height};
    o.localTime = localTime;
    host = std::make_unique<platform::headless::HeadlessPlatform>(o);
    platform::WindowSpec spec;
    spec.kind = preview ? platform::WindowKind::Framed : platform::WindowKind::FullScreen;
    spec.clientSize = {152, 112};
    window = host->windows().Create(spec, &handler);
    scene = std::make_unique<FlowersScene>(*host, window);
    ASSERT_EQ(scene->ready, 1);
    ASSERT_EQ(preview ? scene->InitPreview() : scene->InitFull(), 1);
  }
  // Ticks until `done` holds (checked after each tick); false after `limit` ticks.
  bool TickUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      scene->Tick();
      if (done()) return true;
    }
    return false;
  }
  uint8_t Background(int x, int y) const { return *formats::PixelAddress(scene->background(), x, y); }
  uint8_t Back(int x, int y) const { return *formats::PixelAddress(scene->backBuffer(), x, y); }
  int W() const { return scene->backBuffer().stride; }
  int H() const { return scene->backBuffer().height; }
  // Whether the background holds pattern n's pixels at (x, y) (clipped to the canvas).
  bool Stamped(int n, int x, int y) const {
    const saverhost::Pattern& p = kPatterns[n];
    int shown = 0;
    for (int fy = 0; fy < p.height; ++fy)
      for (int fx = 0; fx < p.width; ++fx) {
        int bx = x + p.ox + fx, by = y + p.oy + fy;
        uint8_t v = Sheets::Get().Frame(n, fx, fy);
        if (!v || bx < 0 || by < 0 || bx >= W() || by >= H()) continue;
        if (Background(bx, by) != v) return false;
        ++shown;
      }
    return shown > 0;
  }

  NullWindow handler;
  std::unique_ptr<platform::headless::HeadlessPlatform> host;
  platform::WindowId window = 0;
  std::unique_ptr<FlowersScene> scene;
};

}  // namespace flowers::testing
