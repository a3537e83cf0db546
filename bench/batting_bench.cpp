// links: oxa_batting content_batting oxa_platform
// CPU time of one tick of the batting saver through its rounds, painting
// included (headless back end), on a small and a large screen; an hour of the
// saver is 180,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/batting/batting_scene.h"

namespace {

void BM_BattingTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, batting::BattingSaverInfo(), {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))},
                        "2024-05-01 10:00:08");
}
BENCHMARK(BM_BattingTick)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
