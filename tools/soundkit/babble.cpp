/*
 * Generates wordless speech. Random sentences of syllables become breakpoint curves in a Plan:
 * pitch, voicing, aspiration, frication and its centre, nasality, and three formants. A per-sample
 * loop then reads those curves to drive a glottal-pulse source and noise through formant
 * resonators. Render must append each syllable's points in time order, because Curve::At only
 * moves forward. Babble tests each candidate sentence on a copy of the generator, so a rejected
 * sentence leaves the random stream untouched.
 */
#include "tools/soundkit/babble.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace soundkit {
namespace {

// A value that moves in straight lines between points; points are added in time order.
class Curve {
 public:
  // Every curve begins with a point at time 0, so At always has a segment to start from.
  explicit Curve(double start) { points_.push_back({0.0, start}); }
  // A point earlier than the last is moved up to the last time. Times therefore never decrease,
  // and a too-early point becomes a step.
  void Add(double t, double v) {
    t = std::max(t, points_.back().first);
    points_.push_back({t, v});
  }
  // The value last set (at the latest point).
  double Last() const { return points_.back().second; }
  // Read at times that only grow.
  double At(double t) {
    while (at_ + 1 < points_.size() && points_[at_ + 1].first <= t) ++at_;
    // Past the final point, the last value holds.
    if (at_ + 1 == points_.size()) return points_[at_].second;
    const auto& [t0, v0] = points_[at_];
    const auto& [t1, v1] = points_[at_ + 1];
    // Linear interpolation. With points (0, 0) and (0.1, 1), At(0.05) = 0 + 1 × 0.05 / 0.1 = 0.5.
    // The t1 > t0 guard avoids dividing by zero when two points share a time.
    return t1 > t0 ? v0 + (v1 - v0) * (t - t0) / (t1 - t0) : v1;
  }

