// links: oxa_running content_running oxa_platform
// CPU time of one tick of the running saver through its prologue and course,
// painting included (headless back end), on a small and a very wide screen;
// an hour of the saver is 120,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/running/running_scene.h"

namespace {

void BM_RunningTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, running::RunningSaverInfo(), {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
}
BENCHMARK(BM_RunningTick)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
