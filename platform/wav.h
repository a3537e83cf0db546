#pragma once
// RIFF WAVE files in memory: the reader finds the format, the sound data and
// the first loop of a "smpl" chunk, checking every size against the bytes
// present; nothing outside the given bytes is ever read. The header of a
// plain PCM file is written for recordings.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace platform {

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatImaAdpcm = 17;

// A loop in sample frames of the data: from `start` up to, not including, `end`.
struct WavLoop {
  uint32_t start = 0;
  uint32_t end = 0;
};

struct WavInfo {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::span<const uint8_t> formatExtra;  // bytes of "fmt " after its first 16
  std::span<const uint8_t> data;         // the "data" chunk's bytes
  std::optional<WavLoop> loop;           // only with 0 <= start < end <= frames of data
};

// Walks the chunks of a RIFF WAVE file: "fmt " and "data" must both be there
// (the first of each counts), chunks are padded to even sizes, and no chunk
// may run past the RIFF chunk or the bytes given. False with `error` set on
// the first fault.
bool ReadWav(std::span<const uint8_t> bytes, WavInfo* out, std::string* error);

// "PCM", "IMA ADPCM", or "format N".
std::string WaveFormatName(uint16_t tag);

// The format of a file this platform plays: PCM, 8 or 16 bits, 1 or 2
// channels, 4,000-48,000 Hz, a block of one frame, at least one whole frame
// of data. False with `error` set otherwise (IMA ADPCM is named, not played).
bool PlayableFormat(const WavInfo& info, SoundFormat* format, std::string* error);

// The 44-byte header of a PCM file with `dataBytes` of sound data.
std::vector<uint8_t> PcmWavHeader(const SoundFormat& format, uint32_t dataBytes);

}  // namespace platform
