/*
 * Asks for the player's name and one answer key, leaves name, reserves and start level in the
 * shared game state, and on J goes through two pages of instructions. The pages work as a pair:
 * the first narrows the viewport to the space inside the flowers, the second relies on that and
 * opens it again. Escape leaves through SPIELENDE and does not come back.
 */
#include "screens/spielinfo.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/blumenrahmen.hpp"
#include "game/spiel.hpp"
#include "musik/lied.hpp"
#include "platform/machine/cp437.hpp"
#include "scores/spielende.hpp"
#include "shell/tastatur.hpp"

namespace keluma {

namespace {

constexpr std::uint8_t NAMENSLAENGE = 10;
// Ten characters with the blank, the same width as a typed name after padding.
constexpr std::string_view OHNE_NAMEN = "unbekannt ";
// Typed exactly so, this name gives the easy mode's reserves.
constexpr std::string_view VERSTECKTER_NAME = "KORINA";
constexpr std::int16_t LEBEN_VERSTECKT = 99;
constexpr char ESCAPE = 27;

constexpr int TEXTSPALTE = 6;
constexpr Cp437Literal WEITER = "Weiter mit <RETURN>-Taste...";

// Page 1, rows 6 to 10 in red: who made this game.
constexpr std::array<Cp437Literal, 5> HINWEIS = {
    "KELUMA ist die Nachbildung eines deutschen DOS-Spiels aus der Zeit",
    "der EGA-Karten, von Grund auf neu geschrieben vom KELUMA-Team.",
    "Bilder, Texte, Tasten und Zeiten folgen dem alten Spiel so treu, wie",
    "wir es vermochten; was dennoch hakt, geht auf unsere Kappe.",
    "Viel Vergnügen mit dem Mops und seinen Blumen! - das KELUMA-Team",
};

// Page 1, rows 11 to 19.
constexpr std::array<Cp437Literal, 9> SPIELIDEE = {
    "Wie Sie ahnen können,wird dies ein friedliches Spiel sein ohne Waffen.",
    "Flower-Power sollte besser sein, als waffenstrotzende Gewaltspiele.",
    "Unter diesem Motto folgende Spielerklärungen...",
    "Sie müssen mit dem lustigen Mops per Tastaturpfeiltasten Blumen und",
    "Obst einsammeln. Die kleinen Teufelchen aber sind,wie im Leben, öfter",
    "lästig und hinderlich und nerven ungeheuerlich. Sie stehen nämlich",
    "im Weg herum und kosten wertvolle Zeit. Außerdem lassen die gemeinen",
    "Teufelchen ab dem 5.Level ein Feuer auflodern, was auch Zeit kostet.",
    "Achtung, während das Feuer brennt, steht die gesamte Spielhandlung!",
};

// Page 2, rows 8 to 14.
constexpr std::array<Cp437Literal, 7> SPIELREGELN = {
    "Sollte ausgerechnet Sie als Spielfigur das Feuer treffen, war es ",
    "natürlich Pech und heißt ** GAME OVER** ! ",
    "Mit der Zeit ist es wie im Leben. Sie läuft natürlich unentwegt weiter",
    "ab. In dieser blumigen Hölle wurden Ihnen 3 Kraftreserven gegeben",
    "für die gesamte Spieldauer über insgesamt 9 Level!",
    "Ich wünsche Ihnen viel Spaß bei diesem einmal etwas anders ",
    "aufgebautem Spiel...",
};

void schreiben(Console& c, int spalte, int reihe, const Cp437Literal& text) {
    c.GOTOXY(spalte, reihe);
    c.write(text.text());
}

// Lines at the text column, one a row from `erste_reihe` on.
void zeilen(Console& c, int erste_reihe, std::span<const Cp437Literal> texte) {
    // Five lines from row 6 end at row 10, right above the next block at row 11; a line added to a
    // table means moving the blocks below it.
    int reihe = erste_reihe;
    for (const Cp437Literal& text : texte) {
        schreiben(c, TEXTSPALTE, reihe++, text);
    }
}

// The melody plays under the first page; a Return typed meanwhile turns
// the page when it is over.
void seite_1(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    Console& c = m.console;
    const Spielzustand& z = spiel.z;
    // Keeps the flower frame out of reach of CLEARVIEWPORT: on 640 x 350 the area runs from 35, 35
    // to 605, 315.
    g.SETVIEWPORT(35, 35, z.MAXX - 35, z.MAXY - 35, CLIPON);
    g.CLEARVIEWPORT();
    schreiben(c, 28, 4, "I n f o r m a t i o n e n");
    schreiben(c, 28, 5, "-------------------------");
    c.TEXTCOLOR(4);
    zeilen(c, 6, HINWEIS);
    c.TEXTCOLOR(7);
    zeilen(c, 11, SPIELIDEE);
    schreiben(c, 30, 21, WEITER);
    LIED(spiel);
    c.read_line();
    // Drops keys left over from the melody, so that a second Return typed then does not turn page
    // 2 at once.
    TASTATURPUFFER_LOESCHEN(m);
    g.CLEARVIEWPORT();
}

// Needs the viewport as seite_1 left it, narrowed and just cleared.
void seite_2(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    Console& c = m.console;
    const Spielzustand& z = spiel.z;
    zeilen(c, 8, SPIELREGELN);
    schreiben(c, 30, 17, WEITER);
    c.read_line();
    // Cleared before the viewport is widened; the other way round the flowers would go too.
    g.CLEARVIEWPORT();
    g.SETVIEWPORT(0, 0, z.MAXX - 1, z.MAXY - 1, CLIPOFF);
}

}  // namespace

void SPIELINFO(Spiel& spiel) {
    Machine& m = spiel.m;
    Console& c = m.console;
    Spielzustand& z = spiel.z;

    blumenrahmen(spiel);
    // Keys pressed while the program was still loading would otherwise run into the name.
    TASTATURPUFFER_LOESCHEN(m);
    schreiben(c, 30, 16, "Ihr Name bitte:");
    z.SPIELER = BUFREADSTR(m, NAMENSLAENGE);
    if (z.SPIELER.empty()) {
        z.SPIELER = OHNE_NAMEN;
    }
    // Compared before the padding below, since four added blanks would make the names differ. Case
    // counts: "Korina" gets no reserves.
    if (z.SPIELER == VERSTECKTER_NAME) {
        z.LEBEN = LEBEN_VERSTECKT;
    }
    // Brings every name to ten characters, "Eva" with seven blanks behind it, so that the scores
    // after the names start at the same offset in the highscore rows.
    z.SPIELER.resize(NAMENSLAENGE, ' ');
    TASTATURPUFFER_LOESCHEN(m);

    schreiben(c, 30, 19, "Spielanleitung(J/N)? ");
    const char antwort = upcase(static_cast<char>(m.keyboard.READKEY()));
    if (antwort == ESCAPE) {
        SPIELENDE(spiel);
    }
    // A digit sets the level, '5' - '0' giving 5, and then returns below like any answer but J.
    // With '1' or another key LEVEL stays as it was.
    if (antwort >= '2' && antwort <= '9') {
        z.LEVEL = static_cast<std::uint8_t>(antwort - '0');
    }
    if (antwort != 'J') {
        return;
    }
    seite_1(spiel);
    seite_2(spiel);
}

}  // namespace keluma
