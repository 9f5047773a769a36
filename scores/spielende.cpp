/*
 * Ends the program by two ways that meet in abschied: the ordinary one saves the score and shows
 * the list, the other skips the list. punkte_eingetragen, kept in the shared state, stops the
 * second from saving again.
 */
#include "scores/spielende.hpp"

#include "game/spiel.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/program_end.hpp"
#include "scores/highscore_anzeigen.hpp"
#include "scores/highscore_datei.hpp"

namespace keluma {

namespace {

// Back to text mode, the two farewell lines, silence, exit code 0.
[[noreturn]] void abschied(Machine& m) {
    if (m.graphics.is_open()) {
        m.graphics.CLOSEGRAPH();
    }
    m.console.CLRSCR();
    m.console.write_line(cp437("KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026"));
    m.console.write_line(cp437("Vielen Dank für Ihr Interesse..."));
    m.speaker.NOSOUND();
    end_program(0);
}

}  // namespace

void SPIELENDE(Spiel& spiel) {
    HIGHSCORE(spiel, spiel.z.PUNKTE);
    // Set before the list waits for Return: a window closed during that wait must not enter the
    // score twice.
    spiel.z.punkte_eingetragen = true;
    HIGHSCORE_ANZEIGEN(spiel);
    abschied(spiel.m);
}

void spielende_fenster_geschlossen(Spiel& spiel) {
    if (!spiel.z.punkte_eingetragen) {
        HIGHSCORE(spiel, spiel.z.PUNKTE);
        spiel.z.punkte_eingetragen = true;
    }
    abschied(spiel.m);
}

}  // namespace keluma
