#include "scores/highscore_dateiname.hpp"

#include "platform/machine/files.hpp"

namespace keluma {

namespace {

// Tried after KELUMA.dat where the directory cannot be listed.
constexpr std::string_view OHNE_LISTE_AUCH[] = {"Keluma.dat", "keluma.dat"};

}  // namespace

std::string highscore_datei_suchen(const Files& files) {
    return files.name_in_any_case(HIGHSCORE_DATEINAME, OHNE_LISTE_AUCH);
}

}  // namespace keluma
