#include "game/mopslauf.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "game/bilder.hpp"
#include "game/spiel.hpp"

namespace keluma {

namespace {

struct Richtung {
    std::array<std::uint8_t, 2> tasten;  // the arrow's second code, the digit
    int dx, dy;                          // cell change
    int bilder;                          // frames of 2 pixels
    bool schlussbild;                    // one more frame, then 1 pixel
};

// In the order the codes are tested: up, down, right, left.
constexpr std::array<Richtung, 4> RICHTUNGEN{{
    {{72, '8'}, 0, -1, 20, false},
    {{80, '2'}, 0, +1, 20, false},
    {{77, '6'}, +1, 0, 17, true},
    {{75, '4'}, -1, 0, 17, true},
}};

std::optional<Richtung> richtung_von(std::uint8_t taste) {
    for (const Richtung& r : RICHTUNGEN) {
        if (std::find(r.tasten.begin(), r.tasten.end(), taste) != r.tasten.end()) {
            return r;
        }
    }
    return std::nullopt;
}

// Cell arithmetic in bytes: leaving column 1 to the left gives 0.
std::uint8_t plus(std::uint8_t wert, int schritt) {
    return static_cast<std::uint8_t>(wert + schritt);
}

// One frame: the pug drawn where it stands, held, then moved on.
void bild_zeigen(Spiel& spiel, const Richtung& r, int pixel) {
    Spielzustand& z = spiel.z;
    spiel.m.graphics.PUTIMAGE(z.X1, z.Y1, z.BILD[bild::MOPS], NORMALPUT);
    spiel.m.clock.DELAY(MOPS_BILDZEIT);
    z.X1 = static_cast<std::int16_t>(z.X1 + r.dx * pixel);
    z.Y1 = static_cast<std::int16_t>(z.Y1 + r.dy * pixel);
}

}  // namespace

bool ist_bewegungstaste(std::uint8_t taste) { return richtung_von(taste).has_value(); }

void SPIELGRENZE(Spielzustand& z, std::uint8_t& x, std::uint8_t& y) {
    z.GRENZE = false;
    if (x < 1) {
        x = 1;
        z.XF = 1;
        z.GRENZE = true;
    }
    if (x > SPALTEN) {
        x = SPALTEN;
        z.XF = SPALTEN;
        z.GRENZE = true;
    }
    if (y > ZEILEN) {
        y = ZEILEN;
        z.YF = ZEILEN;
        z.GRENZE = true;
    }
    if (y < 1) {
        y = 1;
        z.YF = 1;
        z.GRENZE = true;
    }
}

void MOPSLAUF(Spiel& spiel) {
    Spielzustand& z = spiel.z;
    if (const std::optional<Richtung> r = richtung_von(z.TASTE)) {
        z.XF = plus(z.XF, r->dx);
        z.YF = plus(z.YF, r->dy);
        SPIELGRENZE(z, z.XF, z.YF);
        if (z.GRENZE) {
            return;
        }
        if (z.KREBSE[z.XF][z.YF] == 1 || z.SPIELWEG[z.XF][z.YF] == 1) {
            z.XF = plus(z.XF, -r->dx);
            z.YF = plus(z.YF, -r->dy);
            return;
        }
        for (int bild = 0; bild < r->bilder; ++bild) {
            bild_zeigen(spiel, *r, 2);
        }
        if (r->schlussbild) {
            bild_zeigen(spiel, *r, 1);
        }
        // Each frame was drawn before its move: the last one stays short of
        // the cell (2 pixels up or down, 1 across) until the pug is drawn
        // again. Its black margin leaves nothing behind.
    }
    SPIELGRENZE(z, z.XF, z.YF);
}

}  // namespace keluma
