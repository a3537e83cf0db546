// links: oxa_puzzle oxa_puzzle_pack oxa_machine_testing
// CPU time of one step of the puzzle saver with its drawing: full screen
// while solving (fifteen tiles, the sliding one and two black cells copied
// into the back buffer, then the flip), and in a preview (the same, then the
// back surface stretched into the window). A step is due every 100 ms.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_platform.h"
#include "platform/machine/temporary_root.h"
#include "puzzle/puzzle_app.h"
#include "tools/arctool/puzzle_pack.h"

namespace {

std::string Archive() {
  std::vector<arcpack::PuzzlePackEntry> entries;
  auto bitmap = [](int32_t w, int32_t h, int base, int span) {
    puzzle::Bitmap8 b;
    b.width = w;
    b.height = h;
    for (int i = 0; i < 256; ++i) b.colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 60, 0};
    b.rows.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < b.rows.size(); ++i) b.rows[i] = static_cast<uint8_t>(base + (i / 7) % span);
    return puzzle::EncodeBitmap8(b);
  };
  entries.push_back({"char.bmp", bitmap(1024, 256, 0, 48)});
  for (int k = 0; k < 8; ++k) entries.push_back({puzzle::PictureEntryName(k), bitmap(640, 480, 48, 188)});
  std::vector<uint8_t> bytes;
  arcpack::PackPuzzle(entries, &bytes, nullptr);
  return std::string(bytes.begin(), bytes.end());
}

void Step(benchmark::State& state, std::vector<std::string> args) {
  platform::machine::TemporaryRoot root;
  root.Put(root.machine().folders().WindowsDirectory() + "\\puzzle.arc", Archive());
  platform::CommonOptions o;
  o.headless = true;
  o.root = root.path();
  platform::headless::HeadlessPlatform p(o);
  p.AddNativeWindow(4242, platform::Rect::FromXYWH(100, 100, 152, 112));
  puzzle::PuzzleApp app(p, std::move(args));
  if (!app.InitInstance()) {
    state.SkipWithError("no saver window");
    return;
  }
  puzzle::PuzzleCycle& cycle = app.window()->cycle();
  uint64_t t = 0;
  while (cycle.state.phase != puzzle::Phase::Solve) {
    p.virtualClock().AdvanceTo(t += 100);
    app.window()->PuzzleTick();
  }
  for (auto _ : state) {
    p.virtualClock().AdvanceTo(t += 100);
    app.window()->PuzzleTick();
    // Stay in the solving phase: start the undo over once it is done.
    if (cycle.state.phase != puzzle::Phase::Solve) {
      state.PauseTiming();
      cycle.state.phase = puzzle::Phase::Solve;
      cycle.historyCount = 0;
      cycle.moveHistory[0] = static_cast<int8_t>(cycle.state.holePosition % 4 == 0 ? 1 : -1);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_PuzzleStepFullScreen(benchmark::State& state) { Step(state, {"tilepuzzle", "/s"}); }
void BM_PuzzleStepPreview(benchmark::State& state) { Step(state, {"tilepuzzle", "/p", "4242"}); }

BENCHMARK(BM_PuzzleStepFullScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PuzzleStepPreview)->Unit(benchmark::kMicrosecond);

}  // namespace
