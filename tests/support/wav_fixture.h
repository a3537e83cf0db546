#pragma once
// Small WAVE files made in the test: chunks as given (sizes may lie), the
// usual "fmt ", "data" and "smpl" bodies, and samples of a tone.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

struct WavChunk {
  WavChunk(std::string t, std::string b, std::optional<uint32_t> claimed = std::nullopt, bool padded = true)
      : tag(std::move(t)), body(std::move(b)), claimedSize(claimed), pad(padded) {}
  std::string tag;                      // four characters
  std::string body;
  std::optional<uint32_t> claimedSize;  // what the header says, when not the body's size
  bool pad;                             // a pad byte after an odd body
};

// "RIFF", the size (the real one unless given), "WAVE", then the chunks.
inline std::string RiffWave(const std::vector<WavChunk>& chunks, std::optional<uint32_t> riffSize = std::nullopt) {
  std::string body = "WAVE";
  for (const WavChunk& c : chunks) {
    body += c.tag;
    PutLe(body, c.claimedSize.value_or(static_cast<uint32_t>(c.body.size())), 4);
    body += c.body;
    if (c.pad && c.body.size() % 2) body += '\0';
  }
  std::string out = "RIFF";
  PutLe(out, riffSize.value_or(static_cast<uint32_t>(body.size())), 4);
  return out + body;
}

inline std::string FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                           std::optional<uint16_t> blockAlign = std::nullopt) {
  const uint16_t block = blockAlign.value_or(static_cast<uint16_t>(channels * bits / 8));
  std::string b;
  PutLe(b, tag, 2);
  PutLe(b, channels, 2);
  PutLe(b, rate, 4);
  PutLe(b, rate * block, 4);
  PutLe(b, block, 2);
  PutLe(b, bits, 2);
  return b;
}

// A "smpl" chunk body: the 36-byte header with the loop count, then one
// 24-byte record per loop (start and end frame).
inline std::string SmplBody(const std::vector<std::pair<uint32_t, uint32_t>>& loops,
                            std::optional<uint32_t> claimedLoops = std::nullopt) {
  std::string b(28, '\0');
  PutLe(b, claimedLoops.value_or(static_cast<uint32_t>(loops.size())), 4);
  PutLe(b, 0, 4);
  for (auto [start, end] : loops) {
    PutLe(b, 0, 4);
    PutLe(b, 0, 4);
    PutLe(b, start, 4);
    PutLe(b, end, 4);
    PutLe(b, 0, 4);
    PutLe(b, 0, 4);
  }
  return b;
}

inline std::string Samples16(const std::vector<int16_t>& s) {
  std::string b;
  for (int16_t v : s) PutLe(b, static_cast<uint16_t>(v), 2);
  return b;
}

// A 16-bit PCM file of these samples (interleaved when stereo).
inline std::string PcmWav16(uint32_t rate, uint16_t channels, const std::vector<int16_t>& samples) {
  return RiffWave({{"fmt ", FmtBody(1, channels, rate, 16)}, {"data", Samples16(samples)}});
}

// `frames` samples of a sine of `hz` at `rate`, peak `amplitude`.
inline std::vector<int16_t> Tone(double hz, uint32_t rate, size_t frames, double amplitude = 12000) {
  std::vector<int16_t> s(frames);
  for (size_t k = 0; k < frames; ++k)
    s[k] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(k) / rate)));
  return s;
}

}  // namespace testsupport
