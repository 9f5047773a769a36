#include "scores/highscore_anzeigen.hpp"

#include <cstdint>
#include <string>
#include <string_view>

#include "game/blumenrahmen.hpp"
#include "game/spiel.hpp"
#include "scores/highscore_datei.hpp"

namespace keluma {

namespace {

// Makers, title and year over the list, at column 6 of row 4.
constexpr std::string_view BANNER =
    "KELUMA-Team zeigt:  K E L U M A  -  ein Mops im Blumenlabyrinth, 2026";
static_assert(BANNER.size() == 69);

// A score as a row shows it: right-aligned in four characters, cut to five.
std::string punkte_text(std::int32_t punkte) {
    std::string text = std::to_string(punkte);
    if (text.size() < 4) {
        text.insert(0, 4 - text.size(), ' ');
    }
    return text.substr(0, 5);
}

}  // namespace

void HIGHSCORE_ANZEIGEN(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    Spielzustand& z = spiel.z;

    HIGHSCORE_LADEN(spiel);
    g.CLEARDEVICE();
    blumenrahmen(spiel);
    m.console.GOTOXY(6, 4);
    m.console.write(BANNER);
    // In whatever colour the last screen left set.
    g.LINE(40, 55, z.MAXX - 45, 55);

    g.SETCOLOR(7);
    g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
    g.SETUSERCHARSIZE(1, 2, 2, 1);
    g.OUTTEXTXY(250, 70, "Spieler  :  Punktzahl");
    g.OUTTEXTXY(250, 90, "---------------------");
    for (int platz = 1; platz <= 10; ++platz) {
        const KELUMADATEN& eintrag = z.INHALT[static_cast<std::size_t>(platz)];
        z.PUNKTESTR = punkte_text(eintrag.SUMME_PUNKTE);
        g.OUTTEXTXY(250, 100 + 15 * platz, eintrag.VORNAME() + " -  " + z.PUNKTESTR);
    }
    g.OUTTEXTXY(250, 270, "Weiter RETURN-Taste...");

    m.console.read_line();
    // The load closed the file already: nothing is left to close.
}

}  // namespace keluma
