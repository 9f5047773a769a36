#include "screens/endrunde.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>

#include "game/spiel.hpp"
#include "musik/lied.hpp"
#include "platform/machine/cp437.hpp"
#include "scores/spielende.hpp"
#include "shell/tastatur.hpp"

namespace keluma {

namespace {

// The pictures of a ring in turn, from 0 degrees on.
constexpr std::array<std::size_t, 4> BILDFOLGE = {6, 7, 15, 16};
constexpr int RINGBILDER = 16;
// Sixteen steps of 22 degrees leave a gap of 30 degrees before 0 degrees.
constexpr int WINKELSCHRITT = 22;
constexpr std::int32_t HOEHE_ZAEHLER = 5000;
constexpr std::int32_t HOEHE_NENNER = 12000;

constexpr unsigned FLACKERN_MS = 90;

struct Punkt {
    std::int16_t x, y;
};

// Where the pug stands; the rings go round it.
Punkt mitte(const Spielzustand& z) {
    return {static_cast<std::int16_t>(z.MAXX / 2 - 20), static_cast<std::int16_t>(z.MAXY / 2)};
}

void bild(Spiel& spiel, int x, int y, std::size_t nummer) {
    spiel.m.graphics.PUTIMAGE(x, y, spiel.z.BILD[nummer], NORMALPUT);
}

}  // namespace

void KREISSPIEGEL(Spiel& spiel, std::uint16_t R) {
    const Punkt zentrum = mitte(spiel.z);
    std::array<Punkt, RINGBILDER> ring{};
    for (int i = 0; i < RINGBILDER; ++i) {
        const double a = (WINKELSCHRITT * i) * std::numbers::pi / 180;
        const auto hoehe = static_cast<std::int32_t>(std::lround(R * std::sin(a)));
        ring[static_cast<std::size_t>(i)] = {
            static_cast<std::int16_t>(zentrum.x + std::lround(R * std::cos(a))),
            static_cast<std::int16_t>(zentrum.y - hoehe * HOEHE_ZAEHLER / HOEHE_NENNER)};
    }
    for (std::size_t i = 0; i < ring.size(); ++i) {
        bild(spiel, ring[i].x, ring[i].y, BILDFOLGE[i % BILDFOLGE.size()]);
    }
}

void ENDRUNDE(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    const Spielzustand& z = spiel.z;

    g.SETBKCOLOR(0);
    g.SETCOLOR(2);
    TASTATURPUFFER_LOESCHEN(m);
    const Punkt zentrum = mitte(z);
    g.CLEARDEVICE();
    KREISSPIEGEL(spiel, 220);
    KREISSPIEGEL(spiel, 280);

    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    g.SETUSERCHARSIZE(1, 1, 1, 2);
    g.OUTTEXTXY(1, 1, cp437("Wunderbar!  Sie haben die Natur gerettet!"));
    g.OUTTEXTXY(30, 25, cp437("Sie sind der wahre Sieger, ") + z.SPIELER);
    g.OUTTEXTXY(1, z.MAXY - 30, cp437("Viele Blumengrüße wünscht Lurvik-Computing"));

    bild(spiel, zentrum.x, zentrum.y, 1);
    bild(spiel, zentrum.x - 80, zentrum.y, 9);
    bild(spiel, zentrum.x + 80, zentrum.y, 10);
    LIED(spiel);

    // Both fires show the same picture; a key in the first half of a
    // cycle ends at once, in the second half after it, the buffer emptied.
    const int oben = zentrum.y - 40;
    const int unten = zentrum.y + 50;
    for (;;) {
        bild(spiel, zentrum.x, oben, 12);
        m.clock.DELAY(FLACKERN_MS);
        if (m.keyboard.KEYPRESSED()) {
            SPIELENDE(spiel);
        }
        bild(spiel, zentrum.x, oben, 13);
        bild(spiel, zentrum.x, unten, 13);
        m.clock.DELAY(FLACKERN_MS);
        bild(spiel, zentrum.x, unten, 12);
        if (m.keyboard.KEYPRESSED()) {
            break;
        }
    }
    TASTATURPUFFER_LOESCHEN(m);
    SPIELENDE(spiel);
}

}  // namespace keluma
