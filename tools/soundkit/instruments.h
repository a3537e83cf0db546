#pragma once
// The kit's instruments, built on its voices: a soft bell, a piano, a pad of
// detuned triangles, a round bass. Each returns one note, hold plus its own
// release or ring, at the amplitude given (about the note's peak).
#include "tools/soundkit/soundkit.h"

namespace soundkit {

// A glockenspiel-like bell: rings about `ring` seconds whatever the hold.
Samples Bell(double hz, double ring, double amplitude);
// A piano: two slightly detuned strings of decaying harmonics, damped after `hold`.
Samples Piano(double hz, double hold, double amplitude);
// A soft pad: slow attack and release, detuned triangles through a low-pass.
Samples Pad(double hz, double hold, double amplitude);
// A round bass: sine with a little triangle, short attack.
Samples Bass(double hz, double hold, double amplitude);

}  // namespace soundkit
