#pragma once
// IMA ADPCM encoding of 16-bit mono sound into the blocks the compression
// manager decodes (platform/audio_codec.h).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imaenc {

// Blocks of `block_bytes` bytes (at least 8, a multiple of 4): each a header
// with the block's first sample and the step index, then the other samples
// as 4-bit codes. The last block holds only what is left, filled up with
// silence to whole groups of 8 samples; no samples give no blocks.
std::vector<uint8_t> Encode(std::span<const int16_t> samples, size_t block_bytes = 512);

// A whole WAV file of the voices' format (22050 Hz, blocks of 512 bytes) with
// a "fact" chunk counting the real samples.
std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples);

}  // namespace imaenc
