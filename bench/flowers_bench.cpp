// links: oxa_flowers content_flowers oxa_platform
// CPU time of one tick of the flowers saver through its cycles, painting
// included (headless back end, 640x480); an hour of the saver is 180,000 ticks.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_platform.h"
#include "scenes/flowers/flowers_scene.h"

namespace {

void BM_FlowersTick(benchmark::State& state) {
  platform::CommonOptions o;
  o.headless = true;
  o.screenSize = platform::Size{640, 480};
  o.root = "/tmp/oxa-bench-root";
  o.localTime = "2024-05-01 10:00:07";
  platform::headless::HeadlessPlatform p(o);
  saverhost::SaverInfo info = flowers::FlowersSaverInfo();
  saverhost::SaverApp app(p, info, false);
  if (!app.CreateSaverWindow(0)) {
    state.SkipWithError("no window");
    return;
  }
  app.ShowSaverWindow();
  for (auto _ : state) app.OnTick();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlowersTick)->Unit(benchmark::kMicrosecond);

}  // namespace
