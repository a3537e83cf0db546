// The sub-map on random data, with a frame limit: whatever the view record,
// the map, the object table, the programs and the event areas hold, every
// command ends, nothing is read or written outside script memory and the
// pages, a command fails exactly when it made a fatal report, and no command
// runs after one.
//
// Input: byte 0 chooses how the view record is made (raw or within the
// screen); bytes 1-52 are the view record; bytes 53-58 the 16-bit offsets of
// the map, the object table and the event areas; then up to 48 commands of 4
// bytes (mode, a, b, c). The whole input is also script memory from offset 0;
// the memory past it holds 0xFF, so lists and tables that run on end there.
// The input tests and the pointer follow the input's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/submap.h"

namespace {

constexpr size_t kHeaderBytes = 59;
constexpr size_t kMaxCommands = 48;
constexpr int kMaxDraws = 3;  // a full window is 1,200 cells: a few per run
// What a run may change: the first 256 KiB (object records lie within 16-bit
// offsets of a table at a 16-bit offset).
constexpr size_t kWritable = 0x40000;

class Reporter final : public launcher::FatalReporter {
 public:
  void ReportFatal(std::string_view caption, std::string_view) override {
    if (caption != launcher::kCaptionMapError) std::abort();
    ++fatal;
  }
  int fatal = 0;
};

launcher::ScriptMemory& Memory() {
  static launcher::ScriptMemory* memory = [] {
    auto* m = new launcher::ScriptMemory;
    std::memset(m->bytes().data(), 0xFF, m->bytes().size());
    return m;
  }();
  return *memory;
}

launcher::Pages& SharedPages() {
  static launcher::Pages* pages = new launcher::Pages;
  return *pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderBytes || size > kWritable) return 0;
  launcher::ScriptMemory& memory = Memory();
  std::memset(memory.bytes().data(), 0xFF, kWritable);
  std::memcpy(memory.bytes().data(), data, size);

  Reporter reporter;
  launcher::AddressSpace addresses;
  addresses.Map(launcher::kScriptMemoryAddress, memory.bytes());
  launcher::Variables vars(addresses, reporter);
  vars.Reset();
  vars.SetSys32(launcher::kSysMapOffset, launcher::LoadLe(data + 53, 2));
  vars.SetSys32(launcher::kSysMapObjectsOffset, launcher::LoadLe(data + 55, 2));
  vars.SetSys32(launcher::kSysMapEventsOffset, launcher::LoadLe(data + 57, 2));
  vars.SetSys16(launcher::kSysTransparent, data[0]);
  launcher::DisplayState display;

  size_t pumps = 0;
  launcher::MapInput input;
  input.test = [&](uint32_t test) { return (data[(pumps + test) % size] >> (test % 8) & 1) != 0; };
  input.pointer = [&] {
    const size_t k = (pumps * 3) % (size - 1);
    return platform::Point{data[k] * 3 - 64, data[k + 1] * 2 - 32};
  };

  {
    launcher::SubMap map(SharedPages(), display, vars, addresses, memory, reporter, input);
    launcher::ScriptArguments start;
    start.Add({launcher::mes::arg::kNumber, {}, 0});
    const bool started = map.Command(start);
    if (started != (reporter.fatal == 0)) std::abort();
    if (started) {
      // The view record: raw, or with the window placed on the screen.
      for (uint32_t f = 1; f < launcher::SubMap::kViewFields; ++f) {
        uint32_t v = launcher::LoadLe(data + 1 + 4 * f, 4);
        if (!(data[0] & 1)) v &= 0x3F;
        map.SetView(static_cast<launcher::SubMap::ViewField>(f), v);
      }
      if (!(data[0] & 1)) {
        using V = launcher::SubMap;
        map.SetView(V::kWindowWidth, map.view(V::kWindowWidth) % 41);
        map.SetView(V::kWindowHeight, map.view(V::kWindowHeight) % 31);
        map.SetView(V::kWindowX, map.view(V::kWindowX) % (41 - map.view(V::kWindowWidth)));
        map.SetView(V::kWindowY, map.view(V::kWindowY) % (31 - map.view(V::kWindowHeight)));
      }
      if (data[0] & 2) map.SetView(launcher::SubMap::kMapAddress, launcher::LoadLe(data + 1, 4));
    }
    int draws = 0;
    for (size_t at = kHeaderBytes, n = 0; started && n < kMaxCommands && at + 4 <= size; at += 4, ++n, ++pumps) {
      const uint32_t mode = data[at] % 24;
      if (mode == 8 || mode == 10 || mode == 11) {
        if (draws == kMaxDraws) continue;
        ++draws;
      }
      launcher::ScriptArguments args;
      for (uint32_t v : {mode, uint32_t{data[at + 1]}, uint32_t{data[at + 2]}, uint32_t{data[at + 3]}}) {
        args.Add({launcher::mes::arg::kNumber, {}, v});
      }
      const int before = reporter.fatal;
      const bool ok = map.Command(args);
      if (ok != (reporter.fatal == before) || reporter.fatal > before + 1) std::abort();
      if (!ok) break;  // the run has ended
    }
  }
  addresses.Unmap(launcher::kScriptMemoryAddress);
  return 0;
}
