/*
 * Repeats attempts until the reserves are gone or Escape was the last key. It has no branch for
 * won or lost: the attempt itself changes LEVEL and LEBEN, and the next pass builds whatever level
 * they now name.
 */
#include "game/levelsteuerung.hpp"

#include <cstdint>
#include <string>

#include "game/blumenrahmen.hpp"
#include "game/punktestand.hpp"
#include "game/spiel.hpp"
#include "game/spielfeld.hpp"
#include "game/spielsteuerung.hpp"
#include "platform/machine/cp437.hpp"
#include "shell/grafiktext.hpp"

namespace keluma {

namespace {

constexpr unsigned BANNERZEIT = 2000;

// "Level:3 / Kraftreserven:2", centred at size 2 below the middle.
void banner_zeigen(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    const Spielzustand& z = spiel.z;
    const std::string banner = cp437("Level:") + std::to_string(z.LEVEL) +
                               cp437(" / Kraftreserven:") + std::to_string(z.LEBEN);
    g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
    // The width is measured at size 1 but drawn at size 2, hence the doubling: a text 200 pixels
    // wide with MAXX 639 starts at x = 119.
    const int x = (z.MAXX - 2 * g.TEXTWIDTH(banner)) / 2;
    g.SETCOLOR(4);
    GRAFIKTEXT(m, static_cast<std::int16_t>(x), static_cast<std::int16_t>(z.MAXY / 3 + 20), banner,
               2);
    g.SETCOLOR(7);
    m.clock.DELAY(BANNERZEIT);
}

void versuch(Spiel& spiel) {
    Graphics& g = spiel.m.graphics;
    Spielzustand& z = spiel.z;
    blumenreihen_zeichnen(spiel);
    z.KREBSE = Raster{};
    z.MOPS = Raster{};
    banner_zeigen(spiel);
    // Restarting the graphics mode clears the banner, so the field must be drawn after it.
    SPIELFELDRAHMEN(spiel);
    // Level 1 gives block 1 and level 9 block 17; level 10 gives 19, beyond the map, which
    // RASEN_AUFBAUEN takes as the game won.
    const auto block = static_cast<std::uint8_t>(2 * z.LEVEL - 1);
    RASEN_AUFBAUEN(spiel, block);
    BLUMENSETZEN(spiel, block);
    g.SETFILLSTYLE(SOLIDFILL, 4);
    g.BAR(KRAFTBALKEN_LINKS, KRAFTBALKEN_OBEN, KRAFTBALKEN_RECHTS, KRAFTBALKEN_UNTEN);
    SPIELSTEUERUNG(spiel);
}

}  // namespace

void LEVELSTEUERUNG(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    z.LEVEL_GESCHAFFT = false;
    do {
        versuch(spiel);
    } while (z.TASTE != keys::ESCAPE.ascii && z.LEBEN >= 1);
    PUNKTESTAND(spiel);
}

}  // namespace keluma
