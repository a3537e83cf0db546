/*
 * Implements the kit's shared pieces: note and decibel conversions, the envelope, oscillators,
 * sums of decaying partials, biquad and resonator coefficients, a comb and all-pass reverb, Track
 * mixing and dynamics, and WAV output through the format library and the IMA encoder. Every time
 * and frequency is converted at kRate, and every random draw comes from the kit's own Random.
 */
#include "tools/soundkit/soundkit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "formats/wav.h"
#include "tools/wavtool/ima_encoder.h"

namespace soundkit {

// Note 60 gives 440 × 2^(−9/12) ≈ 261.63 Hz.
double NoteHz(double midi_note) { return 440.0 * std::pow(2.0, (midi_note - 69.0) / 12.0); }
double FromDb(double db) { return std::pow(10.0, db / 20.0); }
// Zero or negative levels give −200 instead of minus infinity.
double ToDb(double level) { return level > 0 ? 20.0 * std::log10(level) : -200.0; }

double Envelope::At(double t, double hold) const {
  auto before_release = [this](double u) {
    // With a zero attack, the note starts at full level.
    if (u < attack) return attack > 0 ? u / attack : 1.0;
    // Three time constants in `decay`: within 5 % of the sustain level by then.
    const double tau = decay > 0 ? decay / 3 : 1e-9;
    return sustain + (1.0 - sustain) * std::exp(-(u - attack) / tau);
  };
  if (t < 0) return 0;
  if (t < hold) return before_release(t);
  // A zero release silences the note right after hold. Otherwise the release fades linearly from
  // the level reached at hold, so a note released mid-attack fades from that lower level.
  const double r = release > 0 ? (t - hold) / release : 1.0;
  if (r >= 1) return 0;
  return before_release(hold) * (1.0 - r);
}

namespace {

// The residual of a band-limited step (polyBLEP): rounds the corners of a
// square wave so that it does not alias.
double Blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Samples Tone(Wave wave, double hz, double hold, const Envelope& envelope, double amplitude, uint32_t seed) {
  // Length is hold plus release. The seed affects only kNoise.
  const size_t n = SamplesFor(envelope.Length(hold));
  Samples out(n);
  Random random(seed);
  const double dt = hz / kRate;
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double v = 0;
    switch (wave) {
      case Wave::kSine:
        v = std::sin(2 * kPi * phase);
        break;
      case Wave::kTriangle:  // from 0 up to 1, down to -1 and back, like the sine
        // Phase 0.25 gives 1, 0.5 gives 0 and 0.75 gives −1.
        v = phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
        break;
      case Wave::kSquare: {
        v = phase < 0.5 ? 1.0 : -1.0;
        v += Blep(phase, dt);
        double half = phase + 0.5;
        if (half >= 1) half -= 1;
        // The falling edge at phase 0.5 gets the same correction, evaluated at the phase shifted
        // by half and subtracted.
        v -= Blep(half, dt);
        break;
      }
      case Wave::kNoise:
        v = random.Signed();
        break;
    }
    out[i] = static_cast<float>(v * amplitude * envelope.At(static_cast<double>(i) / kRate, hold));
    phase += dt;
    if (phase >= 1) phase -= 1;
  }
  return out;
}

// Each partial is a recursive sine, decaying by a per-sample factor and added in. A raised-cosine
// fade-in over attack and a raised-cosine fade-out after hold then shape the sum.
Samples Struck(double hz, std::span<const Partial> partials, double attack, double hold, double damp,
               double amplitude) {
  const size_t n = SamplesFor(hold + damp);
  const size_t held = SamplesFor(hold);
  Samples out(n, 0.0f);
  for (const Partial& p : partials) {
    const double f = hz * p.ratio;
    // Partials at or above 0.45 × kRate (9922.5 Hz), or with zero amplitude, are skipped.
    if (f >= kRate * 0.45 || p.amplitude == 0) continue;  // nothing near or above the Nyquist frequency
    // A sine by recursion: y[k] = 2 cos(w) y[k-1] - y[k-2].
    const double w = 2 * kPi * f / kRate;
    const double c2 = 2 * std::cos(w);
    double y1 = 0, y2 = -std::sin(w);  // sin(0), sin(-w)
    // Per-sample factor: after decay seconds it has multiplied the level by 1/e.
    const double fall = std::exp(-1.0 / (p.decay * kRate));
    double level = p.amplitude * amplitude;
    for (size_t i = 0; i < n; ++i) {
      const double y = c2 * y1 - y2;
      y2 = y1;
      y1 = y;
      out[i] += static_cast<float>(y2 * level);  // y2 now holds sin(w i)
      level *= fall;
      // A partial stops once its level falls below 1e-5 of the note's amplitude, so quiet partials
      // end sooner.
      if (level < 1e-5 * amplitude) break;
    }
  }
  // At least one sample. Sample 0 gets factor 0, so the note always starts at zero.
  const size_t attack_n = std::max<size_t>(1, SamplesFor(attack));
  for (size_t i = 0; i < std::min(attack_n, n); ++i) {
    out[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / attack_n));
  }
  const size_t damp_n = n - std::min(held, n);
  for (size_t i = held; i < n; ++i) {
    // The factor reaches 0 exactly at the last sample (i − held + 1 = damp_n). With no damp, no
    // samples lie past held.
    out[i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * static_cast<double>(i - held + 1) / damp_n));
  }
  return out;
}

