#pragma once

namespace keluma {

struct Spiel;

// A fire at a cell drawn by lot. On a cell without devil, lawn or
// collectible it flares eight times with its tones (fewer when the power
// falls below 40) and leaves the cell empty; on the pug's cell it ends the
// game and the score. The pug is drawn again, keys typed meanwhile are lost.
void feuer_legen(Spiel& spiel);

}  // namespace keluma
