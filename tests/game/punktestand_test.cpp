/*
 * Checks the status line, the red power bar, the end announcement and the bonus payout by reading
 * back the fake screen, clock and speaker. Statustisch prepares a field with a full bar, since
 * PUNKTESTAND is expected to cut an existing bar back to KRAFT; roter_balken() then measures what
 * is left of it. BONUS is checked by its points, its remaining power and its tones, and by the
 * status line it leaves.
 */
#include "game/punktestand.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/spieltisch.hpp"

namespace keluma::test {
namespace {

// A game whose field stands with the full red power bar under it.
struct Statustisch : Spieltisch {
    // Power is a screen column: the bar starts at 40 and a full power of 600 ends it at the right,
    // so a power of 40 or less shows no red.
    Statustisch() {
        level_bauen(1);
        m.graphics.SETFILLSTYLE(SOLIDFILL, 4);
        m.graphics.BAR(40, 14, 600, 22);
    }

    // The red part of the bar: its first and last column (none: -1, -1).
    std::pair<int, int> roter_balken() const {
        // A column counts as red only if all rows from 14 to 22 are colour 4. Only the outer
        // columns are kept, so a gap between them would not show in the result.
        int erste = -1, letzte = -1;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (einfarbig(x, 14, x, 22, 4)) {
                erste = erste < 0 ? x : erste;
                letzte = x;
            }
        }
        return {erste, letzte};
    }
};

TEST(PUNKTESTAND, WritesLevelScoreAndReservesAndCutsTheBarBackToThePower) {
    struct Fall {
        std::uint8_t level;
        std::int16_t punkte, leben, kraft;
        std::string zeile;
        std::pair<int, int> balken;
    };
    // The last two rows are the limit: power 41 leaves the single column 40, power 40 leaves none.
    const Fall faelle[] = {
        {1,
         0,
         3,
         600,
         " Level:  1                    Punkte:     0           Kraftreserven:  3 ",
         {40, 599}},
        {10,
         2979,
         99,
         300,
         " Level: 10                    Punkte:  2979           Kraftreserven: 99 ",
         {40, 299}},
        {4,
         123,
         1,
         41,
         " Level:  4                    Punkte:   123           Kraftreserven:  1 ",
         {40, 40}},
        {4,
         123,
         1,
         40,
         " Level:  4                    Punkte:   123           Kraftreserven:  1 ",
         {-1, -1}},
    };
    for (const Fall& f : faelle) {
        Statustisch t;
        t.z.LEVEL = f.level;
        t.z.PUNKTE = f.punkte;
        t.z.LEBEN = f.leben;
        t.z.KRAFT = f.kraft;
        PUNKTESTAND(t.spiel);
        EXPECT_EQ(textzeile(t.m.graphics, 1).substr(4, 72), f.zeile);
        EXPECT_EQ(t.roter_balken(), f.balken) << "power " << f.kraft;
        EXPECT_TRUE(t.einfarbig(f.kraft, 14, 600, 22, 0)) << "power " << f.kraft;
        EXPECT_EQ(t.m.graphics.GETCOLOR(), 7);
        EXPECT_EQ(t.m.clock.now(), 0) << "no wait";
    }
}

TEST(PUNKTESTAND, WithoutReservesAnnouncesTheEndForASecond) {
    Statustisch t;
    t.z.LEBEN = 0;
    t.z.KRAFT = 36;
    Micros angesagt = -1;
    t.backend.beim_warten = [&](Micros bis) {
        EXPECT_TRUE(zeigt_grafiktext(t.m.graphics, 130, 150, "G A M E  O V E R", 3, 4));
        // At size 3 a character is 24 pixels square, so the 16 characters from (130, 150) end
        // before x 514 and y 174, where this strip begins.
        EXPECT_TRUE(t.einfarbig(130, 174, 514, 180, 0)) << "the box below the text";
        // A second wait would overwrite this with a later time, and no wait at all would leave -1;
        // either fails the check for 1000 ms.
        angesagt = bis;
    };
    PUNKTESTAND(t.spiel);
    EXPECT_EQ(angesagt, 1000 * MICROS_PER_MS);
    EXPECT_TRUE(zeigt_grafiktext(t.m.graphics, 130, 150, "G A M E  O V E R", 3, 4)) << "it stays";
    EXPECT_NE(textzeile(t.m.graphics, 1).find("Kraftreserven:  0"), std::string::npos);
    EXPECT_EQ(t.m.graphics.GETCOLOR(), 7);
}

TEST(BONUS, PaysAPointForEvery2OfPowerWithAWarble) {
    struct Fall {
        std::int16_t kraft;
        int punkte;
        std::int16_t rest;
    };
    // Passes go on until the power is below 40, with at least one even if it already is: 600 pays
    // (600 - 38) / 2 = 281 points, 39 still pays one and drops to 37.
    for (const Fall& f : {Fall{600, 281, 38}, Fall{601, 281, 39}, Fall{41, 1, 39}, Fall{40, 1, 38},
                          Fall{39, 1, 37}}) {
        SCOPED_TRACE("power " + std::to_string(f.kraft));
        Statustisch t;
        t.z.KRAFT = f.kraft;
        t.z.PUNKTE = 50;
        BONUS(t.spiel);
        EXPECT_EQ(t.z.PUNKTE, 50 + f.punkte);
        EXPECT_EQ(t.z.KRAFT, f.rest);
        // 1000 Hz on odd passes, 500 Hz on even ones (also past the 255th,
        // where the byte counter wraps), 50 ms each, then silence.
        std::vector<FakeBackend::Tone> erwartet;
        for (int pass = 1; pass <= f.punkte; ++pass) {
            // Pass 281 starts at 14000 ms and the silence follows at 14050 ms. The wrap after 255
            // goes to 0, an even value, so the alternation stays unbroken.
            erwartet.push_back({(pass - 1) * 50 * MICROS_PER_MS, pass % 2 == 1 ? 1000 : 500});
        }
        erwartet.push_back({f.punkte * 50 * MICROS_PER_MS, 0});
        EXPECT_EQ(t.backend.tones, erwartet);
        std::string punkte = std::to_string(50 + f.punkte);
        // The score is right-aligned in five places: 331 becomes two blanks and 331. With more
        // than five digits the unsigned difference would wrap.
        punkte.insert(0, 5 - punkte.size(), ' ');
        EXPECT_NE(textzeile(t.m.graphics, 1).find("Punkte: " + punkte), std::string::npos);
        EXPECT_EQ(t.roter_balken(), (std::pair{-1, -1}));
    }
}

}  // namespace
}  // namespace keluma::test
