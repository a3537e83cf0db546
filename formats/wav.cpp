/*
 * Parses and writes RIFF WAVE sound. WalkWav reads a WAV entry in place inside a larger file, such
 * as the archive. It walks chunk headers only as far as both the RIFF size and the entry allow,
 * and records where the data lies instead of copying it. It then trims PCM data to whole frames
 * and keeps the stored loop as WavInfo::loop only if it fits within the frame count. The writers
 * build chunks into one buffer and wrap it in a RIFF header, padding odd chunks as the walk
 * expects.
 */
#include "formats/wav.h"

#include <algorithm>
#include <cstring>

#include "formats/bytes.h"

namespace formats {
namespace {

constexpr size_t kChunkHeader = 8;
// 14 bytes reach through block_align, the last field that every format needs.
constexpr size_t kFmtMinimum = 14;
// 20 bytes reach through samples_per_block; fields beyond that are never read.
constexpr size_t kFmtRead = 20;
// An "smpl" body has 36 bytes of header, then 24-byte loop records. The loop count is at byte 28,
// and a loop's start and end are at bytes 8 and 12 of its record.
constexpr size_t kSmplHeader = 36;
constexpr size_t kSmplLoop = 24;

bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

uint64_t WavInfo::Frames() const {
  // A block size of 0 yields 0 frames instead of a division by zero.
  if (format.tag == kWavPcm) return format.block_align ? data_size / format.block_align : 0;
  if (format.tag == kWavImaAdpcm && format.channels == 1 && format.block_align >= 4) {
    // What the decoder makes of a block: its header sample and 8 for every
    // whole 4 bytes after the header (a block size that leaves a part of a
    // group over, which no encoder writes, has that part ignored).
    const auto samples = [](uint64_t bytes) -> uint64_t { return bytes >= 4 ? 1 + (bytes - 4) / 4 * 8 : 0; };
    // With 512-byte blocks, samples(512) = 1 + 508 / 4 × 8 = 1017. So 1300 bytes give 2 × 1017
    // plus samples(276) = 545, for 2579 frames.
    return data_size / format.block_align * samples(format.block_align) + samples(data_size % format.block_align);
  }
  return 0;
}

bool WalkWav(RandomAccessFile& file, uint64_t offset, uint64_t size, WavInfo* info, std::string* error) {
  const uint64_t file_size = file.Size();
  // Testing offset first keeps file_size - offset from wrapping.
  if (offset > file_size || size > file_size - offset) {
    return Fail(error, "sound entry (offset " + std::to_string(offset) + ", size " + std::to_string(size) +
                           ") passes the end of the file (" + std::to_string(file_size) + " bytes)");
  }
  const uint64_t entry_end = offset + size;
  uint8_t header[12];
  if (size < sizeof header || !file.ReadAt(offset, header)) {
    return Fail(error, "too short for a RIFF header (" + std::to_string(size) + " bytes)");
  }
  if (!IsTag(header, "RIFF") || !IsTag(header + 8, "WAVE")) return Fail(error, "not a RIFF WAVE file");
  // The chunks end with the RIFF size (counted from after its own field), and never past the entry.
  const uint64_t riff_end = std::min<uint64_t>(offset + 8 + Load32(header + 4), entry_end);

  WavInfo out;
  bool have_format = false, have_data = false, have_smpl = false;
  uint64_t pos = offset + sizeof header;
  // The first test keeps riff_end - 8 from wrapping, and a chunk is read only when its whole
  // 8-byte header lies within riff_end.
  while (riff_end >= kChunkHeader && pos <= riff_end - kChunkHeader) {
    uint8_t chunk[kChunkHeader];
    if (!file.ReadAt(pos, chunk)) return Fail(error, "cannot read the chunk at " + std::to_string(pos));
    const uint32_t declared = Load32(chunk + 4);
    const uint64_t body = pos + kChunkHeader;
    // body never passes riff_end because of the loop test, so this subtraction cannot wrap. A
    // chunk claiming more than is left is clamped to what is there.
    const uint64_t length = std::min<uint64_t>(declared, riff_end - body);  // what the chunk really has
    if (IsTag(chunk, "fmt ") && !have_format) {
      if (length < kFmtMinimum) {
        return Fail(error, "\"fmt \" chunk of " + std::to_string(length) + " bytes, shorter than " +
                               std::to_string(kFmtMinimum));
      }
      uint8_t f[kFmtRead] = {};
      if (!file.ReadAt(body, std::span<uint8_t>(f, std::min<uint64_t>(length, kFmtRead)))) {
        return Fail(error, "cannot read the \"fmt \" chunk");
      }
      WavFormat& fmt = out.format;
      fmt.tag = Load16(f);
      fmt.channels = Load16(f + 2);
      fmt.rate = Load32(f + 4);
      fmt.bytes_per_second = Load32(f + 8);
      fmt.block_align = Load16(f + 12);
      // A field counts only when the chunk holds all of it.
      if (length >= 16) fmt.bits = Load16(f + 14);
      if (length >= 18) fmt.extra_size = Load16(f + 16);
      if (length >= 20) fmt.samples_per_block = Load16(f + 18);
      // The declared size is kept even where the clamped length was shorter.
      fmt.chunk_size = declared;
      have_format = true;
    } else if (IsTag(chunk, "data") && !have_data) {
      out.data_start = body;
      out.data_size = length;
      have_data = true;
    } else if (IsTag(chunk, "smpl") && !have_smpl) {
      have_smpl = true;
      uint8_t s[kSmplHeader + kSmplLoop];
      // The loop is taken only when the body holds the header and the first loop record in full
      // and the loop count is at least 1. A short or failed read leaves stored_loop empty.
      if (length >= sizeof s && file.ReadAt(body, s) && Load32(s + 28) >= 1) {
        out.stored_loop = WavLoop{Load32(s + kSmplHeader + 8), Load32(s + kSmplHeader + 12)};
      }
    } else if (IsTag(chunk, "fact") && !out.fact_samples) {
      uint8_t n[4];
      if (length >= 4 && file.ReadAt(body, n)) out.fact_samples = Load32(n);
    }
    pos = body + declared + (declared & 1u);  // 64-bit: a size near 4 GiB cannot wrap
  }
  if (!have_format) return Fail(error, "no \"fmt \" chunk");
  if (!have_data) return Fail(error, "no \"data\" chunk");
  if (out.format.tag == kWavPcm) {
    if (out.format.block_align == 0) return Fail(error, "PCM format with a block size of 0");
    // The data is cut to whole frames: for example, 1001 bytes at a block size of 2 become 1000.
    out.data_size -= out.data_size % out.format.block_align;
  }
  if (out.data_size == 0) return Fail(error, "no sound data");
  // The check runs after the PCM trim, so a loop ending inside a dropped partial frame is not kept
  // as playable.
  if (const std::optional<WavLoop>& l = out.stored_loop; l && l->start < l->end && l->end <= out.Frames()) out.loop = l;
  *info = out;
  return true;
}

bool WalkWav(std::span<const uint8_t> bytes, WavInfo* info, std::string* error) {
  MemoryFile file(bytes);
  return WalkWav(file, 0, bytes.size(), info, error);
}

namespace {

// "RIFF", its size, "WAVE" and the chunks in `chunks` (already laid out).
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> out(12 + chunks.size());
  std::memcpy(out.data(), "RIFF", 4);
  // The RIFF size counts "WAVE" plus all chunks, that is everything after the size field itself.
  Store32(out.data() + 4, static_cast<uint32_t>(4 + chunks.size()));
  std::memcpy(out.data() + 8, "WAVE", 4);
  std::copy(chunks.begin(), chunks.end(), out.begin() + 12);
  return out;
}

void Chunk(std::vector<uint8_t>* out, const char* tag, std::span<const uint8_t> body) {
  ByteWriter w(out);
  w.Tag(tag);
  w.U32(static_cast<uint32_t>(body.size()));
  out->insert(out->end(), body.begin(), body.end());
  // The size field records the unpadded length, and the pad byte keeps the next chunk at an even
  // offset, which WalkWav's step of declared + (declared & 1) expects.
  if (body.size() & 1) w.U8(0);
}

// A "fmt " chunk of 16 bytes (PCM) or 20 (with the extra size and samples per block).
void FmtChunk(std::vector<uint8_t>* out, const WavFormat& format, size_t size) {
  std::vector<uint8_t> body;
  ByteWriter f(&body);
  f.U16(format.tag);
  f.U16(format.channels);
  f.U32(format.rate);
  f.U32(format.bytes_per_second);
  f.U16(format.block_align);
  f.U16(format.bits);
  // Any size below 20 writes the 16-byte PCM form.
  if (size >= 20) {
    f.U16(format.extra_size);
    f.U16(format.samples_per_block);
  }
  Chunk(out, "fmt ", body);
}

}  // namespace

std::vector<uint8_t> WritePcmWav(std::span<const int16_t> samples, uint32_t rate, std::optional<WavLoop> loop) {
  std::vector<uint8_t> chunks;
  WavFormat pcm;
  pcm.tag = kWavPcm;
  pcm.channels = 1;
  pcm.rate = rate;
  // Two bytes per frame: one 16-bit channel.
  pcm.bytes_per_second = rate * 2;
  pcm.block_align = 2;
  pcm.bits = 16;
  FmtChunk(&chunks, pcm, 16);

  std::vector<uint8_t> data(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) Store16(data.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  Chunk(&chunks, "data", data);

  if (loop) {
    std::vector<uint8_t> smpl;
    ByteWriter s(&smpl);
    s.U32(0);                  // manufacturer
    s.U32(0);                  // product
    // At 22050 samples per second this is 1000000000 / 22050 = 45351, truncated.
    s.U32(1000000000u / rate);  // sample period in nanoseconds
    s.U32(60);                 // unity note
    s.U32(0);                  // pitch fraction
    s.U32(0);                  // SMPTE format
    s.U32(0);                  // SMPTE offset
    s.U32(1);                  // loops
    s.U32(0);                  // sampler data
    s.U32(0);                  // cue point id
    s.U32(0);                  // forward loop
    s.U32(loop->start);
    s.U32(loop->end);
    s.U32(0);  // fraction
    s.U32(0);  // play count: for ever
    Chunk(&chunks, "smpl", smpl);
  }
  return Riff(chunks);
}

std::vector<uint8_t> WriteImaWav(std::span<const uint8_t> blocks, uint32_t samples) {
  std::vector<uint8_t> chunks;
  WavFormat ima;
  ima.tag = kWavImaAdpcm;
  ima.channels = 1;
  ima.rate = kWavRate;
  ima.bytes_per_second = kImaBytesPerSecond;
  ima.block_align = kImaBlockBytes;
  ima.bits = 4;
  ima.extra_size = 2;
  ima.samples_per_block = kImaSamplesPerBlock;
  FmtChunk(&chunks, ima, 20);

  std::vector<uint8_t> fact;
  // The count of real samples can be fewer than the blocks hold, because the last block may be
  // padded.
  ByteWriter(&fact).U32(samples);
  Chunk(&chunks, "fact", fact);
  Chunk(&chunks, "data", blocks);
  return Riff(chunks);
}

}  // namespace formats
