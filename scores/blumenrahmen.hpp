#pragma once

namespace keluma {

struct Spiel;

// The flowers around the screen's edge: BILD[2] down the left and right,
// BILD[11] along the top and bottom. The name screen and the highscore
// screen both stand in it.
void blumenrahmen(Spiel& spiel);

}  // namespace keluma
