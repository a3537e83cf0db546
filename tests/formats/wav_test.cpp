// WAV files: the chunk walk kept inside its entry and its RIFF size, the
// "fmt " read up to its own size, loops that a stream can play, and the writers.
#include <gtest/gtest.h>

#include "formats/wav.h"
#include "tests/support/wav_fixture.h"

namespace formats {
namespace {

using testsupport::FmtBody;
using testsupport::SmplBody;
using testsupport::WavChunk;

// Converts text to raw bytes so the walker can be given in-memory data.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A "fmt " body of `size` bytes: the usual 16, then the extra size 2 and 1017 samples per block.
std::string Fmt(uint16_t tag, uint16_t block, uint16_t bits, size_t size = 16) {
  // One channel at 22050 Hz, which is the rate the walk tests expect to read back.
  std::string f = FmtBody(tag, 1, 22050, bits, block);
  // Appends the extra size as a two-byte little-endian field at bytes 16 and 17.
  testsupport::PutLe(f, 2, 2);
  // Appends the samples per block at bytes 18 and 19, giving 20 bytes in all.
  testsupport::PutLe(f, 1017, 2);
  // A smaller size cuts fields off the end: 14 keeps the block size but drops the bits, and 13 is
  // below what the walker accepts.
  f.resize(size);
  return f;
}

// A "smpl" body listing `loops` loops of which the first goes from start to end.
std::string Smpl(uint32_t loops, uint32_t start, uint32_t end) { return SmplBody({{start, end}}, loops); }

// The caller must keep n at or below the size, or the unsigned subtraction wraps.
std::string Cut(std::string bytes, size_t n) {
  bytes.resize(bytes.size() - n);
  return bytes;
}

// When riff_size is set it is handed to RiffWave for the RIFF header's size field, so a test can
// make the header disagree with the chunks.
std::vector<uint8_t> Riff(const std::vector<WavChunk>& chunks, std::optional<uint32_t> riff_size = {}) {
  return Bytes(testsupport::RiffWave(chunks, riff_size));
}

// Only the length of the data matters to these tests, so one filler byte is repeated.
std::string Pcm(size_t bytes) { return std::string(bytes, '\x11'); }

TEST(WavWalk, FindsFormatDataLoopAndFact) {
  const std::vector<uint8_t> bytes = Riff({{"fmt ", Fmt(kWavPcm, 2, 16)},
                                          {"LIST", "abc"},  // odd size: padded to even
                                          {"data", Pcm(200)},
                                          {"smpl", Smpl(1, 10, 100)}});
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WalkWav(bytes, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, kWavPcm);
  EXPECT_EQ(info.format.rate, 22050u);
  EXPECT_EQ(info.format.bits, 16);
  // 12 bytes of "RIFF", size and "WAVE", 24 for the fmt chunk (8 of header, 16 of body), 12 for
  // LIST (8, then 3 bytes padded to 4), then the data chunk's own 8-byte header: 56.
  EXPECT_EQ(info.data_start, 12u + 24 + 12 + 8);
  EXPECT_EQ(info.data_size, 200u);
  // 200 data bytes divided by a block size of 2 gives 100 frames.
  EXPECT_EQ(info.Frames(), 100u);
  ASSERT_TRUE(info.loop.has_value());
  // The loop's end of 100 equals the frame count and is still accepted.
  EXPECT_EQ(*info.loop, (WavLoop{10, 100})) << "a loop may end with the data";
}

TEST(WavWalk, DataInsideAnArchiveIsKeptToItsEntry) {
  // 37 bytes of other entries put the WAV at a non-zero offset, so offsets must be added, not
  // assumed to start at 0.
  std::vector<uint8_t> file(37, 0xEE);  // bytes of other entries before and after
  // The data chunk claims far more than the entry holds.
  const std::vector<uint8_t> wav = Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}, {"data", Pcm(100), 100000}}, 100000);
  file.insert(file.end(), wav.begin(), wav.end());
  file.insert(file.end(), 500, 0xEE);
  // The same walk, reading through a file object at an offset and length instead of a whole
  // buffer.
  MemoryFile archive(file);
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WalkWav(archive, 37, wav.size(), &info, &error)) << error;
  // 37 + 12 + 24 + 8 = 81: the start is counted from the archive's first byte.
  EXPECT_EQ(info.data_start, 37u + 12 + 24 + 8) << "an offset in the archive";
  // Both the data chunk and the RIFF size claim 100000 bytes, but the entry's length caps the data
  // at the 100 bytes it holds, leaving out the 500 trailing bytes.
  EXPECT_EQ(info.data_size, 100u) << "the following entries are no sound";
  // From offset 37, a length of file.size() reaches 37 bytes beyond the end, and the walk must
  // refuse it.
  EXPECT_FALSE(WalkWav(archive, 37, file.size(), &info, &error)) << "an entry past the file's end";
}

