// links: oxa_formats
// The LZSS encoder against the classic design written out here: a greedy
// encoder on a binary-tree match finder (every position inserted into trees
// of the strings in the window, the longest match taken at each step; the
// finder is the encoder's own), both
// on the pictures the build makes (the puzzle's bitmaps and the flowers'
// sheets, decoded). Prints MB/s of each, the speed ratio and the size ratio.
// The goal: at least 5 times the speed at no more than 1.00 times the size.
//   build/release/bin/lzss_encoder_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "formats/gp8.h"
#include "formats/lzss.h"
#include "formats/lzss_encoder.h"
#include "formats/lzss_items.h"
#include "formats/lzss_match_finder.h"

namespace {

namespace fs = std::filesystem;
using namespace formats::lzss;

std::vector<uint8_t> EncodeGreedyTree(std::span<const uint8_t> input) {
  std::vector<uint8_t> text;
  text.reserve(kFirstWrite + input.size());
  text.assign(kFirstWrite, 0);
  text.insert(text.end(), input.begin(), input.end());
  auto finder = std::make_unique<MatchFinder>(text);
  auto limit = [&](uint32_t t) { return static_cast<uint32_t>(std::min<size_t>(kMaxMatch, text.size() - t)); };
  uint32_t unused = 0;
  for (uint32_t t = 0; t < kFirstWrite; ++t) finder->Insert(t, limit(t), &unused);
  std::vector<uint8_t> out;
  ItemWriter writer(&out);
  for (uint32_t t = kFirstWrite; t < text.size();) {
    uint32_t distance = 0;
    const uint32_t length = finder->Insert(t, limit(t), &distance);
    if (length == 0) {
      writer.Literal(text[t++]);
      continue;
    }
    writer.Match((t - distance) % kRingSize, length);
    for (uint32_t k = 1; k < length; ++k) finder->Insert(t + k, limit(t + k), &unused);
    t += length;
  }
  return out;
}

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The pictures of the build, as the encoder meets them: bitmaps as stored,
// GP8 sheets decoded to their pixels.
const std::vector<uint8_t>& Content() {
  static const std::vector<uint8_t> all = [] {
    std::vector<uint8_t> bytes;
    const fs::path generated = fs::canonical("/proc/self/exe").parent_path().parent_path() / "generated";
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(generated))
      if (e.path().extension() == ".bmp" || e.path().extension() == ".gp8") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    formats::LzssDecoder decoder;
    for (const fs::path& f : files) {
      const std::vector<uint8_t> file = ReadFile(f);
      if (f.extension() == ".bmp") {
        bytes.insert(bytes.end(), file.begin(), file.end());
        continue;
      }
      formats::Gp8Header header;
      if (!formats::ParseGp8Header(file, &header)) continue;
      std::vector<uint8_t> pixels(static_cast<size_t>(formats::Gp8Stride(header.width)) * header.height);
      formats::Canvas canvas{pixels.data(), header.width, header.height};
      std::array<uint8_t, formats::kGp8PaletteBytes> palette;
      if (formats::DecodePicture(decoder, file, canvas, palette, 0, 0))
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    }
    return bytes;
  }();
  return all;
}

// The fastest of a few runs, in MB/s, and the output's size.
template <typename Encode>
double Rate(const std::vector<uint8_t>& input, Encode encode, size_t* size) {
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint8_t> out = encode(input);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(out.data());
    *size = out.size();
    best = std::max(best, static_cast<double>(input.size()) / 1e6 / took.count());
  }
  return best;
}

void BM_EncodeTheBuildsPictures(benchmark::State& state) {
  const std::vector<uint8_t>& input = Content();
  if (input.empty()) {
    state.SkipWithError("no pictures in the build's generated folder");
    return;
  }
  size_t ours = 0, tree = 0;
  double oursRate = 0, treeRate = 0;
  for (auto _ : state) {
    oursRate = Rate(input, [](const std::vector<uint8_t>& in) { return Encode(in); }, &ours);
    treeRate = Rate(input, [](const std::vector<uint8_t>& in) { return EncodeGreedyTree(in); }, &tree);
  }
  state.counters["input_MB"] = static_cast<double>(input.size()) / 1e6;
  state.counters["MBps"] = oursRate;
  state.counters["greedy_tree_MBps"] = treeRate;
  state.counters["speed_vs_greedy_tree"] = oursRate / treeRate;
  state.counters["size_vs_greedy_tree"] = static_cast<double>(ours) / static_cast<double>(tree);
}
BENCHMARK(BM_EncodeTheBuildsPictures)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
