#pragma once

#include <cstdint>

namespace keluma {

struct Spiel;
struct Spielzustand;

// Milliseconds each frame of the pug's step stands on the screen: a step
// across takes 18 frames, a step up or down 20.
constexpr unsigned MOPS_BILDZEIT = 4;

// Whether the key code moves the pug: the second codes of the arrow keys
// (72 up, 80 down, 77 right, 75 left) and the digits 8, 2, 6, 4.
bool ist_bewegungstaste(std::uint8_t taste);

// Moves the pug one cell in the direction of TASTE, animated in steps of
// 2 pixels, unless the edge of the field, a lawn block or a devil stands in
// the way; then nothing is drawn. Afterwards the pug stands drawn on its cell.
void MOPSLAUF(Spiel& spiel);

// Clamps a cell to the field, 1..16 and 1..8; GRENZE tells whether it had
// to. The game passes XF and YF themselves.
void SPIELGRENZE(Spielzustand& z, std::uint8_t& x, std::uint8_t& y);

}  // namespace keluma