TEST(WavWalk, SizesAreBoundedAndRoundedSafely) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t data_size;
    uint64_t frames;
  };
  // First case: a RIFF size of 4 + 24 + 8 + 60 ends 60 bytes into the data, so 60 bytes and 30
  // frames remain. The odd 101 bytes drop to 100. The IMA data is 1042 bytes, two whole blocks and
  // a short one of 18; its 4-byte header gives 1 sample and three 4-byte groups give 24, while the
  // last 2 bytes give none.
  const std::vector<Case> cases = {
      {"RIFF size ends inside the data",
       Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}, {"data", Pcm(100)}, {"junk", Pcm(50)}}, 4 + 24 + 8 + 60), 60, 30},
      {"odd PCM data is cut to whole samples", Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}, {"data", Pcm(101)}}), 100, 50},
      // Rounding a size of 0xFFFFFFFF up to even must not wrap to 0 and walk on.
      {"a chunk of size 0xFFFFFFFF ends the walk",
       Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}, {"data", Pcm(40)}, {"huge", "", 0xFFFFFFFFu}, {"data", Pcm(8)}}, 0xFFFFFFFFu),
       40, 20},
      {"IMA: whole blocks and a short last one",
       Riff({{"fmt ", Fmt(kWavImaAdpcm, 512, 4, 20)}, {"data", Pcm(512 * 2 + 4 + 4 * 3 + 2)}}), 512 * 2 + 4 + 12 + 2,
       1017 * 2 + 1 + 24},
  };
  // Each case is walked into a fresh info and error, so nothing carries over between cases.
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    ASSERT_TRUE(WalkWav(c.bytes, &info, &error)) << c.what << ": " << error;
    EXPECT_EQ(info.data_size, c.data_size) << c.what;
    EXPECT_EQ(info.Frames(), c.frames) << c.what;
  }
}

TEST(WavWalk, FormatIsReadOnlyAsFarAsItsChunkGoes) {
  // The sizes fall at each field's edge; 17 holds only half of the extra size field.
  for (size_t size : {14u, 16u, 17u, 18u, 20u}) {
    WavInfo info;
    std::string error;
    ASSERT_TRUE(WalkWav(Riff({{"fmt ", Fmt(kWavImaAdpcm, 512, 4, size)}, {"data", Pcm(512)}}), &info, &error))
        << size << ": " << error;
    // The block size lies in bytes 12 and 13, so even 14 bytes contain it.
    EXPECT_EQ(info.format.block_align, 512) << size;
    EXPECT_EQ(info.format.bits, size >= 16 ? 4 : 0) << size;
    // With 17 bytes the "data" chunk's header comes next, and its bytes must not be read as the
    // second half of the field.
    EXPECT_EQ(info.format.extra_size, size >= 18 ? 2 : 0) << size << ": the next chunk's bytes are no format";
    EXPECT_EQ(info.format.samples_per_block, size >= 20 ? 1017 : 0) << size;
    // The chunk's declared size is kept whatever length the body has.
    EXPECT_EQ(info.format.chunk_size, size);
  }
}

TEST(WavWalk, LoopsOnlyWhenAStreamCanPlayThem) {
  struct Case {
    const char* what;
    std::string smpl;
    std::optional<WavLoop> loop;
  } cases[] = {
      {"start equals end", Smpl(1, 50, 50), std::nullopt},
      {"start after end", Smpl(1, 60, 50), std::nullopt},
      {"end past the data", Smpl(1, 10, 101), std::nullopt},
      {"no loops listed", Smpl(0, 10, 20), std::nullopt},
      {"loop record cut off", Cut(Smpl(1, 10, 20), 4), std::nullopt},
      {"a good loop", Smpl(1, 0, 100), WavLoop{0, 100}},
  };
  // 200 bytes with a block size of 2 give 100 frames, so a loop end may be at most 100 and must
  // exceed its start.
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    ASSERT_TRUE(WalkWav(Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}, {"data", Pcm(200)}, {"smpl", c.smpl}}), &info, &error))
        << c.what << ": " << error;
    EXPECT_EQ(info.loop, c.loop) << c.what;
  }
}

