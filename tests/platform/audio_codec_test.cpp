// The audio compression manager: IMA ADPCM blocks decoded to 16-bit PCM, the
// stream operations a sound stream uses, and staged failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/wav.h"
#include "platform/audio_codec.h"

namespace platform {
namespace {

// A block header and codes, filled up with zero codes to a whole group of 4 bytes.
std::vector<uint8_t> Block(int16_t sample, uint8_t index, std::vector<uint8_t> codes) {
  // Four header bytes come first: the sample's low byte, its high byte, then the index and a zero
  // byte. One code byte pads to a group of four, giving 8 bytes and 9 samples.
  std::vector<uint8_t> b(4 + (codes.size() + 3) / 4 * 4, 0);
  b[0] = static_cast<uint8_t>(sample);
  b[1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
  b[2] = index;
  std::copy(codes.begin(), codes.end(), b.begin() + 4);
  return b;
}

std::vector<int16_t> Decode(const std::vector<uint8_t>& block) {
  // Sized for the whole block, then cut to the count the decoder reports.
  std::vector<int16_t> out(ImaBlockSamples(block.size()));
  out.resize(DecodeImaBlock(block, out));
  return out;
}

TEST(ImaDecode, NibblesFollowTheStepAndIndexTables) {
  // IMA arithmetic: at index 0 the step is 7, so code 7 adds 7 + 3 + 1 = 11 and moves the index up
  // 8, while code 15 subtracts the same 11. At index 88, code 7 overshoots and clamps at 32,767.
  // Code 15 clamps at -32,768, the index stays at 88, and a code 0 then adds 32,767 >> 3 = 4,095.
  struct Case {
    const char* what;
    int16_t sample;
    uint8_t index;
    std::vector<uint8_t> codes;  // bytes: low nibble first
    std::vector<int16_t> expected;
  } cases[] = {
      {"four 7s climb the steps", 0, 0, {0x77, 0x77}, {0, 11, 41, 104, 240}},
      {"15 goes down, then 0 adds step/8", 0, 0, {0x0F}, {0, -11, -9}},
      {"low nibble first", 0, 0, {0x07}, {0, 11, 13}},
      {"clamps at the top", 32000, 88, {0x07}, {32000, 32767, 32767}},
      {"clamps at the bottom", -32000, 88, {0x0F}, {-32000, -32768, -32768 + 4095}},
      {"index above 88 is taken as 0", 0, 100, {0x07}, {0, 11, 13}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> got = Decode(Block(c.sample, c.index, c.codes));
    // Every block here holds four padded code bytes, so 1 + 8 samples.
    ASSERT_EQ(got.size(), 9u) << c.what;
    got.resize(c.expected.size());
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST(ImaDecode, IndexMovesWithTheCodes) {
  // From index 0, four 7s reach index 32: a code 0 there adds step 73 >> 3.
  std::vector<int16_t> got = Decode(Block(0, 0, {0x77, 0x77, 0x00}));
  EXPECT_EQ(got[5], 240 + (kImaStepTable[32] >> 3));
  // Code 0 moves the index down by one: 16 → 15.
  got = Decode(Block(0, 16, {0x00}));
  EXPECT_EQ(got[1], kImaStepTable[16] >> 3);
  EXPECT_EQ(got[2], (kImaStepTable[16] >> 3) + (kImaStepTable[15] >> 3));
}

TEST(ImaDecode, BlockSizes) {
  // A block yields its header sample plus 8 samples per whole group of 4 code bytes: 512 bytes
  // give 1 + 127 × 8 = 1017, and fewer than 4 bytes give none.
  EXPECT_EQ(ImaBlockSamples(512), 1017u);
  EXPECT_EQ(ImaBlockSamples(4), 1u);
  EXPECT_EQ(ImaBlockSamples(7), 1u) << "only whole groups of 4 bytes count";
  EXPECT_EQ(ImaBlockSamples(8), 9u);
  EXPECT_EQ(ImaBlockSamples(3), 0u);
}

// Mono 22,050 Hz IMA ADPCM in 512-byte blocks of 1,017 samples each, the shape these tests start
// from.
AudioFormat Ima() {
  AudioFormat f;
  f.tag = formats::kWavImaAdpcm;
  f.channels = 1;
  f.rate = 22050;
  f.bytes_per_second = 11100;
  f.block_align = 512;
  f.bits = 4;
  f.samples_per_block = 1017;
  return f;
}

std::vector<uint8_t> Blocks(size_t bytes) {
  std::vector<uint8_t> data(bytes);
  // Varied bytes, with byte 2 of each 512-byte block, the step index, brought into 0..88; with
  // other block sizes that byte lands elsewhere, and larger indices decode as index 0.
  for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
  for (size_t b = 0; b < bytes; b += 512) {
    if (b + 2 < bytes) data[b + 2] = static_cast<uint8_t>(data[b + 2] % 89);
  }
  return data;
}

// The sound's length as its file gives it and what the decoder makes of its
// data agree, whole groups of 4 bytes a block or not.
TEST(AudioCodecStream, DecodesAsManySamplesAsTheFileHolds) {
  const struct {
    uint16_t block;
    size_t data;
  } cases[] = {{512, 512 * 2 + 20}, {512, 1024}, {8, 8 * 5 + 7}, {6, 112}, {6, 108}, {7, 7 * 3 + 5}, {5, 9}, {4, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.block) + " " + std::to_string(c.data));
    formats::WavInfo info;
    info.format = Ima();
    info.format.block_align = c.block;
    info.data_size = c.data;
    AudioCodec codec;
    std::string error;
    std::unique_ptr<AudioConversion> stream = codec.Open(info.format, *codec.SuggestPcm(info.format), &error);
    ASSERT_NE(stream, nullptr) << error;
    const std::vector<uint8_t> data = Blocks(c.data);
    std::vector<uint8_t> out(stream->DecodedSize(c.data));
    const ConvertResult r = stream->Convert(data, out, kConvertBlockAlign | kConvertEnd);
    ASSERT_TRUE(r.complete);
    // Every byte is taken, the short last block included, because of the end flag.
    EXPECT_EQ(r.used, c.data);
    EXPECT_EQ(r.produced, info.Frames() * 2);
  }
}

TEST(AudioCodecStream, SuggestsPcmAndConvertsBlockAligned) {
  AudioCodec codec;
  const std::optional<AudioFormat> pcm = codec.SuggestPcm(Ima());
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->tag, formats::kWavPcm);
  EXPECT_EQ(pcm->channels, 1);
  EXPECT_EQ(pcm->rate, 22050u);
  EXPECT_EQ(pcm->bits, 16);
  EXPECT_EQ(pcm->block_align, 2);
  EXPECT_EQ(pcm->bytes_per_second, 44100u);

  std::string error;
  std::unique_ptr<AudioConversion> stream = codec.Open(Ima(), *pcm, &error);
  ASSERT_NE(stream, nullptr) << error;
  // 2,034 bytes: 1,017 samples of two bytes each.
  EXPECT_EQ(stream->DecodedSize(512), 2034u);

  const std::vector<uint8_t> data = Blocks(512 * 2 + 20);
  std::vector<uint8_t> out(3 * 2034);
  // Block-aligned without the end: the short block waits.
  ConvertResult r = stream->Convert(data, out, kConvertBlockAlign);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.used, 1024u);
  EXPECT_EQ(r.produced, 2 * 2034u);
  // The same bytes as the block decoder, little-endian.
  std::vector<int16_t> first(1017);
  DecodeImaBlock(std::span(data).first(512), first);
  // Bytes 2 and 3 hold sample 1.
  EXPECT_EQ(out[2], static_cast<uint8_t>(first[1]));
  EXPECT_EQ(out[3], static_cast<uint8_t>(static_cast<uint16_t>(first[1]) >> 8));
  // The last, short block with the end flag: 1 + 4 × 8 samples.
  r = stream->Convert(std::span(data).subspan(1024), out, kConvertBlockAlign | kConvertEnd);
  // The 20 bytes are a header and 16 code bytes.
  EXPECT_EQ(r.used, 20u);
  EXPECT_EQ(r.produced, 33u * 2);
  // End only: a flush yields nothing.
  r = stream->Convert({}, out, kConvertEnd);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.produced, 0u);
  // A destination too small for a block takes none of it.
  r = stream->Convert(std::span(data).first(512), std::span(out).first(2000), kConvertBlockAlign);
  EXPECT_EQ(r.used, 0u);
  EXPECT_EQ(r.produced, 0u);
}

TEST(AudioCodecStream, RefusesFormatsItCannotDecode) {
  AudioCodec codec;
  AudioFormat stereo = Ima();
  stereo.channels = 2;
  AudioFormat pcm_source = *codec.SuggestPcm(Ima());
  // Stereo IMA and a PCM source get no suggestion.
  EXPECT_FALSE(codec.SuggestPcm(stereo).has_value());
  EXPECT_FALSE(codec.SuggestPcm(pcm_source).has_value());
  AudioFormat wrong_rate = pcm_source;
  wrong_rate.rate = 44100;
  std::string error;
  // Opening a conversion that would change the rate fails, with an error naming the reason.
  EXPECT_EQ(codec.Open(Ima(), wrong_rate, &error), nullptr);
  EXPECT_NE(error.find("same rate"), std::string::npos) << error;
}

TEST(AudioCodecStream, StagedFailures) {
  AudioCodec codec;
  const AudioFormat pcm = *codec.SuggestPcm(Ima());
  std::string error;
  // A refused open returns null and says why in error.
  codec.faults.refuse_open = true;
  EXPECT_EQ(codec.Open(Ima(), pcm, &error), nullptr);
  EXPECT_NE(error.find("refused"), std::string::npos) << error;

  codec.faults.refuse_open = false;
  // With incomplete_from 1, the first conversion still completes and the next one comes back
  // incomplete.
  codec.faults.incomplete_from = 1;
  std::unique_ptr<AudioConversion> stream = codec.Open(Ima(), pcm, &error);
  ASSERT_NE(stream, nullptr);
  const std::vector<uint8_t> data = Blocks(1024);
  // 0xAB marks bytes the conversion has not written.
  std::vector<uint8_t> out(2034, 0xAB);
  EXPECT_TRUE(stream->Convert(std::span(data).first(512), out, kConvertBlockAlign).complete);
  out.assign(out.size(), 0xAB);
  const ConvertResult r = stream->Convert(std::span(data).subspan(512), out, kConvertBlockAlign);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.produced, 0u);
  EXPECT_EQ(out[0], 0xAB) << "an incomplete conversion writes nothing";
}

}  // namespace
}  // namespace platform
