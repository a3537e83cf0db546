/*
 * Resamples and sums the playing voices into 16-bit output. Mix walks every playing voice through
 * MixVoice into a float accumulator, then rounds and clamps the sums. Skip moves voices on through
 * Advance with the same fixed-point arithmetic, without producing samples. Both report once-voices
 * that ran out, sorted by the output frame at which each ended.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Scales the low 32 bits of a position to an interpolation fraction in [0, 1).
constexpr float kFraction = 1.0f / 4294967296.0f;

using Wide = unsigned __int128;

// Sample `channel` of frame `frame` as a 16-bit value.
float SampleAt(const Mixer::Voice& v, uint32_t frame, uint32_t channel) {
  const size_t at = static_cast<size_t>(frame) * v.format.BlockAlign() + channel * (v.format.bits / 8u);
  // 8-bit samples are unsigned around 128, so they are shifted and scaled to the 16-bit range:
  // 0x80 gives 0 and 0xFF gives 32512.
  if (v.format.bits == 8) return static_cast<float>((int{v.data[at]} - 128) * 256);
  return static_cast<float>(static_cast<int16_t>(v.data[at] | (v.data[at + 1] << 8)));
}

}  // namespace

float GainOfLevel(int32_t hundredthsOfDecibel) {
  if (hundredthsOfDecibel <= kVolumeSilent) return 0.0f;
  if (hundredthsOfDecibel >= 0) return 1.0f;
  // Converts hundredths of a decibel to amplitude as 10^(x/2000), so -600 gives about 0.501.
  return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

Mixer::Voice& Mixer::Add(uint32_t id, const SoundFormat& format, uint32_t bytes) {
  Voice& v = voices_[id];
  v = Voice{};
  v.format = format;
  // Trims the size to whole frames and fills the voice with silence, which is 0x80 for unsigned
  // 8-bit data.
  v.data.assign(bytes - bytes % format.BlockAlign(), format.bits == 8 ? 0x80 : 0x00);
  return v;
}

Mixer::Voice* Mixer::Find(uint32_t id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

// A 22050 Hz voice on 44100 Hz output gets 2^31, which is half a source frame per output frame.
uint64_t Mixer::StepOf(const Voice& v) const { return (uint64_t{v.format.rate} << 32) / output_.rate; }

std::optional<uint64_t> Mixer::Advance(Voice& v, uint64_t frames) {
  const uint64_t step = StepOf(v);
  // The 128-bit width keeps step times frames from overflowing on long skips.
  const Wide total = Wide{v.frames()} << 32;
  const Wide moved = Wide{v.position} + Wide{step} * frames;
  if (moved < total) {
    v.position = static_cast<uint64_t>(moved);
    v.mixed += frames;
    return std::nullopt;
  }
  if (v.looping) {
    v.position = static_cast<uint64_t>(moved % total);
    v.mixed += frames;
    return std::nullopt;
  }
  // The output frames the voice still fills before its position reaches the end.
  const auto left = static_cast<uint64_t>((total - v.position + step - 1) / step);
  v.playing = false;
  v.position = 0;
  v.mixed += left;
  return left;
}

void Mixer::MixVoice(Voice& v, float* acc, size_t frames, std::vector<Ended>* ended, uint32_t id) {
  const uint32_t count = v.frames();
  if (count == 0) {
    v.playing = false;
    return;
  }
  // A positive pan only attenuates the left channel, and a negative pan only attenuates the right.
  const float level = GainOfLevel(v.volume) * master_;
  const float left = level * (v.pan > 0 ? GainOfLevel(-v.pan) : 1.0f);
  const float right = level * (v.pan < 0 ? GainOfLevel(v.pan) : 1.0f);
  const uint64_t step = StepOf(v);
  const uint64_t total = uint64_t{count} << 32;
  const bool stereoIn = v.format.channels == 2, stereoOut = output_.channels == 2;
  size_t i = 0;
  while (i < frames) {
    const uint32_t frame = v.frame();
    // A once-voice repeats its last frame as the interpolation partner, while a looping voice
    // blends toward frame 0.
    const uint32_t next = frame + 1 < count ? frame + 1 : (v.looping ? 0 : frame);
    const float t = static_cast<float>(v.position & 0xFFFFFFFFu) * kFraction;
    const float a0 = SampleAt(v, frame, 0), b0 = SampleAt(v, next, 0);
    const float l = a0 + (b0 - a0) * t;
    float r = l;
    if (stereoIn) {
      const float a1 = SampleAt(v, frame, 1), b1 = SampleAt(v, next, 1);
      r = a1 + (b1 - a1) * t;
    }
    if (stereoOut) {
      acc[2 * i] += l * left;
      acc[2 * i + 1] += r * right;
    } else {
      acc[i] += (l * left + r * right) / 2;
    }
    ++i;
    v.position += step;
    if (v.position >= total) {
      if (!v.looping) {
        v.playing = false;
        v.position = 0;
        if (ended) ended->push_back({id, i});
        break;
      }
      v.position %= total;
    }
  }
  v.mixed += i;
}

void Mixer::Mix(int16_t* out, size_t frames, std::vector<Ended>* ended) {
  const size_t samples = frames * output_.channels;
  // Float sums may exceed 16 bits until they are clamped below.
  acc_.assign(samples, 0.0f);
  const size_t first = ended ? ended->size() : 0;
  for (auto& [id, v] : voices_) {
    if (v.playing) MixVoice(v, acc_.data(), frames, ended, id);
  }
  for (size_t i = 0; i < samples; ++i) {
    const long s = std::lrint(acc_[i]);
    out[i] = static_cast<int16_t>(std::clamp(s, -32768L, 32767L));
  }
  if (ended) {
    // Only the entries added by this call are sorted, and the stable sort keeps id order on ties.
    std::stable_sort(ended->begin() + static_cast<ptrdiff_t>(first), ended->end(),
                     [](const Ended& a, const Ended& b) { return a.frames < b.frames; });
  }
}

void Mixer::Skip(uint64_t frames, std::vector<Ended>* ended) {
  const size_t first = ended ? ended->size() : 0;
  for (auto& [id, v] : voices_) {
    if (!v.playing) continue;
    // A voice with no frames stops without an end report, as it does in MixVoice.
    if (v.frames() == 0) {
      v.playing = false;
      continue;
    }
    if (auto left = Advance(v, frames); left && ended) ended->push_back({id, *left});
  }
  if (ended) {
    std::stable_sort(ended->begin() + static_cast<ptrdiff_t>(first), ended->end(),
                     [](const Ended& a, const Ended& b) { return a.frames < b.frames; });
  }
}

}  // namespace platform
