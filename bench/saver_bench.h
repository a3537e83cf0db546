#pragma once
// Timing a saver's ticks: the saver runs full screen on a headless screen of
// the given size, painting included; each benchmark iteration is one tick.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/headless/headless_platform.h"
#include "saverhost/saver_app.h"

namespace bench {

inline void TimeSaverTicks(benchmark::State& state, const saverhost::SaverInfo& info, platform::Size screen,
                           const std::string& localTime = "", int warmupTicks = 0) {
  platform::CommonOptions o;
  o.headless = true;
  o.screenSize = screen;
  o.root = "/tmp/oxa-bench-root";
  o.localTime = localTime;
  platform::headless::HeadlessPlatform p(o);
  saverhost::SaverApp app(p, info, false);
  if (!app.CreateSaverWindow(0)) {
    state.SkipWithError("no window");
    return;
  }
  app.ShowSaverWindow();
  for (int i = 0; i < warmupTicks; ++i) app.OnTick();
  for (auto _ : state) app.OnTick();
  state.SetItemsProcessed(state.iterations());
}

}  // namespace bench
