// links: oxa_skill content_skill oxa_platform
// CPU time of one tick of the skill saver through its cycles, painting
// included (headless back end), on a small and a large screen; an hour of the
// saver is 180,000 ticks.
#include "bench/saver_bench.h"
#include "scenes/skill/skill_scene.h"

namespace {

void BM_SkillTick(benchmark::State& state) {
  bench::TimeSaverTicks(state, skill::SkillSaverInfo(), {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))},
                        "2024-05-01 10:00:07");
}
BENCHMARK(BM_SkillTick)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
