// launcher_music OUTDIR: the launcher menu's music, "MENU.WAV": a calm
// eight-bar loop in C major at 72 beats a minute (about 27 seconds), a music
// box over soft pad chords and a slow piano, in a small room. 22,050 Hz,
// 16-bit mono, played looping from its first sample: the loop's last bar is
// played before it and the file keeps the loop, so what rings on from the
// end (notes and room) is already in the beginning and the loop joins
// without a click.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "tools/arctool/arc_pack.h"
#include "tools/soundkit/instruments.h"

namespace {

using soundkit::Samples;
using soundkit::Track;

constexpr double kBeat = 60.0 / 72;
constexpr double kBar = 4 * kBeat;
constexpr size_t kMusicBuffer = 2097152;  // the launcher's music buffer

struct Bar {
  std::vector<int> chord;            // MIDI notes of the pad
  std::vector<std::pair<double, int>> melody;  // beat, note (0: rest)
};

const Bar kBars[] = {
    {{48, 55, 64}, {{0, 76}, {1.5, 79}, {2, 77}, {3, 76}}},
    {{45, 52, 60}, {{0, 72}, {2, 74}, {3, 76}}},
    {{41, 53, 57}, {{0, 77}, {1, 76}, {2, 74}, {3, 72}}},
    {{43, 50, 59}, {{0, 74}, {2, 71}}},
    {{48, 55, 64}, {{0, 76}, {1, 79}, {2, 84}, {3, 83}}},
    {{45, 52, 60}, {{0, 81}, {1.5, 79}, {2, 76}}},
    {{41, 48, 57}, {{0, 77}, {1, 74}, {2, 72}, {3, 71}}},
    {{43, 50, 55}, {{0, 72}, {2, 74}, {3, 67}}},
};

Track Compose() {
  Track dry, send;
  const size_t bars = std::size(kBars);
  for (size_t pass = 0; pass < 2; ++pass) {
    // Of the first time only the last bar: what still rings when the loop starts again.
    for (size_t b = pass == 0 ? bars - 1 : 0; b < bars; ++b) {
      const double at = (pass * bars + b) * kBar;
      for (int n : kBars[b].chord) {
        const Samples pad = soundkit::Pad(soundkit::NoteHz(n + 12), kBar - 0.1, 0.045);
        dry.MixAt(pad, at);
        send.MixAt(pad, at, 0.7);
      }
      for (auto [beat, n] : kBars[b].melody) {
        const Samples bell = soundkit::Bell(soundkit::NoteHz(n), 1.8, 0.32);
        dry.MixAt(bell, at + beat * kBeat);
        send.MixAt(bell, at + beat * kBeat, 0.9);
      }
      // The piano: root, fifth and tenth rising in half beats, twice a bar.
      const std::vector<int>& c = kBars[b].chord;
      const int steps[4] = {c[0], c[1], c[2], c[1]};
      for (int k = 0; k < 8; ++k) {
        const Samples key = soundkit::Piano(soundkit::NoteHz(steps[k % 4] + 12), kBeat * 1.2, k % 4 == 0 ? 0.07 : 0.05);
        dry.MixAt(key, at + k * kBeat / 2);
        send.MixAt(key, at + k * kBeat / 2, 0.6);
      }
    }
  }
  const size_t loop = soundkit::SamplesFor(bars * kBar);
  dry.Resize(2 * loop);
  send.Resize(2 * loop);
  // The room from the first time's last bar on.
  const size_t from = loop - soundkit::SamplesFor(kBar);
  const Samples wet = soundkit::Reverb(std::span(send.samples()).subspan(from), soundkit::Room{0.6, 0.5, 0.3}, 0);
  Track out;
  out.samples().assign(dry.samples().begin() + static_cast<ptrdiff_t>(loop), dry.samples().end());
  for (size_t i = 0; i < loop; ++i) out.samples()[i] += wet[loop - from + i];
  out.NormalizePeak(-6);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: launcher_music OUTDIR\n");
    return 2;
  }
  const std::vector<uint8_t> wav = soundkit::PcmWav(Compose());
  if (wav.size() > kMusicBuffer) {
    std::fprintf(stderr, "launcher_music: MENU.WAV of %zu bytes is larger than the %zu-byte music buffer\n", wav.size(),
                 kMusicBuffer);
    return 1;
  }
  std::string error;
  if (!arcpack::WriteHostFile(std::string(argv[1]) + "/MENU.WAV", wav, &error)) {
    std::fprintf(stderr, "launcher_music: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