 private:
  std::vector<std::pair<double, double>> points_;
  // Index of the segment last read. It only advances, so each curve must be read at non-decreasing
  // times; this makes each read amortised constant time.
  size_t at_ = 0;
};

// Formants F1–F3 of the five vowels a, i, u, e, o for a vocal-tract scale of 1.
constexpr std::array<std::array<double, 3>, 5> kVowels = {{
    {800, 1300, 2650},  // a
    {300, 2450, 3050},  // i
    {350, 1300, 2450},  // u (unrounded)
    {480, 2050, 2750},  // e
    {450, 880, 2600},   // o
}};
// The fourth formant never moves with the vowel. Babble scales it only by the speaker's tract.
constexpr double kF4 = 3600;
// Resonator bandwidths in Hz for F1 to F4. Babble widens F1 and F2 with nasality.
constexpr std::array<double, 4> kBandwidths = {90, 110, 170, 260};

enum class Onset { kNone, kK, kT, kP, kS, kSh, kH, kN, kM, kR, kY, kW };

// length covers onset and vowel together, so a long onset shortens the vowel. A nonzero
// pause_after also makes the next syllable start from silence.
struct Syllable {
  Onset onset = Onset::kNone;
  int vowel = 0;
  double length = 0.15;  // seconds, onset included
  double pitch = 0;      // semitones from the speaker's middle
  double loudness = 1;
  double pause_after = 0;  // seconds of silence after it
};

// The weights sum to 86. The draw is walked down by subtraction; for example, a pick of 20 minus
// 14 leaves 6, which is below 10, giving kK.
Onset PickOnset(Random& r) {
  // Weighted like a soft-spoken language: many open syllables, nasals and glides.
  static constexpr std::pair<Onset, int> kWeights[] = {
      {Onset::kNone, 14}, {Onset::kK, 10}, {Onset::kT, 8}, {Onset::kP, 2}, {Onset::kS, 7}, {Onset::kSh, 4},
      {Onset::kH, 5},     {Onset::kN, 10}, {Onset::kM, 8}, {Onset::kR, 9}, {Onset::kY, 5}, {Onset::kW, 4}};
  int total = 0;
  for (const auto& [o, w] : kWeights) total += w;
  int pick = r.Below(total);
  for (const auto& [o, w] : kWeights) {
    if (pick < w) return o;
    pick -= w;
  }
  return Onset::kNone;
}

// The weights sum to 100, matching Below(100). A pick of 50 gives 50 − 28 = 22, then 22 − 20 = 2 <
// 14, so the vowel is u (index 2).
int PickVowel(Random& r) {
  static constexpr int kWeights[5] = {28, 20, 14, 16, 22};
  int pick = r.Below(100);
  for (int v = 0; v < 5; ++v) {
    if (pick < kWeights[v]) return v;
    pick -= kWeights[v];
  }
  return 0;
}

// One sentence's syllables: words of one to four syllables, a melody that
// declines (statement), rises at the end (question) or stays high (exclamation).
std::vector<Syllable> Sentence(const Speaker& sp, Random& r) {
  // One draw decides the kind. With liveliness 0.5, values below 0.195 make a question and values
  // from 0.195 to 0.35 an exclamation; the rest are statements.
  const double kind = r.Unit();
  const bool question = kind < 0.12 + 0.15 * sp.liveliness;
  const bool exclaim = !question && kind < 0.2 + 0.3 * sp.liveliness;
  // Two to five words. The first word has one to three syllables, later words one to four.
  const int words = 2 + r.Below(4);
  std::vector<Syllable> out;
  for (int w = 0; w < words; ++w) {
    const int count = 1 + r.Below(w == 0 ? 3 : 4);
    // The accent falls on the first or second syllable; the second is possible only in words of
    // two or more.
    const int accent = r.Below(std::min(count, 2));
    for (int k = 0; k < count; ++k) {
      Syllable s;
      s.onset = PickOnset(r);
      s.vowel = PickVowel(r);
      if (s.onset == Onset::kY && (s.vowel == 1 || s.vowel == 3)) s.vowel = 0;  // no "yi", "ye"
      if (s.onset == Onset::kW && s.vowel != 0 && s.vowel != 4) s.vowel = 0;
      // About 1/syllables_per_second, scattered by ±18%. At 6 per second, that is 0.137 to 0.197
      // s.
      s.length = r.Range(0.82, 1.18) / sp.syllables_per_second;
      // The accented syllable gets +0.3 range. Each syllable after it steps down by 0.05 range,
      // and syllables before it stay at 0.
      s.pitch = k == accent ? sp.range * 0.3 : k > accent ? -sp.range * 0.05 * (k - accent) : 0;
      s.loudness = r.Range(0.88, 1.0) * (k == accent ? 1.08 : 1.0);
      // Word-final syllables are 12% longer. Except in the last word, they have a 35% chance of a
      // short pause.
      if (k + 1 == count) {
        s.length *= 1.12;
        if (w + 1 < words && r.Unit() < 0.35) s.pause_after = r.Range(0.05, 0.12);
      }
      out.push_back(s);
    }
  }
  const size_t n = out.size();
  for (size_t i = 0; i < n; ++i) {
    const double along = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    // Declination runs from +0.4 to −0.4 of the range: with range 5, that is +2 semitones at the
    // first syllable and −2 at the last. Loudness falls to 75% along the sentence.
    out[i].pitch += sp.range * (0.4 - 0.8 * along);  // declination
    out[i].loudness *= 1.0 - 0.25 * along;
    if (exclaim) {
      out[i].pitch += 2.0;
      out[i].loudness *= 1.12;
    }
  }
  // out is never empty, because there are at least two words of at least one syllable each.
  Syllable& last = out.back();
  last.length *= 1.6;
  if (question) {
    // A question's final syllable rises 0.9 range. With range 5, that is −2 + 4.5 = +2.5 semitones
    // before the accent term.
    last.pitch += sp.range * 0.9;
  } else {
    last.pitch -= sp.range * 0.2;
  }
  // The sentence-final pause replaces any word pause drawn for that syllable.
  last.pause_after = r.Range(0.35, 0.6);
  return out;
}

// Matches how far Render advances time: each syllable returns its end plus its pause.
double Duration(const std::vector<Syllable>& sentence) {
  double d = 0;
  for (const Syllable& s : sentence) d += s.length + s.pause_after;
  return d;
}

struct Plan {
  // Pitch is in semitones relative to the speaker's middle. Formants and hiss start at neutral
  // values until the first syllable sets them.
  Curve pitch{0}, voice{0}, aspiration{0}, frication{0}, frication_hz{4000}, nasal{0};
  std::array<Curve, 3> formant{Curve(500), Curve(1500), Curve(2500)};
};

// Targets scale with the tract. For example, a's F1 of 800 becomes 920 Hz at tract 1.15.
void SetFormants(Plan& p, double t, const std::array<double, 3>& f, double tract) {
  for (int i = 0; i < 3; ++i) p.formant[i].Add(t, f[i] * tract);
}

// Writes one syllable from time t into the plan's curves; returns its end.
double Render(Plan& p, const Speaker& sp, const Syllable& s, double t, bool after_silence, Random& r) {
  const double tract = sp.tract;
  const std::array<double, 3>& vowel = kVowels[s.vowel];
  const double loud = s.loudness;
  const double breath = sp.breath * loud;
  double onset = 0;  // seconds before the vowel starts
  // Holds voice and breath at their current level, then ramps them to 0 over 12 ms, so they fade
  // before a voiceless consonant. It is skipped after silence, where they are already 0.
  auto voice_off = [&](double at) {
    p.voice.Add(at, p.voice.Last());
    p.voice.Add(at + 0.012, 0);
    p.aspiration.Add(at, p.aspiration.Last());
    p.aspiration.Add(at + 0.012, 0);
  };
  // A 3 ms rise to level, then a linear fall to 0 by length.
  auto burst = [&](double at, double hz, double length, double level) {
    p.frication_hz.Add(at, hz);
    p.frication.Add(at, 0);
    p.frication.Add(at + 0.003, level);
    p.frication.Add(at + length, 0);
  };
  switch (s.onset) {
    case Onset::kK:
    case Onset::kT:
    case Onset::kP: {
      const double closure = s.onset == Onset::kP ? 0.045 : 0.038;
      // k's burst sits just under the vowel's scaled F2: 1300 × 1.15 × 0.95 ≈ 1420 Hz for "ka" at
      // tract 1.15. t and p use fixed centres.
      const double hz = s.onset == Onset::kK ? vowel[1] * tract * 0.95 : s.onset == Onset::kT ? 4200 : 1100;
      if (!after_silence) voice_off(t);
      burst(t + closure, hz, 0.016, 0.2 * loud);
      // Aspiration through the coming vowel's formants, then the voice sets in.
      p.aspiration.Add(t + closure, 0);
      // Aspiration peaks 4 ms after release, then settles to the speaker's breath by the vowel.
      // That happens 66 ms in for k and t, and 73 ms in for p.
      p.aspiration.Add(t + closure + 0.004, 0.35 * loud);
      SetFormants(p, t + closure, vowel, tract);
      onset = closure + 0.028;
      p.aspiration.Add(t + onset, breath);
      break;
    }
    case Onset::kS:
    case Onset::kSh: {
      // Frication ramps in over 25 ms, holds, and fades 20 ms before the vowel. The formants reach
      // the vowel 20 ms before the hiss ends.
      const double length = s.onset == Onset::kS ? 0.085 : 0.09;
      if (!after_silence) voice_off(t);
      p.frication_hz.Add(t, s.onset == Onset::kS ? 6200 : 3600);
      p.frication.Add(t, 0);
      p.frication.Add(t + 0.025, 0.1 * loud);
      p.frication.Add(t + length - 0.015, 0.1 * loud);
      p.frication.Add(t + length + 0.005, 0);
      SetFormants(p, t + length - 0.02, vowel, tract);
      onset = length;
      break;
    }
    case Onset::kH: {
      if (!after_silence) voice_off(t);
      SetFormants(p, t + 0.01, vowel, tract);
      // After silence, aspiration rises from 0; otherwise it continues from its current level to a
      // 0.5 peak at 15 ms.
      p.aspiration.Add(t, after_silence ? 0 : p.aspiration.Last());
      p.aspiration.Add(t + 0.015, 0.5 * loud);
      onset = 0.055;
      p.aspiration.Add(t + onset, breath);
      break;
    }
    case Onset::kN:
    case Onset::kM: {
      // The murmur is voiced at 0.45. After silence it swells from 0 over 20 ms; otherwise it
      // ramps from the current level by 15 ms.
      if (after_silence) {
        p.voice.Add(t, 0);
        p.voice.Add(t + 0.02, 0.45 * loud);
      } else {
        p.voice.Add(t + 0.015, 0.45 * loud);
      }
      p.nasal.Add(t, p.nasal.Last());
      p.nasal.Add(t + 0.015, 1);
      // Nasal murmur formants: F2 is 1500 Hz for n and 1050 Hz for m. The nasal weight, held at 1
      // until 10 ms before the vowel, also pulls F1 towards 260 Hz during synthesis.
      SetFormants(p, t + 0.015, {250, s.onset == Onset::kN ? 1500.0 : 1050.0, 2500}, tract);
      onset = 0.05;
      p.nasal.Add(t + onset - 0.01, 1);
      p.nasal.Add(t + onset + 0.015, 0);
      break;
    }
    case Onset::kR: {
      // A brief voiced tap at half level. The vowel then raises voicing to full.
      p.voice.Add(t, p.voice.Last());
      p.voice.Add(t + 0.012, 0.5 * loud);
      onset = 0.022;
      break;
    }
    case Onset::kY:
    case Onset::kW: {
      if (after_silence) {
        p.voice.Add(t, 0);
        p.voice.Add(t + 0.025, 0.8 * loud);
      }
      // Formants start at i (for y) or u (for w) and glide to the vowel targets set below.
      SetFormants(p, t, kVowels[s.onset == Onset::kY ? 1 : 2], tract);
      onset = 0.045;
      break;
    }
    case Onset::kNone:
      // After silence, the vowel's voice swell starts from 0 at the syllable start.
      if (after_silence) p.voice.Add(t, 0);
      break;
  }
  const double vowel_start = t + onset;
  const double end = t + s.length;
  const bool unvoiced = s.onset == Onset::kK || s.onset == Onset::kT || s.onset == Onset::kP ||
                        s.onset == Onset::kS || s.onset == Onset::kSh || s.onset == Onset::kH;
  // Plosives, s, sh and h keep voicing at 0 until 2 ms before the vowel.
  if (unvoiced) p.voice.Add(vowel_start - 0.002, 0);  // silent until the vowel
  // The vowel: formants move to their targets, the voice swells in.
  SetFormants(p, vowel_start + (s.onset == Onset::kNone ? 0.04 : 0.03), vowel, tract);
  // Add clamps times, so on short syllables this point and the decay point below can collapse into
  // a step.
  p.voice.Add(vowel_start + 0.02, loud);
  p.aspiration.Add(vowel_start + 0.02, breath);
  // The voice sags to 85–95% 30 ms before the end.
  p.voice.Add(end - 0.03, loud * r.Range(0.85, 0.95));
  // The pitch target sits in the middle of the vowel.
  p.pitch.Add((vowel_start + end) / 2, s.pitch);
  // Before a pause, voicing and breath end 30 ms past the syllable, so the pause itself is silent.
  if (s.pause_after > 0) {
    p.voice.Add(end + 0.03, 0);
    p.aspiration.Add(end + 0.03, 0);
  }
  return end + s.pause_after;
}

// The glottal flow over one period (Rosenberg): opening, quicker closing, closed.
double GlottalFlow(double phase) {
  constexpr double kOpen = 0.42, kClose = 0.16;
  if (phase < kOpen) return 0.5 * (1 - std::cos(kPi * phase / kOpen));
  if (phase < kOpen + kClose) return std::cos(kPi * (phase - kOpen) / (2 * kClose));
  return 0;
}

}  // namespace

