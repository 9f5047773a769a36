#pragma once

#include <cstdint>

namespace keluma {

struct Spiel;

// The screen of a won game: two rings of pictures, the congratulation with
// the player's name, the pug between the devils, the melody, then fires
// flickering until a key ends the program through SPIELENDE.
[[noreturn]] void ENDRUNDE(Spiel& spiel);

// One ring of sixteen pictures around the screen's middle, flattened to
// 5/12 of its width, with radius R across.
void KREISSPIEGEL(Spiel& spiel, std::uint16_t R);

}  // namespace keluma
