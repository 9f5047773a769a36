#include "scores/highscore_datei.hpp"

#include <array>
#include <optional>
#include <utility>

#include "game/spiel.hpp"
#include "platform/machine/files.hpp"
#include "scores/highscore_dateiname.hpp"

namespace keluma {

namespace {

constexpr std::size_t PLAETZE = 10;
constexpr std::size_t SLOTS = 12;

void standardliste(Spielzustand& z) {
    for (std::size_t platz = 1; platz <= PLAETZE; ++platz) {
        z.INHALT[platz].set_VORNAME("unbekannt ");
        z.INHALT[platz].SUMME_PUNKTE = static_cast<std::int32_t>(110 - 10 * platz);
    }
}

// Fills INHALT from the file as HIGHSCORE_LADEN tells.
void liste_lesen(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    Files& files = spiel.m.files;
    // Only a missing file is made anew: one that cannot be read stops the
    // game and keeps its list.
    std::optional<RecordFile> datei = files.try_open(z.DATEI);
    if (!datei) {
        files.create_if_missing(z.DATEI);
        standardliste(z);
        return;
    }
    // Records beyond the twelfth are not read.
    for (std::size_t slot = 1; slot <= SLOTS && !datei->eof(); ++slot) {
        std::array<std::uint8_t, KELUMADATEN::GROESSE> DATEN{};
        datei->read(DATEN);
        z.INHALT[slot] = KELUMADATEN::from_bytes(DATEN);
    }
    datei->close();
}

// Reads the list as it stands under the lock of its file, which the lock
// returned holds until it goes: no other game saves meanwhile.
FileLock gesperrt_lesen(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    Files& files = spiel.m.files;
    z.DATEI = highscore_datei_suchen(files);
    if (std::optional<FileLock> sperre = files.lock(z.DATEI)) {
        liste_lesen(spiel);
        return std::move(*sperre);
    }
    // No file to lock: made now, then locked and read again, in case another
    // game has saved its list there first.
    liste_lesen(spiel);
    std::optional<FileLock> sperre = files.lock(z.DATEI);
    liste_lesen(spiel);
    return sperre ? std::move(*sperre) : FileLock{};
}

}  // namespace

void HIGHSCORE_LADEN(Spiel& spiel) { gesperrt_lesen(spiel); }

void HIGHSCORE_ABSPEICHERN(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    z.DATEI = highscore_datei_suchen(spiel.m.files);
    RecordFile datei = spiel.m.files.create(z.DATEI);
    for (std::size_t platz = 1; platz <= PLAETZE; ++platz) {
        datei.write(z.INHALT[platz].to_bytes());
    }
    datei.close();
}

void HIGHSCORE(Spiel& spiel, std::int32_t punkte) {
    // The list is read and saved under one lock: the score goes into the
    // list as it stands, whatever other games save meanwhile.
    const FileLock sperre = gesperrt_lesen(spiel);
    if (punkte <= 0) {
        return;
    }
    auto& inhalt = spiel.z.INHALT;
    for (std::size_t platz = 1; platz <= SLOTS; ++platz) {
        if (inhalt[platz].SUMME_PUNKTE < punkte) {
            // Places below move down one; the tenth entry drops out. A spare
            // slot (11, 12) takes the score without moving anything.
            for (std::size_t j = PLAETZE; j > platz; --j) {
                inhalt[j] = inhalt[j - 1];
            }
            inhalt[platz].set_VORNAME(spiel.z.SPIELER);
            inhalt[platz].SUMME_PUNKTE = punkte;
            break;
        }
    }
    HIGHSCORE_ABSPEICHERN(spiel);
}

}  // namespace keluma
