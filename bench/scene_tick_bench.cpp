// links: oxa_testscene oxa_platform
// CPU time of one scene tick with 30 moving actors on a 1920x1080 canvas,
// painting included (headless back end).
#include "bench/saver_bench.h"
#include "scenes/testscene/test_scene.h"

namespace {

void BM_SceneTick30Actors(benchmark::State& state) {
  saverhost::SaverInfo info = testscene::TestSaverInfo();
  info.makeScene = [](platform::Platform& p, platform::WindowId w) { return testscene::MakeTestScene(p, w, 30); };
  // Past the fade-in, so that every tick moves all actors.
  bench::TimeSaverTicks(state, info, {1920, 1080}, "", 40);
}
BENCHMARK(BM_SceneTick30Actors)->Unit(benchmark::kMicrosecond);

}  // namespace
