#include "game/spielfeld.hpp"

#include "game/bilder.hpp"
#include "game/blumenrahmen.hpp"
#include "game/level_karten.hpp"
#include "game/punktestand.hpp"
#include "game/spiel.hpp"
#include "scores/spielende.hpp"
#include "screens/endrunde.hpp"

namespace keluma {

namespace {

// The light pink the frame installs as colour 12, whatever the sprites say.
constexpr std::int16_t PAL_12 = 47;

// Visits the 128 cells of the level whose first block in `karte` is `b`:
// the left half row by row, each row from left to right, then the right
// half; `zelle(x, y, gesetzt)` learns whether the cell's bit is set.
template <typename Zelle>
void karte_abtasten(const Levelkarte& karte, std::uint8_t b, Zelle zelle) {
    for (std::uint8_t haelfte = 0; haelfte < 2; ++haelfte) {
        const Kartenblock& block = karte[b + haelfte];
        for (std::uint8_t i = 1; i <= ZEILEN; ++i) {
            for (std::uint8_t j = 1; j <= 8; ++j) {
                const auto x = static_cast<std::uint8_t>(8 * haelfte + j);
                zelle(x, i, (block[i] & BITMASKE[j]) != 0);
            }
        }
    }
}

}  // namespace

void SPIELFELDRAHMEN(Spiel& spiel) {
    Graphics& g = spiel.m.graphics;
    Spielzustand& z = spiel.z;
    g.SETGRAPHMODE(EGAHI);
    z.PAL[12] = PAL_12;
    for (std::size_t i = 0; i < z.PAL.size(); ++i) {
        g.SETPALETTE(static_cast<int>(i), z.PAL[i] & 0xFF);
    }
    seitenblumen_zeichnen(spiel);
    g.SETCOLOR(14);
    g.RECTANGLE(38, 23, z.MAXX - 38, z.MAXY - 1);
    PUNKTESTAND(spiel);
    g.SETCOLOR(7);
}

void RASEN_AUFBAUEN(Spiel& spiel, std::uint8_t b) {
    Spielzustand& z = spiel.z;
    if (z.LEBEN < 1) {
        return;
    }
    if (b > KARTENBLOECKE) {
        // The ninth level is won.
        ENDRUNDE(spiel);
    }
    karte_abtasten(RASENKARTE, b, [&](std::uint8_t x, std::uint8_t y, bool rasen) {
        if (rasen) {
            spiel.m.graphics.PUTIMAGE(zelle_x(x), zelle_y(y), z.BILD[bild::RASEN], NORMALPUT);
        }
        z.SPIELWEG[x][y] = rasen ? 1 : 0;
    });
}

void BLUMENSETZEN(Spiel& spiel, std::uint8_t b) {
    Spielzustand& z = spiel.z;
    if (z.LEBEN < 1) {
        return;
    }
    std::size_t n = bild::ERSTE_BLUME;
    if (b > KARTENBLOECKE) {
        SPIELENDE(spiel);
    }
    karte_abtasten(BLUMENKARTE, b, [&](std::uint8_t x, std::uint8_t y, bool blume) {
        if (blume) {
            spiel.m.graphics.PUTIMAGE(zelle_x(x), blume_y(y), z.BILD[n], NORMALPUT);
            ++n;
        }
        z.BLUME[x][y] = blume ? 1 : 0;
    });
}

}  // namespace keluma
