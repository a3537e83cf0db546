// links: oxa_kindness content_kindness oxa_platform
// CPU time of one tick of the kindness saver through its crossings and pans,
// painting included (headless back end, 640x480); an hour of the saver is
// 180,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/kindness/kindness_scene.h"

namespace {

void BM_KindnessTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, kindness::KindnessSaverInfo(), {640, 480}, "2024-05-01 10:00:07");
}
BENCHMARK(BM_KindnessTick)->Unit(benchmark::kMicrosecond);

}  // namespace
