#pragma once

namespace keluma {

struct Spiel;

// Reloads the table and shows the ten places in a flower frame until Return.
void HIGHSCORE_ANZEIGEN(Spiel& spiel);

}  // namespace keluma
