/*
 * Runs the program from start-up to farewell: graphics mode, screen size, title, pictures,
 * highscores and name screen, then games until the player has had enough. Everything works on one
 * Spiel, whose state the steps fill for one another, so their order matters. A closed window
 * arrives as the exception WindowClosed and is led to its own ending, and exit_code_of supplies
 * the value that run_keluma returns.
 */
#include "shell/hauptprogramm.hpp"

#include <ostream>
#include <string>

#include "assets/sprites.hpp"
#include "game/levelsteuerung.hpp"
#include "game/spiel.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "scores/highscore_datei.hpp"
#include "scores/spielende.hpp"
#include "screens/spielinfo.hpp"
#include "shell/grafiktext.hpp"
#include "shell/tastatur.hpp"

namespace keluma {

namespace {

// Ends left of the flower frame that the name screen draws over the title.
const std::string TITEL_BANNER = cp437("Vom KELUMA-Team, 2026");
// Its length also sets how many blanks erase it later, so a new wording needs no other change.
const std::string WARTETEXT = cp437("Bitte einen Moment Geduld... ");

// Start-up failures are written in text mode and end the program with 0.
[[noreturn]] void startfehler(Machine& m, const std::string& text) {
    m.console.write_line(text);
    end_program(0);
}

void grafik_starten(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    if (g.REGISTERBGIDRIVER() < 0) {
        startfehler(m, cp437("BgiDriver EGA/VGA FehlerNr.:") + g.GRAPHERRORMSG(g.GRAPHRESULT()));
    }
    if (g.REGISTERBGIFONT() < 0) {
        startfehler(m, cp437("FontDriver-Script FehlerNr.:") + g.GRAPHERRORMSG(g.GRAPHRESULT()));
    }
    // The detected mode is replaced by EGAHI: mode 1 of the BGI is 640 x 350 on EGA, EGA64 and VGA
    // alike, the size the screens are laid out for.
    int gd = DETECT;
    int gm = 0;
    g.DETECTGRAPH(gd, gm);
    if (gd == EGA || gd == EGA64 || gd == VGA) {
        // Text at the cursor is always drawn into the graphics screen here.
        gm = EGAHI;
        g.INITGRAPH(gd, gm, "");
    } else {
        m.console.write_line(cp437("Leider nur für EGA/VGA vorgesehen! Sorry..."));
        m.console.read_line();
    }
    spiel.z.GD = static_cast<std::int16_t>(gd);
    spiel.z.GM = static_cast<std::int16_t>(gm);
    if (g.GRAPHRESULT() != grOk) {
        startfehler(m, "\a" + cp437("Bitte den BGI-Treiber ins Verzeichnis Kopieren...") + "\n\r");
    }
}

void titelbild(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    g.SETUSERCHARSIZE(1, 1, 1, 2);
    g.OUTTEXTXY(70, 50, TITEL_BANNER);
    g.SETCOLOR(2);
    GRAFIKTEXT(m, 180, static_cast<std::int16_t>(spiel.z.MAXY / 3), cp437("** K E L U M A **"), 2);
    g.SETCOLOR(14);
    GRAFIKTEXT(m, 60, 160, cp437("Für EGA/VGA-Farbkarten 640 x 350"), 2);
    GRAFIKTEXT(m, 200, 250, WARTETEXT, 1);
}

// Games one after another until the question after a game is answered N.
void noch_ein_spiel(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    Spielzustand& z = spiel.z;
    for (;;) {
        g.SETCOLOR(7);
        LEVELSTEUERUNG(spiel);
        g.SETCOLOR(4);
        GRAFIKTEXT(m, 180, 250, cp437("Noch ein Spiel( /N)?"), 2);
        z.C = upcase(static_cast<char>(m.keyboard.READKEY()));
        // The answer takes a further key, which stays waiting.
        m.keyboard.wait_for_key();
        if (z.C == 'N') {
            return;
        }
        // The name screen is not shown again, so a start level chosen there or the 99 reserves
        // hold for the first game only.
        z.LEVEL = 1;
        z.KRAFT = 600;
        z.LEBEN = 3;
    }
}

void HAUPTPROGRAMM(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    Spielzustand& z = spiel.z;

    grafik_starten(spiel);
    m.speaker.NOSOUND();
    // GETMAXX gives the last column, so 639 becomes a width of 640. Set before titelbild, which
    // already places its text by MAXY.
    z.MAXX = static_cast<std::int16_t>(g.GETMAXX() + 1);
    z.MAXY = static_cast<std::int16_t>(g.GETMAXY() + 1);
    // Loading fills just the slots the file has records for; the others, the spare ones included,
    // keep these values.
    for (KELUMADATEN& eintrag : z.INHALT) {
        eintrag.SUMME_PUNKTE = 0;
        eintrag.set_VORNAME(cp437("unbekannt "));
    }

    titelbild(spiel);
    g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
    SPRITES_EINLESEN(spiel);
    g.SETCOLOR(7);
    // The blanks have the wait text's place, size and length, so their box covers it exactly.
    GRAFIKTEXT(m, 200, 250, std::string(WARTETEXT.size(), ' '), 1);
    HIGHSCORE_LADEN(spiel);
    SPIELINFO(spiel);

    noch_ein_spiel(spiel);
    // Removes the key still waiting after the last answer; a Return among the leftovers would
    // close the highscore list unseen.
    TASTATURPUFFER_LOESCHEN(m);
    SPIELENDE(spiel);
}

}  // namespace

int run_keluma(Machine& machine, std::ostream& errors) {
    Spiel spiel(machine);
    return run_keluma(spiel, errors);
}

int run_keluma(Spiel& spiel, std::ostream& errors) {
    return exit_code_of(
        [&spiel] {
            // The handler stands inside the function given to exit_code_of, so the ending after a
            // closed window runs under it just as the ordinary one does.
            try {
                HAUPTPROGRAMM(spiel);
            } catch (const WindowClosed&) {
                spielende_fenster_geschlossen(spiel);
            }
            // HAUPTPROGRAMM ends only through SPIELENDE.
            return 0;
        },
        errors);
}

}  // namespace keluma
