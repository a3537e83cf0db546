#pragma once
// The encoder's match finder. The pictures it meets are mostly long runs of
// one byte, so every string is classed by the run it starts with:
//   - a run of 18 or more (as far as a match reaches): the longest match is
//     known at once, at distance 1 inside a run or from the end of the last
//     run of that byte within reach, with no search and no chain entry;
//   - a run of k = 3–17 then byte b: the strings that match it beyond k are
//     exactly those that start with the same k-run and b, kept on one chain
//     per (byte, k, b); a match of just k comes from the last such run;
//   - no run of 3: a chain of the strings with the same first four bytes, and
//     one of those with the same first three for matches of just three.
// A chain therefore never holds the inside of a long run, and is walked
// newest first for a bounded number of steps. Where the previous position's
// match of 18 goes on one byte further, this position's is the same match
// moved on, found without a search; otherwise that match less its first byte
// is the least this position gets.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "formats/lzss_items.h"

namespace formats::lzss {

// Farthest match kept one short of the ring, so that a match never reads the
// position it is about to overwrite.
inline constexpr uint32_t kMaxDistance = kRingSize - 1;

struct Match {
  uint32_t length = 0;  // 0 when no match of kMinMatch or more
  uint32_t distance = 0;
};

class MatchFinder {
 public:
  // Chain steps walked per search.
  static constexpr uint32_t kDepth = 16;

  // Visits the positions of text from `first` on, one by one in order.
  MatchFinder(std::span<const uint8_t> text, uint32_t first)
      : text_(text),
        next_(first),
        run_end_(first),
        head_(size_t{1} << kHashBits, kEmpty),
        latest3_(size_t{1} << kHashBits, kEmpty) {
    for (auto& ends : last_end_) ends.fill(kEmpty);
  }

  // The next position as a source of later matches only.
  void Skip() { Visit(0, nullptr); }

  // The next position's longest match, no longer than limit.
  Match Find(uint32_t limit) {
    Match m;
    Visit(limit, &m);
    return m;
  }

  // How many of the next positions, at most `most`, need no search: inside a
  // long run (the byte before the same, and 18 more of it from each), each
  // has the match of 18 at distance 1; where the previous position's match of
  // 18 comes from at most kNear bytes back and goes on, each has that match
  // moved on. Passes over them; those on a copy are no sources of later
  // matches either, as the same bytes lie at most kNear bytes further back.
  uint32_t Pass(uint32_t most, uint32_t* distance) {
    const uint32_t pos = next_;
    uint32_t count = 0;
    if (pos < run_end_ && text_[pos - 1] == text_[pos] && run_end_ - pos > kMaxMatch) {
      count = std::min(run_end_ - pos - kMaxMatch, most);
      last_ = {kMaxMatch, 1};
    } else if (last_.length == kMaxMatch && last_.distance <= kNear) {
      const uint8_t* after = text_.data() + pos + kMaxMatch - 1;
      count = Agree(after, after - last_.distance, most);
    }
    next_ += count;
    *distance = last_.distance;
    return count;
  }

 private:
  static constexpr uint32_t kHashBits = 14;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static constexpr uint32_t kLongRun = kMaxMatch;  // runs this long are never chained
  static constexpr uint32_t kNear = 256;

  static uint32_t Mix(uint32_t v) { return (v * 2654435761u) >> (32 - kHashBits); }
  // Strings with no run of three: their first four bytes on the chains, their
  // first three on a second set of chains (matches of just three).
  static uint32_t BytesKey(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return Mix(v);
  }
  static uint32_t Bytes3Key(const uint8_t* p) {
    return Mix(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16);
  }
  // Strings that start with a run of k (3–17) of byte a, then b.
  static uint32_t RunKey(uint32_t a, uint32_t k, uint32_t b) { return Mix((a | b << 8 | k << 16) * 0x85EBCA6Bu + 1); }

  // The first differing byte of two 8-byte loads is the lowest one.
  static_assert(std::endian::native == std::endian::little);

  // How many bytes from p and q agree, up to limit.
  static uint32_t Agree(const uint8_t* p, const uint8_t* q, uint32_t limit) {
    uint32_t n = 0;
    while (n + 8 <= limit) {
      uint64_t x, y;
      std::memcpy(&x, p + n, 8);
      std::memcpy(&y, q + n, 8);
      if (x != y) return n + static_cast<uint32_t>(__builtin_ctzll(x ^ y) >> 3);
      n += 8;
    }
    while (n < limit && p[n] == q[n]) ++n;
    return n;
  }

  static uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }

