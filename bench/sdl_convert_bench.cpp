// links: oxa_platform_sdl
// Palette-index pictures into a 32-bit window surface: a whole 1920 x 1080
// frame and the small pieces a saver repaints each tick.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/sdl_support.h"

namespace {

void BM_ConvertIndexed(benchmark::State& state) {
  const int w = 1920, h = 1080, stride = 1920;
  const int piece = static_cast<int>(state.range(0));
  std::vector<uint8_t> bits(static_cast<size_t>(stride) * h);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint32_t> surface(static_cast<size_t>(w) * h);
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = static_cast<uint32_t>(i) * 0x010203u;
  platform::IndexedView view{bits.data(), w, h, stride, true};
  platform::Rect area = piece ? platform::Rect::FromXYWH(400, 300, piece, piece) : platform::Rect{0, 0, w, h};
  for (auto _ : state) {
    platform::sdl::ConvertIndexed(view, {0, 0}, area, lut, 4, reinterpret_cast<uint8_t*>(surface.data()), w * 4,
                                  {w, h});
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations() * area.Width() * area.Height());
}
BENCHMARK(BM_ConvertIndexed)->Arg(0)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
