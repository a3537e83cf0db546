// links: oxa_flowers content_flowers oxa_platform
// CPU time of one tick of the flowers saver through its cycles, painting
// included (headless back end, 640x480); an hour of the saver is 180,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/flowers/flowers_scene.h"

namespace {

void BM_FlowersTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, flowers::FlowersSaverInfo(), {640, 480}, "2024-05-01 10:00:07");
}
BENCHMARK(BM_FlowersTick)->Unit(benchmark::kMicrosecond);

}  // namespace
