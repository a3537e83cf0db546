#include <gtest/gtest.h>

#include <bitset>

#include "formats/lzss.h"
#include "formats/lzss_encoder.h"
#include "formats/lzss_match_finder.h"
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

// Random bytes that hold none of the bytes in `avoid`.
std::vector<uint8_t> Filler(size_t size, uint32_t seed, std::string_view avoid) {
  std::vector<uint8_t> bytes = lzss::SampleRandom(size, seed);
  for (uint8_t& b : bytes)
    while (b == 0 || avoid.find(static_cast<char>(b)) != std::string_view::npos) b = static_cast<uint8_t>(b * 7 + 1);
  return bytes;
}

// The match the finder gives the input's byte `at`, every byte before it visited.
formats::lzss::Match MatchAt(const std::vector<uint8_t>& input, size_t at) {
  std::vector<uint8_t> text(formats::lzss::kFirstWrite, 0);
  text.insert(text.end(), input.begin(), input.end());
  formats::lzss::MatchFinder finder(text, 0);
  const size_t pos = formats::lzss::kFirstWrite + at;
  for (size_t t = 0; t < pos; ++t) finder.Skip();
  return finder.Find(static_cast<uint32_t>(std::min<size_t>(formats::lzss::kMaxMatch, text.size() - pos)));
}

