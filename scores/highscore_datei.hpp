#pragma once

#include <cstdint>

namespace keluma {

struct Spiel;

// Fills INHALT from the highscore file, one record per slot from slot 1;
// when the file cannot be opened, creates it empty and sets the default
// list into slots 1..10. The file is closed again before returning.
void HIGHSCORE_LADEN(Spiel& spiel);

// Replaces the file by slots 1..10. The file holds the old list or the new
// one, never a part (Files::create).
void HIGHSCORE_ABSPEICHERN(Spiel& spiel);

// Reloads the table, enters SPIELER with `punkte` below every equal score
// and saves; a score of 0 or less only reloads.
void HIGHSCORE(Spiel& spiel, std::int32_t punkte);

}  // namespace keluma
