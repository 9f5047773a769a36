/*
 * Places two frame images at a pitch of 45 pixels, the columns starting at the top edge. The game
 * field uses the columns alone and the level banner the rows alone, so each half can be called
 * without the other.
 */
#include "game/blumenrahmen.hpp"

#include "game/bilder.hpp"
#include "game/spiel.hpp"

namespace keluma {

void seitenblumen_zeichnen(Spiel& spiel) {
    Graphics& g = spiel.m.graphics;
    const Spielzustand& z = spiel.z;
    for (int i = 0; i <= 7; ++i) {
        g.PUTIMAGE(0, 45 * i, z.BILD[bild::SEITENBLUME], NORMALPUT);
    }
    for (int i = 0; i <= 7; ++i) {
        g.PUTIMAGE(z.MAXX - 35, 45 * i, z.BILD[bild::SEITENBLUME], NORMALPUT);
    }
}

void blumenreihen_zeichnen(Spiel& spiel) {
    Graphics& g = spiel.m.graphics;
    const Spielzustand& z = spiel.z;
    // With the offset of -15 the flowers stand at x = -15, 30, 75 and so on to 570.
    for (int i = 0; i <= 13; ++i) {
        g.PUTIMAGE(45 * i - 15, 0, z.BILD[bild::REIHENBLUME], NORMALPUT);
    }
    for (int i = 0; i <= 13; ++i) {
        g.PUTIMAGE(45 * i - 15, z.MAXY - 31, z.BILD[bild::REIHENBLUME], NORMALPUT);
    }
}

void blumenrahmen(Spiel& spiel) {
    seitenblumen_zeichnen(spiel);
    blumenreihen_zeichnen(spiel);
}

}  // namespace keluma
