// links: oxa_fishing content_fishing oxa_platform
// CPU time of one tick of the fishing saver through its passes, painting
// included (headless back end, 640x480); an hour of the saver is 180,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/fishing/fishing_scene.h"

namespace {

void BM_FishingTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, fishing::FishingSaverInfo(), {640, 480}, "2024-05-01 10:00:07");
}
BENCHMARK(BM_FishingTick)->Unit(benchmark::kMicrosecond);

}  // namespace
