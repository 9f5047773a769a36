/*
 * Hands the phrases in order to PLAY, which returns once each has sounded.
 */
#include "musik/lied.hpp"

#include "game/spiel.hpp"
#include "musik/musik.hpp"

namespace keluma {

void LIED(Spiel& spiel) {
    for (const std::string_view noten : LIED_NOTEN) {
        PLAY(spiel.m, spiel.musik, noten);
    }
}

}  // namespace keluma
