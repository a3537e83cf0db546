#pragma once
// Writing the items of an LZSS stream: a flag byte before every eight items,
// bit 1 (from the least significant up) for a literal, 0 for a match.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace formats::lzss {

inline constexpr uint32_t kRingSize = 4096;
inline constexpr uint32_t kFirstWrite = 4078;  // ring positions 0–4077 start as zeros
inline constexpr uint32_t kMinMatch = 3;
inline constexpr uint32_t kMaxMatch = 18;

class ItemWriter {
 public:
  explicit ItemWriter(std::vector<uint8_t>* out) : out_(out) {}

  void Literal(uint8_t c) {
    Flag(true);
    out_->push_back(c);
  }
  // ring_position 0–4095, length kMinMatch–kMaxMatch.
  void Match(uint32_t ring_position, uint32_t length) {
    Flag(false);
    out_->push_back(static_cast<uint8_t>(ring_position));
    out_->push_back(static_cast<uint8_t>((ring_position >> 4 & 0xF0) | (length - kMinMatch)));
  }

 private:
  void Flag(bool literal) {
    if (bit_ == 8) {
      flag_index_ = out_->size();
      out_->push_back(0);
      bit_ = 0;
    }
    if (literal) (*out_)[flag_index_] |= static_cast<uint8_t>(1u << bit_);
    ++bit_;
  }

  std::vector<uint8_t>* out_;
  size_t flag_index_ = 0;
  uint32_t bit_ = 8;
};

}  // namespace formats::lzss
