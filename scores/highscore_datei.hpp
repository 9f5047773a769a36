#pragma once

#include <cstdint>

namespace keluma {

struct Spiel;

// Fills INHALT from the highscore file, one record per slot from slot 1;
// when there is no file, creates it empty and sets the default list into
// slots 1..10. The file is read under its lock (Files::lock), so that no
// other game's save is met half-way, and closed again before returning.
void HIGHSCORE_LADEN(Spiel& spiel);

// Replaces the file by slots 1..10. The file holds the old list or the new
// one, never a part (Files::create). HIGHSCORE calls it under the lock it
// holds.
void HIGHSCORE_ABSPEICHERN(Spiel& spiel);

// Reloads the table, enters SPIELER with `punkte` below every equal score
// and saves; a score of 0 or less only reloads. The load and the save are
// made under one lock: the score goes into the list as it stands then,
// and no other game's entry is lost.
void HIGHSCORE(Spiel& spiel, std::int32_t punkte);

}  // namespace keluma
