/*
 * Decides where a devil jumps and carries the jump out. sprungziel only reads the state and
 * returns the target with the new counters; KREBSSPRINGEN stores them, draws a devil by lot and
 * lets springen move it if the cell is free. KN runs on through the spots between decisions, so it
 * serves as the target whenever no rule matches.
 */
#include "game/krebse.hpp"

#include <array>
#include <cstdint>

#include "game/bilder.hpp"
#include "game/spiel.hpp"

namespace keluma {

namespace {

constexpr std::uint8_t SPOT_10 = 10;
constexpr std::uint8_t LETZTER_RUNDSPOT = 9;  // spot 10 is never aimed at twice
// Chase rule matches after which the devils fall back to the first free spot.
constexpr std::uint8_t JAGD_TREFFER = 5;

// A rule that aims at spot 10 must bring its cell along, because that spot is moved to suit the
// level.
struct Jagdregel {
    bool (*gilt)(int xf, int yf, int level);
    std::uint8_t spot;
    // The cell that a level rule writes into spot 10; 0 for the others.
    std::uint8_t spot10_x = 0, spot10_y = 0;
};

// Applied in this order; a later match overwrites the spot of an earlier one.
constexpr std::array<Jagdregel, 10> JAGDREGELN{{
    {[](int, int yf, int) { return yf < 3; }, 1},
    {[](int, int yf, int) { return yf == 4; }, 5},
    {[](int, int yf, int) { return yf == 6 || yf == 7; }, 6},
    {[](int xf, int, int) { return xf == 13; }, 7},
    {[](int xf, int yf, int) { return xf < 5 && (yf == 7 || yf == 8); }, 3},
    {[](int xf, int, int level) { return xf == 11 && level == 2; }, SPOT_10, 12, 3},
    {[](int xf, int, int level) { return xf < 7 && level == 4; }, SPOT_10, 10, 8},
    {[](int xf, int yf, int level) { return yf > 4 && xf > 9 && level == 5; }, SPOT_10, 11, 8},
    {[](int xf, int, int level) { return xf > 7 && level == 8; }, SPOT_10, 11, 3},
    {[](int xf, int, int) { return xf == 16; }, 9},
}};

}  // namespace

Sprungziel sprungziel(const Spielzustand& z, std::uint8_t xf, std::uint8_t yf) {
    Sprungziel ziel{z.KN, z.KREBSZEIT, std::nullopt};
    if (z.KREBSZEIT >= JAGD_TREFFER) {
        // The first spot whose cell holds no devil; the pug does not count.
        ziel.krebszeit = 1;
        // If every spot is occupied, kn keeps the running value, while the count still starts
        // again at 1.
        for (std::uint8_t k = 1; k <= SPOT_10; ++k) {
            if (z.KREBSE[z.XR[k]][z.YR[k]] == 0) {
                ziel.kn = k;
                break;
            }
        }
        return ziel;
    }
    // The loop doesn't stop at a match, and each match counts. On level 4 with the pug on (3, 7),
    // spots 6, 3 and 10 match in turn: spot 10 wins and the count rises by 3.
    for (const Jagdregel& regel : JAGDREGELN) {
        if (regel.gilt(xf, yf, z.LEVEL)) {
            ziel.kn = regel.spot;
            ++ziel.krebszeit;
            if (regel.spot == SPOT_10) {
                // This cell is kept even if a later rule changes the spot: on level 8 with xf =
                // 16, spot 10 moves to (11, 3) but spot 9 is the target.
                ziel.spot_10 = {regel.spot10_x, regel.spot10_y};
            }
        }
    }
    return ziel;
}

namespace {

void springen(Spiel& spiel, std::size_t d) {
    Graphics& g = spiel.m.graphics;
    Spielzustand& z = spiel.z;
    const std::vector<std::uint8_t>& bild = z.BILD[d == 1 ? bild::KREBS_1 : bild::KREBS_2];
    const std::uint8_t x = z.XR[z.KN];
    const std::uint8_t y = z.YR[z.KN];
    // Drawing the same image a second time with XOR removes it and restores what lay beneath, so
    // this must use the old XK and YK before they change.
    g.PUTIMAGE(z.XK[d], z.YK[d], bild, XORPUT);
    z.XK[d] = static_cast<std::int16_t>(zelle_x(x));
    z.YK[d] = static_cast<std::int16_t>(zelle_y(y));
    g.PUTIMAGE(z.XK[d], z.YK[d], bild, XORPUT);
    z.KREBSE[z.XH[d]][z.YH[d]] = 0;
    z.KREBSE[x][y] = 1;
    z.XH[d] = x;
    z.YH[d] = y;
    // Advances only after a jump; a blocked decision leaves KN on its spot.
    ++z.KN;
    KREBS_TON(spiel);
}

}  // namespace

std::size_t krebs_losen(Random& zufall, const TimeOfDay& zeit) {
    zufall.RANDOMIZE(zeit);
    return zufall.RANDOM(2) + 1u;
}

void KREBSSPRINGEN(Spiel& spiel) {
    Machine& m = spiel.m;
    Spielzustand& z = spiel.z;
    const Sprungziel ziel = sprungziel(z, z.XF, z.YF);
    z.KN = ziel.kn;
    z.KREBSZEIT = ziel.krebszeit;
    // Spot 10 must be written before XR and YR are read below, or the devil would aim at the
    // spot's former cell.
    if (ziel.spot_10) {
        z.XR[SPOT_10] = ziel.spot_10->first;
        z.YR[SPOT_10] = ziel.spot_10->second;
    }
    const std::size_t d = krebs_losen(m.random, m.clock.time_of_day());
    const std::uint8_t x = z.XR[z.KN];
    const std::uint8_t y = z.YR[z.KN];
    if (z.KREBSE[x][y] == 0 && z.MOPS[x][y] == 0) {
        springen(spiel, d);
    }
    // Brings KN back to 1 from 10 after a jump to spot 9 or a blocked one to spot 10, and from 11
    // after a jump to spot 10.
    if (z.KN > LETZTER_RUNDSPOT) {
        z.KN = 1;
    }
}

void KREBS_TON(Spiel& spiel) {
    Machine& m = spiel.m;
    for (int frequenz = 1800; frequenz < 2100; ++frequenz) {
        m.speaker.SOUND(frequenz);
        m.clock.DELAY(1);
    }
    m.speaker.NOSOUND();
}

}  // namespace keluma
