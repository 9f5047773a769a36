/*
 * Shows level, score, reserves and power from the state without changing it, and turns leftover
 * power into points. BONUS redraws the status line on each pass, which makes the bar shrink and
 * the score climb.
 */
#include "game/punktestand.hpp"

#include <cstdint>

#include "game/spiel.hpp"
#include "platform/machine/cp437.hpp"
#include "shell/grafiktext.hpp"

namespace keluma {

namespace {

// A bonus pass takes 2 of power until the bar is below this.
constexpr std::int16_t BONUS_BIS = 40;

}  // namespace

void PUNKTESTAND(Spiel& spiel) {
    Machine& m = spiel.m;
    Graphics& g = m.graphics;
    Console& c = m.console;
    const Spielzustand& z = spiel.z;

    if (z.LEBEN < 1) {
        g.SETCOLOR(4);
        GRAFIKTEXT(m, 130, 150, cp437("G A M E  O V E R"), 3);
        m.clock.DELAY(1000);
    }
    g.SETCOLOR(7);
    c.TEXTCOLOR(7);
    c.GOTOXY(6, 1);
    c.write(cp437("Level: "));
    c.write_number(z.LEVEL, 2);
    c.GOTOXY(35, 1);
    c.write(cp437("Punkte: "));
    c.write_number(z.PUNKTE, 5);
    c.GOTOXY(59, 1);
    c.write(cp437("Kraftreserven: "));
    c.write_number(z.LEBEN, 2);
    g.SETFILLSTYLE(SOLIDFILL, g.GETBKCOLOR());
    // This only paints over the bar from x = KRAFT rightwards; it can't lengthen it, so the full
    // red bar has to be drawn beforehand.
    g.BAR(z.KRAFT, KRAFTBALKEN_OBEN, KRAFTBALKEN_RECHTS, KRAFTBALKEN_UNTEN);
}

void BONUS(Spiel& spiel) {
    Machine& m = spiel.m;
    Spielzustand& z = spiel.z;
    std::uint8_t durchgang = 1;
    // From a power of 100, 31 passes leave 38 and add 31 points.
    do {
        m.speaker.SOUND(500 + 500 * (durchgang % 2));
        m.clock.DELAY(50);
        z.KRAFT = static_cast<std::int16_t>(z.KRAFT - 2);
        z.PUNKTE = static_cast<std::int16_t>(z.PUNKTE + 1);
        // The byte wraps on a payout of more than 255 passes, but its parity, which is what picks
        // the tone, carries on unbroken.
        ++durchgang;
        PUNKTESTAND(spiel);
    } while (z.KRAFT >= BONUS_BIS);
    m.speaker.NOSOUND();
}

}  // namespace keluma
