#pragma once

#include <cstdint>

namespace keluma {

struct Spiel;

// The screen of a level before its lawn: the mode started afresh, the
// palette of the sprites, the flower columns left and right, the yellow
// frame around the field and the status line.
void SPIELFELDRAHMEN(Spiel& spiel);

// Draws the lawn of the level whose first map block is `b` (2 LEVEL - 1)
// and writes every cell of SPIELWEG. With no reserve left it does nothing;
// past the ninth level (b > 18) the game is won and ends.
void RASEN_AUFBAUEN(Spiel& spiel, std::uint8_t b);

// Draws the level's five collectibles, images 4 to 8 in the order of the
// scan (the left half row by row, then the right half), and writes every
// cell of BLUME. With no reserve left it does nothing.
void BLUMENSETZEN(Spiel& spiel, std::uint8_t b);

}  // namespace keluma
