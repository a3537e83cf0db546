#include "formats/lzss_encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "formats/lzss_items.h"
#include "formats/lzss_match_finder.h"

namespace formats::lzss {
namespace {

// Input parsed as one piece; every block after the first also reads the
// kMaxDistance bytes before it.
constexpr size_t kBlock = size_t{1} << 18;

// The parse of one block: for each position, 1 (a literal) or the length of
// the match chosen there, and that match's distance.
struct BlockParse {
  std::vector<uint8_t> length;
  std::vector<uint16_t> distance;
};

// Parses text[begin, end) (text coordinates: the zero-filled ring first).
void ParseBlock(const std::vector<uint8_t>& text, size_t begin, size_t end, BlockParse& out) {
  auto finder = std::make_unique<MatchFinder>(text);
  uint32_t unused = 0;
  for (size_t t = begin > kMaxDistance ? begin - kMaxDistance : 0; t < begin; ++t)
    finder->Insert(static_cast<uint32_t>(t), static_cast<uint32_t>(std::min<size_t>(kMaxMatch, end - t)), &unused);

  const size_t n = end - begin;
  std::vector<uint8_t> longest(n);
  out.distance.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const size_t t = begin + i;
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(kMaxMatch, end - t));
    uint32_t d = 0;
    longest[i] = static_cast<uint8_t>(finder->Insert(static_cast<uint32_t>(t), limit, &d));
    out.distance[i] = static_cast<uint16_t>(d);
  }

  // Optimal parse from the end: cost(i) = fewest bits for the rest of the
  // block. A match of length l at i implies matches of every length 3..l there.
  constexpr size_t kWindow = 32;
  std::array<uint64_t, kWindow> cost{};  // cost(i) at index i mod kWindow
  out.length.assign(n, 1);
  for (size_t i = n; i-- > 0;) {
    uint64_t best = 9 + cost[(i + 1) % kWindow];
    uint32_t choice = 1;
    for (uint32_t l = kMinMatch; l <= longest[i]; ++l) {
      const uint64_t c = 17 + cost[(i + l) % kWindow];
      if (c <= best) {
        best = c;
        choice = l;
      }
    }
    cost[i % kWindow] = best;
    out.length[i] = static_cast<uint8_t>(choice);
  }
}

// A match that reads what it writes (distance below its length) repeats a
// period. When the text a whole number of periods further back, at least 64
// bytes, holds the same bytes, that copy serves as well: the decoder then
// moves it in blocks from bytes written well before, instead of byte by byte
// or from stores still in flight.
constexpr uint32_t kFarCopy = 64;

uint32_t FartherCopy(const std::vector<uint8_t>& text, size_t t, uint32_t distance, uint32_t length) {
  if (distance >= kMaxMatch) return distance;
  // Never beyond the zero-filled positions before the first write, nor out of reach.
  static_assert(kFarCopy + kMaxMatch <= kFirstWrite && kFarCopy + kMaxMatch <= kMaxDistance);
  const uint32_t far = (kFarCopy + distance - 1) / distance * distance;
  if (std::memcmp(&text[t - far], &text[t], length) != 0) return distance;
  return far;
}

}  // namespace

std::vector<uint8_t> Encode(std::span<const uint8_t> input) {
  const size_t n = input.size();
  // The text the decoder sees: the zero-filled ring positions, then the input;
  // text position t lies at ring position t mod 4096.
  std::vector<uint8_t> text;
  text.reserve(kFirstWrite + n);
  text.assign(kFirstWrite, 0);
  text.insert(text.end(), input.begin(), input.end());

  const size_t blocks = (n + kBlock - 1) / kBlock;
  std::vector<BlockParse> parses(blocks);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t b; (b = next.fetch_add(1)) < blocks;) {
      const size_t begin = kFirstWrite + b * kBlock;
      ParseBlock(text, begin, std::min(begin + kBlock, text.size()), parses[b]);
    }
  };
  const size_t helpers = std::min<size_t>(blocks, std::max(1u, std::thread::hardware_concurrency())) - (blocks > 0);
  std::vector<std::thread> threads;
  for (size_t h = 0; h < helpers; ++h) threads.emplace_back(work);
  work();
  for (std::thread& th : threads) th.join();

  std::vector<uint8_t> out;
  out.reserve(n / 2 + 16);
  ItemWriter writer(&out);
  for (size_t b = 0; b < blocks; ++b) {
    const BlockParse& p = parses[b];
    const size_t begin = kFirstWrite + b * kBlock;
    for (size_t i = 0; i < p.length.size();) {
      const uint32_t length = p.length[i];
      const size_t t = begin + i;
      if (length == 1) {
        writer.Literal(text[t]);
      } else {
        writer.Match(static_cast<uint32_t>(t - FartherCopy(text, t, p.distance[i], length)) % kRingSize, length);
      }
      i += length;
    }
  }
  return out;
}

}  // namespace formats::lzss
