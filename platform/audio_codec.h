#pragma once
// The audio compression manager: decodes compressed wave data into PCM for
// the sound streams. Portable code, the same on every back end. Its one codec
// is IMA ADPCM (format tag 17), mono, decoded to 16-bit PCM at the same rate.
//
// IMA ADPCM, mono: every block starts with a 4-byte header (the first sample
// as a signed 16-bit number, the step index 0–88, a reserved byte) followed
// by 4-bit codes, the low nibble of each byte first. A code's magnitude bits
// add step/8 + step·b2 + step/2·b1 + step/4·b0 to the sample (bit 3 negates),
// and the index moves by -1, -1, -1, -1, 2, 4, 6, 8 for magnitudes 0–7.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "formats/wav.h"

namespace platform {

// Formats as a WAV file's "fmt " chunk gives them.
using AudioFormat = formats::WavFormat;

inline constexpr std::array<int16_t, 89> kImaStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
inline constexpr std::array<int8_t, 8> kImaIndexAdjust = {-1, -1, -1, -1, 2, 4, 6, 8};
inline constexpr int kImaMaxIndex = 88;

// The running state of an IMA ADPCM channel.
struct ImaState {
  int sample = 0;
  int index = 0;
};

// Applies one 4-bit code to the state and returns the new sample.
inline int16_t ImaDecodeNibble(ImaState& s, uint8_t code) {
  const int step = kImaStepTable[s.index];
  int diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  s.sample += (code & 8) ? -diff : diff;
  if (s.sample > 32767) s.sample = 32767;
  if (s.sample < -32768) s.sample = -32768;
  s.index += kImaIndexAdjust[code & 7];
  if (s.index < 0) s.index = 0;
  if (s.index > kImaMaxIndex) s.index = kImaMaxIndex;
  return static_cast<int16_t>(s.sample);
}

// Samples a mono block of `bytes` bytes decodes to: the header's sample and
// 8 for every whole 4 bytes after the header (0 for less than a header).
size_t ImaBlockSamples(size_t bytes);
// Decodes one mono block (out must hold ImaBlockSamples(block.size())) and
// returns the samples written. A header index above 88 is taken as 0.
size_t DecodeImaBlock(std::span<const uint8_t> block, std::span<int16_t> out);

// Flags of a conversion.
inline constexpr unsigned kConvertBlockAlign = 1;  // whole source blocks only
inline constexpr unsigned kConvertEnd = 2;         // the stream's last data: a short last block is converted too

struct ConvertResult {
  bool complete = false;  // false: the manager did not finish the conversion; nothing was written
  size_t used = 0;        // source bytes consumed
  size_t produced = 0;    // destination bytes written
};

// An open conversion stream.
class AudioConversion {
 public:
  virtual ~AudioConversion() = default;
  // The destination bytes that `source_bytes` of source can produce at most.
  virtual size_t DecodedSize(size_t source_bytes) const = 0;
  // Converts whole blocks of `source` as far as `destination` holds them;
  // with kConvertEnd a short last block as well. An end-only conversion
  // (no source) flushes and yields nothing.
  virtual ConvertResult Convert(std::span<const uint8_t> source, std::span<uint8_t> destination, unsigned flags) = 0;
  // Forgets any state of the stream (before new data).
  virtual void Reset() = 0;
};

// The manager. Failures of the host's manager can be staged for tests.
class AudioCodec {
 public:
  struct Faults {
    bool refuse_open = false;   // Open fails
    int incomplete_from = -1;   // conversions from this one on (counted from 0 per stream) do not complete
  };

  AudioCodec() = default;
  AudioCodec(const AudioCodec&) = delete;
  AudioCodec& operator=(const AudioCodec&) = delete;

  // The PCM format the source decodes to: 16-bit mono at the source's rate.
  // None for a source it cannot decode.
  std::optional<AudioFormat> SuggestPcm(const AudioFormat& source) const;
  // A non-real-time conversion stream from source to target; null (with a
  // reason) when the pair is not supported or the open is refused.
  std::unique_ptr<AudioConversion> Open(const AudioFormat& source, const AudioFormat& target, std::string* error);

  Faults faults;
};

}  // namespace platform
