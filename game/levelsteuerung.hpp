#pragma once

namespace keluma {

struct Spiel;

// One game from the current LEVEL: before every attempt the level banner
// for two seconds, then the field and the level built afresh and the full
// power bar; a won attempt leads to the next level, a lost one to the same
// level again. Returns when no reserve is left (with "G A M E  O V E R") or
// an attempt ended with the code 27, the status line drawn once more.
void LEVELSTEUERUNG(Spiel& spiel);

}  // namespace keluma
