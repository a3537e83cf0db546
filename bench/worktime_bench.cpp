// links: oxa_worktime content_worktime oxa_platform
// CPU time of one tick of the worktime saver through its acts, painting
// included (headless back end), on a small and a large screen; an hour of the
// saver is 144,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/worktime/worktime_scene.h"

namespace {

void BM_WorktimeTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, worktime::WorktimeSaverInfo(), {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
}
BENCHMARK(BM_WorktimeTick)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
