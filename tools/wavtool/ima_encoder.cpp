#include "tools/wavtool/ima_encoder.h"

#include <algorithm>
#include <cstdlib>

#include "formats/wav.h"
#include "platform/audio_codec.h"

namespace imaenc {
namespace {

// The code that brings the decoder closest to `target`, tried among the
// quantizer's choice and its two neighbours of the same sign; the state
// moves on exactly as the decoder's will.
uint8_t Quantize(platform::ImaState& state, int target) {
  const int step = platform::kImaStepTable[state.index];
  int diff = target - state.sample;
  uint8_t sign = 0;
  if (diff < 0) {
    sign = 8;
    diff = -diff;
  }
  // The decoder adds about step/8 + magnitude × step/4: start from the magnitude below diff.
  const int magnitude = std::clamp((4 * diff - step / 2) / step, 0, 7);
  uint8_t best = 0;
  int best_error = 0;
  bool first = true;
  for (int m = std::max(magnitude - 1, 0); m <= std::min(magnitude + 1, 7); ++m) {
    platform::ImaState trial = state;
    const int error = std::abs(platform::ImaDecodeNibble(trial, static_cast<uint8_t>(sign | m)) - target);
    if (first || error < best_error) {
      best = static_cast<uint8_t>(sign | m);
      best_error = error;
      first = false;
    }
  }
  platform::ImaDecodeNibble(state, best);
  return best;
}

}  // namespace

std::vector<uint8_t> Encode(std::span<const int16_t> samples, size_t block_bytes) {
  std::vector<uint8_t> out;
  if (block_bytes < 8 || block_bytes % 4 != 0) return out;
  const size_t per_block = 1 + (block_bytes - 4) * 2;
  int index = 0;
  for (size_t at = 0; at < samples.size(); at += per_block) {
    const size_t n = std::min(per_block, samples.size() - at);
    const size_t codes = (n - 1 + 7) / 8 * 8;  // whole groups of 8, the rest silence
    platform::ImaState state;
    state.sample = samples[at];
    state.index = index;
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples[at])));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples[at]) >> 8));
    out.push_back(static_cast<uint8_t>(index));
    out.push_back(0);
    for (size_t k = 0; k < codes; k += 2) {
      const int a = k + 1 < n ? samples[at + k + 1] : 0;
      const int b = k + 2 < n ? samples[at + k + 2] : 0;
      const uint8_t lo = Quantize(state, a);
      const uint8_t hi = Quantize(state, b);
      out.push_back(static_cast<uint8_t>(lo | hi << 4));
    }
    index = state.index;
  }
  return out;
}

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples) {
  return formats::WriteImaWav(Encode(samples, formats::kImaBlockBytes), static_cast<uint32_t>(samples.size()));
}

}  // namespace imaenc
