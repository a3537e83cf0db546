#include <gtest/gtest.h>

#include <random>

#include "formats/lzss.h"
#include "formats/lzss_items.h"

namespace saverhost {
namespace {

// The stream format decoded the plainest way: one byte at a time through the
// ring, until the source runs out (an item cut off is dropped).
std::vector<uint8_t> ReferenceDecode(std::span<const uint8_t> in) {
  std::vector<uint8_t> ring(4096, 0), out;
  uint32_t w = 4078;
  size_t pos = 0;
  while (pos < in.size()) {
    uint8_t flags = in[pos++];
    for (int bit = 0; bit < 8; ++bit) {
      if (flags >> bit & 1) {
        if (pos + 1 > in.size()) return out;
        out.push_back(ring[w] = in[pos++]);
        w = (w + 1) % 4096;
      } else {
        if (pos + 2 > in.size()) return out;
        uint32_t p = in[pos] | (in[pos + 1] & 0xF0) << 4, length = (in[pos + 1] & 0x0F) + 3u;
        pos += 2;
        for (uint32_t k = 0; k < length; ++k) {
          uint8_t c = ring[(p + k) % 4096];
          out.push_back(ring[w] = c);
          w = (w + 1) % 4096;
        }
      }
    }
  }
  return out;
}

struct Items {
  std::vector<uint8_t> bytes;
  formats::lzss::ItemWriter writer{&bytes};
  Items& Lit(uint8_t c) {
    writer.Literal(c);
    return *this;
  }
  Items& Match(uint32_t p, uint32_t length) {
    writer.Match(p, length);
    return *this;
  }
};

std::vector<uint8_t> DecodeAll(std::span<const uint8_t> stream, size_t capacity = 1 << 16) {
  formats::LzssDecoder decoder;
  std::vector<uint8_t> out(capacity);
  size_t n = 0;
  EXPECT_TRUE(decoder.DecodeToBuffer(stream, out, &n));
  out.resize(n);
  return out;
}

std::vector<uint8_t> Repeat(uint8_t c, size_t n) { return std::vector<uint8_t>(n, c); }

TEST(Lzss, FlagBitsRunFromTheLowestAndOneMeansLiteral) {
  // Flags 0b101: literal 'A', a match of 3 from ring position 4078 (where
  // 'A' went, reading what it writes), literal 'B'.
  const uint8_t stream[] = {0x05, 'A', 0xEE, 0xF0, 'B'};
  EXPECT_EQ(DecodeAll(stream), (std::vector<uint8_t>{'A', 'A', 'A', 'A', 'B'}));
  // A ninth item takes a new flag byte.
  const uint8_t nine[] = {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x01, '9'};
  EXPECT_EQ(DecodeAll(nine), (std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}));
}

TEST(Lzss, EdgesOfTheRing) {
  struct Case {
    const char* what;
    Items items;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"a match at the start reads the zero ring", Items().Match(0, 18).Match(4000, 5), Repeat(0, 23)},
      {"a match of the previous byte repeats it", Items().Lit('x').Match(4078, 18), Repeat('x', 19)},
      {"positions 4078-4095 start as zeros too", Items().Match(4080, 3), Repeat(0, 3)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeAll(c.items.bytes), c.expected);
  }
}

TEST(Lzss, AgreesWithTheByteByByteDecoderOnArbitraryStreams) {
  // Random bytes are valid streams: matches land anywhere in the ring,
  // overlap what they write and wrap around its end. Long outputs take the
  // decoder's block paths; the bytes after the output must stay untouched.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> stream(1 + rng() % (round % 4 == 0 ? 20000 : 3000));
    for (uint8_t& b : stream) b = static_cast<uint8_t>(rng());
    if (round % 2) {
      // Mostly matches, so that the output runs many times around the ring.
      for (size_t i = 0; i < stream.size(); i += 17) stream[i] = static_cast<uint8_t>(rng() & rng() & rng());
    }
    SCOPED_TRACE(round);
    const std::vector<uint8_t> expected = ReferenceDecode(stream);
    formats::LzssDecoder decoder;
    std::vector<uint8_t> out(expected.size() + 100, 0xEE);
    size_t produced = 0;
    ASSERT_TRUE(decoder.DecodeToBuffer(stream, out, &produced));
    ASSERT_EQ(produced, expected.size());
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    ASSERT_TRUE(std::all_of(out.begin() + static_cast<ptrdiff_t>(produced), out.end(),
                            [](uint8_t b) { return b == 0xEE; }));
  }
}

