#include "formats/lzss_encoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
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

// The parse of one block: its items in order, each a length (1 for a
// literal) and, for a match, the distance.
struct Item {
  uint16_t length;
  uint16_t distance;
};

// A worker's buffers, kept from block to block.
struct Scratch {
  std::vector<uint8_t> longest;    // per position: the longest match (0 for none)
  std::vector<uint16_t> distance;  // and its distance
  std::vector<uint32_t> cost;      // per position: fewest bits for the rest of the block
};

// The least of cost[j .. j + 2^k - 1] for the positions j just after the one
// being parsed (k = 0..4), in rings of 64: the cheapest place for a match of
// any length 3..18 to end is the least of two overlapping spans.
class WindowMin {
 public:
  // Enters position j, whose cost is known, as are those after it.
  void Add(size_t j, uint32_t cost) {
    const size_t r = j & kMask;
    level_[0][r] = cost;
    for (uint32_t k = 1; k < kLevels; ++k)
      level_[k][r] = std::min(level_[k - 1][r], level_[k - 1][(j + (size_t{1} << (k - 1))) & kMask]);
  }
  // The least cost over [first, last], last - first < 16.
  uint32_t Least(size_t first, size_t last) const {
    const uint32_t k = std::min<uint32_t>(std::bit_width(static_cast<uint32_t>(last - first + 1)) - 1, kLevels - 1);
    return std::min(level_[k][first & kMask], level_[k][(last + 1 - (size_t{1} << k)) & kMask]);
  }

 private:
  static constexpr uint32_t kLevels = 5;
  static constexpr size_t kMask = 63;
  std::array<std::array<uint32_t, kMask + 1>, kLevels> level_{};
};