  // Walks the chain from `candidate` for a match longer than m->length.
  // Where 24 bytes can be read from pos, the chain is gathered first and each
  // string then measured in three 8-byte pieces without branches, so the
  // strings are compared side by side.
  void Walk(uint32_t pos, uint32_t candidate, uint32_t limit, Match* m) const {
    const uint8_t* cur = text_.data() + pos;
    std::array<uint32_t, kDepth> found;
    uint32_t count = 0;
    for (; count < kDepth && candidate != kEmpty && pos - candidate <= kMaxDistance; ++count) {
      found[count] = candidate;
      candidate = prev_[candidate % kRingSize];
    }
    if (pos + 24 > text_.size()) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t len = Agree(text_.data() + found[i], cur, limit);
        if (len > m->length) *m = {len, pos - found[i]};
      }
      return;
    }
    const uint64_t c0 = Load8(cur), c1 = Load8(cur + 8), c2 = Load8(cur + 16);
    uint32_t best = m->length, best_at = kEmpty;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* old = text_.data() + found[i];
      const uint64_t d0 = Load8(old) ^ c0, d1 = Load8(old + 8) ^ c1, d2 = Load8(old + 16) ^ c2;
      uint32_t len = d0   ? static_cast<uint32_t>(__builtin_ctzll(d0)) >> 3
                     : d1 ? 8 + (static_cast<uint32_t>(__builtin_ctzll(d1)) >> 3)
                     : d2 ? 16 + (static_cast<uint32_t>(__builtin_ctzll(d2)) >> 3)
                          : 24;
      len = std::min(len, limit);
      // The nearest of equally long matches: candidates come newest first.
      const bool better = len > best;
      best = better ? len : best;
      best_at = better ? found[i] : best_at;
    }
    if (best_at != kEmpty) *m = {best, pos - best_at};
  }

  void Visit(uint32_t limit, Match* m) {
    const uint32_t pos = next_++;
    const uint8_t* cur = text_.data() + pos;
    const uint32_t size = static_cast<uint32_t>(text_.size());
    if (pos >= run_end_) {
      run_start_ = pos;
      run_end_ = pos + 1;
      run_end_ += Agree(cur, cur + 1, size - pos - 1);
    }
    const uint32_t a = *cur;
    const uint32_t run = run_end_ - pos;

    if (m != nullptr && limit >= kMinMatch) Search(pos, a, run, limit, m);
    if (m != nullptr) last_ = *m;

    // Chain the position, unless it starts a long run or lies too near the end for a match.
    if (run < kLongRun && pos + kMinMatch <= size) {
      uint32_t key = kEmpty;
      if (run >= kMinMatch) {
        if (pos + run < size) key = RunKey(a, run, text_[pos + run]);
      } else {
        uint32_t& latest = latest3_[Bytes3Key(cur)];
        prev3_[pos % kRingSize] = latest;
        latest = pos;
        if (pos + 4 <= size) key = BytesKey(cur);
      }
      if (key != kEmpty) {
        prev_[pos % kRingSize] = head_[key];
        head_[key] = pos;
      }
    }
    // The run's last byte: the run is complete, a source for runs of every length up to its own.
    if (pos + 1 == run_end_) {
      const uint32_t length = std::min(run_end_ - run_start_, kMaxMatch);
      for (uint32_t k = kMinMatch; k <= length; ++k) last_end_[a][k] = run_end_;
    }
  }

  void Search(uint32_t pos, uint32_t a, uint32_t run, uint32_t limit, Match* m) {
    // The previous position's match of the full length, one byte on.
    if (last_.length == kMaxMatch && limit == kMaxMatch &&
        text_[pos + kMaxMatch - 1] == text_[pos + kMaxMatch - 1 - last_.distance]) {
      *m = last_;
      return;
    }
    // Otherwise it still gives a match one shorter here.
    if (last_.length > kMinMatch) {
      *m = {std::min(last_.length - 1, limit), last_.distance};
      if (m->length == limit) return;
    }
    const uint32_t k = std::min(run, limit);
    if (k < kMinMatch) {
      const uint8_t* cur = text_.data() + pos;
      if (limit > kMinMatch) Walk(pos, head_[BytesKey(cur)], limit, m);
      // None of four: the latest string with the same three bytes.
      uint32_t c = latest3_[Bytes3Key(cur)];
      for (uint32_t step = 0; m->length < kMinMatch && step < kDepth && c != kEmpty && pos - c <= kMaxDistance; ++step) {
        if (std::memcmp(text_.data() + c, cur, kMinMatch) == 0) *m = {kMinMatch, pos - c};
        c = prev3_[c % kRingSize];
      }
      return;
    }
    // A match of k: inside the run, or from the end of an earlier one.
    if (text_[pos - 1] == a) {
      if (k > m->length) *m = {k, 1};
    } else {
      for (uint32_t j = k; j > std::max(m->length, kMinMatch - 1); --j) {
        const uint32_t end = last_end_[a][j];
        if (end != kEmpty && pos - (end - j) <= kMaxDistance) {
          *m = {j, pos - (end - j)};
          break;
        }
      }
    }
    if (k == limit) return;
    // Longer: the strings with the same run and the same byte after it.
    Walk(pos, head_[RunKey(a, k, text_[pos + k])], limit, m);
  }

  std::span<const uint8_t> text_;
  uint32_t next_;
  uint32_t run_start_ = 0;
  uint32_t run_end_;  // the run of the latest position visited is [run_start_, run_end_)
  Match last_;
  std::vector<uint32_t> head_;
  std::vector<uint32_t> latest3_;
  std::array<uint32_t, kRingSize> prev_{};
  std::array<uint32_t, kRingSize> prev3_{};
  // For each byte value and length k, the end of the latest run of that byte at least k long.
  std::array<std::array<uint32_t, kMaxMatch + 1>, 256> last_end_;
};

}  // namespace formats::lzss
