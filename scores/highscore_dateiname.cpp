#include "scores/highscore_dateiname.hpp"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace keluma {

namespace {

char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool gleich_ohne_gross_klein(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return klein(x) == klein(y); });
}

}  // namespace

std::string highscore_datei_suchen() {
    std::vector<std::string> treffer;
    std::error_code fehler;
    for (std::filesystem::directory_iterator eintrag(".", fehler), ende; !fehler && eintrag != ende;
         eintrag.increment(fehler)) {
        std::string name = eintrag->path().filename().string();
        if (name == HIGHSCORE_DATEINAME) {
            return name;
        }
        if (gleich_ohne_gross_klein(name, HIGHSCORE_DATEINAME)) {
            treffer.push_back(std::move(name));
        }
    }
    if (treffer.empty()) {
        return std::string(HIGHSCORE_DATEINAME);
    }
    return *std::ranges::min_element(treffer);
}

}  // namespace keluma
