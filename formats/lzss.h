#pragma once
// The system's one LZSS variant: a 4096-byte ring that starts zero-filled with
// the first write at position 4078; a flag byte before every eight items, its
// bits used from the least significant up, 1 for a literal byte, 0 for a
// two-byte match b1, b2 of ring position b1 | (b2 & 0xF0) << 4 and length
// (b2 & 0x0F) + 3. Positions are absolute in the ring.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

class LzssDecoder {
 public:
  static constexpr uint32_t kRingSize = 4096;
  static constexpr uint32_t kFirstWrite = 4078;
  static constexpr uint32_t kMinMatch = 3;
  static constexpr uint32_t kMaxMatch = 18;

  LzssDecoder() { Reset(); }

  // Starts a new stream: the whole ring is zeroed, the write position is 4078.
  void Reset();

  // Continues the stream: reads items from source[*source_position] on and
  // writes at most output.size() bytes. Stops when the output is full (a match
  // that does not fit is finished by the next call) or when the source has no
  // complete item left (an item cut off is not consumed, so a later call with
  // more source bytes picks it up). Returns the bytes written.
  size_t Decode(std::span<const uint8_t> source, size_t* source_position, std::span<uint8_t> output);

  // Whether the stream would produce more output from source[source_position] on.
  bool HasMoreOutput(std::span<const uint8_t> source, size_t source_position) const;

  // Decodes a whole stream whose compressed length is known into destination.
  // *output_length receives the bytes produced. Stops early, with success, at
  // an item cut off by the end of the source; fails (after filling the
  // destination) when the output would not fit.
  bool DecodeToBuffer(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t* output_length);

 private:
  // The ring is kept unrolled: history_ holds the output in order, the 4096
  // bytes before head_ being the ring's contents (the byte at ring position
  // p lies at head_ − ((write_ − p) mod 4096), or head_ − 4096 when p is
  // write_). Matches then copy forward in blocks; when the end of the buffer
  // comes near, the last 4096 bytes move back to its start. Once a call has
  // handed out 4096 bytes, the output itself serves as the ring and items
  // are decoded straight into it.
  static constexpr size_t kHistoryBlock = 65536;

  std::vector<uint8_t> history_;
  size_t head_ = kRingSize;       // where the next output byte goes in history_
  size_t pending_ = 0;            // bytes before head_ not handed out yet (the rest of a match)
  uint32_t write_ = kFirstWrite;  // ring position of the next output byte
  uint32_t flags_ = 0;            // flag byte | 0xFF00, shifted once per item; bit 8 clear: read a new one
};

}  // namespace formats
