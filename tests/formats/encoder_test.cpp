#include <gtest/gtest.h>

#include <bitset>

#include "formats/lzss.h"
#include "formats/lzss_encoder.h"
#include "tools/lzss/lzss_reference.h"

namespace {

// Walks a stream as the decoder would and reports the first match that reads
// a ring position that is neither written yet nor one of the zero-filled
// positions 0–4077. Also insists that every byte of the stream is used.
std::string FirstBadReference(std::span<const uint8_t> stream) {
  std::bitset<4096> valid;
  for (size_t p = 0; p < 4078; ++p) valid.set(p);
  uint32_t w = 4078;
  size_t pos = 0, out = 0;
  while (pos < stream.size()) {
    const uint8_t flags = stream[pos++];
    for (int bit = 0; bit < 8 && pos < stream.size(); ++bit) {
      if (flags >> bit & 1) {
        ++pos;
        valid.set(w);
        w = (w + 1) % 4096;
        ++out;
        continue;
      }
      if (pos + 2 > stream.size()) return "half a match at the end";
      uint32_t p = stream[pos] | (stream[pos + 1] & 0xF0) << 4, length = (stream[pos + 1] & 0x0F) + 3u;
      pos += 2;
      for (uint32_t k = 0; k < length; ++k) {
        if (!valid.test((p + k) % 4096)) {
          return "output byte " + std::to_string(out) + " reads unwritten ring position " +
                 std::to_string((p + k) % 4096);
        }
        valid.set(w);
        w = (w + 1) % 4096;
        ++out;
      }
    }
  }
  return "";
}

std::vector<uint8_t> Decode(std::span<const uint8_t> stream, size_t size) {
  formats::LzssDecoder decoder;
  std::vector<uint8_t> out(size);
  size_t produced = 0;
  EXPECT_TRUE(decoder.DecodeToBuffer(stream, out, &produced));
  EXPECT_EQ(produced, size);
  return out;
}

std::vector<uint8_t> Sample(const std::string& kind, size_t size, uint32_t seed) {
  if (kind == "random") return lzss::SampleRandom(size, seed);
  if (kind == "text") return lzss::SampleText(size, seed);
  if (kind == "zeros") return std::vector<uint8_t>(size, 0);
  if (kind == "sheet") {
    std::vector<uint8_t> sheet = lzss::SampleSpriteSheet(384, static_cast<uint32_t>(size / 384 + 1), seed);
    sheet.resize(size);
    return sheet;
  }
  // Runs of a few byte values: long matches at every distance, many overlapping.
  std::vector<uint8_t> runs = lzss::SampleRandom(size, seed);
  for (size_t i = 0; i < size; ++i) runs[i] = i % 41 < 30 ? runs[i - i % 41] % 3 : runs[i];
  return runs;
}

TEST(LzssEncoder, RoundTripsEveryKindAndSize) {
  const size_t sizes[] = {0, 1, 2, 3, 17, 18, 19, 4077, 4078, 4095, 4096, 4097, 9000, 70001};
  uint32_t seed = 1;
  for (const char* kind : {"random", "text", "zeros", "sheet", "runs"}) {
    for (size_t size : sizes) {
      SCOPED_TRACE(testing::Message() << kind << " of " << size << " bytes");
      const std::vector<uint8_t> input = Sample(kind, size, seed++);
      const std::vector<uint8_t> stream = formats::lzss::Encode(input);
      EXPECT_EQ(FirstBadReference(stream), "");
      EXPECT_EQ(Decode(stream, size), input);
      // Never more than a literal for every byte.
      EXPECT_LE(stream.size(), size + (size + 7) / 8);
    }
  }
}

TEST(LzssEncoder, UsesTheZeroFilledRing) {
  // 18 zeros at the start are one match into the initial ring: a flag byte and two bytes.
  EXPECT_EQ(formats::lzss::Encode(std::vector<uint8_t>(18, 0)).size(), 3u);
  EXPECT_EQ(formats::lzss::Encode(std::vector<uint8_t>(1800, 0)).size(), 2 * 100u + 13);  // 100 matches
}

TEST(LzssEncoder, IsDeterministic) {
  const std::vector<uint8_t> input = lzss::SampleSpriteSheet(256, 200, 5);
  EXPECT_EQ(formats::lzss::Encode(input), formats::lzss::Encode(input));
}

TEST(LzssEncoder, CompressesAtLeastAsWellAsAGreedyEncoder) {
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
  } cases[] = {
      {"sprite sheet", lzss::SampleSpriteSheet(768, 288, 1)},
      {"text", lzss::SampleText(150000, 2)},
      {"random bytes", lzss::SampleRandom(50000, 3)},
      {"runs", Sample("runs", 100000, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> greedy = lzss::EncodeGreedy(c.input);
    const std::vector<uint8_t> ours = formats::lzss::Encode(c.input);
    ASSERT_EQ(Decode(greedy, c.input.size()), c.input);  // the yardstick itself is sound
    EXPECT_EQ(FirstBadReference(greedy), "");
    EXPECT_LE(ours.size(), greedy.size());
  }
}

}  // namespace
