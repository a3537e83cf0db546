#pragma once
// The mixer every sound back end uses: each playing voice is resampled to
// the output rate by linear interpolation, its volume, pan and the master
// gain applied, and all are summed and clamped to 16 bits. A mono voice
// plays on both channels at full level at centre pan; a mono output hears
// the average of the two channels. The back ends differ only in who asks for
// output and when.
//
// Positions are fixed-point frames (32 fractional bits), so a voice at the
// output rate passes its samples through unchanged at full gain, and a voice
// advanced without mixing (Skip) ends up exactly where mixing would put it.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/sound.h"

namespace platform {

// Linear amplitude of a level in hundredths of a decibel (kVolumeSilent and below: 0).
float GainOfLevel(int32_t hundredthsOfDecibel);

class Mixer {
 public:
  struct Voice {
    SoundFormat format;
    std::vector<uint8_t> data;  // whole frames
    uint64_t position = 0;      // frames, 32 fractional bits
    uint64_t mixed = 0;         // output frames produced since Play
    bool playing = false;
    bool looping = false;
    int32_t volume = kVolumeFull;
    int32_t pan = kPanCentre;

    uint32_t frames() const { return static_cast<uint32_t>(data.size() / format.BlockAlign()); }
    uint32_t frame() const { return static_cast<uint32_t>(position >> 32); }
  };
  // A once-voice that ran out: after `frames` output frames of the call.
  struct Ended {
    uint32_t id;
    uint64_t frames;
  };

  // The output: its rate and 1 or 2 channels of 16-bit samples.
  explicit Mixer(SoundFormat output) : output_(output) {}
  const SoundFormat& output() const { return output_; }

  // A silent, stopped voice of `bytes` (whole frames); replaces one of that id.
  Voice& Add(uint32_t id, const SoundFormat& format, uint32_t bytes);
  void Remove(uint32_t id) { voices_.erase(id); }
  Voice* Find(uint32_t id);
  // Every voice by id.
  std::map<uint32_t, Voice>& voices() { return voices_; }
  void SetMasterGain(float gain) { master_ = gain; }

  // Source frames a voice moves on per output frame (32 fractional bits).
  uint64_t StepOf(const Voice& v) const;

  // Mixes `frames` output frames into `out` (interleaved), moving every
  // playing voice on; a once-voice that runs out stops and rewinds, and is
  // reported in `ended` (in the order they ran out).
  void Mix(int16_t* out, size_t frames, std::vector<Ended>* ended);
  // The same without producing output.
  void Skip(uint64_t frames, std::vector<Ended>* ended);

 private:
  // Moves `v` on by `frames` output frames; the frames after which it ran out.
  std::optional<uint64_t> Advance(Voice& v, uint64_t frames);
  void MixVoice(Voice& v, float* acc, size_t frames, std::vector<Ended>* ended, uint32_t id);

  SoundFormat output_;
  float master_ = 1.0f;
  std::map<uint32_t, Voice> voices_;
  std::vector<float> acc_;
};

}  // namespace platform
