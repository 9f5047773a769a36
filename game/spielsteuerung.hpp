#pragma once

#include <string_view>

namespace keluma {

struct Spiel;

// The name that halves the power drain, as the name screen stores it.
constexpr std::string_view LEICHTER_SPIELER = "KORINA    ";

// One attempt at the current level on the field just built: the pug and
// the devils on their start cells, then, pass after pass, a timed step when
// one is due (power, status line, devil jump, fire) and otherwise the
// keyboard (Escape ends the program, the movement keys move the pug, a
// collectible under it is taken). Returns when the level is won, the power
// is gone, a fire struck the pug or a key's second code was 27.
void SPIELSTEUERUNG(Spiel& spiel);

}  // namespace keluma
