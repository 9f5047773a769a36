#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace keluma {

class Files;
struct Spiel;

// Reads the sixteen sprite files named in DATEINAME, in any letter case,
// from the game's directory into BILD, and the palette of the last one into PAL. A file that
// cannot be read, ends early or holds no drawable image stops the program
// with a runtime error naming the file.
void SPRITES_EINLESEN(Spiel& spiel);

// Reads one sprite file, its name in any letter case: its palette into
// `palette`, its image as result.
std::vector<std::uint8_t> sprite_datei_lesen(Files& files, const std::string& dateiname,
                                             std::array<std::int16_t, 16>& palette);

}  // namespace keluma
