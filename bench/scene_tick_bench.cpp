// links: oxa_testscene oxa_platform
// CPU time of one scene tick with 30 moving actors on a 1920x1080 canvas,
// painting included (headless back end).
#include <benchmark/benchmark.h>

#include "platform/headless/headless_platform.h"
#include "scenes/testscene/test_scene.h"

namespace {

void BM_SceneTick30Actors(benchmark::State& state) {
  platform::CommonOptions o;
  o.headless = true;
  o.screenSize = platform::Size{1920, 1080};
  o.root = "/tmp/oxa-bench-root";
  platform::headless::HeadlessPlatform p(o);
  saverhost::SaverInfo info = testscene::TestSaverInfo();
  info.makeScene = [](platform::Platform& pl, platform::WindowId w) { return testscene::MakeTestScene(pl, w, 30); };
  saverhost::SaverApp app(p, info, false);
  if (!app.CreateSaverWindow(0)) {
    state.SkipWithError("no window");
    return;
  }
  app.ShowSaverWindow();
  // Past the fade-in, so that every tick moves all actors.
  for (int i = 0; i < 40; ++i) app.OnTick();
  for (auto _ : state) app.OnTick();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneTick30Actors)->Unit(benchmark::kMicrosecond);

}  // namespace