namespace {

// The shared terms of the usual biquad designs at a centre frequency and Q.
struct Design {
  double c, alpha;
  Design(double hz, double q) {
    const double w = 2 * kPi * hz / kRate;
    c = std::cos(w);
    alpha = std::sin(w) / (2 * q);
  }
};

}  // namespace

// Dividing by a0 lets Process run without it.
Biquad Biquad::Make(double b0, double b1, double b2, double a0, double a1, double a2) {
  Biquad b;
  b.b0_ = b0 / a0;
  b.b1_ = b1 / a0;
  b.b2_ = b2 / a0;
  b.a1_ = a1 / a0;
  b.a2_ = a2 / a0;
  return b;
}

Biquad Biquad::LowPass(double hz, double q) {
  const Design d(hz, q);
  return Make((1 - d.c) / 2, 1 - d.c, (1 - d.c) / 2, 1 + d.alpha, -2 * d.c, 1 - d.alpha);
}

Biquad Biquad::HighPass(double hz, double q) {
  const Design d(hz, q);
  return Make((1 + d.c) / 2, -(1 + d.c), (1 + d.c) / 2, 1 + d.alpha, -2 * d.c, 1 - d.alpha);
}

Biquad Biquad::BandPass(double hz, double q) {
  const Design d(hz, q);
  return Make(d.alpha, 0, -d.alpha, 1 + d.alpha, -2 * d.c, 1 - d.alpha);
}

void Resonator::Set(double hz, double bandwidth) {
  // Pole radius from bandwidth: 90 Hz gives exp(−π × 90/22050) ≈ 0.9873. Setting a_ = 1 − b_ − c_
  // makes the steady-state response to a constant input equal that input.
  const double r = std::exp(-kPi * bandwidth / kRate);
  b_ = 2 * r * std::cos(2 * kPi * hz / kRate);
  c_ = -r * r;
  a_ = 1 - b_ - c_;
}

namespace {

// A comb filter with a one-pole low-pass in its feedback.
class Comb {
 public:
  explicit Comb(size_t delay) : buffer_(delay, 0.0f) {}
  // Returns the sample written delay samples ago. The feedback passes a one-pole low-pass, so
  // highs die faster; damping 0 leaves the feedback unfiltered.
  float Process(float x, float feedback, float damping) {
    const float out = buffer_[at_];
    filtered_ = out * (1 - damping) + filtered_ * damping;
    buffer_[at_] = x + filtered_ * feedback;
    if (++at_ == buffer_.size()) at_ = 0;
    return out;
  }

 private:
  std::vector<float> buffer_;
  size_t at_ = 0;
  float filtered_ = 0;
};

class AllPass {
 public:
  explicit AllPass(size_t delay) : buffer_(delay, 0.0f) {}
  // Gain 0.5 in the stored path, with the input subtracted from the delayed sample.
  float Process(float x) {
    const float delayed = buffer_[at_];
    const float out = delayed - x;
    buffer_[at_] = x + delayed * 0.5f;
    if (++at_ == buffer_.size()) at_ = 0;
    return out;
  }

 private:
  std::vector<float> buffer_;
  size_t at_ = 0;
};

}  // namespace

