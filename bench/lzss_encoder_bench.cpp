// links: oxa_formats
// The LZSS encoder against the classic design written out here: a greedy
// encoder on a binary-tree match finder (every position inserted into trees
// of the strings in the window, the longest match taken at each step), both
// on the pictures the build makes (the puzzle's bitmaps and the flowers'
// sheets, decoded). Prints MB/s of each, the speed ratio (elapsed time, and
// processor time of all threads) and the size ratio.
// The goal: at least 5 times the speed at no more than 1.00 times the size.
//   build/release/bin/lzss_encoder_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "formats/gp8.h"
#include "formats/lzss.h"
#include "formats/lzss_encoder.h"
#include "formats/lzss_items.h"

namespace {

namespace fs = std::filesystem;
using namespace formats::lzss;

// As far back as the encoder reaches: one short of the ring.
constexpr uint32_t kMaxDistance = kRingSize - 1;

// Binary trees of the strings in the window, one tree a hash of the first
// three bytes, newest string at the root (so every path runs from newer to
// older positions and the window is cut where a path first leaves it).
// Inserting a position finds its longest match exactly, up to `limit`.
class TreeFinder {
 public:
  explicit TreeFinder(const std::vector<uint8_t>& text) : text_(text), head_(size_t{1} << kHashBits, kEmpty) {
    tree_.fill(kEmpty);
  }

  // Inserts position pos; the longest match's length (0 when below
  // kMinMatch) and distance.
  uint32_t Insert(uint32_t pos, uint32_t limit, uint32_t* distance) {
    if (limit < kMinMatch) return 0;
    const uint8_t* cur = text_.data() + pos;
    uint32_t& head = head_[Hash3(cur)];
    uint32_t candidate = head;
    head = pos;
    uint32_t* smaller = &tree_[2 * (pos % kCyclic)];  // where the next node below cur goes
    uint32_t* larger = smaller + 1;                   // where the next node above cur goes
    uint32_t smallerLen = 0, largerLen = 0, best = 0;
    for (;;) {
      if (candidate == kEmpty || pos - candidate > kMaxDistance) {
        *smaller = *larger = kEmpty;
        break;
      }
      uint32_t* pair = &tree_[2 * (candidate % kCyclic)];
      const uint8_t* old = text_.data() + candidate;
      uint32_t len = std::min(smallerLen, largerLen);
      if (old[len] == cur[len]) {
        while (++len < limit && old[len] == cur[len]) {
        }
        if (len > best) {
          best = len;
          *distance = pos - candidate;
        }
        if (len == limit) {
          // Equal as far as a match can reach: the new node takes the old one's place.
          *smaller = pair[0];
          *larger = pair[1];
          break;
        }
      }
      if (old[len] < cur[len]) {
        *smaller = candidate;
        smaller = pair + 1;
        candidate = *smaller;
        smallerLen = len;
      } else {
        *larger = candidate;
        larger = pair;
        candidate = *larger;
        largerLen = len;
      }
    }
    return best >= kMinMatch ? best : 0;
  }

 private:
  static constexpr uint32_t kHashBits = 16;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static uint32_t Hash3(const uint8_t* p) {
    const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  static constexpr uint32_t kCyclic = kMaxDistance + 1;  // every node within reach keeps its own slot
  const std::vector<uint8_t>& text_;
  std::vector<uint32_t> head_;
  std::array<uint32_t, 2 * kCyclic> tree_;
};


std::vector<uint8_t> EncodeGreedyTree(std::span<const uint8_t> input) {
  std::vector<uint8_t> text;
  text.reserve(kFirstWrite + input.size());
  text.assign(kFirstWrite, 0);
  text.insert(text.end(), input.begin(), input.end());
  auto finder = std::make_unique<TreeFinder>(text);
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

// What the build hands the encoder, as it hands it: the puzzle archive's
// bitmaps as stored, the GP8 sheets' and the opening's GP0 pictures' pixels
// (decoded). The CD's wallpapers are stored plain and never meet it.
const std::vector<uint8_t>& Content() {
  static const std::vector<uint8_t> all = [] {
    std::vector<uint8_t> bytes;
    const fs::path generated = fs::canonical("/proc/self/exe").parent_path().parent_path() / "generated";
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(generated)) {
      const fs::path& p = e.path();
      if ((p.extension() == ".bmp" && p.parent_path().filename() == "puzzle") || p.extension() == ".gp8" ||
          p.extension() == ".gp0")
        files.push_back(p);
    }
    std::sort(files.begin(), files.end());
    formats::LzssDecoder decoder;
    for (const fs::path& f : files) {
      const std::vector<uint8_t> file = ReadFile(f);
      if (f.extension() == ".bmp") {
        bytes.insert(bytes.end(), file.begin(), file.end());
      } else if (f.extension() == ".gp0") {
        // One LZSS stream of the pixels and the palette.
        decoder = formats::LzssDecoder();
        size_t position = 0;
        std::vector<uint8_t> chunk(1 << 16);
        for (size_t n; (n = decoder.Decode(file, &position, chunk)) > 0;) bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
      } else {
        formats::Gp8Header header;
        if (!formats::ParseGp8Header(file, &header)) continue;
        std::vector<uint8_t> pixels(static_cast<size_t>(formats::Gp8Stride(header.width)) * header.height);
        formats::Canvas canvas{pixels.data(), header.width, header.height};
        std::array<uint8_t, formats::kGp8PaletteBytes> palette;
        if (formats::DecodePicture(decoder, file, canvas, palette, 0, 0))
          bytes.insert(bytes.end(), pixels.begin(), pixels.end());
      }
    }
    return bytes;
  }();
  return all;
}

// The fastest of a few runs, in MB/s of elapsed time and in MB per second
// of processor time (all threads together), and the output's size.
template <typename Encode>
double Rate(const std::vector<uint8_t>& input, Encode encode, size_t* size, double* cpu_rate) {
  double best = 0;
  *cpu_rate = 0;
  for (int round = 0; round < 3; ++round) {
    const std::clock_t cpu_start = std::clock();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint8_t> out = encode(input);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    benchmark::DoNotOptimize(out.data());
    *size = out.size();
    const double mb = static_cast<double>(input.size()) / 1e6;
    best = std::max(best, mb / took.count());
    *cpu_rate = std::max(*cpu_rate, mb / std::max(cpu, 1e-9));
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
  double oursRate = 0, treeRate = 0, oursCpu = 0, treeCpu = 0;
  for (auto _ : state) {
    oursRate = Rate(input, [](const std::vector<uint8_t>& in) { return Encode(in); }, &ours, &oursCpu);
    treeRate = Rate(input, [](const std::vector<uint8_t>& in) { return EncodeGreedyTree(in); }, &tree, &treeCpu);
  }
  state.counters["input_MB"] = static_cast<double>(input.size()) / 1e6;
  state.counters["MBps"] = oursRate;
  state.counters["greedy_tree_MBps"] = treeRate;
  state.counters["speed_vs_greedy_tree"] = oursRate / treeRate;
  // The same per second of processor time: what the work costs, however many cores share it.
  state.counters["cpu_speed_vs_greedy_tree"] = oursCpu / treeCpu;
  state.counters["size_vs_greedy_tree"] = static_cast<double>(ours) / static_cast<double>(tree);
}
BENCHMARK(BM_EncodeTheBuildsPictures)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