TEST(Lzss, DecodesInPiecesAsInOneGo) {
  std::mt19937 rng(11);
  for (int round = 0; round < 50; ++round) {
    std::vector<uint8_t> stream(1 + rng() % 2000);
    for (uint8_t& b : stream) b = static_cast<uint8_t>(rng() & rng());
    const std::vector<uint8_t> expected = ReferenceDecode(stream);

    // Output in pieces of 1 to 40 bytes (splitting matches), source handed
    // over a little at a time (cutting items).
    formats::LzssDecoder decoder;
    std::vector<uint8_t> out;
    size_t position = 0, available = 0;
    while (true) {
      available = std::min(stream.size(), available + rng() % 7);
      uint8_t piece[40];
      size_t n = decoder.Decode(std::span(stream).first(available), &position,
                                std::span(piece).first(1 + rng() % 40));
      out.insert(out.end(), piece, piece + n);
      if (n == 0 && available == stream.size() && !decoder.HasMoreOutput(stream, position)) break;
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(out, expected);
  }
}

class LzssBuffer : public testing::Test {
 protected:
  // Decodes into the first `capacity` bytes of a larger guarded buffer.
  bool Decode(std::span<const uint8_t> stream, size_t capacity) {
    guarded_.assign(capacity + 16, 0xEE);
    return decoder_.DecodeToBuffer(stream, std::span(guarded_).first(capacity), &produced_);
  }
  bool GuardIntact(size_t capacity) const {
    return std::all_of(guarded_.begin() + static_cast<ptrdiff_t>(capacity), guarded_.end(),
                       [](uint8_t b) { return b == 0xEE; });
  }
  formats::LzssDecoder decoder_;
  std::vector<uint8_t> guarded_;
  size_t produced_ = 0;
};

TEST_F(LzssBuffer, AStreamCutInsideAMatchEndsWithoutThatMatch) {
  std::vector<uint8_t> stream = Items().Lit('a').Lit('b').Match(4078, 10).bytes;
  stream.pop_back();  // the match's second byte is missing
  ASSERT_TRUE(Decode(stream, 64));
  EXPECT_EQ(produced_, 2u);
  EXPECT_EQ(guarded_[0], 'a');
  EXPECT_EQ(guarded_[1], 'b');
  EXPECT_EQ(guarded_[2], 0xEE);
}

TEST_F(LzssBuffer, NeverWritesPastItsCapacity) {
  const std::vector<uint8_t> stream = Items().Lit('a').Match(4078, 18).Lit('b').bytes;  // 20 bytes out
  struct Case {
    size_t capacity;
    bool fits;
  } cases[] = {{0, false}, {10, false}, {19, false}, {20, true}, {21, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(Decode(stream, c.capacity), c.fits);
    EXPECT_EQ(produced_, std::min<size_t>(c.capacity, 20));
    EXPECT_TRUE(GuardIntact(c.capacity));
  }
}

TEST_F(LzssBuffer, AFlagByteWithoutItemsAfterAFullBufferIsNotMoreOutput) {
  // Eight literals fill the buffer; a ninth item's flag byte ends the stream.
  std::vector<uint8_t> stream = {0xFF, '1', '2', '3', '4', '5', '6', '7', '8', 0x00};
  EXPECT_TRUE(Decode(stream, 8));
  stream.push_back(0x12);  // half a match: still nothing more
  EXPECT_TRUE(Decode(stream, 8));
  stream.push_back(0xF0);  // now a whole match follows
  EXPECT_FALSE(Decode(stream, 8));
  EXPECT_TRUE(GuardIntact(8));
}

TEST_F(LzssBuffer, EachStreamStartsFromAZeroRing) {
  // The first stream leaves letters all over the ring; the second reads it.
  std::vector<uint8_t> letters;
  for (int i = 0; i < 5000; ++i) letters.push_back(static_cast<uint8_t>('a' + i % 26));
  Items first;
  for (uint8_t c : letters) first.Lit(c);
  ASSERT_TRUE(Decode(first.bytes, letters.size()));
  ASSERT_TRUE(Decode(Items().Match(100, 18).Match(4085, 18).bytes, 36));
  EXPECT_EQ(std::vector<uint8_t>(guarded_.begin(), guarded_.begin() + 36), Repeat(0, 36));
}

}  // namespace
}  // namespace saverhost