Samples Reverb(std::span<const float> dry, const Room& room, double tail) {
  // Delays of mutually prime lengths (samples at 22050 Hz), so the echoes never line up.
  static constexpr std::array<size_t, 8> kCombs = {557, 593, 641, 677, 709, 743, 779, 809};
  static constexpr std::array<size_t, 4> kAllPasses = {277, 219, 169, 113};
  std::vector<Comb> combs;
  for (size_t d : kCombs) combs.emplace_back(d);
  std::vector<AllPass> passes;
  for (size_t d : kAllPasses) passes.emplace_back(d);
  // Feedback runs from 0.7 to 0.98 as size goes from 0 to 1; damping reaches at most 0.4.
  const float feedback = static_cast<float>(0.7 + 0.28 * std::clamp(room.size, 0.0, 1.0));
  const float damping = static_cast<float>(0.4 * std::clamp(room.damping, 0.0, 1.0));
  // A 20 ms predelay, which is 441 samples.
  const size_t predelay = SamplesFor(0.02);
  const size_t n = dry.size() + SamplesFor(tail);
  Samples wet(n, 0.0f);
  // Scales the input before the eight comb outputs are summed.
  const float gain = static_cast<float>(room.level * 0.12);
  for (size_t i = 0; i < n; ++i) {
    // The input is read shifted by the predelay, with zeros once it runs out, so the tail rings on
    // its own.
    const float x = i >= predelay && i - predelay < dry.size() ? dry[i - predelay] * gain : 0.0f;
    float sum = 0;
    for (Comb& c : combs) sum += c.Process(x, feedback, damping);
    // The comb sum passes through the four all-passes in series.
    for (AllPass& a : passes) sum = a.Process(sum);
    wet[i] = sum;
  }
  return wet;
}

void Track::Mix(std::span<const float> sound, size_t at, double gain) {
  // The track grows with zeros; overlapping sounds add.
  if (at + sound.size() > samples_.size()) samples_.resize(at + sound.size(), 0.0f);
  const float g = static_cast<float>(gain);
  for (size_t i = 0; i < sound.size(); ++i) samples_[at + i] += sound[i] * g;
}

double Track::Peak() const {
  double peak = 0;
  for (float v : samples_) peak = std::max(peak, static_cast<double>(std::abs(v)));
  return peak;
}

void Track::NormalizePeak(double db) {
  const double peak = Peak();
  if (peak <= 0) return;
  // The sign of db is ignored: 3 and −3 both put the peak at about 0.708.
  const float g = static_cast<float>(FromDb(-std::abs(db)) / peak);
  for (float& v : samples_) v *= g;
}

void Track::Compress(double threshold_db, double ratio, double attack, double release) {
  const double threshold = FromDb(threshold_db);
  // A one-pole level follower with separate rise and fall rates; times under 0.1 ms are raised to
  // 0.1 ms.
  const double rise = 1 - std::exp(-1.0 / (std::max(attack, 1e-4) * kRate));
  const double fall = 1 - std::exp(-1.0 / (std::max(release, 1e-4) * kRate));
  double level = 0;
  for (float& v : samples_) {
    const double a = std::abs(v);
    level += (a - level) * (a > level ? rise : fall);
    // Above the threshold, the gain maps the level to threshold × (level/threshold)^(1/ratio). At
    // −12 dB (0.251), ratio 4 and level 0.5, the gain is about 0.597, giving about 0.298.
    if (level > threshold) v *= static_cast<float>(std::pow(level / threshold, 1.0 / ratio - 1.0));
  }
}

double Track::RmsDb() const {
  double sum = 0;
  for (float v : samples_) sum += double(v) * v;
  return samples_.empty() ? -200.0 : ToDb(std::sqrt(sum / samples_.size()));
}

void Track::FadeIn(double seconds) {
  const size_t n = std::min(samples_.size(), SamplesFor(seconds));
  // The gain is i/n, so the first sample becomes zero and the fade reaches (n − 1)/n.
  for (size_t i = 0; i < n; ++i) samples_[i] *= static_cast<float>(i) / n;
}

void Track::FadeOut(double seconds) {
  const size_t n = std::min(samples_.size(), SamplesFor(seconds));
  // Mirrors FadeIn from the end, so the last sample becomes zero.
  for (size_t i = 0; i < n; ++i) samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / n;
}

std::vector<int16_t> ToPcm16(std::span<const float> samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Scaled by 32767, so −1 maps to −32767. Values beyond full scale are clamped.
    out[i] = static_cast<int16_t>(std::clamp(std::lround(samples[i] * 32767.0), -32768L, 32767L));
  }
  return out;
}

std::vector<uint8_t> PcmWav(const Track& track, std::optional<size_t> loop_start) {
  std::vector<int16_t> pcm = ToPcm16(track.samples());
  std::optional<formats::WavLoop> loop;
  // The loop runs from loop_start to the original length, which is the index of the appended copy.
  if (loop_start && *loop_start < pcm.size()) {
    loop = formats::WavLoop{static_cast<uint32_t>(*loop_start), static_cast<uint32_t>(pcm.size())};
    pcm.push_back(pcm[*loop_start]);
  }
  return formats::WritePcmWav(pcm, kRate, loop);
}

std::vector<uint8_t> ImaWav(const Track& track) { return imaenc::EncodeWav(ToPcm16(track.samples())); }

}  // namespace soundkit
