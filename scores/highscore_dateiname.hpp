#pragma once

#include <string>
#include <string_view>

namespace keluma {

constexpr std::string_view HIGHSCORE_DATEINAME = "KELUMA.dat";

// The highscore file in the working directory under any letter case of its
// name: the exact name if present, else the first match in sorted order,
// else the exact name for a file yet to be created.
std::string highscore_datei_suchen();

}  // namespace keluma
