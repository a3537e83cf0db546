// The sound kit: voices at their pitch and length without clicks, struck
// notes, the room, mixing and levels, the WAV files it writes, and babble
// speech at its speaker's pitch and length.
#include <gtest/gtest.h>

#include <cmath>

#include "formats/wav.h"
#include "platform/audio_codec.h"
#include "tools/soundkit/babble.h"
#include "tools/soundkit/instruments.h"
#include "tools/soundkit/soundkit.h"

namespace soundkit {
namespace {

// Upward zero crossings a second over [from, to).
double CrossingRate(const Samples& s, size_t from, size_t to) {
  // Counts a crossing where a negative sample is followed by one at or above zero, then divides by
  // the window's length in seconds, (to - from) / kRate. For example, 154 crossings over 0.35 s
  // give 440 Hz. The window must be non-empty and lie within s.
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0 && s[i] >= 0;
  return crossings * double(kRate) / (to - from);
}

double Energy(const Samples& s, size_t from, size_t to) {
  double e = 0;
  // The sum of squares, not a mean: callers divide by the window length for RMS. Windows running
  // past the end count only the samples that exist.
  for (size_t i = from; i < to && i < s.size(); ++i) e += double(s[i]) * s[i];
  return e;
}

double PeakOf(const Samples& s) {
  double p = 0;
  // The largest absolute sample, 0 for an empty buffer.
  for (float v : s) p = std::max(p, double(std::abs(v)));
  return p;
}

TEST(SoundKitTone, EveryWaveAtItsPitchAndLengthStartingAndEndingAtZero) {
  const Envelope env{0.02, 0.1, 0.7, 0.15};
  for (Wave wave : {Wave::kSine, Wave::kTriangle, Wave::kSquare}) {
    // 0.5 s held plus the envelope's 0.15 s release gives the 0.65 s asserted next.
    const Samples s = Tone(wave, 441, 0.5, env, 0.5);
    ASSERT_EQ(s.size(), SamplesFor(0.65));
    // The window from 0.1 s to 0.45 s skips the attack and the release.
    EXPECT_NEAR(CrossingRate(s, SamplesFor(0.1), SamplesFor(0.45)), 441, 8) << int(wave);
    EXPECT_LE(PeakOf(s), 0.5 * 1.1) << int(wave);
    EXPECT_GE(PeakOf(s), 0.5 * 0.9) << int(wave);
    EXPECT_LT(std::abs(s.front()), 1e-3) << int(wave) << ": no click at the start";
    EXPECT_LT(std::abs(s.back()), 0.5 * 0.01) << int(wave) << ": released to silence";
  }
  // The last argument is the noise seed; the frequency is 0 for noise.
  const Samples a = Tone(Wave::kNoise, 0, 0.1, env, 0.5, 7), b = Tone(Wave::kNoise, 0, 0.1, env, 0.5, 7),
                c = Tone(Wave::kNoise, 0, 0.1, env, 0.5, 8);
  EXPECT_EQ(a, b) << "the same seed, the same noise";
  EXPECT_NE(a, c);
  // A note number 12 higher doubles the frequency: 69 gives 440 Hz and 81 gives 880 Hz.
  EXPECT_NEAR(NoteHz(69), 440, 1e-9);
  EXPECT_NEAR(NoteHz(81), 880, 1e-9);
}

TEST(SoundKitTone, EnvelopeIsContinuousThroughItsStages) {
  const Envelope env{0.1, 0.3, 0.5, 0.2};
  const double hold = 1.0;
  struct Point {
    double t, level;
  } points[] = {{0, 0}, {0.05, 0.5}, {0.1, 1.0}, {0.4, 0.5 + 0.5 * std::exp(-3.0)}, {1.1, 0.5 * 0.5}, {1.2, 0}, {2, 0}};
  for (const Point& p : points) EXPECT_NEAR(env.At(p.t, hold), p.level, 0.01) << p.t;
  // The steepest stage is the attack, which rises by 1 over 0.1 s, or 0.01 per 1 ms step, so 0.011
  // allows it and catches any jump.
  for (double t = 0.001; t < 1.3; t += 0.001) {
    EXPECT_LT(std::abs(env.At(t, hold) - env.At(t - 0.001, hold)), 0.011) << "a jump at " << t;
  }
  // Held only 0.05 s, the level is 0.5 mid-attack. At 0.06 s it is 0.01 s into the 0.2 s release:
  // 0.5 × 0.95.
  EXPECT_NEAR(env.At(0.06, 0.05), 0.5 * 0.95, 0.01) << "released during the attack";
}

TEST(SoundKitInstruments, NotesRingAtTheirPitchAndDieAway) {
  struct Case {
    const char* name;
    Samples note;
  } cases[] = {{"bell", Bell(NoteHz(69), 1.5, 0.4)},
               {"piano", Piano(NoteHz(69), 1.0, 0.4)},
               {"pad", Pad(NoteHz(69), 1.0, 0.4)},
               {"bass", Bass(NoteHz(45), 1.0, 0.4)}};
  for (const Case& c : cases) {
    const bool bass = std::string(c.name) == "bass";
    // NoteHz(45) is two octaves below 440 Hz, so 110 Hz, with a tighter tolerance. The window from
    // 0.6 s to 0.9 s is past every note's onset.
    EXPECT_NEAR(CrossingRate(c.note, SamplesFor(0.6), SamplesFor(0.9)), bass ? 110 : 440, bass ? 4 : 12) << c.name;
    EXPECT_LT(std::abs(c.note.back()), 1e-3) << c.name << ": ends in silence";
    EXPECT_LT(std::abs(c.note.front()), 1e-3) << c.name;
    EXPECT_LE(PeakOf(c.note), 0.6) << c.name;
    EXPECT_GE(PeakOf(c.note), 0.1) << c.name;
  }
  const Samples bell = Bell(NoteHz(81), 2.0, 0.4);
  // The energy from 1.5 s to 1.7 s must be under a tenth of the first 0.2 s.
  EXPECT_LT(Energy(bell, SamplesFor(1.5), SamplesFor(1.7)), Energy(bell, 0, SamplesFor(0.2)) / 10) << "a bell decays";
}

TEST(SoundKitRoom, ReverbTailStartsLateAndDecays) {
  // A unit impulse at the start of 10 ms of silence.
  Samples click(SamplesFor(0.01), 0.0f);
  click[0] = 1;
  const Samples wet = Reverb(click, Room{0.75, 0.4, 1.0}, 3.0);
  // The output is the input's length plus the tail seconds asked for.
  ASSERT_EQ(wet.size(), click.size() + SamplesFor(3.0));
  // Exactly zero energy: the dry click at sample 0 is not in the output either.
  EXPECT_EQ(Energy(wet, 0, SamplesFor(0.02)), 0) << "nothing before the pre-delay";
  const double first = Energy(wet, 0, SamplesFor(0.5)), later = Energy(wet, SamplesFor(1.5), SamplesFor(2.0));
  EXPECT_GT(first, 0);
  EXPECT_LT(later, first / 20) << "the tail dies away";
  const Samples small = Reverb(click, Room{0.1, 0.4, 1.0}, 3.0);
  // Only the first Room field differs from the room above.
  EXPECT_LT(Energy(small, SamplesFor(1.0), SamplesFor(1.5)), Energy(wet, SamplesFor(1.0), SamplesFor(1.5)) / 4)
      << "a smaller room rings shorter";
  EXPECT_EQ(Reverb(click, Room{}, 1.0), Reverb(click, Room{}, 1.0));
}

TEST(SoundKitTrack, MixesAtOffsetsAndSetsLevels) {
  Track t;
  // Offset 3 and gain 0.5 put 0.25 at samples 3 and 4. MixAt at 4/kRate seconds adds 0.25 × 2 at
  // sample 4, so it becomes 0.75, and the track grows to 5 samples.
  t.Mix(Samples{0.5f, 0.5f}, 3, 0.5);
  t.MixAt(Samples{0.25f}, 4.0 / kRate, 2.0);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_EQ(t.samples(), (Samples{0, 0, 0, 0.25f, 0.75f}));
  // -6 dB is a peak of about 0.501; the 1 : 3 ratio kept after this shows a uniform scale.
  t.NormalizePeak(-6);
  EXPECT_NEAR(t.Peak(), std::pow(10, -6 / 20.0), 1e-6);
  EXPECT_NEAR(t.samples()[3] / t.samples()[4], 1.0 / 3, 1e-6);

  // Loud and quiet halves come closer together.
  Track c;
  // Envelope {0, 0, 1, 0} keeps a flat amplitude: 0.1 for the first second, then 0.9 from 1.0 s
  // on.
  c.Mix(Tone(Wave::kSine, 300, 1.0, {0, 0, 1, 0}, 0.1), 0);
  c.Mix(Tone(Wave::kSine, 300, 1.0, {0, 0, 1, 0}, 0.9), SamplesFor(1.0));
  c.Compress(-20, 4, 0.002, 0.05);
  const Samples& s = c.samples();
  // These windows leave 0.2 s at each edge of each level.
  const double quiet = std::sqrt(Energy(s, SamplesFor(0.2), SamplesFor(0.8)));
  const double loud = std::sqrt(Energy(s, SamplesFor(1.2), SamplesFor(1.8)));
  EXPECT_LT(loud / quiet, 9.0 / 3) << "9 : 1 before";
  EXPECT_GT(loud / quiet, 1.0);
}

TEST(SoundKitFiles, PcmWithLoopAndImaReadBack) {
  Track t;
  t.Mix(Tone(Wave::kSine, 440, 0.2, {0.01, 0.01, 1, 0.01}, 0.5), 0);
  const std::vector<uint8_t> looped = PcmWav(t, 100);
  formats::WavInfo info;
  std::string error;
  ASSERT_TRUE(formats::WalkWav(looped, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, formats::kWavPcm);
  EXPECT_EQ(info.format.rate, uint32_t(kRate));
  ASSERT_TRUE(info.loop.has_value());
  EXPECT_EQ(info.loop->start, 100u);
  EXPECT_EQ(info.loop->end, t.size());
  EXPECT_EQ(info.Frames(), t.size() + 1) << "one more sample after the loop";
  // Samples are read as little-endian 16-bit values from the data start.
  const auto sample = [&](size_t i) { return int16_t(looped[info.data_start + 2 * i] | looped[info.data_start + 2 * i + 1] << 8); };
  EXPECT_EQ(sample(t.size()), sample(100)) << "and it repeats the loop's first";
  EXPECT_EQ(sample(50), static_cast<int16_t>(std::lround(t.samples()[50] * 32767)));

  // Without a loop point there is no loop and no extra frame.
  ASSERT_TRUE(formats::WalkWav(PcmWav(t), &info, &error));
  EXPECT_FALSE(info.loop.has_value());
  EXPECT_EQ(info.Frames(), t.size());

  const std::vector<uint8_t> ima = ImaWav(t);
  ASSERT_TRUE(formats::WalkWav(ima, &info, &error)) << error;
  EXPECT_EQ(info.format.tag, formats::kWavImaAdpcm);
  EXPECT_EQ(info.fact_samples, t.size());
  // A 512-byte mono IMA block holds one sample in its 4-byte header and two per byte in the other
  // 508: 1 + 1016 = 1017.
  std::vector<int16_t> first(1017);
  platform::DecodeImaBlock(std::span(ima).subspan(info.data_start, 512), first);
  // ADPCM is lossy, so this allows 600 out of 32767.
  EXPECT_NEAR(first[500], t.samples()[500] * 32767, 600);
}

// The voice's pitch from the autocorrelation of a window, searched from 120 to 500 Hz.
double PitchAt(const Samples& s, size_t at) {
  // Lags run from kRate/500 to kRate/120. Each lag's score is normalised by the lagged energy
  // only, and the best positive score wins; 0 means none was positive. The code reads up to at +
  // 30 ms + kRate/120 samples without bounds checks.
  const size_t window = SamplesFor(0.03);
  double best = 0;
  int best_lag = 0;
  for (int lag = kRate / 500; lag <= kRate / 120; ++lag) {
    double sum = 0, norm = 0;
    for (size_t i = at; i < at + window; ++i) {
      sum += double(s[i]) * s[i + lag];
      norm += double(s[i + lag]) * s[i + lag];
    }
    const double r = norm > 0 ? sum / std::sqrt(norm) : 0;
    if (r > best) {
      best = r;
      best_lag = lag;
    }
  }
  return best_lag ? double(kRate) / best_lag : 0;
}

// The median pitch over the loud parts.
double MedianPitch(const Samples& s) {
  std::vector<double> pitches;
  // Frames whose RMS is under half of 0.3 × peak are skipped.
  const double loud = PeakOf(s) * 0.3;
  // The 50 ms guard covers PitchAt's 30 ms window plus its longest lag of about 8.3 ms. Frames
  // step every 20 ms.
  for (size_t at = 0; at + SamplesFor(0.05) < s.size(); at += SamplesFor(0.02)) {
    if (std::sqrt(Energy(s, at, at + SamplesFor(0.03)) / SamplesFor(0.03)) < loud * 0.5) continue;
    pitches.push_back(PitchAt(s, at));
  }
  std::sort(pitches.begin(), pitches.end());
  // For an even count this takes the upper middle value; 0 when no frame was loud enough.
  return pitches.empty() ? 0 : pitches[pitches.size() / 2];
}

TEST(SoundKitBabble, SentencesAtTheSpeakersPitchAndAboutTheLengthAsked) {
  struct Case {
    double pitch;
    double seconds;
    uint32_t seed;
  } cases[] = {{210, 6, 1}, {300, 6, 2}, {250, 12, 3}, {250, 2.2, 4}};
  for (const Case& c : cases) {
    Speaker sp;
    sp.pitch = c.pitch;
    sp.range = 3;
    sp.seed = c.seed;
    const Samples s = Babble(sp, c.seconds);
    const double seconds = double(s.size()) / kRate;
    // The length must be within 30% of the seconds asked for.
    EXPECT_GT(seconds, c.seconds * 0.7) << c.seed;
    EXPECT_LT(seconds, c.seconds * 1.3) << c.seed;
    // The first and last 0.1 s must stay under 1% of the peak.
    EXPECT_LT(PeakOf(Samples(s.begin(), s.begin() + SamplesFor(0.1))), PeakOf(s) * 0.01) << "starts in silence";
    EXPECT_LT(PeakOf(Samples(s.end() - SamplesFor(0.1), s.end())), PeakOf(s) * 0.01) << "ends in silence";
    EXPECT_NEAR(MedianPitch(s), c.pitch, c.pitch * 0.12) << c.seed;
  }
  Speaker sp;
  // A default speaker gives the same result each time; changing only the seed changes it.
  EXPECT_EQ(Babble(sp, 3), Babble(sp, 3)) << "the same speaker says the same";
  Speaker other = sp;
  other.seed = 99;
  EXPECT_NE(Babble(sp, 3), Babble(other, 3));
}

}  // namespace
}  // namespace soundkit
