#pragma once
// WAV files as the opening player streams them from its archive: the chunk
// walk that finds the format, the sound data and an "smpl" loop, and the
// writers of the two kinds the collection stores (16-bit PCM and IMA ADPCM,
// both mono at 22050 samples per second).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_source.h"

namespace formats {

inline constexpr uint16_t kWavPcm = 1;
inline constexpr uint16_t kWavImaAdpcm = 17;
inline constexpr uint32_t kWavRate = 22050;

// The IMA ADPCM format of the voices: one channel, 4 bits, blocks of 512
// bytes holding 1017 samples each, 11100 bytes a second.
inline constexpr uint16_t kImaBlockBytes = 512;
inline constexpr uint16_t kImaSamplesPerBlock = 1017;
inline constexpr uint32_t kImaBytesPerSecond = 11100;

// The first bytes of a "fmt " chunk (as far as the chunk has them; missing
// fields are 0).
struct WavFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint32_t bytes_per_second = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;
  uint16_t extra_size = 0;         // chunks of 18 bytes or more
  uint16_t samples_per_block = 0;  // ADPCM chunks of 20 bytes or more
  uint32_t chunk_size = 0;
};

// A loop in samples; the end is exclusive (the sample after the last one played).
struct WavLoop {
  uint32_t start = 0;
  uint32_t end = 0;
  friend bool operator==(const WavLoop&, const WavLoop&) = default;
};

struct WavInfo {
  WavFormat format;
  uint64_t data_start = 0;  // offset of the first sound byte in the file walked
  uint64_t data_size = 0;   // bytes, inside the entry and the RIFF size; whole frames for PCM
  std::optional<WavLoop> loop;          // only a loop with start < end ≤ Frames()
  std::optional<WavLoop> stored_loop;   // the first "smpl" loop as stored, playable or not
  std::optional<uint32_t> fact_samples;  // as the "fact" chunk states it

  // Samples of the data: for PCM data ÷ block size; for mono IMA ADPCM, for
  // every block and a short last block, its header sample and 8 for every
  // whole 4 bytes after the header (as the decoder makes them).
  uint64_t Frames() const;
};

// Walks the WAV that fills `size` bytes from `offset` in the file: 12 bytes
// "RIFF", size, "WAVE", then chunks (tag, size, body padded to even) up to
// the RIFF size's end, never past the entry. Keeps the first "fmt " (read up
// to its own size, at most 20 bytes), the first "data", the first "smpl"'s
// first loop and a "fact" count. Fails (with a reason) on a wrong header, a
// "fmt " shorter than 14 bytes, no "fmt ", no data, a PCM block size of 0, or
// an entry that passes the end of the file.
bool WalkWav(RandomAccessFile& file, uint64_t offset, uint64_t size, WavInfo* info, std::string* error);
// A whole WAV file in memory.
bool WalkWav(std::span<const uint8_t> bytes, WavInfo* info, std::string* error);

// A PCM file: 16-bit mono samples at `rate`, with an "smpl" chunk when a loop is given.
std::vector<uint8_t> WritePcmWav(std::span<const int16_t> samples, uint32_t rate,
                                 std::optional<WavLoop> loop = std::nullopt);
// An IMA ADPCM file of the voices' format from encoded blocks (all 512 bytes
// but the last, which may be shorter), with a "fact" chunk stating the
// number of real samples.
std::vector<uint8_t> WriteImaWav(std::span<const uint8_t> blocks, uint32_t samples);

}  // namespace formats