// Parses text[begin, end) (text coordinates: the zero-filled ring first).
void ParseBlock(const std::vector<uint8_t>& text, size_t begin, size_t end, Scratch& scratch,
                std::vector<Item>& items) {
  // Only the first `end` bytes: no match reaches past the block.
  const std::span<const uint8_t> seen(text.data(), end);
  const size_t first = begin > kMaxDistance ? begin - kMaxDistance : 0;
  MatchFinder finder(seen, static_cast<uint32_t>(first));
  for (size_t t = first; t < begin; ++t) finder.Skip();

  const size_t n = end - begin;
  std::vector<uint8_t>& longest = scratch.longest;
  std::vector<uint16_t>& distance = scratch.distance;
  longest.resize(n);
  distance.resize(n);
  for (size_t i = 0; i < n;) {
    // Stretches whose matches of 18 are known without a search, left 18
    // bytes before the block's end at the latest.
    const size_t most = n - i > kMaxMatch ? n - i - kMaxMatch : 0;
    uint32_t d = 0;
    if (const uint32_t known = finder.Pass(static_cast<uint32_t>(most), &d); known > 0) {
      std::fill_n(&longest[i], known, static_cast<uint8_t>(kMaxMatch));
      std::fill_n(&distance[i], known, static_cast<uint16_t>(d));
      i += known;
      continue;
    }
    const Match m = finder.Find(static_cast<uint32_t>(std::min<size_t>(kMaxMatch, n - i)));
    longest[i] = static_cast<uint8_t>(m.length);
    distance[i] = static_cast<uint16_t>(m.distance);
    ++i;
  }

  // Optimal parse from the end: cost[i] = fewest bits for the block from i on
  // (9 for a literal, 17 for a match). A match of length l at i implies
  // matches of every length 3..l there.
  // Where the 18 positions after i all have matches of 18 and each costs 17
  // more than the one 18 further on, so does i (the same choices, shifted by
  // one match): long runs take one step a position, and the window's minima
  // are entered again where such a stretch ends.
  std::vector<uint32_t>& cost = scratch.cost;
  cost.resize(n + 2 * kMaxMatch + 2);
  std::fill(cost.begin() + static_cast<std::ptrdiff_t>(n), cost.end(), 0);  // past the end: nothing left to pay
  WindowMin window;
  for (size_t j = n + 2 * kMaxMatch + 1; j-- > n;) window.Add(j, 0);
  uint32_t steady = 0;  // how many positions just after i are like that
  bool stale = false;   // the window skipped the positions of a steady stretch
  for (size_t i = n; i-- > 0;) {
    const uint32_t l_max = longest[i];
    if (l_max == kMaxMatch && steady >= kMaxMatch) {
      // The whole stretch down to the first position without a match of 18.
      size_t low = i;
      constexpr uint64_t kAll18 = 0x0101010101010101u * kMaxMatch;
      for (uint64_t w; low >= 8 && (std::memcpy(&w, &longest[low - 8], 8), w == kAll18);) low -= 8;
      while (low > 0 && longest[low - 1] == kMaxMatch) --low;
      uint32_t* c = cost.data();
      for (size_t j = i + 1; j-- > low;) c[j] = 17 + c[j + kMaxMatch];
      steady += static_cast<uint32_t>(i + 1 - low);
      stale = true;
      i = low;
      continue;
    }
    if (stale) {
      for (size_t j = i + 2 * kMaxMatch; j > i; --j) window.Add(j, cost[j]);
      stale = false;
    }
    uint32_t best = 9 + cost[i + 1];
    if (l_max >= kMinMatch) best = std::min(best, 17 + window.Least(i + kMinMatch, i + l_max));
    cost[i] = best;
    window.Add(i, best);
    steady = l_max == kMaxMatch && i + kMaxMatch < n && best == 17 + cost[i + kMaxMatch] ? steady + 1 : 0;
  }

  // The choices, the longest match first where several cost the same.
  items.clear();
  for (size_t i = 0; i < n;) {
    uint32_t choice = 1;
    for (uint32_t l = longest[i]; l >= kMinMatch; --l) {
      if (17 + cost[i + l] == cost[i]) {
        choice = l;
        break;
      }
    }
    items.push_back({static_cast<uint16_t>(choice), choice == 1 ? uint16_t{0} : distance[i]});
    i += choice;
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
  return Encode(input, std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<uint8_t> Encode(std::span<const uint8_t> input, unsigned threads) {
  const size_t n = input.size();
  // The text the decoder sees: the zero-filled ring positions, then the input;
  // text position t lies at ring position t mod 4096.
  std::vector<uint8_t> text;
  text.reserve(kFirstWrite + n);
  text.assign(kFirstWrite, 0);
  text.insert(text.end(), input.begin(), input.end());

  const size_t blocks = (n + kBlock - 1) / kBlock;
  std::vector<std::vector<Item>> parses(blocks);
  std::atomic<size_t> next{0};
  auto work = [&] {
    Scratch scratch;
    for (size_t b; (b = next.fetch_add(1)) < blocks;) {
      const size_t begin = kFirstWrite + b * kBlock;
      ParseBlock(text, begin, std::min(begin + kBlock, text.size()), scratch, parses[b]);
    }
  };
  const size_t helpers = std::min<size_t>(blocks, std::max(1u, threads)) - (blocks > 0);
  std::vector<std::thread> workers;
  for (size_t h = 0; h < helpers; ++h) workers.emplace_back(work);
  work();
  for (std::thread& th : workers) th.join();

  std::vector<uint8_t> out;
  out.reserve(n / 2 + 16);
  ItemWriter writer(&out);
  for (size_t b = 0; b < blocks; ++b) {
    size_t t = kFirstWrite + b * kBlock;
    for (const Item& item : parses[b]) {
      if (item.length == 1) {
        writer.Literal(text[t]);
      } else {
        writer.Match(static_cast<uint32_t>(t - FartherCopy(text, t, item.distance, item.length)) % kRingSize,
                     item.length);
      }
      t += item.length;
    }
  }
  return out;
}

}  // namespace formats::lzss