TEST(LzssMatchFinder, ReachesBackToTheEdgeOfTheRingAndNoFurther) {
  // A string seen once, then `gap` bytes that share nothing with it, then the
  // string again. Each kind of string is found by its own path: a plain one on
  // the chains, one that starts with a short run on the chains of that run,
  // and a long run from where the last one ended.
  const std::string plain = "QRSTUVWXYZ!#$%&()*+,-", short_run = "AAAAAQRSTUVWXYZ!#$%&()", long_run(30, 'A');
  struct Case {
    const char* what;
    const std::string& first;
    size_t gap;
    uint32_t length, distance;  // expected at the second copy's start
  } cases[] = {
      {"plain string at 4095", plain, 4095 - plain.size(), 18, 4095},
      {"plain string at 4096", plain, 4096 - plain.size(), 0, 0},
      {"short run at 4095", short_run, 4095 - short_run.size(), 18, 4095},
      // Its run's last four bytes are still in reach.
      {"short run at 4096", short_run, 4096 - short_run.size(), 4, 4095},
      // From the old run's last 18 bytes, or fewer of them as it falls out of reach.
      {"long run, 18 in reach", long_run, 4095 - 18, 18, 4095},
      {"long run, 17 in reach", long_run, 4095 - 17, 17, 4095},
      {"long run, 3 in reach", long_run, 4095 - 3, 3, 4095},
      {"long run out of reach", long_run, 4095 - 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> input(c.first.begin(), c.first.end());
    const std::vector<uint8_t> gap = Filler(c.gap, 7, c.first);
    input.insert(input.end(), gap.begin(), gap.end());
    const size_t second = input.size();
    input.insert(input.end(), c.first.begin(), c.first.end());
    const formats::lzss::Match m = MatchAt(input, second);
    EXPECT_EQ(m.length, c.length);
    if (c.length > 0) {
      EXPECT_EQ(m.distance, c.distance);
    }
    EXPECT_EQ(Decode(formats::lzss::Encode(input), input.size()), input);
  }
}

TEST(LzssMatchFinder, FindsTheLongestMatchOfARunAndWhatFollows) {
  // Runs of 'A' of several lengths, each followed by its own byte, and
  // scattered: a run of k then b matches only an earlier run of k then b
  // beyond k bytes; a longer earlier run gives just k.
  std::vector<uint8_t> input;
  auto put = [&](std::string_view s) { input.insert(input.end(), s.begin(), s.end()); };
  put("xyAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAbcd");  // a long run: 30
  put("xyAAAAAAAQRSTUVWXYZ");                  // 7 then Q...
  put("xyAAAAQRSTU");                          // 4 then Q...
  const size_t at = input.size();
  put("zAAAAAAAQRSTUVWXYZ");  // at + 1: 7 then Q..., as the second group
  const formats::lzss::Match m = MatchAt(input, at + 1);
  EXPECT_EQ(m.length, 17u);  // "AAAAAAAQRSTUVWXYZ"
  EXPECT_EQ(m.distance, at + 1 - 37);
  // Just the run's length from the longer run, when nothing else matches.
  input.resize(at);
  put("zAAAAAAAAP");
  const formats::lzss::Match run = MatchAt(input, at + 1);
  EXPECT_EQ(run.length, 8u);
  EXPECT_EQ(run.distance, at + 1 - (2 + 30 - 8));  // the last 8 'A' of the long run
}

// Inputs whose runs and repeats meet the 256 KB blocks' joins.
std::vector<uint8_t> AcrossJoins(uint32_t seed) {
  constexpr size_t kJoin = size_t{1} << 18;
  std::vector<uint8_t> input = Sample("sheet", 2 * kJoin + 9000, seed);
  auto fill = [&](size_t from, size_t count, auto byte) {
    for (size_t i = from; i < from + count; ++i) input[i] = byte(i);
  };
  // A run through the first join; one ending right at it; one starting at it.
  fill(kJoin - 300, 700, [](size_t) { return uint8_t{0x5A}; });
  fill(kJoin - 4096 - 40, 60, [](size_t) { return uint8_t{0x5B}; });
  fill(2 * kJoin - 18, 18, [](size_t) { return uint8_t{0x5B}; });
  fill(2 * kJoin, 25, [](size_t) { return uint8_t{0x5B}; });
  // Near copies (period 7) and a far one (period 1000) through the second join.
  fill(2 * kJoin - 5000, 4000, [](size_t i) { return static_cast<uint8_t>(i % 7 * 31); });
  fill(2 * kJoin - 1000, 6000, [&](size_t i) { return input[i - 1000]; });
  return input;
}

TEST(LzssEncoder, JoinsBlocksIntoOneExactStreamOnAnyNumberOfThreads) {
  const std::vector<uint8_t> input = AcrossJoins(1);
  const std::vector<uint8_t> one = formats::lzss::Encode(input, 1);
  EXPECT_EQ(FirstBadReference(one), "");
  EXPECT_EQ(Decode(one, input.size()), input);
  EXPECT_LE(one.size(), lzss::EncodeGreedy(input).size());
  for (unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(formats::lzss::Encode(input, threads), one) << threads << " threads";
}

// The literals and matches of a stream.
std::pair<size_t, size_t> CountItems(std::span<const uint8_t> stream) {
  size_t literals = 0, matches = 0;
  for (size_t pos = 0; pos < stream.size();) {
    const uint8_t flags = stream[pos++];
    for (int bit = 0; bit < 8 && pos < stream.size(); ++bit) {
      const bool literal = flags >> bit & 1;
      (literal ? literals : matches) += 1;
      pos += literal ? 1 : 2;
    }
  }
  return {literals, matches};
}

TEST(LzssEncoder, LongRunsCostAMatchPer18Bytes) {
  // A run of one byte: a literal, then a match for every 18 bytes (the last
  // few maybe literals), and where the run goes through a join of blocks at
  // most one match more. In bits: 9 a literal, 17 a match.
  for (size_t size : {size_t{1} + 18 * 50, size_t{1} + 18 * 20 + (size_t{1} << 18), size_t{100} + (size_t{1} << 19)}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> input(size, 'M');
    const std::vector<uint8_t> stream = formats::lzss::Encode(input);
    ASSERT_EQ(Decode(stream, size), input);
    const auto [literals, matches] = CountItems(stream);
    const size_t bits = 9 * literals + 17 * matches, joins = (size - 1) >> 18;
    EXPECT_GE(bits, 9 + 17 * ((size - 1) / 18));
    EXPECT_LE(bits, 9 + 17 * ((size - 1 + 17) / 18 + joins));
  }
}

}  // namespace
