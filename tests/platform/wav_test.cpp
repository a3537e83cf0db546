// The WAVE reader: the chunk walk, the sizes it checks against the bytes
// present, the loop it takes from "smpl", and the formats it plays.
#include <gtest/gtest.h>

#include "platform/wav.h"
#include "tests/support/wav_fixture.h"

namespace platform {
namespace {

using testsupport::FmtBody;
using testsupport::RiffWave;
using testsupport::SmplBody;
using testsupport::WavChunk;

// Views a string's bytes as unsigned bytes without copying them, because ReadWav takes a span of
// uint8_t; the span is only good while the string lives, so each caller keeps its string alive
// across the ReadWav call.
std::span<const uint8_t> Span(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Mono, 16-bit PCM at 22050 Hz; the first test expects the reader to report a block of 2 bytes and
// 22050 × 1 channel × 2 bytes = 44100 bytes a second for it.
const std::string kFmt = FmtBody(1, 1, 22050, 16);
// At 2 bytes a frame these 20 bytes are the ten frames that the loop cases measure against: a loop
// ending at 10 fits, one ending at 11 does not.
const std::string kData(20, '\x11');  // ten frames

TEST(WavReader, FindsFormatDataAndLoopPastOtherChunks) {
  // An odd-sized chunk before "fmt " (padded), a second "data" that does not count.
  const std::string bytes = RiffWave({{"LIST", "abc"},
                                      {"fmt ", kFmt + "xy"},
                                      {"smpl", SmplBody({{2, 8}, {0, 1}})},
                                      {"data", kData},
                                      {"data", "zzzz"}});
  WavInfo info;
  std::string error;
  ASSERT_TRUE(ReadWav(Span(bytes), &info, &error)) << error;
  EXPECT_EQ(info.formatTag, 1);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.sampleRate, 22050u);
  EXPECT_EQ(info.bytesPerSecond, 44100u);
  EXPECT_EQ(info.blockAlign, 2);
  EXPECT_EQ(info.bitsPerSample, 16);
  // Bytes past the 16 that "fmt " needs are kept as formatExtra, here the two appended "xy" bytes.
  EXPECT_EQ(std::string(info.formatExtra.begin(), info.formatExtra.end()), "xy");
  EXPECT_EQ(std::string(info.data.begin(), info.data.end()), kData);
  // Only the first loop record, (2, 8), is reported, even though the second one would also fit the
  // ten frames.
  ASSERT_TRUE(info.loop.has_value());
  EXPECT_EQ(info.loop->start, 2u);
  EXPECT_EQ(info.loop->end, 8u);
  // Trailing bytes after the RIFF chunk are not the file's.
  ASSERT_TRUE(ReadWav(Span(bytes + "junk"), &info, &error)) << error;
  // The pad byte of the last chunk may be missing.
  const std::string odd = RiffWave({{"fmt ", kFmt}, {"data", "abc", std::nullopt, false}});
  // The last chunk claims 3 bytes and the file ends with no pad byte after them; the reader still
  // accepts it and returns all three data bytes.
  ASSERT_TRUE(ReadWav(Span(odd), &info, &error)) << error;
  EXPECT_EQ(info.data.size(), 3u);
}

TEST(WavReader, RejectsWhatDoesNotFit) {
  // Each case pairs the bytes with a fragment that must appear in the error, so messages can carry
  // offsets and sizes without being matched whole.
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  const std::string good = RiffWave({{"fmt ", kFmt}, {"data", kData}});
  // The good file is 12 header bytes, then 8 + 16 for "fmt " and 8 + 20 for "data": 64 bytes, with
  // the data chunk at offset 36. So a data size of 21 runs to 65, one byte past the end, and a
  // RIFF size of 2 cannot even hold the 4-byte "WAVE" tag.
  const Case cases[] = {
      {"empty", "", "at least 12 bytes"},
      {"short", std::string("RIFF\x04\0\0\0WAV", 11), "at least 12 bytes"},
      {"not RIFF", "RIFX" + good.substr(4), "not a RIFF file"},
      {"not WAVE", good.substr(0, 8) + "AVI " + good.substr(12), "not a WAVE file"},
      {"RIFF size past the bytes", RiffWave({{"fmt ", kFmt}, {"data", kData}}, 1000), "only 64 are present"},
      {"RIFF size below its tag", RiffWave({}, 2), "too short"},
      {"chunk past the RIFF end", RiffWave({{"fmt ", kFmt}, {"data", kData, 21}}), "chunk \"data\" at offset 36"},
      // 0xFFFFFFF8 + the offset wraps around in 32 bits.
      {"chunk size that wraps", RiffWave({{"fmt ", kFmt}, {"data", kData, 0xFFFFFFF8u}}), "claims 4294967288"},
      {"unprintable tag", RiffWave({{std::string("\x01\"zz", 4), "", 9}}), "\\x01\\x22zz"},
      {"short fmt", RiffWave({{"fmt ", kFmt.substr(0, 14)}, {"data", kData}}), "16 are needed"},
      {"no fmt", RiffWave({{"data", kData}}), "no \"fmt \" chunk"},
      {"no data", RiffWave({{"fmt ", kFmt}}), "no \"data\" chunk"},
  };
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    // Each bad file must fail, and its error must name the reason, not just any fault.
    EXPECT_FALSE(ReadWav(Span(c.bytes), &info, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavReader, TakesALoopOnlyWhenItFitsTheData) {
  // Every case must still parse: a loop that does not fit, or a damaged "smpl", only drops the
  // loop and never fails the file.
  struct Case {
    const char* what;
    std::string smpl;
    bool loop;
  };
  const Case cases[] = {
      {"start < end <= frames", SmplBody({{0, 10}}), true},
      {"empty loop", SmplBody({{4, 4}}), false},
      {"backwards", SmplBody({{8, 2}}), false},
      {"end past the data", SmplBody({{0, 11}}), false},
      {"no loops counted", SmplBody({{0, 10}}, 0), false},
      {"loop counted, record missing", SmplBody({}, 1), false},
      {"header cut short", SmplBody({{0, 10}}).substr(0, 40), false},
  };
  for (const Case& c : cases) {
    // "smpl" comes before "data", so the reader can only check the loop against the ten frames
    // once it has seen both chunks.
    const std::string bytes = RiffWave({{"fmt ", kFmt}, {"smpl", c.smpl}, {"data", kData}});
    WavInfo info;
    std::string error;
    ASSERT_TRUE(ReadWav(Span(bytes), &info, &error)) << c.what << ": " << error;
    EXPECT_EQ(info.loop.has_value(), c.loop) << c.what;
  }
}

TEST(WavReader, PlaysPcmOfEightOrSixteenBitsAndNamesTheRest) {
  struct Case {
    std::string fmt;
    std::string data;
    const char* error;  // null: playable
  };
  // Accepted here are 1 or 2 channels, 8 or 16 bits, 4000 to 48000 samples a second, and a block
  // that holds a whole frame. Where a fifth argument is given, the expected messages treat it as
  // the block size. Data shorter than one frame ("abc" for a 4-byte frame) counts as no sound
  // data, while a single byte is a whole mono 8-bit frame.
  const Case cases[] = {
      {FmtBody(1, 1, 22050, 16), "ab", nullptr},
      {FmtBody(1, 2, 44100, 8), "ab", nullptr},
      {FmtBody(1, 2, 4000, 16), "abcd", nullptr},
      {FmtBody(1, 1, 48000, 8), "a", nullptr},
      {FmtBody(17, 1, 22050, 4, 512), std::string(512, '\0'), "IMA ADPCM sound (format 17) is not played"},
      {FmtBody(85, 2, 44100, 0, 1), "ab", "format 85 sound (format 85)"},
      {FmtBody(1, 3, 22050, 16), "abcdef", "3 channels"},
      {FmtBody(1, 0, 22050, 16, 2), "ab", "0 channels"},
      {FmtBody(1, 1, 22050, 24), "abc", "24-bit samples"},
      {FmtBody(1, 1, 3999, 16), "ab", "3999 samples a second"},
      {FmtBody(1, 1, 48001, 16), "ab", "48001 samples a second"},
      {FmtBody(1, 2, 22050, 16, 2), "abcd", "a block of 2 bytes does not hold one frame of 4"},
      {FmtBody(1, 2, 22050, 16), "abc", "no sound data"},
  };
  for (const Case& c : cases) {
    const std::string bytes = RiffWave({{"fmt ", c.fmt}, {"data", c.data}});
    WavInfo info;
    std::string error;
    // Every case parses, so unplayable formats are rejected only by PlayableFormat and never by
    // the reader.
    ASSERT_TRUE(ReadWav(Span(bytes), &info, &error)) << error;
    SoundFormat format;
    const bool playable = PlayableFormat(info, &format, &error);
    if (!c.error) {
      EXPECT_TRUE(playable) << error;
      EXPECT_EQ(format.rate, info.sampleRate);
      EXPECT_EQ(format.channels, info.channels);
      EXPECT_EQ(format.bits, info.bitsPerSample);
    } else {
      EXPECT_FALSE(playable) << c.error;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  // Tag 17 has a name, which is used in its message; tag 85 has none here and is shown as "format
  // 85".
  EXPECT_EQ(WaveFormatName(17), "IMA ADPCM");
}

// A round trip: the header written for 6 data bytes, followed by those bytes, must read back as
// the same format; 11025 × 2 channels × 1 byte gives 22050 bytes a second.
TEST(WavReader, ReadsTheHeaderItWrites) {
  const SoundFormat f{11025, 2, 8};
  std::vector<uint8_t> bytes = PcmWavHeader(f, 6);
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6});
  WavInfo info;
  std::string error;
  ASSERT_TRUE(ReadWav(bytes, &info, &error)) << error;
  SoundFormat read;
  ASSERT_TRUE(PlayableFormat(info, &read, &error)) << error;
  EXPECT_EQ(read, f);
  EXPECT_EQ(info.bytesPerSecond, 22050u);
  EXPECT_EQ(info.data.size(), 6u);
}

}  // namespace
}  // namespace platform
