// links: oxa_machine_testing
// Loading a registry hive of 10 MB: tens of thousands of keys with their
// strings and numbers, and binary values whose hex lists run over tens of
// thousands of continuation lines. The goal: well under a second of the
// processor (the time on the clock is shown too; a busy machine stretches it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

#include "platform/machine/registry.h"
#include "platform/machine/temporary_root.h"

namespace pm = platform::machine;

namespace {

constexpr size_t kHiveBytes = size_t{10} << 20;
constexpr double kGoalSeconds = 1.0;

const std::string& HiveText() {
  static const std::string text = [] {
    pm::RegistryHive hive;
    // Four binary values of 512 KiB: about 6 MB of hex lists.
    for (int b = 0; b < 4; ++b) {
      pm::RegistryHive::Key* key = nullptr;
      hive.Create("Software\\oxa\\blobs\\" + std::to_string(b), &key);
      std::string data(512 << 10, '\0');
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 + b);
      key->SetValue("data", {pm::kRegBinary, data});
    }
    // The rest: keys with a few strings and numbers each.
    for (int k = 0; hive.Serialize().size() < kHiveBytes; ++k) {
      for (int j = 0; j < 2000; ++j) {
        pm::RegistryHive::Key* key = nullptr;
        hive.Create("AppEvents\\Schemes\\Apps\\App" + std::to_string(k) + "\\Event" + std::to_string(j), &key);
        key->SetValue("", {pm::kRegString, "C:\\WINDOWS\\media\\voice" + std::to_string(j) + ".wav"});
        key->SetValue("Count", {pm::kRegNumber, std::string("\x2a\0\0\0", 4)});
        key->SetValue("Name", {pm::kRegString, "event number " + std::to_string(j) + " of application " +
                                                   std::to_string(k)});
      }
    }
    return hive.Serialize();
  }();
  return text;
}

// The best of the rounds, in processor seconds and in seconds on the clock.
struct Best {
  double cpu = 1e9, wall = 1e9;
  template <class Work>
  void Time(Work work) {
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> wallTook = std::chrono::steady_clock::now() - wallStart;
    cpu = std::min(cpu, static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    wall = std::min(wall, wallTook.count());
  }
};

void Report(benchmark::State& state, const Best& best) {
  state.counters["MB"] = static_cast<double>(HiveText().size()) / 1e6;
  state.counters["cpu_s"] = best.cpu;
  state.counters["wall_s"] = best.wall;
  if (best.cpu > kGoalSeconds) state.SkipWithError("a 10 MB hive takes a second or more");
}

// The parse alone, from text in memory.
void BM_ParseHive(benchmark::State& state) {
  const std::string& text = HiveText();
  Best best;
  for (auto _ : state) {
    std::vector<std::string> problems;
    best.Time([&] {
      pm::RegistryHive hive = pm::RegistryHive::Parse(text, &problems);
      benchmark::DoNotOptimize(hive.root().subkeys.size());
    });
    if (!problems.empty()) state.SkipWithError(problems.front().c_str());
  }
  Report(state, best);
}
BENCHMARK(BM_ParseHive)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a program pays at its first registry call: the file read and parsed.
void BM_LoadHiveFile(benchmark::State& state) {
  pm::TemporaryRoot root;
  std::ofstream(root.machine().registry().file(), std::ios::binary) << HiveText();
  Best best;
  for (auto _ : state) {
    pm::Registry registry(root.machine().root());
    best.Time([&] { benchmark::DoNotOptimize(registry.KeyExists("Software\\oxa\\blobs\\3")); });
    if (!registry.LoadProblems().empty()) state.SkipWithError(registry.LoadProblems().front().c_str());
  }
  Report(state, best);
}
BENCHMARK(BM_LoadHiveFile)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
