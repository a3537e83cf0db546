// links: oxa_msgboard content_msgboard oxa_platform
// CPU time of one tick of the message-board saver (the default text), painting
// included (headless back end), on a small and a large screen; an hour of the
// saver is 120,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/msgboard/msgboard_scene.h"

namespace {

void BM_MsgboardTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, msgboard::MsgboardSaverInfo(), {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
}
BENCHMARK(BM_MsgboardTick)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
