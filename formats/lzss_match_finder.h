#pragma once
// The encoder's match finder: binary trees of the strings in the ring.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "formats/lzss_items.h"

namespace formats::lzss {

// Farthest match kept one short of the ring, so that a match never reads the
// position it is about to overwrite.
inline constexpr uint32_t kMaxDistance = kRingSize - 1;

// Binary trees of the strings in the window, one tree a hash of the first
// three bytes, newest string at the root (so every path runs from newer to
// older positions and the window is cut where a path first leaves it).
// Inserting a position finds its longest match exactly, up to `limit`.
class MatchFinder {
 public:
  explicit MatchFinder(const std::vector<uint8_t>& text) : text_(text), head_(size_t{1} << kHashBits, kEmpty) {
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

}  // namespace formats::lzss
