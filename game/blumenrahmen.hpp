#pragma once

namespace keluma {

struct Spiel;

// A column of eight frame flowers down the left and the right edge.
void seitenblumen_zeichnen(Spiel& spiel);

// A row of fourteen frame flowers along the top and the bottom edge; the
// first of each row stands left of the screen and is not drawn.
void blumenreihen_zeichnen(Spiel& spiel);

// Both: the frame that the name screen and the highscore screen stand in.
void blumenrahmen(Spiel& spiel);

}  // namespace keluma
