// links: oxa_platform
// Presenting a full-HD 8-bit canvas through the headless back end: the cost of
// one whole-window paint (colour-table conversion into the framebuffer).
// items_per_second is frames per CPU-second.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/headless/headless_platform.h"

namespace {

// Measures one full-screen paint on the headless platform. `CanvasWindow` holds a 1920x1080
// picture with one byte per pixel and a 256-entry colour table, both filled with fixed patterns.
// On each Paint message it draws the whole picture at the origin through the display, between
// BeginPaint and EndPaint. `BM_PresentFullHd` creates and shows one full-screen window with this
// handler, then invalidates and updates it on every iteration. Each iteration is counted as one
// frame, and 1920×1080 pixels per iteration are reported as a rate in MPixel/s.
class CanvasWindow final : public platform::WindowHandler {
 public:
  CanvasWindow(platform::Platform& p, int w, int h) : p_(p), w_(w), h_(h), bits_(static_cast<size_t>(w) * h) {
    for (size_t i = 0; i < bits_.size(); ++i) bits_[i] = static_cast<uint8_t>(i * 7 + i / w);
    for (int i = 0; i < 256; ++i) colors_[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
  }
  int64_t OnMessage(const platform::Message& m) override {
    if (m.type == platform::MsgType::Paint) {
      auto s = p_.windows().BeginPaint(m.window);
      p_.display().DrawIndexed(s, {bits_.data(), w_, h_, w_, true}, colors_, {0, 0});
      p_.windows().EndPaint(s);
    }
    return 0;
  }

 private:
  platform::Platform& p_;
  int w_, h_;
  std::vector<uint8_t> bits_;
  platform::ColorTable colors_{};
};

void BM_PresentFullHd(benchmark::State& state) {
  platform::CommonOptions o;
  o.headless = true;
  o.screenSize = platform::Size{1920, 1080};
  o.root = "/tmp/oxa-bench-root";
  platform::headless::HeadlessPlatform p(o);
  CanvasWindow handler(p, 1920, 1080);
  platform::WindowSpec spec;
  spec.kind = platform::WindowKind::FullScreen;
  auto w = p.windows().Create(spec, &handler);
  p.windows().Show(w, true);
  for (auto _ : state) {
    p.windows().Invalidate(w);
    p.windows().Update(w);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["MPixel/s"] =
      benchmark::Counter(1920.0 * 1080.0 * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PresentFullHd)->Unit(benchmark::kMillisecond);

}  // namespace
