// links: oxa_formats oxa_lzss_reference oxa_gp8_pack
// Decoding pictures against a plain copy of the same output size, and the
// encoder's speed and ratio against a greedy encoder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "formats/gp8.h"
#include "tools/gp8tool/gp8_pack.h"
#include "formats/lzss_encoder.h"
#include "tools/lzss/lzss_reference.h"

namespace {

// Times LZSS decoding of one large GP8 picture against a plain memcpy of the same output size,
// decoding of a compressed text stream into a buffer, and the encoder on three kinds of input
// against a greedy encoder. The picture file is built once and shared by every decode run. Each
// speed comparison divides one best throughput by another, and each size comparison divides one
// output size by another. The memcpy benchmark gives an absolute figure to set beside the decode
// benchmark.
constexpr uint16_t kSheetWidth = 4064, kSheetHeight = 3168;  // the largest sheet of the opening player

// Built and encoded on the first call only, so no decode iteration pays for making the file.
const std::vector<uint8_t>& SheetPicture() {
  static const std::vector<uint8_t> file = [] {
    gp8pack::Picture picture;
    picture.header = {0, 0, kSheetWidth, kSheetHeight};
    picture.pixels = lzss::SampleSpriteSheet(kSheetWidth, kSheetHeight, 1);
    return gp8pack::Encode(picture);
  }();
  return file;
}

// Bytes a second of memcpy from one buffer of `size` to another: the best of
// several rounds, as the machine may be busy with other work.
double MemcpyRate(size_t size) {
  std::vector<uint8_t> from(size, 1), to(size, 0);
  double best = 0;
  for (int round = 0; round < 30; ++round) {
    // Writes byte `round` (0 to 29) so each copy starts from a changed source; `size` must be at
    // least 30.
    from[static_cast<size_t>(round)] = static_cast<uint8_t>(round);
    auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // For the sheet's 12,874,752 bytes copied in 2 ms, this gives about 6.4e9 bytes a second.
    best = std::max(best, static_cast<double>(size) / took.count());
  }
  return best;
}

void BM_DecodePicture(benchmark::State& state) {
  const std::vector<uint8_t>& file = SheetPicture();
  // One byte per pixel, with the canvas rows exactly `kSheetWidth` bytes long.
  const size_t size = static_cast<size_t>(kSheetWidth) * kSheetHeight;
  std::vector<uint8_t> bits(size);
  formats::Canvas canvas{bits.data(), kSheetWidth, kSheetHeight};
  formats::LzssDecoder decoder;
  std::array<uint8_t, formats::kGp8PaletteBytes> palette;
  double best = 0;  // the fastest decode, to set against the fastest copy
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!formats::DecodePicture(decoder, file, canvas, palette, 0, 0)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(bits.data());
    benchmark::ClobberMemory();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::max(best, static_cast<double>(size) / took.count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  // Best decode rate over best copy rate: for example, 3e9 against 6e9 gives 0.5, so decoding runs
  // at half the copy speed.
  state.counters["vs_memcpy"] = best / MemcpyRate(size);
  // Bytes processed counts decoded output, so this records the compressed size separately.
  state.counters["in_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond);

void BM_MemcpySameSize(benchmark::State& state) {
  const size_t size = static_cast<size_t>(kSheetWidth) * kSheetHeight;
  std::vector<uint8_t> from(size, 1), to(size, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), size);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_MemcpySameSize)->Unit(benchmark::kMillisecond);

void BM_DecodeToBufferText(benchmark::State& state) {
  const std::vector<uint8_t> text = lzss::SampleText(1 << 20, 2);
  const std::vector<uint8_t> stream = formats::lzss::Encode(text);
  std::vector<uint8_t> out(text.size());
  formats::LzssDecoder decoder;
  for (auto _ : state) {
    size_t produced = 0;
    if (!decoder.DecodeToBuffer(stream, out, &produced)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DecodeToBufferText)->Unit(benchmark::kMillisecond);

std::vector<uint8_t> Input(int kind) {
  switch (kind) {
    case 0: return lzss::SampleSpriteSheet(1024, 1024, 3);
    case 1: return lzss::SampleText(1 << 20, 4);
    default: return lzss::SampleRandom(1 << 20, 5);
  }
}

void BM_Encode(benchmark::State& state) {
  const std::vector<uint8_t> input = Input(static_cast<int>(state.range(0)));
  // The label follows `Input`: argument 0 is a 1024x1024 sheet, 1 is text, and anything else is
  // random bytes, each about 1 MiB.
  state.SetLabel(state.range(0) == 0 ? "sprite sheet" : state.range(0) == 1 ? "text" : "random");
  size_t out_size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = formats::lzss::Encode(input);
    out_size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Encoded once, outside the timed loop, only to compare sizes.
  const size_t greedy = lzss::EncodeGreedy(input).size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  // Output over input, so below 1 means the data shrank: 300,000 bytes out of 1,048,576 gives
  // about 0.29.
  state.counters["ratio"] = static_cast<double>(out_size) / static_cast<double>(input.size());
  state.counters["greedy_ratio"] = static_cast<double>(greedy) / static_cast<double>(input.size());
  // Below 1 means this encoder's output is smaller than the greedy encoder's for the same input.
  state.counters["vs_greedy"] = static_cast<double>(out_size) / static_cast<double>(greedy);
}
BENCHMARK(BM_Encode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
