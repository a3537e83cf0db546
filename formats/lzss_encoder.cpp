#include "formats/lzss_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "formats/lzss_items.h"

namespace formats::lzss {
namespace {

// Farthest match kept one short of the ring, so that a match never reads the
// position it is about to overwrite.
constexpr uint32_t kMaxDistance = kRingSize - 1;
constexpr uint32_t kCyclic = kMaxDistance + 1;  // tree slots: every node within reach keeps its own
constexpr uint32_t kHashBits = 16;
constexpr uint32_t kEmpty = 0xFFFFFFFFu;

uint32_t Hash3(const uint8_t* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Binary trees of the strings in the window, one tree a hash of the first
// three bytes, newest string at the root (so every path runs from newer to
// older positions and the window is cut where a path first leaves it).
// Inserting a position finds its longest match exactly, up to the length limit.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> text) : text_(text), head_(size_t{1} << kHashBits, kEmpty) {
    tree_.fill(kEmpty);
  }

  // Inserts position pos and returns the longest match's length (0 when
  // below kMinMatch) and distance.
  uint32_t Insert(uint32_t pos, uint32_t* distance) {
    const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(kMaxMatch, text_.size() - pos));
    if (limit < kMinMatch) return 0;
    const uint8_t* cur = text_.data() + pos;
    uint32_t& head = head_[Hash3(cur)];
    uint32_t candidate = head;
    head = pos;

    uint32_t* smaller = &tree_[2 * (pos % kCyclic)];  // where the next node below cur goes
    uint32_t* larger = smaller + 1;                   // where the next node above cur goes
    uint32_t smaller_len = 0, larger_len = 0;
    uint32_t best = 0;
    while (true) {
      if (candidate == kEmpty || pos - candidate > kMaxDistance) {
        *smaller = *larger = kEmpty;
        break;
      }
      uint32_t* pair = &tree_[2 * (candidate % kCyclic)];
      const uint8_t* old = text_.data() + candidate;
      uint32_t len = std::min(smaller_len, larger_len);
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
        smaller_len = len;
      } else {
        *larger = candidate;
        larger = pair;
        candidate = *larger;
        larger_len = len;
      }
    }
    return best >= kMinMatch ? best : 0;
  }

 private:
  std::span<const uint8_t> text_;
  std::vector<uint32_t> head_;
  std::array<uint32_t, 2 * kCyclic> tree_;
};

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

  std::vector<uint8_t> longest(n);
  std::vector<uint16_t> distance(n);
  {
    auto finder = std::make_unique<MatchFinder>(text);
    uint32_t unused;
    for (uint32_t t = 0; t < kFirstWrite; ++t) finder->Insert(t, &unused);
    for (size_t i = 0; i < n; ++i) {
      uint32_t d = 0;
      longest[i] = static_cast<uint8_t>(finder->Insert(static_cast<uint32_t>(kFirstWrite + i), &d));
      distance[i] = static_cast<uint16_t>(d);
    }
  }

  // Optimal parse from the end: cost(i) = fewest bits for input[i..n).
  // A match of length l at i implies matches of every length 3..l there.
  // The choice (1 = literal, else match length) overwrites `longest`.
  constexpr size_t kWindow = 32;
  std::array<uint64_t, kWindow> cost{};  // cost(i) at index i mod kWindow
  for (size_t i = n; i-- > 0;) {
    uint64_t best = 9 + cost[(i + 1) % kWindow];
    uint32_t choice = 1;
    for (uint32_t l = kMinMatch; l <= longest[i]; ++l) {
      uint64_t c = 17 + cost[(i + l) % kWindow];
      if (c <= best) {
        best = c;
        choice = l;
      }
    }
    cost[i % kWindow] = best;
    longest[i] = static_cast<uint8_t>(choice);
  }

  std::vector<uint8_t> out;
  out.reserve(n / 2 + 16);
  ItemWriter writer(&out);
  for (size_t i = 0; i < n;) {
    uint32_t length = longest[i];
    if (length == 1) {
      writer.Literal(input[i]);
    } else {
      const size_t t = kFirstWrite + i;
      writer.Match(static_cast<uint32_t>(t - FartherCopy(text, t, distance[i], length)) % kRingSize, length);
    }
    i += length;
  }
  return out;
}

}  // namespace formats::lzss
