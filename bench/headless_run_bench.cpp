// links: benchmark::benchmark
// Every program headless for one and for 24 virtual hours, as a whole
// process: CPU seconds per virtual hour (the goal: at least 1,000 times real
// time, 3.6 s an hour at most) and peak memory, which must not grow with
// the length of the run.
//   build/release/bin/headless_run_bench
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/program_runs.h"

namespace {

void RunHeadless(benchmark::State& state, const char* program, const char* mode) {
  const int64_t hours = state.range(0);
  const std::string root = bench::CopyOfReadyRoot(program);
  bench::ProcessCost cost;
  for (auto _ : state) {
    std::vector<std::string> args = {"--headless", "--root", root, "--run-for", std::to_string(hours * 3600000)};
    if (*mode) args.push_back(mode);
    cost = bench::RunProgram(program, args);
    if (!cost.ok) state.SkipWithError("the run failed");
    state.SetIterationTime(cost.cpuSeconds);
  }
  std::filesystem::remove_all(root);
  state.counters["cpu_s_per_hour"] = cost.cpuSeconds / static_cast<double>(hours);
  state.counters["times_real_time"] = 3600.0 * static_cast<double>(hours) / std::max(cost.cpuSeconds, 1e-3);
  state.counters["peak_MB"] = cost.peakMb;
}

#define OXA_HEADLESS_RUN(name, program, mode)                                                       \
  void name(benchmark::State& state) { RunHeadless(state, program, mode); }                         \
  BENCHMARK(name)->Arg(1)->Arg(24)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond)

OXA_HEADLESS_RUN(BM_Bowling, "bowling", "/s");
OXA_HEADLESS_RUN(BM_Fishing, "fishing", "/s");
OXA_HEADLESS_RUN(BM_Flowers, "flowers", "/s");
OXA_HEADLESS_RUN(BM_Graffiti, "graffiti", "/s");
OXA_HEADLESS_RUN(BM_Nothrow, "nothrow", "/s");
OXA_HEADLESS_RUN(BM_Skill, "skill", "/s");
OXA_HEADLESS_RUN(BM_Batting, "batting", "/s");
OXA_HEADLESS_RUN(BM_Kindness, "kindness", "/s");
OXA_HEADLESS_RUN(BM_Running, "running", "/s");
OXA_HEADLESS_RUN(BM_Msgboard, "msgboard", "/s");
OXA_HEADLESS_RUN(BM_Worktime, "worktime", "/s");
OXA_HEADLESS_RUN(BM_TilePuzzle, "tilepuzzle", "/s");
OXA_HEADLESS_RUN(BM_Opening, "ovt", "/s");
OXA_HEADLESS_RUN(BM_Launcher, "launcher", "");
OXA_HEADLESS_RUN(BM_TestSaver, "testsaver", "/s");

}  // namespace
