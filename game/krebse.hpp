#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/machine/random.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

struct Spiel;
struct Spielzustand;

// The spot that a jump decision aims at in the state as it stands, with the
// pug on (xf, yf): named by the chase rules for the pug's cell and the
// level, or, after five rule matches, the first spot without a devil.
struct Sprungziel {
    std::uint8_t kn;
    std::uint8_t krebszeit;  // the count of rule matches afterwards
    // The cell a level's rule writes into spot 10.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> spot_10;
};
Sprungziel sprungziel(const Spielzustand& z, std::uint8_t xf, std::uint8_t yf);

// The devil (1 or 2) that jumps at the time of day `zeit`: the generator
// reseeded from it, then one of the two drawn.
std::size_t krebs_losen(Random& zufall, const TimeOfDay& zeit);

// One jump decision: the chase rules (or, after five matches, the first
// spot without a devil) name a spot, a devil drawn by lot jumps there
// unless a devil or the pug stands on it, and chirps.
void KREBSSPRINGEN(Spiel& spiel);

// The jump's chirp: 300 tones of a millisecond, rising from 1800 Hz.
void KREBS_TON(Spiel& spiel);

}  // namespace keluma
