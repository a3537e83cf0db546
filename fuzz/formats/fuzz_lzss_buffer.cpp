// Any bytes as a compressed stream, decoded into a buffer of a size taken
// from the input: nothing is written past what the decoder reports, and
// decoding in small pieces gives the same bytes as decoding in one go.
#include <cstdlib>
#include <cstring>

#include "formats/lzss.h"

namespace {

// Whether bytes [from, to) all hold `value`: the harness's own check of its
// own buffer, left out of the coverage the fuzzer steers by and of the
// sanitizers (a comparison a byte would cost more than the decoder).
__attribute__((no_sanitize("coverage", "address", "undefined"))) bool AllAre(const uint8_t* from, const uint8_t* to, uint8_t value) {
  bool other = false;
  for (; from < to; ++from) other |= *from != value;
  return !other;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t capacity = static_cast<size_t>(data[0]) << 8 | data[1];
  const std::span<const uint8_t> stream(data + 2, size - 2);

  constexpr size_t kGuard = 64;
  std::vector<uint8_t> buffer(capacity + kGuard, 0xA5);
  formats::LzssDecoder decoder;
  size_t produced = 0;
  const bool fits = decoder.DecodeToBuffer(stream, std::span<uint8_t>(buffer.data(), capacity), &produced);
  if (produced > capacity || (!fits && produced != capacity)) std::abort();
  if (!AllAre(buffer.data() + produced, buffer.data() + buffer.size(), 0xA5)) std::abort();

  // The same stream in pieces of 1 to 32 bytes of output, larger ones (up to
  // 4 KB) after the first hundred.
  formats::LzssDecoder pieces;
  size_t position = 0, total = 0;
  uint8_t piece[4096];
  for (size_t step = 0; total < produced; ++step) {
    const size_t want = 1 + (step * 7 + size) % (step < 100 ? 32 : sizeof piece);
    const size_t n = pieces.Decode(stream, &position, std::span<uint8_t>(piece, want));
    if (n == 0) break;
    if (std::memcmp(piece, buffer.data() + total, std::min(n, produced - total)) != 0) std::abort();
    total += n;
  }
  if (total < produced) std::abort();
  return 0;
}
