// links: oxa_xvfb_harness benchmark::benchmark
// Every saver full screen on a private X server of 1920x1080 for a fixed real
// time (OXA_DESKTOP_SECONDS, default 20), as a whole process: its CPU per
// second of real time. The goal: at most 2 % of one core.
//   build/release/bin/desktop_cpu_bench
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "bench/program_runs.h"
#include "xvfb_harness.h"

namespace {

int Seconds() {
  const char* s = std::getenv("OXA_DESKTOP_SECONDS");
  return s && std::atoi(s) > 0 ? std::atoi(s) : 20;
}

void RunOnDesktop(benchmark::State& state, const char* program) {
  xvfb::Server x;
  std::string why;
  if (!x.Start(1920, 1080, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::string root = bench::CopyOfReadyRoot(program);
  const int seconds = Seconds();
  double cpu = 0;
  for (auto _ : state) {
    xvfb::Program saver;
    if (!saver.Start(x, (bench::BinFolder() / program).string(), {"--root", root, "/s"})) {
      state.SkipWithError("cannot start");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    saver.Signal(SIGTERM);
    int code = 0;
    if (!saver.Wait(20000, &code)) state.SkipWithError("did not end");
    cpu = saver.CpuSeconds();
    state.SetIterationTime(cpu);
  }
  std::filesystem::remove_all(root);
  state.counters["real_s"] = seconds;
  state.counters["cpu_s"] = cpu;
  state.counters["percent_of_a_core"] = 100.0 * cpu / seconds;
}

#define OXA_ON_DESKTOP(name, program)                                       \
  void name(benchmark::State& state) { RunOnDesktop(state, program); }      \
  BENCHMARK(name)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

OXA_ON_DESKTOP(BM_FlowersAt1920x1080, "flowers");
OXA_ON_DESKTOP(BM_GraffitiAt1920x1080, "graffiti");
OXA_ON_DESKTOP(BM_NothrowAt1920x1080, "nothrow");
OXA_ON_DESKTOP(BM_SkillAt1920x1080, "skill");
OXA_ON_DESKTOP(BM_BattingAt1920x1080, "batting");
OXA_ON_DESKTOP(BM_RunningAt1920x1080, "running");
OXA_ON_DESKTOP(BM_MsgboardAt1920x1080, "msgboard");
OXA_ON_DESKTOP(BM_TilePuzzleAt1920x1080, "tilepuzzle");

}  // namespace
