#pragma once

#include <string>
#include <string_view>

namespace keluma {

class Files;

constexpr std::string_view HIGHSCORE_DATEINAME = "KELUMA.dat";

// The highscore file under any letter case of its name: the exact name if
// present, else the first match in sorted order, else the exact name for a
// file yet to be created. Where the directory cannot be listed, the names
// the game writes (KELUMA.dat, and Keluma.dat of old) and the lower-case
// name are tried as they are.
std::string highscore_datei_suchen(const Files& files);

}  // namespace keluma
