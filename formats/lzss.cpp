#include "formats/lzss.h"

#include <algorithm>
#include <cstring>

namespace formats {
namespace {

constexpr uint32_t kRingMask = LzssDecoder::kRingSize - 1;

// Writes a match of length n (3–18) at dst from d bytes back (1–4096),
// byte by byte in effect: where the match reads what it writes, the bytes
// repeat with period d. Works in blocks no longer than d (so a block never
// reads what it writes itself) and may write up to kOvershoot bytes from dst,
// past dst + n; later items overwrite those.
constexpr size_t kOvershoot = 32;
inline void CopyMatch(uint8_t* dst, uint32_t d, uint32_t n) {
  const uint8_t* src = dst - d;
  if (d >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + 16, src + 16, 16);
  } else if (d >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + 8, src + 8, 8);
    std::memcpy(dst + 16, src + 16, 8);
  } else if (d == 1) {
    std::memset(dst, src[0], kOvershoot);
  } else {
    for (uint32_t k = 0; k < n; ++k) dst[k] = src[k];
  }
}

// Decodes the match item b1, b2 at dst and advances the ring position *w; returns its length.
inline uint32_t Match(uint8_t* dst, uint32_t* w, uint32_t b1, uint32_t b2) {
  const uint32_t p = b1 | (b2 & 0xF0u) << 4;
  const uint32_t length = (b2 & 0x0Fu) + LzssDecoder::kMinMatch;
  uint32_t d = (*w - p) & kRingMask;
  if (d == 0) d = LzssDecoder::kRingSize;  // reads each byte just before it is overwritten
  CopyMatch(dst, d, length);
  *w = (*w + length) & kRingMask;
  return length;
}

// The most a group of eight items reads after its flag byte, and the room it
// needs: eight whole matches and the overshoot of the last one.
constexpr size_t kGroupSource = 16;
constexpr size_t kGroupRoom = 8 * LzssDecoder::kMaxMatch + kOvershoot;
// Decoding straight into the output leaves overshoot bytes past the output's
// end. Those must be overwritten before the stream ends: 40 more source
// bytes after a group hold at least 35 bytes of items, each item byte giving
// at least one output byte (a literal one, a match's two at least three).
constexpr size_t kDirectSourceMargin = kGroupSource + 1 + 40;

// Decodes the eight items of a flag byte at dst with no checks between them;
// returns the end of the output, advances *pos past the items.
inline uint8_t* Group(uint8_t* dst, const uint8_t* s, uint32_t flags, uint32_t* w, size_t* pos) {
  const uint8_t* const start = s;
  for (int item = 0; item < 8; ++item, flags >>= 1) {
    if (flags & 1) {
      *dst++ = *s++;
      *w = (*w + 1) & kRingMask;
    } else {
      dst += Match(dst, w, s[0], s[1]);
      s += 2;
    }
  }
  *pos += static_cast<size_t>(s - start);
  return dst;
}

}  // namespace

void LzssDecoder::Reset() {
  if (history_.empty()) history_.resize(kRingSize + kHistoryBlock + kOvershoot);
  // The ring starts as zeros, the next write at 4078.
  std::memset(history_.data(), 0, kRingSize);
  head_ = kRingSize;
  pending_ = 0;
  write_ = kFirstWrite;
  flags_ = 0;
}

size_t LzssDecoder::Decode(std::span<const uint8_t> source, size_t* source_position, std::span<uint8_t> output) {
  if (history_.empty()) Reset();
  uint8_t* const history = history_.data();
  uint8_t* const out_begin = output.data();
  uint8_t* out = out_begin;
  size_t room = output.size();
  size_t head = head_;
  size_t from = head - pending_;  // first byte of history not handed out
  uint32_t w = write_;
  uint32_t flags = flags_;
  const uint8_t* const src = source.data();
  const size_t size = source.size();
  size_t pos = std::min(*source_position, size);
  // Byte stores may alias anything, so nothing the loop needs is read through this.
  const size_t slide_at = history_.size() - kMaxMatch - kOvershoot;

  auto hand_out = [&] {
    const size_t n = head - from;
    if (n != 0) std::memcpy(out, history + from, n);
    out += n;
    room -= n;
    from = head;
  };

  while (head - from < room) {
    if (!(flags & 0x100)) {
      if (pos >= size) break;
      // Between groups of eight items, with 4096 bytes handed out in this call
      // and room for whole groups: decode straight into the output, which then
      // holds the ring's contents just before the write position.
      // The room left after each group covers its overshoot; the source left
      // makes sure later output overwrites it.
      if (size - pos >= kDirectSourceMargin && room - (head - from) >= kGroupRoom &&
          static_cast<size_t>(out - out_begin) + (head - from) >= kRingSize) {
        hand_out();
        do {
          flags = src[pos++] | 0xFF00u;
          uint8_t* end = Group(out, src + pos, flags, &w, &pos);
          room -= static_cast<size_t>(end - out);
          out = end;
        } while (size - pos >= kDirectSourceMargin && room >= kGroupRoom);
        flags = 0;
        std::memcpy(history, out - kRingSize, kRingSize);
        head = from = kRingSize;
        continue;
      }
      if (head > slide_at - kGroupRoom) {
        // Hand out what is decoded, then keep only the ring's worth.
        hand_out();
        std::memmove(history, history + head - kRingSize, kRingSize);
        head = from = kRingSize;
        if (room == 0) break;
      }
      flags = src[pos++] | 0xFF00u;
      if (size - pos >= kGroupSource && room - (head - from) >= kGroupRoom) {
        // A whole group with room for all of it: no checks between its items.
        head = static_cast<size_t>(Group(history + head, src + pos, flags, &w, &pos) - history);
        flags = 0;
        continue;
      }
    }
    if (flags & 1) {
      if (pos >= size) break;
      history[head++] = src[pos++];
      w = (w + 1) & kRingMask;
    } else {
      if (size - pos < 2) break;
      head += Match(history + head, &w, src[pos], src[pos + 1]);
      pos += 2;
    }
    flags >>= 1;
  }

  // A match may have run past the room: its rest stays pending for the next call.
  const size_t n = std::min(head - from, room);
  if (n != 0) std::memcpy(out, history + from, n);
  out += n;
  pending_ = head - from - n;
  head_ = head;
  write_ = w;
  flags_ = flags;
  *source_position = pos;
  return static_cast<size_t>(out - out_begin);
}

bool LzssDecoder::HasMoreOutput(std::span<const uint8_t> source, size_t source_position) const {
  if (pending_ != 0) return true;
  size_t left = source_position < source.size() ? source.size() - source_position : 0;
  uint32_t flags = flags_;
  if (!(flags & 0x100)) {
    if (left == 0) return false;
    flags = source[source_position] | 0xFF00u;
    --left;
  }
  return left >= ((flags & 1) ? 1u : 2u);
}

bool LzssDecoder::DecodeToBuffer(std::span<const uint8_t> source, std::span<uint8_t> destination,
                                 size_t* output_length) {
  Reset();
  size_t position = 0;
  size_t produced = Decode(source, &position, destination);
  if (output_length) *output_length = produced;
  return !(produced == destination.size() && HasMoreOutput(source, position));
}

}  // namespace formats
