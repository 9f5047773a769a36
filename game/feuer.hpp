#pragma once

#include <cstdint>
#include <utility>

#include "platform/machine/random.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

struct Spiel;

// The cell of a fire lit at the time of day `zeit`: the generator reseeded
// from it, then a column and a row drawn.
std::pair<std::uint8_t, std::uint8_t> feuerzelle_losen(Random& zufall, const TimeOfDay& zeit);

// A fire at a cell drawn by lot. On a cell without devil, lawn or
// collectible it flares eight times with its tones (fewer when the power
// falls below 40) and leaves the cell empty; on the pug's cell it ends the
// game and the score. The pug is drawn again, keys typed meanwhile are lost.
void feuer_legen(Spiel& spiel);

}  // namespace keluma
