#pragma once
// A scene saver's scene on a headless window, for tests: the platform, the
// window and the scene, started full screen or as a preview, and ticked until
// something holds; and the compiled-in pictures, decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "formats/canvas.h"
#include "platform/headless/headless_platform.h"
#include "platform/resources.h"
#include "tests/support/pixels.h"
#include "tools/gp8tool/gp8_pack.h"

namespace testsupport {

inline gp8pack::Picture LoadPicture(uint32_t id) {
  gp8pack::Picture p;
  auto bytes = platform::FindResource(platform::ResourceKind::Picture, id);
  std::string error;
  EXPECT_TRUE(bytes && gp8pack::Decode(*bytes, &p, &error)) << "picture " << id << ": " << error;
  return p;
}

class NullWindow : public platform::WindowHandler {
 public:
  int64_t OnMessage(const platform::Message&) override { return 0; }
};

// Paints the scene when the window is painted, as the saver's window does, so
// that the headless screen shows what the scene had repainted.
class PaintingWindow : public platform::WindowHandler {
 public:
  int64_t OnMessage(const platform::Message& m) override {
    if (m.type == platform::MsgType::Paint && host && paint) {
      platform::PaintSession s = host->windows().BeginPaint(m.window);
      paint(s);
      host->windows().EndPaint(s);
    }
    return 0;
  }
  platform::Platform* host = nullptr;
  std::function<void(const platform::PaintSession&)> paint;
};

template <typename SceneType>
class SceneTest : public ::testing::Test {
 public:  // open to the helpers of the tests that use it
  // The platform alone, over `root` (else the test folder), on a screen of the
  // given size with its clock's local time fixed (the seed): files the scene
  // reads can be written before Open.
  void MakePlatform(int width, int height, const std::string& localTime = "2024-05-01 10:00:00") {
    platform::CommonOptions o;
    o.headless = true;
    o.root = root.empty() ? ::testing::TempDir() : root;
    o.screenSize = platform::Size{width, height};
    o.localTime = localTime;
    host = std::make_unique<platform::headless::HeadlessPlatform>(o);
  }
  // The scene on a new window, full screen or as a preview (152 x 112); false
  // when the scene is not ready or its set-up fails.
  bool Open(bool preview = false) {
    platform::WindowSpec spec;
    spec.kind = preview ? platform::WindowKind::Framed : platform::WindowKind::FullScreen;
    spec.clientSize = {152, 112};
    window = host->windows().Create(spec, painted ? static_cast<platform::WindowHandler*>(&painter) : &handler);
    scene = std::make_unique<SceneType>(*host, window);
    if (scene->ready != 1) return false;
    if (painted) {
      painter.host = host.get();
      painter.paint = [this](const platform::PaintSession& s) { scene->Paint(s); };
      host->windows().Show(window, true);
    }
    return (preview ? scene->InitPreview() : scene->InitFull()) == 1;
  }
  // Both, the scene required to start.
  void Start(int width, int height, const std::string& localTime = "2024-05-01 10:00:00", bool preview = false) {
    MakePlatform(width, height, localTime);
    ASSERT_TRUE(Open(preview));
  }
  // One tick of the scene, counted in `ticks`; the virtual clock then moves
  // on tickMs (when set), for scenes that look at the clock between ticks.
  void Tick() {
    scene->Tick();
    ++ticks;
    if (tickMs > 0) host->virtualClock().Sleep(tickMs);
  }
  // Ticks until `done` holds (checked after each tick); false after `limit` ticks.
  bool TickUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      Tick();
      if (done()) return true;
    }
    return false;
  }
  uint8_t Background(int x, int y) const { return *formats::PixelAddress(scene->background(), x, y); }
  uint8_t Back(int x, int y) const { return *formats::PixelAddress(scene->backBuffer(), x, y); }
  int W() const { return scene->backBuffer().stride; }
  int H() const { return scene->backBuffer().height; }
  // With `painted` set before Start: the pixels where the window shows
  // something other than the back buffer in the current colours, i.e. an
  // area that changed and was never repainted. The first is described in
  // `first`.
  int WindowMismatches(std::string* first = nullptr) const {
    const std::vector<uint32_t>* fb = host->Framebuffer(window);
    if (!fb) return -1;
    const platform::Size size = host->FramebufferSize(window);
    const PixelDiff d = CompareShown(*fb, size.width, size.height, scene->backBuffer(), ShownColours(),
                                     {0, 0, size.width, size.height});
    if (first && d.count > 0) {
      char where[96];
      std::snprintf(where, sizeof where, "(%d, %d) shows %06x, not %06x", d.x, d.y, d.got, d.want);
      *first = where;
    }
    return d.count;
  }
  // What each palette index shows now, as 0xRRGGBB.
  std::array<uint32_t, 256> ShownColours() const {
    std::array<uint32_t, 256> rgb{};
    const auto& colours = scene->display().palette().current;
    for (size_t i = 0; i < rgb.size(); ++i)
      rgb[i] = uint32_t{colours[i].red} << 16 | uint32_t{colours[i].green} << 8 | colours[i].blue;
    return rgb;
  }

  // Set before Start: the machine root (else the test folder), and whether
  // the window is shown and painted.
  std::string root;
  bool painted = false;
  // Set before ticking: how far the virtual clock moves on each tick (0: not at all).
  uint32_t tickMs = 0;
  NullWindow handler;
  PaintingWindow painter;
  std::unique_ptr<platform::headless::HeadlessPlatform> host;
  platform::WindowId window = 0;
  std::unique_ptr<SceneType> scene;
  long ticks = 0;
};

}  // namespace testsupport
