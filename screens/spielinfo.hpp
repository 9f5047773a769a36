#pragma once

namespace keluma {

struct Spiel;

// The name screen over the title: the player's name, then one key: J for
// the two instruction pages, 2..9 for the start level, Escape to end the
// program, any other key to play. The name KORINA gives 99 reserves.
void SPIELINFO(Spiel& spiel);

}  // namespace keluma
