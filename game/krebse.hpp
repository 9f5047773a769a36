#pragma once

namespace keluma {

struct Spiel;

// One jump decision: the chase rules (or, after five matches, the first
// spot without a devil) name a spot, a devil drawn by lot jumps there
// unless a devil or the pug stands on it, and chirps.
void KREBSSPRINGEN(Spiel& spiel);

// The jump's chirp: 300 tones of a millisecond, rising from 1800 Hz.
void KREBS_TON(Spiel& spiel);

}  // namespace keluma
