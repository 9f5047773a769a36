/*
 * Lights a fire on a drawn cell. The draw reseeds the generator from the clock, the three rasters
 * decide whether the cell can burn, and the flare costs power as it runs. Hitting the pug is
 * signalled only through LEBEN, which the attempt's loop reads afterwards.
 */
#include "game/feuer.hpp"

#include <cstdint>

#include "game/bilder.hpp"
#include "game/punktestand.hpp"
#include "game/spiel.hpp"
#include "shell/tastatur.hpp"

namespace keluma {

namespace {

constexpr int FLACKERN = 8;
constexpr unsigned FLACKERZEIT = 100;  // ms each of a flash's two frames stands
constexpr std::int16_t BRENNT_BIS = 40;

// The fire's frames stand 12 pixels below the cell's sprite corner.
int feuer_y(int y) { return 40 * y; }

void flackern(Spiel& spiel, std::uint8_t x, std::uint8_t y) {
    Machine& m = spiel.m;
    Spielzustand& z = spiel.z;
    std::int16_t i = 1;
    do {
        m.graphics.PUTIMAGE(zelle_x(x), feuer_y(y), z.BILD[bild::FEUER_1], NORMALPUT);
        m.clock.DELAY(FLACKERZEIT);
        m.graphics.PUTIMAGE(zelle_x(x), feuer_y(y), z.BILD[bild::FEUER_2], NORMALPUT);
        // The tone cycles through 400, 600, 800 and 200 Hz as i counts up from 1.
        m.speaker.SOUND(200 + 200 * (i % 4));
        m.clock.DELAY(FLACKERZEIT);
        ++i;
        z.KRAFT = static_cast<std::int16_t>(z.KRAFT - 1);
    } while (z.KRAFT >= BRENNT_BIS && i <= FLACKERN);
    m.speaker.NOSOUND();
    PUNKTESTAND(spiel);
    m.graphics.PUTIMAGE(zelle_x(x), zelle_y(y), z.BILD[bild::LEER], NORMALPUT);
}

}  // namespace

std::pair<std::uint8_t, std::uint8_t> feuerzelle_losen(Random& zufall, const TimeOfDay& zeit) {
    zufall.RANDOMIZE(zeit);
    const auto x = static_cast<std::uint8_t>(zufall.RANDOM(SPALTEN) + 1);
    const auto y = static_cast<std::uint8_t>(zufall.RANDOM(ZEILEN) + 1);
    return {x, y};
}

void feuer_legen(Spiel& spiel) {
    Machine& m = spiel.m;
    Spielzustand& z = spiel.z;
    const auto [x, y] = feuerzelle_losen(m.random, m.clock.time_of_day());
    // The pug's cell counts as free.
    if (z.KREBSE[x][y] == 0 && z.SPIELWEG[x][y] == 0 && z.BLUME[x][y] == 0) {
        flackern(spiel, x, y);
    }
    // Tested whether or not the cell flared.
    if (x == z.XF && y == z.YF) {
        z.LEBEN = 0;
        z.PUNKTE = 0;
    }
    m.graphics.PUTIMAGE(z.X1, z.Y1, z.BILD[bild::MOPS], NORMALPUT);
    TASTATURPUFFER_LOESCHEN(m);
}

}  // namespace keluma
