/*
 * Reads RIFF WAVE files held in memory and writes the header of a PCM one. ReadWav checks the RIFF
 * header, walks the chunks keeping the first "fmt ", "data" and "smpl", then takes the loop once
 * the data size is known; the spans in WavInfo point into the caller's bytes, which must outlive
 * them. PlayableFormat turns a WavInfo into a SoundFormat or a reason it is not played.
 */
#include "platform/wav.h"

#include <cstring>

namespace platform {
namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A chunk tag as text, unprintable bytes as \xNN.
std::string TagText(const uint8_t* p) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < 4; ++i) {
    // Quotes and backslashes are escaped too, since the tag is printed between quotes in error
    // messages.
    if (p[i] >= 0x20 && p[i] < 0x7F && p[i] != '"' && p[i] != '\\') {
      s += static_cast<char>(p[i]);
    } else {
      s += "\\x";
      s += kHex[p[i] >> 4];
      s += kHex[p[i] & 15];
    }
  }
  return s;
}

// The first loop of a "smpl" chunk: a 36-byte header whose loop count is at
// offset 28, then 24-byte loop records with the start and end frame at 8 and 12.
std::optional<WavLoop> FirstLoop(std::span<const uint8_t> smpl, uint64_t frames) {
  constexpr size_t kHeader = 36, kRecord = 24;
  // At least one loop record must be present and the count non-zero, so 60 bytes or more.
  if (smpl.size() < kHeader + kRecord || Le32(smpl.data() + 28) == 0) return std::nullopt;
  const WavLoop loop{Le32(smpl.data() + kHeader + 8), Le32(smpl.data() + kHeader + 12)};
  // frames comes from the data size: 4000 bytes in 4-byte blocks give 1000, so end may be 1000; an
  // empty or reversed loop is dropped.
  if (loop.start >= loop.end || loop.end > frames) return std::nullopt;
  return loop;
}

}  // namespace

bool ReadWav(std::span<const uint8_t> bytes, WavInfo* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (bytes.size() < 12) return fail("a WAVE file has at least 12 bytes; this one has " + std::to_string(bytes.size()));
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0) return fail("not a RIFF file");
  if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return fail("a RIFF file, but not a WAVE file");
  // Computed in 64 bits so a claimed size of 0xFFFFFFFF cannot wrap; the 8 are the tag and size
  // fields.
  const uint64_t riffEnd = uint64_t{8} + Le32(bytes.data() + 4);
  if (riffEnd < 12) return fail("the RIFF chunk is too short to hold its WAVE tag");
  if (riffEnd > bytes.size()) {
    return fail("the RIFF chunk claims " + std::to_string(riffEnd) + " bytes; only " + std::to_string(bytes.size()) +
                " are present");
  }

  WavInfo info;
  bool haveFormat = false, haveData = false, haveSmpl = false;
  std::span<const uint8_t> smpl;
  uint64_t pos = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and end the walk without an error.
  while (pos + 8 <= riffEnd) {
    const uint8_t* header = bytes.data() + pos;
    const uint64_t size = Le32(header + 4);
    const uint64_t body = pos + 8;
    // The sum is 64-bit, so an oversized claim is caught instead of wrapping.
    if (body + size > riffEnd) {
      return fail("chunk \"" + TagText(header) + "\" at offset " + std::to_string(pos) + " claims " +
                  std::to_string(size) + " bytes, past the end of the file at " + std::to_string(riffEnd));
    }
    const std::span<const uint8_t> chunk = bytes.subspan(static_cast<size_t>(body), static_cast<size_t>(size));
    // A later duplicate falls through to the skip like any unknown chunk.
    if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat) {
      if (chunk.size() < 16) return fail("the \"fmt \" chunk has " + std::to_string(size) + " bytes; 16 are needed");
      info.formatTag = Le16(chunk.data());
      info.channels = Le16(chunk.data() + 2);
      info.sampleRate = Le32(chunk.data() + 4);
      info.bytesPerSecond = Le32(chunk.data() + 8);
      info.blockAlign = Le16(chunk.data() + 12);
      info.bitsPerSample = Le16(chunk.data() + 14);
      // Empty when the chunk is exactly 16 bytes.
      info.formatExtra = chunk.subspan(16);
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
      info.data = chunk;
      haveData = true;
    } else if (std::memcmp(header, "smpl", 4) == 0 && !haveSmpl) {
      smpl = chunk;
      haveSmpl = true;
    }
    // Chunks start at even offsets; the pad byte of the last one may be missing.
    pos = body + size + (size & 1);
  }
  // out is written only after both chunks are found, so a failed read leaves it as it was.
  if (!haveFormat) return fail("no \"fmt \" chunk");
  if (!haveData) return fail("no \"data\" chunk");
  // A block size of 0 would divide by zero, so the loop then stays unset.
  if (haveSmpl && info.blockAlign != 0) info.loop = FirstLoop(smpl, info.data.size() / info.blockAlign);
  *out = info;
  return true;
}

std::string WaveFormatName(uint16_t tag) {
  switch (tag) {
    case kWaveFormatPcm:
      return "PCM";
    case kWaveFormatImaAdpcm:
      return "IMA ADPCM";
    default:
      return "format " + std::to_string(tag);
  }
}

bool PlayableFormat(const WavInfo& info, SoundFormat* format, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Checked in order, so the error names the first property that does not fit.
  if (info.formatTag != kWaveFormatPcm) {
    return fail(WaveFormatName(info.formatTag) + " sound (format " + std::to_string(info.formatTag) +
                ") is not played; only PCM is");
  }
  SoundFormat f;
  f.rate = info.sampleRate;
  f.channels = info.channels;
  f.bits = info.bitsPerSample;
  if (f.channels != 1 && f.channels != 2) return fail(std::to_string(f.channels) + " channels; 1 or 2 are played");
  if (f.bits != 8 && f.bits != 16) return fail(std::to_string(f.bits) + "-bit samples; 8 or 16 bits are played");
  // Channels and bits are known good by here, so a Valid() failure is reported as the rate.
  if (!f.Valid()) return fail(std::to_string(f.rate) + " samples a second; 4000 to 48000 are played");
  // The header's block size must equal the frame size computed for this format.
  if (info.blockAlign != f.BlockAlign()) {
    return fail("a block of " + std::to_string(info.blockAlign) + " bytes does not hold one frame of " +
                std::to_string(f.BlockAlign()));
  }
  if (info.data.size() < f.BlockAlign()) return fail("no sound data");
  *format = f;
  return true;
}

std::vector<uint8_t> PcmWavHeader(const SoundFormat& format, uint32_t dataBytes) {
  std::vector<uint8_t> h;
  h.reserve(44);
  const auto tag = [&](const char* t) { h.insert(h.end(), t, t + 4); };
  tag("RIFF");
  // 36 is the WAVE tag, the 24-byte "fmt " chunk and the data chunk's header; an odd dataBytes
  // adds a pad byte, so 1001 gives 1038.
  PutLe(h, 36 + dataBytes + (dataBytes & 1), 4);
  tag("WAVE");
  tag("fmt ");
  PutLe(h, 16, 4);
  PutLe(h, kWaveFormatPcm, 2);
  PutLe(h, format.channels, 2);
  PutLe(h, format.rate, 4);
  PutLe(h, format.BytesPerSecond(), 4);
  PutLe(h, format.BlockAlign(), 2);
  PutLe(h, format.bits, 2);
  tag("data");
  PutLe(h, dataBytes, 4);
  return h;
}

}  // namespace platform
