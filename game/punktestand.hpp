#pragma once

namespace keluma {

struct Spiel;

// The power bar: a band under the text row, one pixel per unit of KRAFT.
// Its red reaches from the left edge to x = KRAFT - 1.
constexpr int KRAFTBALKEN_LINKS = 40;
constexpr int KRAFTBALKEN_RECHTS = 600;
constexpr int KRAFTBALKEN_OBEN = 14;
constexpr int KRAFTBALKEN_UNTEN = 22;

// The status line: level, score and reserves in the top text row, the
// power bar below cut back to KRAFT; with no reserve left, first a large
// "G A M E  O V E R" that stands a second.
void PUNKTESTAND(Spiel& spiel);

// The power left at the end of a won level paid out as points, a point
// for every 2 of power, while the tone warbles and the bar runs down.
void BONUS(Spiel& spiel);

}  // namespace keluma
