#pragma once
// The sound kit: deterministic synthesis of the collection's music and voices
// at 22050 samples a second, mono, written out as WAV files through the
// format library (16-bit PCM, optionally with a loop, or IMA ADPCM).
//
// Sounds are float samples, full scale ±1. Voices: the basic waves with an
// envelope (Tone), struck instruments built from decaying partials (Struck),
// filters, a room reverb, and mixing onto a Track. Every random choice comes
// from a seeded generator of the kit's own, so a sound is the same in every build.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace soundkit {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

inline size_t SamplesFor(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(seconds * kRate + 0.5); }
// Equal temperament, A4 (note 69) = 440 Hz.
double NoteHz(double midi_note);
// A level in dB relative to full scale, and back.
double FromDb(double db);
double ToDb(double level);

// A small generator of the kit's own (xorshift), so that sounds never change.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  double Unit() { return (Next() >> 8) / 16777216.0; }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  double Signed() { return Unit() * 2 - 1; }
  int Below(int n) { return static_cast<int>(Unit() * n); }

 private:
  uint32_t state_;
};

enum class Wave { kSine, kTriangle, kSquare, kNoise };

// Attack (linear from 0 to 1), decay (exponentially towards the sustain
// level), held until the note is released, then release (linear to 0).
// Times in seconds.
struct Envelope {
  double attack = 0.01;
  double decay = 0.1;
  double sustain = 0.8;
  double release = 0.1;
  // The level at time t of a note released after `hold` seconds; continuous everywhere.
  double At(double t, double hold) const;
  // hold + release: when the note has died away.
  double Length(double hold) const { return hold + release; }
};

// One note of a basic wave: `hold` seconds and the release after it.
Samples Tone(Wave wave, double hz, double hold, const Envelope& envelope, double amplitude, uint32_t seed = 1);

// A partial of a struck instrument: frequency ratio to the note, amplitude,
// and the time in which it decays to 1/e.
struct Partial {
  double ratio;
  double amplitude;
  double decay;
};
// A struck note (bell, piano, music box): the partials decaying from a short
// attack; after `hold` seconds the note is damped over `damp` seconds.
Samples Struck(double hz, std::span<const Partial> partials, double attack, double hold, double damp, double amplitude);

// A two-pole filter (the usual biquad forms).
class Biquad {
 public:
  static Biquad LowPass(double hz, double q = 0.7071);
  static Biquad HighPass(double hz, double q = 0.7071);
  static Biquad BandPass(double hz, double q);  // peak gain 1
  float Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }
  void Apply(Samples& s) {
    for (float& v : s) v = Process(v);
  }

 private:
  static Biquad Make(double b0, double b1, double b2, double a0, double a1, double a2);
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A two-pole resonator whose centre and bandwidth may change while it runs
// (a formant of the voice): gain 1 at zero frequency, a peak at the centre.
class Resonator {
 public:
  void Set(double hz, double bandwidth);
  float Process(float x) {
    const double y = a_ * x + b_ * y1_ + c_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
  }

 private:
  double a_ = 1, b_ = 0, c_ = 0;
  double y1_ = 0, y2_ = 0;
};

// A room: parallel damped comb filters into all-pass diffusers. Returns the
// wet sound only (as long as the input plus `tail` seconds), so that callers
// mix or cross-fade it as they need.
struct Room {
  double size = 0.75;     // 0–1: the decay time, about 0.6 to 3 seconds
  double damping = 0.45;  // 0–1: how fast the highs die away
  double level = 0.25;    // wet level
};
Samples Reverb(std::span<const float> dry, const Room& room, double tail);

// A buffer sounds are mixed onto; it grows to hold what is added.
class Track {
 public:
  Track() = default;
  explicit Track(size_t length) : samples_(length, 0.0f) {}
  // Adds `sound` × gain from sample `at` on.
  void Mix(std::span<const float> sound, size_t at, double gain = 1.0);
  void MixAt(std::span<const float> sound, double seconds, double gain = 1.0) { Mix(sound, SamplesFor(seconds), gain); }
  size_t size() const { return samples_.size(); }
  double Seconds() const { return static_cast<double>(samples_.size()) / kRate; }
  Samples& samples() { return samples_; }
  const Samples& samples() const { return samples_; }
  void Resize(size_t length) { samples_.resize(length, 0.0f); }
  // The largest magnitude.
  double Peak() const;
  // Scales the track so that its peak is `db` dB below full scale (nothing for silence).
  void NormalizePeak(double db);
  // Evens out loudness: above `threshold_db` the level rises only 1/ratio as
  // fast. The level follows the signal's peaks within `attack` seconds and
  // falls back within `release`.
  void Compress(double threshold_db, double ratio, double attack, double release);
  // Root mean square level of the whole track, in dB below full scale.
  double RmsDb() const;
  // Linear fades over the first and last `seconds`.
  void FadeIn(double seconds);
  void FadeOut(double seconds);

 private:
  Samples samples_;
};

// 16-bit samples, rounded and clamped.
std::vector<int16_t> ToPcm16(std::span<const float> samples);

// A 16-bit PCM WAV file of the track. With a loop start, the file loops from
// that sample to the end: one more sample equal to the loop's first is
// appended after the end, so that players that take the loop end as the
// last sample played also join cleanly.
std::vector<uint8_t> PcmWav(const Track& track, std::optional<size_t> loop_start = std::nullopt);
// An IMA ADPCM WAV file of the track (the voices' format).
std::vector<uint8_t> ImaWav(const Track& track);

}  // namespace soundkit
