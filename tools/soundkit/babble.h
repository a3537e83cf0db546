#pragma once
// Babble speech: sentences of made-up syllables that sound like talk without
// words. A glottal pulse at the sentence's pitch contour (declining through a
// statement, rising at a question) goes through vowel formants; syllables
// start with soft consonants (plosive bursts, hiss, nasal murmur, glides).
#include <cstdint>

#include "tools/soundkit/soundkit.h"

namespace soundkit {

struct Speaker {
  double pitch = 240;           // the middle of the voice, Hz
  double range = 5;             // semitones the sentence melody spans
  double syllables_per_second = 6;
  double tract = 1.15;          // formants scale with it (a shorter vocal tract: higher)
  double breath = 0.08;         // breathiness, 0–0.3
  double liveliness = 0.5;      // 0–1: how often sentences rise or exclaim
  uint32_t seed = 1;
};

// Whole sentences, about `seconds` long: sentences are added while the next
// one still ends nearer to the target than stopping would. Starts and ends
// in silence.
Samples Babble(const Speaker& speaker, double seconds);

}  // namespace soundkit
