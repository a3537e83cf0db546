/*
 * Builds four single notes on the kit's voices. Bell and Piano pass tables of decaying partials to
 * Struck. Pad and Bass sum Tone layers and low-pass the result.
 */
#include "tools/soundkit/instruments.h"

#include <algorithm>
#include <cmath>

namespace soundkit {

// Hold equals ring, with a 50 ms damp. Each partial decays in a fraction of ring, from 0.45 for
// the fundamental down to 0.04 for the highest.
Samples Bell(double hz, double ring, double amplitude) {
  // Strong fundamental, a soft octave, and the slightly stretched upper
  // partials that make a bar ring like metal; the highs die first.
  const Partial partials[] = {{1.0, 1.0, ring * 0.45},   {2.0, 0.28, ring * 0.22}, {3.0, 0.08, ring * 0.12},
                              {4.07, 0.16, ring * 0.09}, {5.42, 0.05, ring * 0.06}, {6.8, 0.03, ring * 0.04}};
  return Struck(hz, partials, 0.003, ring, 0.05, amplitude * 0.8);
}

Samples Piano(double hz, double hold, double amplitude) {
  // Harmonics falling off with their number, a touch of stretch; lower notes ring longer.
  const double base_decay = std::clamp(2.2 * std::pow(261.6 / hz, 0.5), 0.6, 4.0);
  Partial partials[8];
  for (int k = 1; k <= 8; ++k) {
    const double stretch = 1.0 + 0.0004 * k * k;
    // Harmonic k is stretched by 0.0004k², so harmonic 8 sits at 8.2. Its amplitude is 1/k^1.6 and
    // its decay is base/(0.7 + 0.45k).
    partials[k - 1] = {k * stretch, 1.0 / std::pow(k, 1.6), base_decay / (0.7 + 0.45 * k)};
  }
  // The note is damped after hold, or after 2.5 decay times if that is sooner.
  const double ring = std::min(hold, base_decay * 2.5);
  // Two strings, detuned ±0.04%, are summed so they beat slowly.
  Samples a = Struck(hz * 1.0004, partials, 0.004, ring, 0.25, amplitude * 0.42);
  const Samples b = Struck(hz * 0.9996, partials, 0.004, ring, 0.25, amplitude * 0.42);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
  return a;
}

Samples Pad(double hz, double hold, double amplitude) {
  const Envelope envelope{0.5, 0.6, 0.85, 1.1};
  Samples out(SamplesFor(envelope.Length(hold)), 0.0f);
  // Three voices at −7, 0 and +6 cents, each at a third of the amplitude.
  const double cents[] = {-7, 0, 6};
  for (size_t v = 0; v < 3; ++v) {
    const Samples voice = Tone(Wave::kTriangle, hz * std::pow(2.0, cents[v] / 1200.0), hold, envelope, amplitude / 3);
    for (size_t i = 0; i < out.size() && i < voice.size(); ++i) out[i] += voice[i];
  }
  // Cutoff is five times the fundamental, capped at 1600 Hz. A 220 Hz note gets 1100 Hz.
  Biquad low = Biquad::LowPass(std::min(1600.0, hz * 5), 0.6);
  low.Apply(out);
  return out;
}

Samples Bass(double hz, double hold, double amplitude) {
  const Envelope envelope{0.008, 0.35, 0.65, 0.18};
  Samples out = Tone(Wave::kSine, hz, hold, envelope, amplitude * 0.85);
  // The triangle adds upper harmonics to the sine, which the 700 Hz low-pass then rounds.
  const Samples edge = Tone(Wave::kTriangle, hz, hold, envelope, amplitude * 0.25);
  for (size_t i = 0; i < out.size() && i < edge.size(); ++i) out[i] += edge[i];
  Biquad low = Biquad::LowPass(700, 0.7);
  low.Apply(out);
  return out;
}

}  // namespace soundkit
