#include "scores/blumenrahmen.hpp"

#include "game/spiel.hpp"

namespace keluma {

void blumenrahmen(Spiel& spiel) {
    Graphics& g = spiel.m.graphics;
    const Spielzustand& z = spiel.z;
    for (int i = 0; i <= 7; ++i) {
        g.PUTIMAGE(0, 45 * i, z.BILD[2], NORMALPUT);
    }
    for (int i = 0; i <= 7; ++i) {
        g.PUTIMAGE(z.MAXX - 35, 45 * i, z.BILD[2], NORMALPUT);
    }
    // The first flower of each row stands left of the screen and is not drawn.
    for (int i = 0; i <= 13; ++i) {
        g.PUTIMAGE(45 * i - 15, 0, z.BILD[11], NORMALPUT);
    }
    for (int i = 0; i <= 13; ++i) {
        g.PUTIMAGE(45 * i - 15, z.MAXY - 31, z.BILD[11], NORMALPUT);
    }
}

}  // namespace keluma
