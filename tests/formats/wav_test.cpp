// WAV files: the chunk walk kept inside its entry and its RIFF size, the
// "fmt " read up to its own size, loops that a stream can play, and the writers.
#include <gtest/gtest.h>

#include "formats/wav.h"

namespace formats {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
void Tag(std::vector<uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }

// A chunk with a declared size that may differ from its real body.
void Chunk(std::vector<uint8_t>& out, const char* tag, std::vector<uint8_t> body,
           std::optional<uint32_t> declared = {}) {
  Tag(out, tag);
  Put32(out, declared.value_or(static_cast<uint32_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
}

std::vector<uint8_t> Fmt(uint16_t tag, uint16_t block, uint16_t bits, size_t size = 16) {
  std::vector<uint8_t> f;
  Put16(f, tag);
  Put16(f, 1);
  Put32(f, 22050);
  Put32(f, 44100);
  Put16(f, block);
  Put16(f, bits);
  Put16(f, 2);     // extra size (read only from chunks of 18 bytes or more)
  Put16(f, 1017);  // samples per block
  f.resize(size);
  return f;
}

std::vector<uint8_t> Smpl(uint32_t loops, uint32_t start, uint32_t end) {
  std::vector<uint8_t> s(28, 0);
  Put32(s, loops);
  Put32(s, 0);
  for (uint32_t v : {0u, 0u, start, end, 0u, 0u}) Put32(s, v);
  return s;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
  bytes.resize(bytes.size() - n);
  return bytes;
}

// RIFF header with a given size (default: what follows the size field).
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, std::optional<uint32_t> riff_size = {}) {
  std::vector<uint8_t> out;
  Tag(out, "RIFF");
  Put32(out, riff_size.value_or(static_cast<uint32_t>(4 + chunks.size())));
  Tag(out, "WAVE");
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

std::vector<uint8_t> Pcm(size_t bytes) { return std::vector<uint8_t>(bytes, 0x11); }

TEST(WavWalk, FindsFormatDataLoopAndFact) {
  std::vector<uint8_t> chunks;
  Chunk(chunks, "fmt ", Fmt(kWavPcm, 2, 16));
  Chunk(chunks, "LIST", {1, 2, 3});  // odd size: padded to even
  Chunk(chunks, "data", Pcm(200));
  Chunk(chunks, "smpl", Smpl(1, 10, 100));
  const std::vector<uint8_t> bytes = Riff(chunks);
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WalkWav(bytes, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, kWavPcm);
  EXPECT_EQ(info.format.rate, 22050u);
  EXPECT_EQ(info.format.bits, 16);
  EXPECT_EQ(info.data_start, 12u + 24 + 12 + 8);
  EXPECT_EQ(info.data_size, 200u);
  EXPECT_EQ(info.Frames(), 100u);
  ASSERT_TRUE(info.loop.has_value());
  EXPECT_EQ(*info.loop, (WavLoop{10, 100})) << "a loop may end with the data";
}

TEST(WavWalk, DataInsideAnArchiveIsKeptToItsEntry) {
  std::vector<uint8_t> chunks;
  Chunk(chunks, "fmt ", Fmt(kWavPcm, 2, 16));
  Chunk(chunks, "data", Pcm(100), 100000);  // claims far more than the entry holds
  std::vector<uint8_t> file(37, 0xEE);      // bytes of other entries before and after
  const std::vector<uint8_t> wav = Riff(chunks, 100000);
  file.insert(file.end(), wav.begin(), wav.end());
  file.insert(file.end(), 500, 0xEE);
  MemoryFile archive(file);
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WalkWav(archive, 37, wav.size(), &info, &error)) << error;
  EXPECT_EQ(info.data_start, 37u + 12 + 24 + 8) << "an offset in the archive";
  EXPECT_EQ(info.data_size, 100u) << "the following entries are no sound";
  EXPECT_FALSE(WalkWav(archive, 37, file.size(), &info, &error)) << "an entry past the file's end";
}

TEST(WavWalk, SizesAreBoundedAndRoundedSafely) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t data_size;
    uint64_t frames;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(kWavPcm, 2, 16));
    Chunk(c, "data", Pcm(100));
    Chunk(c, "junk", Pcm(50));
    cases.push_back({"RIFF size ends inside the data", Riff(c, 4 + 24 + 8 + 60), 60, 30});
  }
  {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(kWavPcm, 2, 16));
    Chunk(c, "data", Pcm(101));
    cases.push_back({"odd PCM data is cut to whole samples", Riff(c), 100, 50});
  }
  {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(kWavPcm, 2, 16));
    Chunk(c, "data", Pcm(40));
    Chunk(c, "huge", {}, 0xFFFFFFFFu);  // rounding up to even must not wrap to 0
    Chunk(c, "data", Pcm(8));
    cases.push_back({"a chunk of size 0xFFFFFFFF ends the walk", Riff(c, 0xFFFFFFFFu), 40, 20});
  }
  {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(kWavImaAdpcm, 512, 4, 20));
    Chunk(c, "data", Pcm(512 * 2 + 4 + 4 * 3 + 2));
    cases.push_back({"IMA: whole blocks and a short last one", Riff(c), 512 * 2 + 4 + 12 + 2, 1017 * 2 + 1 + 24});
  }
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    ASSERT_TRUE(WalkWav(c.bytes, &info, &error)) << c.what << ": " << error;
    EXPECT_EQ(info.data_size, c.data_size) << c.what;
    EXPECT_EQ(info.Frames(), c.frames) << c.what;
  }
}

