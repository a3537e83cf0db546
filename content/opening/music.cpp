// The opening's music, "op3.wav": a gentle spring theme in F major at 84
// beats a minute. A two-bar intro of chimes leads into a 24-bar body (two
// eight-bar phrases on the theme and a brighter middle phrase) that loops for
// as long as the presentation runs: a bell sings the melody over a piano's
// broken chords, a soft pad and a round bass, in a light room.
//
//   opening_music OUTDIR        writes op3.wav into OUTDIR
//
// The body is played twice in one pass and the file keeps the second time:
// the notes and the room still ringing from the end of the body are then
// already in the loop's first bars, and the loop joins without a click.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/arctool/arc_pack.h"
#include "tools/soundkit/instruments.h"

namespace opening_music {
namespace {

using soundkit::Samples;
using soundkit::Track;

// The music peaks this far below full scale: with a voice (at most -5.5 dB)
// on top, the two never add up past full scale, and the voices stand out.
constexpr double kPeakDb = -8.5;

struct Music {
  Track track;
  size_t loop_start = 0;
};

constexpr double kBeat = 60.0 / 84;
constexpr double kBar = 4 * kBeat;

// A chord of the harmony: root and quality, with the bass's own note for slash chords.
struct Chord {
  int root;    // pitch class, C = 0
  int third;   // 3 minor, 4 major
  int seventh; // 0, or 10 for a minor seventh above the root
  int bass;    // pitch class of the bass
};

constexpr int kF = 5, kG = 7, kA = 9, kBb = 10, kC = 0, kD = 2, kE = 4;
constexpr Chord Major(int r) { return {r, 4, 0, r}; }
constexpr Chord Minor(int r) { return {r, 3, 0, r}; }

const Chord kIntroChords[] = {Major(kBb), Major(kC)};
const Chord kBodyChords[] = {
    // The theme.
    Major(kF), {kC, 4, 0, kE}, Minor(kD), Major(kBb), Major(kF), Major(kBb), {kG, 3, 10, kG}, Major(kC),
    // The theme again, closing on the tonic.
    Major(kF), Minor(kA), Major(kBb), Major(kC), Minor(kD), Major(kBb), {kC, 4, 10, kC}, Major(kF),
    // The middle phrase, rising, back to the dominant for the loop.
    Major(kBb), Major(kC), Minor(kA), Minor(kD), Minor(kG), Major(kC), Major(kF), Major(kC)};

// The melodies: "NOTE:beats" or "r:beats", bars separated by "|".
constexpr std::string_view kIntroMelody = "F5:1 D5:1 Bb4:1 D5:1 | E5:1 G5:1 C6:1.5 r:.5";
constexpr std::string_view kBodyMelody =
    "A4:1 C5:1 F5:1.5 E5:.5 | E5:1.5 D5:.5 C5:2 | D5:1 F5:1 A5:1.5 G5:.5 | F5:2 D5:2 |"
    "C5:1 A4:1 C5:1 F5:1 | D5:1.5 C5:.5 Bb4:1 D5:1 | C5:1 Bb4:1 A4:1 G4:1 | G4:3 r:1 |"
    "A4:1 C5:1 F5:1.5 E5:.5 | E5:1 C5:1 A5:2 | G5:1 F5:1 D5:1 F5:1 | E5:2 G5:2 |"
    "F5:1.5 E5:.5 D5:1 A4:1 | Bb4:1 D5:1 F5:1 D5:1 | C5:1.5 D5:.5 E5:1 G5:1 | F5:3 r:1 |"
    "D5:.5 F5:.5 Bb5:2 A5:1 | G5:1.5 F5:.5 E5:2 | E5:.5 F5:.5 A5:2 G5:1 | F5:1.5 E5:.5 D5:2 |"
    "Bb4:1 D5:1 G5:1.5 F5:.5 | E5:1 G5:1 C6:2 | A5:1.5 G5:.5 F5:1 C5:1 | E5:1 D5:1 C5:1 G4:1";

struct Note {
  double start;  // seconds from the start of its part
  double beats;
  int midi;
};

int NoteNumber(std::string_view name) {
  static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = kSteps[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == 'b') {
    --n;
    ++i;
  } else if (name[i] == '#') {
    ++n;
    ++i;
  }
  return n + 12 * (std::stoi(std::string(name.substr(i))) + 1);
}

// Parses a melody; every bar must come to four beats.
std::vector<Note> Melody(std::string_view text, std::string* error) {
  std::vector<Note> notes;
  double bar_start = 0, beat = 0;
  size_t bar = 1;
  auto end_bar = [&] {
    if (std::abs(beat - 4) > 1e-9) *error = "bar " + std::to_string(bar) + " has " + std::to_string(beat) + " beats";
    bar_start += kBar;
    beat = 0;
    ++bar;
  };
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) break;
    if (text[i] == '|') {
      end_bar();
      ++i;
      continue;
    }
    const size_t end = text.find_first_of(" |", i);
    const std::string_view token = text.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
    i = end == std::string_view::npos ? text.size() : end;
    const size_t colon = token.find(':');
    const double beats = std::stod(std::string(token.substr(colon + 1)));
    if (token[0] != 'r') notes.push_back({bar_start + beat * kBeat, beats, NoteNumber(token.substr(0, colon))});
    beat += beats;
  }
  end_bar();
  return notes;
}