Samples Babble(const Speaker& sp, double seconds) {
  Random r(sp.seed);
  Plan plan;
  // Silence before the first sentence and after the last.
  const double lead = 0.12, tail = 0.25;
  double t = lead;
  bool first = true;
  while (true) {
    // The candidate sentence is drawn from a copy. Only an accepted sentence advances r, so a
    // rejected draw has no effect on the output.
    Random lookahead = r;
    const std::vector<Syllable> sentence = Sentence(sp, lookahead);
    const double d = Duration(sentence);
    // The first sentence is always added. Otherwise the loop stops once adding a sentence would
    // not end nearer the target. For example, with seconds 3, t 2.2 and d 1.2: |3.65 − 3| = 0.65
    // is not below |2.45 − 3| = 0.55, so it stops.
    if (!first && std::abs(t + d + tail - seconds) >= std::abs(t + tail - seconds)) break;
    r = lookahead;
    bool after_silence = true;
    for (const Syllable& s : sentence) {
      t = Render(plan, sp, s, t, after_silence, r);
      // Only a pause marks the next syllable as starting from silence; every sentence's first
      // syllable starts from silence.
      after_silence = s.pause_after > 0;
    }
    first = false;
  }

  // The last sentence's pause becomes part of the silence at the end.
  const size_t n = SamplesFor(t + tail);
  Samples out(n, 0.0f);
  std::array<Resonator, 4> formants;
  Resonator hiss;
  // Noise comes from its own generator seeded from the speaker, separate from the sentence draws.
  Random noise(sp.seed * 7919u + 17);
  // Removes rumble and DC below 90 Hz from the final output.
  Biquad low_cut = Biquad::HighPass(90, 0.7);
  Biquad presence = Biquad::HighPass(2400, 0.7);  // added back for a brighter, clearer voice
  double phase = 0, smoothed = plan.pitch.At(0), prev_flow = 0, jitter = 1, shimmer = 1, prev_hiss = 0;
  // One-pole coefficient for a 35 ms glide: 1 − exp(−1/771.75) ≈ 0.0013 per sample.
  const double glide = 1 - std::exp(-1.0 / (0.035 * kRate));
  constexpr size_t kControl = 16;  // samples between filter updates
  double voice = 0, aspiration = 0, frication = 0, nasal = 0;
  for (size_t i = 0; i < n; ++i) {
    const double time = static_cast<double>(i) / kRate;
    // Loudness, noise and formant settings update every 16 samples, about 0.73 ms; pitch is read
    // every sample. All curves are read at rising times, as Curve::At requires.
    if (i % kControl == 0) {
      voice = plan.voice.At(time);
      aspiration = plan.aspiration.At(time);
      frication = plan.frication.At(time);
      nasal = plan.nasal.At(time);
      // Nasality cross-fades F1 towards 260 × tract. At full nasality and tract 1.15, F1 is 299 Hz
      // with a 225 Hz bandwidth, and F2's bandwidth is 330 Hz.
      const double f1 = plan.formant[0].At(time) * (1 - nasal) + 260 * sp.tract * nasal;
      formants[0].Set(f1, kBandwidths[0] * (1 + 1.5 * nasal));
      formants[1].Set(plan.formant[1].At(time), kBandwidths[1] * (1 + 2 * nasal));
      formants[2].Set(plan.formant[2].At(time), kBandwidths[2]);
      formants[3].Set(kF4 * sp.tract, kBandwidths[3]);
      hiss.Set(plan.frication_hz.At(time), 900);
    }
    smoothed += (plan.pitch.At(time) - smoothed) * glide;
    const double vibrato = 1 + 0.006 * std::sin(2 * kPi * 5.2 * time);
    // Semitones become a frequency ratio. At 240 Hz with smoothed pitch +2, f0 ≈ 240 × 1.1225 ≈
    // 269.4 Hz before vibrato (±0.6% at 5.2 Hz) and jitter.
    const double f0 = sp.pitch * std::pow(2.0, smoothed / 12) * vibrato * jitter;
    phase += f0 / kRate;
    // Jitter (±0.8% pitch) and shimmer (±5% amplitude) are redrawn once per glottal period, at the
    // phase wrap.
    if (phase >= 1) {
      phase -= 1;
      jitter = 1 + 0.008 * noise.Signed();
      shimmer = 1 + 0.05 * noise.Signed();
    }
    const double flow = GlottalFlow(phase);
    // The flow's slope is what radiates; scaled so that loudness does not follow the pitch.
    const double source = (flow - prev_flow) * (kRate / f0) * 0.35 * shimmer;
    prev_flow = flow;
    const double white = noise.Signed();
    // Breath noise pulses with the glottis: it is scaled from 35% when closed to 100% when fully
    // open, then halved.
    double x = source * voice + white * aspiration * (0.35 + 0.65 * flow) * 0.5;
    for (Resonator& f : formants) x = f.Process(static_cast<float>(x));
    // Nasality cuts the voiced signal by up to half.
    x *= 1 - 0.5 * nasal;
    // Hiss: the high band of the noise, without its lows.
    const double band = hiss.Process(static_cast<float>(noise.Signed()));
    const double high = band - prev_hiss;
    prev_hiss = band;
    x += high * frication * 1.6;
    // Adds a 0.9× copy of the content above 2400 Hz before the final low cut.
    x += 0.9 * presence.Process(static_cast<float>(x));
    out[i] = low_cut.Process(static_cast<float>(x));
  }
  return out;
}

}  // namespace soundkit