TEST(WavWalk, FormatIsReadOnlyAsFarAsItsChunkGoes) {
  for (size_t size : {14u, 16u, 17u, 18u, 20u}) {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(kWavImaAdpcm, 512, 4, size));
    Chunk(c, "data", Pcm(512));
    WavInfo info;
    std::string error;
    ASSERT_TRUE(WalkWav(Riff(c), &info, &error)) << size << ": " << error;
    EXPECT_EQ(info.format.block_align, 512) << size;
    EXPECT_EQ(info.format.bits, size >= 16 ? 4 : 0) << size;
    EXPECT_EQ(info.format.extra_size, size >= 18 ? 2 : 0) << size << ": the next chunk's bytes are no format";
    EXPECT_EQ(info.format.samples_per_block, size >= 20 ? 1017 : 0) << size;
    EXPECT_EQ(info.format.chunk_size, size);
  }
}

TEST(WavWalk, LoopsOnlyWhenAStreamCanPlayThem) {
  struct Case {
    const char* what;
    std::vector<uint8_t> smpl;
    std::optional<WavLoop> loop;
  } cases[] = {
      {"start equals end", Smpl(1, 50, 50), std::nullopt},
      {"start after end", Smpl(1, 60, 50), std::nullopt},
      {"end past the data", Smpl(1, 10, 101), std::nullopt},
      {"no loops listed", Smpl(0, 10, 20), std::nullopt},
      {"loop record cut off", Cut(Smpl(1, 10, 20), 4), std::nullopt},
      {"a good loop", Smpl(1, 0, 100), WavLoop{0, 100}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> chunks;
    Chunk(chunks, "fmt ", Fmt(kWavPcm, 2, 16));
    Chunk(chunks, "data", Pcm(200));
    Chunk(chunks, "smpl", c.smpl);
    WavInfo info;
    std::string error;
    ASSERT_TRUE(WalkWav(Riff(chunks), &info, &error)) << c.what << ": " << error;
    EXPECT_EQ(info.loop, c.loop) << c.what;
  }
}

TEST(WavWalk, RefusesWhatCannotPlay) {
  std::vector<uint8_t> data_only, short_fmt, no_data, empty_data, zero_block;
  Chunk(data_only, "data", Pcm(10));
  Chunk(short_fmt, "fmt ", Fmt(kWavPcm, 2, 16, 13));
  Chunk(short_fmt, "data", Pcm(10));
  Chunk(no_data, "fmt ", Fmt(kWavPcm, 2, 16));
  Chunk(empty_data, "fmt ", Fmt(kWavPcm, 2, 16));
  Chunk(empty_data, "data", Pcm(1));
  Chunk(zero_block, "fmt ", Fmt(kWavPcm, 0, 16));
  Chunk(zero_block, "data", Pcm(10));
  std::vector<uint8_t> not_wave = Riff(no_data);
  not_wave[8] = 'X';
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"too short", {'R', 'I', 'F', 'F'}, "too short"},
      {"not WAVE", not_wave, "not a RIFF WAVE"},
      {"no format", Riff(data_only), "no \"fmt \""},
      {"format of 13 bytes", Riff(short_fmt), "shorter than 14"},
      {"no data", Riff(no_data), "no \"data\""},
      {"less than a sample", Riff(empty_data), "no sound data"},
      {"block size 0", Riff(zero_block), "block size of 0"},
  };
  for (const Case& c : cases) {
    WavInfo info;
    std::string error;
    EXPECT_FALSE(WalkWav(c.bytes, &info, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(WavWriters, PcmWithLoopAndImaWithFactReadBack) {
  std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768, 5};
  const std::vector<uint8_t> pcm = WritePcmWav(samples, 22050, WavLoop{1, 5});
  WavInfo info;
  std::string error;
  ASSERT_TRUE(WalkWav(pcm, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, kWavPcm);
  EXPECT_EQ(info.format.bytes_per_second, 44100u);
  EXPECT_EQ(info.format.block_align, 2);
  EXPECT_EQ(info.Frames(), 6u);
  EXPECT_EQ(info.loop, (WavLoop{1, 5}));
  EXPECT_EQ(pcm[info.data_start + 6], 0xFF);
  EXPECT_EQ(pcm[info.data_start + 7], 0x7F);

  const std::vector<uint8_t> blocks(512 + 12, 0);
  const std::vector<uint8_t> ima = WriteImaWav(blocks, 1030);
  ASSERT_TRUE(WalkWav(ima, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, kWavImaAdpcm);
  EXPECT_EQ(info.format.channels, 1);
  EXPECT_EQ(info.format.rate, 22050u);
  EXPECT_EQ(info.format.bytes_per_second, 11100u);
  EXPECT_EQ(info.format.block_align, 512);
  EXPECT_EQ(info.format.bits, 4);
  EXPECT_EQ(info.format.extra_size, 2);
  EXPECT_EQ(info.format.samples_per_block, 1017);
  EXPECT_EQ(info.format.chunk_size, 20u);
  EXPECT_EQ(info.fact_samples, 1030u);
  EXPECT_EQ(info.data_size, 524u);
  EXPECT_EQ(info.Frames(), 1017u + 1 + 16);
  EXPECT_FALSE(info.loop.has_value());
}

}  // namespace
}  // namespace formats