TEST(WavWalk, RefusesWhatCannotPlay) {
  const std::vector<uint8_t> data_only = Riff({{"data", Pcm(10)}});
  const std::vector<uint8_t> short_fmt = Riff({{"fmt ", Fmt(kWavPcm, 2, 16, 13)}, {"data", Pcm(10)}});
  const std::vector<uint8_t> no_data = Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}});
  const std::vector<uint8_t> empty_data = Riff({{"fmt ", Fmt(kWavPcm, 2, 16)}, {"data", Pcm(1)}});
  const std::vector<uint8_t> zero_block = Riff({{"fmt ", Fmt(kWavPcm, 0, 16)}, {"data", Pcm(10)}});
  std::vector<uint8_t> not_wave = no_data;
  // Byte 8 is the first letter of the form type that follows "RIFF" and the size.
  not_wave[8] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"too short", {'R', 'I', 'F', 'F'}, "too short"},
      {"not WAVE", not_wave, "not a RIFF WAVE"},
      {"no format", data_only, "no \"fmt \""},
      {"format of 13 bytes", short_fmt, "shorter than 14"},
      {"no data", no_data, "no \"data\""},
      {"less than a sample", empty_data, "no sound data"},
      {"block size 0", zero_block, "block size of 0"},
  };
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    EXPECT_FALSE(WalkWav(c.bytes, &info, &error)) << c.what;
    // Only a fragment of each message must appear in the error text, which may carry more around
    // it.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavWriters, PcmWithLoopAndImaWithFactReadBack) {
  std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
  // A loop from frame 1 to 5 of 6 frames.
  const std::vector<uint8_t> pcm = WritePcmWav(samples, 22050, WavLoop{1, 5});
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WalkWav(pcm, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, kWavPcm);
  // 22050 Hz times 2 bytes per mono 16-bit sample gives 44100.
  EXPECT_EQ(info.format.bytes_per_second, 44100u);
  EXPECT_EQ(info.format.block_align, 2);
  EXPECT_EQ(info.Frames(), 6u);
  EXPECT_EQ(info.loop, (WavLoop{1, 5}));
  // Sample 3 is 32767, 0x7FFF, so bytes 6 and 7 hold FF then 7F in little-endian order.
  EXPECT_EQ(pcm[info.data_start + 6], 0xFF);
  EXPECT_EQ(pcm[info.data_start + 7], 0x7F);

  // One whole 512-byte block and a short block of 12.
  const std::vector<uint8_t> blocks(512 + 12, 0);
  const std::vector<uint8_t> ima = WriteImaWav(blocks, 1030);
  ASSERT_TRUE(WalkWav(ima, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, kWavImaAdpcm);
  EXPECT_EQ(info.format.channels, 1);
  EXPECT_EQ(info.format.rate, 22050u);
  // 22050 × 512 / 1017 is 11100.88, truncated to 11100.
  EXPECT_EQ(info.format.bytes_per_second, 11100u);
  EXPECT_EQ(info.format.block_align, 512);
  EXPECT_EQ(info.format.bits, 4);
  EXPECT_EQ(info.format.extra_size, 2);
  EXPECT_EQ(info.format.samples_per_block, 1017);
  EXPECT_EQ(info.format.chunk_size, 20u);
  EXPECT_EQ(info.fact_samples, 1030u);
  EXPECT_EQ(info.data_size, 524u);
  // The frames come from the data, not the fact count of 1030: 1017 from the whole block, then 1
  // from the short block's 4-byte header and 16 from its other 8 bytes.
  EXPECT_EQ(info.Frames(), 1017u + 1 + 16);
  // No loop was asked for, so none is written.
  EXPECT_FALSE(info.loop.has_value());
}

}  // namespace
}  // namespace formats