// The lowest note of a pitch class at or above `low`.
int Above(int pitch_class, int low) {
  int n = low + ((pitch_class - low) % 12 + 12) % 12;
  return n;
}

// A small, fixed unevenness of timing and touch, as a player's.
double Humanize(int seed) { return 0.006 * std::sin(seed * 12.9898); }

// Everything of one part (the intro or the body) from `at` seconds on.
void Play(std::span<const Chord> chords, const std::vector<Note>& melody, double at, Track& dry, Track& send) {
  for (const Note& n : melody) {
    const Samples bell = soundkit::Bell(soundkit::NoteHz(n.midi), 1.6 + 0.4 * n.beats, 0.4);
    dry.MixAt(bell, at + n.start);
    send.MixAt(bell, at + n.start, 0.9);
  }
  for (size_t b = 0; b < chords.size(); ++b) {
    const Chord& c = chords[b];
    const double bar = at + b * kBar;
    // Pad: the chord's tones around middle C, held through the bar.
    std::vector<int> tones = {Above(c.root, 55), Above(c.root + c.third, 57), Above(c.root + 7, 60)};
    if (c.seventh) tones.push_back(Above(c.root + c.seventh, 60));
    for (int t : tones) {
      const Samples pad = soundkit::Pad(soundkit::NoteHz(t), kBar - 0.15, 0.05);
      dry.MixAt(pad, bar);
      send.MixAt(pad, bar, 0.6);
    }
    // Piano: the chord broken in eighths below the melody, from the root below middle C.
    const int root = Above(c.root, 48);
    const int third = Above(c.root + c.third, root + 12);
    const int pattern[8] = {root, root + 7, root + 12, third, root + 12, root + 7, root + 12, third};
    for (int k = 0; k < 8; ++k) {
      const double touch = (k % 2 == 0 ? 0.095 : 0.075) * (k == 0 ? 1.15 : 1.0);
      const Samples key = soundkit::Piano(soundkit::NoteHz(pattern[k]), kBeat * 1.6, touch);
      const double when = bar + k * kBeat / 2 + Humanize(static_cast<int>(b) * 8 + k);
      dry.MixAt(key, when);
      send.MixAt(key, when, 0.7);
    }
    // Bass: the root on the first beat, the fifth (or the root again) on the third.
    const int low = Above(c.bass, 40);
    dry.MixAt(soundkit::Bass(soundkit::NoteHz(low), 2 * kBeat - 0.08, 0.3), bar);
    const int second = b % 2 == 0 ? Above(c.root + 7, 40) : low;
    dry.MixAt(soundkit::Bass(soundkit::NoteHz(second), 2 * kBeat - 0.1, 0.24), bar + 2 * kBeat);
  }
}

Music Compose(std::string* error) {
  const std::vector<Note> intro = Melody(kIntroMelody, error);
  const std::vector<Note> body = Melody(kBodyMelody, error);
  const double intro_seconds = std::size(kIntroChords) * kBar;
  const double body_seconds = std::size(kBodyChords) * kBar;
  const size_t intro_n = soundkit::SamplesFor(intro_seconds);
  const size_t body_n = soundkit::SamplesFor(body_seconds);

  // The intro and the body twice, in one room.
  Track dry, send;
  Play(kIntroChords, intro, 0, dry, send);
  Play(kBodyChords, body, static_cast<double>(intro_n) / soundkit::kRate, dry, send);
  Play(kBodyChords, body, static_cast<double>(intro_n + body_n) / soundkit::kRate, dry, send);
  const size_t whole = intro_n + 2 * body_n;
  dry.Resize(whole);
  const Samples wet = soundkit::Reverb(std::span(send.samples()).first(std::min(send.size(), whole)),
                                       soundkit::Room{0.72, 0.5, 0.32}, 0);
  Samples& mix = dry.samples();
  for (size_t i = 0; i < whole; ++i) mix[i] += wet[i];

  // The file: the intro, then the body's second time. In the intro's last
  // tenth of a second the sound turns into the end of the body's first time,
  // which is what the second time follows on from.
  Music music;
  music.loop_start = intro_n;
  Samples& out = music.track.samples();
  out.assign(mix.begin(), mix.begin() + static_cast<ptrdiff_t>(intro_n));
  const size_t fade = soundkit::SamplesFor(0.1);
  for (size_t k = 0; k < fade; ++k) {
    const size_t i = intro_n - fade + k;
    const float t = static_cast<float>(k + 1) / fade;
    out[i] = out[i] * (1 - t) + mix[i + body_n] * t;
  }
  out.insert(out.end(), mix.begin() + static_cast<ptrdiff_t>(intro_n + body_n), mix.begin() + static_cast<ptrdiff_t>(whole));
  music.track.NormalizePeak(kPeakDb);
  return music;
}

}  // namespace
}  // namespace opening_music

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: opening_music OUTDIR\n");
    return 2;
  }
  std::string error;
  const opening_music::Music music = opening_music::Compose(&error);
  if (!error.empty()) {
    std::fprintf(stderr, "opening_music: %s\n", error.c_str());
    return 1;
  }
  const std::string path = std::string(argv[1]) + "/op3.wav";
  if (!arcpack::WriteHostFile(path, soundkit::PcmWav(music.track, music.loop_start), &error)) {
    std::fprintf(stderr, "opening_music: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
