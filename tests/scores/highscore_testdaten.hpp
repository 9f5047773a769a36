#pragma once

// Highscore lists and records for the tests of the highscore file.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/spiel.hpp"

namespace keluma::test {

// The table as the program's start leaves it: twelve slots ("unbekannt ", 0),
// and a player's name.
inline void programmstart(Spiel& spiel) {
    for (KELUMADATEN& eintrag : spiel.z.INHALT) {
        eintrag.set_VORNAME("unbekannt ");
        eintrag.SUMME_PUNKTE = 0;
    }
    spiel.z.SPIELER = "Mops      ";
}

using Eintrag = std::pair<std::string, std::int32_t>;

// One record as the file holds it: length byte, ten name bytes (unused
// ones filled with `rest`), the score in four little-endian bytes.
inline std::string satz(const std::string& name, std::int32_t punkte, char rest = '\0') {
    std::string bytes(1, static_cast<char>(name.size()));
    bytes += name;
    bytes.resize(11, rest);
    const auto wert = static_cast<std::uint32_t>(punkte);
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>((wert >> (8 * i)) & 0xFF);
    }
    return bytes;
}

inline std::string saetze(const std::vector<Eintrag>& eintraege) {
    std::string bytes;
    for (const auto& [name, punkte] : eintraege) {
        bytes += satz(name, punkte);
    }
    return bytes;
}

// The list a missing file gives: 100, 90, ..., 10.
inline std::vector<Eintrag> standardliste() {
    std::vector<Eintrag> liste;
    for (int platz = 1; platz <= 10; ++platz) {
        liste.emplace_back("unbekannt ", 110 - 10 * platz);
    }
    return liste;
}

// The ten places of the table.
inline std::vector<Eintrag> plaetze(const Spielzustand& z) {
    std::vector<Eintrag> liste;
    for (std::size_t platz = 1; platz <= 10; ++platz) {
        liste.emplace_back(z.INHALT[platz].VORNAME(), z.INHALT[platz].SUMME_PUNKTE);
    }
    return liste;
}

// The records of a file's bytes; a cut record at the end is left out.
inline std::vector<Eintrag> aus_datei(const std::string& bytes) {
    std::vector<Eintrag> liste;
    for (std::size_t i = 0; i + 15 <= bytes.size(); i += 15) {
        std::uint32_t punkte = 0;
        for (int b = 3; b >= 0; --b) {
            punkte = punkte << 8 | static_cast<std::uint8_t>(bytes[i + 11 + b]);
        }
        liste.emplace_back(bytes.substr(i + 1, static_cast<std::uint8_t>(bytes[i])),
                           static_cast<std::int32_t>(punkte));
    }
    return liste;
}

// The names in a directory, sorted.
inline std::vector<std::string> dateien(const std::filesystem::path& verzeichnis) {
    std::vector<std::string> namen;
    for (const auto& eintrag : std::filesystem::directory_iterator(verzeichnis)) {
        namen.push_back(eintrag.path().filename().string());
    }
    std::sort(namen.begin(), namen.end());
    return namen;
}

}  // namespace keluma::test
