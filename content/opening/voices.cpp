// The heroines' voices of the opening: babble speech, each heroine her own
// register, timbre and tempo, as long as about half of the time her picture
// is shown while she speaks. Written as IMA ADPCM WAV files.
//
//   opening_voices OUTDIR        writes doliva.wav … kuvo_.wav into OUTDIR
#include <cstdio>
#include <string>

#include "tools/arctool/arc_pack.h"
#include "tools/soundkit/babble.h"

namespace {

// A heroine speaks while her picture dissolves in, holds and dissolves out:
// 213 + 5 × hold frames of 42 ms.
constexpr double SpeechBlock(int hold) { return (213 + 5 * hold) * 0.042; }

struct Voice {
  const char* name;
  double seconds;  // how long she talks
  soundkit::Speaker speaker;
};

// pitch, range (semitones), syllables a second, tract, breath, liveliness, seed
const Voice kVoices[] = {
    {"doliva", 0.55 * SpeechBlock(60), {252, 6.0, 6.6, 1.16, 0.07, 0.7, 101}},
    {"neza", 0.55 * SpeechBlock(50), {228, 4.5, 5.4, 1.12, 0.10, 0.3, 202}},
    {"pulka", 0.56 * SpeechBlock(30), {305, 7.0, 7.6, 1.24, 0.05, 0.9, 303}},
    {"yubo", 0.55 * SpeechBlock(44), {212, 4.0, 5.0, 1.08, 0.12, 0.2, 404}},
    {"casuri", 0.56 * SpeechBlock(20), {268, 6.0, 7.1, 1.17, 0.06, 0.6, 505}},
    {"sevra", 0.57 * SpeechBlock(12), {238, 5.0, 5.6, 1.13, 0.14, 0.4, 606}},
    {"quenda_2", 0.56 * SpeechBlock(20), {286, 6.5, 6.7, 1.20, 0.06, 0.8, 707}},
    {"sorvik", 0.55 * SpeechBlock(38), {204, 3.5, 5.2, 1.06, 0.09, 0.2, 808}},
    {"besoli", 0.55 * SpeechBlock(44), {262, 6.5, 6.9, 1.18, 0.07, 0.8, 909}},
    {"wenu", 0.57 * SpeechBlock(15), {322, 7.5, 7.3, 1.26, 0.05, 0.9, 1010}},
    {"eo", 0.55 * SpeechBlock(40), {244, 4.5, 5.8, 1.14, 0.11, 0.4, 1111}},
    {"tazeli", 0.56 * SpeechBlock(20), {224, 4.0, 6.0, 1.10, 0.08, 0.3, 1212}},
    {"kuvo_1", 0.57 * SpeechBlock(5), {274, 5.5, 6.2, 1.18, 0.07, 0.5, 1313}},
    {"kuvo_", 2.2, {274, 5.5, 6.2, 1.18, 0.07, 0.5, 1414}},  // the closing words
};

// Voices peak this far below full scale, so that a voice and the music
// (whose peaks stay below -7.5 dB) never add up past full scale.
constexpr double kPeakDb = -5.5;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: opening_voices OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const Voice& v : kVoices) {
    soundkit::Track track;
    track.Mix(soundkit::Babble(v.speaker, v.seconds), 0);
    // Syllables even in loudness, as a speaker close to the microphone.
    track.NormalizePeak(0);
    track.Compress(-18, 3, 0.004, 0.08);
    track.NormalizePeak(kPeakDb);
    std::string error;
    if (!arcpack::WriteHostFile(dir + "/" + v.name + ".wav", soundkit::ImaWav(track), &error)) {
      std::fprintf(stderr, "opening_voices: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
