#include "scores/highscore_dateiname.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/machine/files.hpp"

namespace keluma {

namespace {

constexpr std::string_view OHNE_LISTE_VERSUCHT[] = {HIGHSCORE_DATEINAME, "Keluma.dat",
                                                    "keluma.dat"};

char klein(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool gleich_ohne_gross_klein(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return klein(x) == klein(y); });
}

}  // namespace

std::string highscore_datei_suchen(const Files& files) {
    const std::optional<std::vector<std::string>> namen = files.names();
    if (!namen) {
        for (const std::string_view name : OHNE_LISTE_VERSUCHT) {
            if (files.exists(name)) {
                return std::string(name);
            }
        }
        return std::string(HIGHSCORE_DATEINAME);
    }
    std::vector<std::string> treffer;
    for (const std::string& name : *namen) {
        if (name == HIGHSCORE_DATEINAME) {
            return name;
        }
        if (gleich_ohne_gross_klein(name, HIGHSCORE_DATEINAME)) {
            treffer.push_back(name);
        }
    }
    if (treffer.empty()) {
        return std::string(HIGHSCORE_DATEINAME);
    }
    return *std::min_element(treffer.begin(), treffer.end());
}

}  // namespace keluma
