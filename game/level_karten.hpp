#pragma once

#include <cstdint>

#include "game/feld.hpp"
#include "game/spielzustand.hpp"

namespace keluma {

// One map block: the eight rows of one half of a level, a byte a row, the
// half's first column in the top bit.
using Kartenblock = Feld<std::uint8_t, ZEILEN>;
constexpr std::uint8_t KARTENBLOECKE = 2 * ANZLEVEL;
using Levelkarte = Feld<Kartenblock, KARTENBLOECKE>;

// The nine levels, two blocks each: block 2n - 1 holds columns 1..8 of
// level n, block 2n its columns 9..16.
extern const Levelkarte RASENKARTE;   // the lawn blocks, the walls of the maze
extern const Levelkarte BLUMENKARTE;  // the five collectibles

// The bit of column j (1..8) of a block's half.
constexpr Feld<std::uint8_t, 8> BITMASKE{128, 64, 32, 16, 8, 4, 2, 1};

}  // namespace keluma
