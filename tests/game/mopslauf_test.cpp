/*
 * Walks the pug one step on level 1 and checks the state and the pixels left behind. Zug builds
 * the field and puts the pug on a chosen cell; laufen() then hands over a key and times MOPSLAUF,
 * while the wait hook checks each shown frame against X1/Y1 and records it. One test goes through
 * what blocks a step, the next compares the recorded frames and the time with computed ones.
 * SPIELGRENZE is tested on a bare state, without a screen.
 */
#include "game/mopslauf.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "game/bilder.hpp"
#include "tests/game/spieltisch.hpp"

namespace keluma::test {
namespace {

// Level 1, on whose field the pug walks here:
//   row 1  4.#..........6#7
//   row 2  ..##.......####.
constexpr std::uint8_t HOCH = 72, RUNTER = 80, RECHTS = 77, LINKS = 75;

// The wait hook captures this, so a Zug has to stay where it was constructed; the tests build it
// in place and never copy or move it.
struct Zug {
    Spieltisch t;
    std::vector<std::pair<int, int>> bilder;  // where each frame stood while it was shown
    Micros dauer = 0;

    // XF/YF name the cell and X1/Y1 its pixel corner; both have to agree, and the image has to be
    // drawn there, before the walk starts. Cell (10, 1) gives 357, 28.
    Zug(std::uint8_t x, std::uint8_t y) {
        t.level_bauen(1);
        t.z.XF = x;
        t.z.YF = y;
        t.z.X1 = static_cast<std::int16_t>(zelle_x(x));
        t.z.Y1 = static_cast<std::int16_t>(zelle_y(y));
        t.m.graphics.PUTIMAGE(t.z.X1, t.z.Y1, t.z.BILD[bild::MOPS], NORMALPUT);
        t.backend.beim_warten = [this](Micros) {
            // During the walk X1/Y1 move along with the image, so in a wait they name the frame on
            // show and not yet the new cell.
            EXPECT_TRUE(t.zeigt(bild::MOPS, t.z.X1, t.z.Y1)) << "frame " << bilder.size();
            bilder.emplace_back(t.z.X1, t.z.Y1);
        };
    }

    void laufen(std::uint8_t taste) {
        t.z.TASTE = taste;
        const Micros start = t.m.clock.now();
        MOPSLAUF(t.spiel);
        dauer = t.m.clock.now() - start;
    }
};

// krebs is the cell to mark as held by a devil, empty for none; a blocked step has ziel_x, ziel_y
// equal to x, y.
struct Fall {
    const char* was;
    std::uint8_t x, y, taste;
    std::optional<std::pair<std::uint8_t, std::uint8_t>> krebs;
    std::uint8_t ziel_x, ziel_y;
    bool grenze;
};

TEST(MOPSLAUF, MovesOneCellUnlessEdgeLawnOrDevilBlocks) {
    // The capital letters have the same codes as the arrows ('M' is 77, 'K' 75, 'P' 80, 'H' 72),
    // so they must walk too; 'm' is 109 and must not.
    const Fall faelle[] = {
        {"right", 10, 1, RECHTS, {}, 11, 1, false},
        {"left", 10, 1, LINKS, {}, 9, 1, false},
        {"down", 10, 1, RUNTER, {}, 10, 2, false},
        {"up", 10, 2, HOCH, {}, 10, 1, false},
        {"digit 6", 10, 1, '6', {}, 11, 1, false},
        {"digit 4", 10, 1, '4', {}, 9, 1, false},
        {"digit 2", 10, 1, '2', {}, 10, 2, false},
        {"digit 8", 10, 2, '8', {}, 10, 1, false},
        {"letter M", 10, 1, 'M', {}, 11, 1, false},
        {"letter K", 10, 1, 'K', {}, 9, 1, false},
        {"letter P", 10, 1, 'P', {}, 10, 2, false},
        {"letter H", 10, 2, 'H', {}, 10, 1, false},
        {"onto a collectible", 13, 1, RECHTS, {}, 14, 1, false},
        {"up at the top edge", 10, 1, HOCH, {}, 10, 1, true},
        {"right at the right edge", 16, 2, RECHTS, {}, 16, 2, true},
        {"left at the left edge", 1, 2, LINKS, {}, 1, 2, true},
        {"down at the bottom edge", 1, 8, RUNTER, {}, 1, 8, true},
        {"into lawn", 2, 1, RECHTS, {}, 2, 1, false},
        {"onto a devil", 10, 1, RECHTS, std::pair{11, 1}, 10, 1, false},
        {"onto a devil on lawn", 4, 1, LINKS, std::pair{3, 1}, 4, 1, false},
        {"onto a devil on a collectible", 13, 1, RECHTS, std::pair{14, 1}, 13, 1, false},
        {"a small letter", 10, 1, 'm', {}, 10, 1, false},
        {"no key", 10, 1, 0, {}, 10, 1, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Zug zug(f.x, f.y);
        if (f.krebs) {
            // Only the grid is marked and no devil is drawn, so the step has to be refused by
            // KREBSE and not by what the screen shows.
            zug.t.z.KREBSE[f.krebs->first][f.krebs->second] = 1;
        }
        const Framebuffer vorher = zug.t.m.graphics.pixels();
        zug.laufen(f.taste);
        EXPECT_EQ(zug.t.z.XF, f.ziel_x);
        EXPECT_EQ(zug.t.z.YF, f.ziel_y);
        EXPECT_EQ(zug.t.z.X1, zelle_x(f.ziel_x));
        EXPECT_EQ(zug.t.z.Y1, zelle_y(f.ziel_y));
        // GRENZE stands for the edge alone: a step stopped by lawn or a devil leaves it false.
        EXPECT_EQ(zug.t.z.GRENZE, f.grenze);
        EXPECT_EQ(ist_bewegungstaste(f.taste), f.taste != 'm' && f.taste != 0);
        const bool gezogen = f.ziel_x != f.x || f.ziel_y != f.y;
        if (gezogen) {
            // The last frame stands 1 pixel across, 2 up or down short of the cell.
            const int kurz_x = zug.t.z.X1 - (f.ziel_x - f.x),
                      kurz_y = zug.t.z.Y1 - 2 * (f.ziel_y - f.y);
            EXPECT_TRUE(zug.t.zeigt(bild::MOPS, kurz_x, kurz_y)) << "short of its new cell";
            const int x = zelle_x(f.x), y = zelle_y(f.y);
            // Walking right from column 10 the last frame starts at 391, which is still the old
            // cell's last column (357 to 391), so the image's own margin must be colour 0 there
            // too.
            EXPECT_TRUE(zug.t.einfarbig(x, y, x + 34, y + 39, 0)) << "its old cell left empty";
        } else {
            EXPECT_EQ(zug.t.m.graphics.pixels(), vorher) << "nothing is drawn";
            EXPECT_EQ(zug.dauer, 0);
        }
    }
}

TEST(MOPSLAUF, AnimatesIn2PixelFramesTheLastShortOfTheCell) {
    struct Richtung {
        const char* was;
        std::uint8_t x, y, taste;
        int dx, dy, bilder;
    };
    for (const Richtung& r :
         {Richtung{"down", 10, 1, RUNTER, 0, 2, 20}, Richtung{"up", 10, 2, HOCH, 0, -2, 20},
          Richtung{"right", 10, 1, RECHTS, 2, 0, 18}, Richtung{"left", 10, 1, LINKS, -2, 0, 18}}) {
        SCOPED_TRACE(r.was);
        Zug zug(r.x, r.y);
        zug.laufen(r.taste);
        // Up and down the last frame stands 2 pixels short of the cell;
        // across, the closing 18th frame 1 pixel short.
        std::vector<std::pair<int, int>> erwartet;
        // Frame 0 still stands on the old cell. Across, frame 17 is at 357 + 34 = 391, one short
        // of 392; downwards, frame 19 has moved 38 of the 40 pixels.
        for (int i = 0; i < r.bilder; ++i) {
            erwartet.emplace_back(zelle_x(r.x) + r.dx * i, zelle_y(r.y) + r.dy * i);
        }
        EXPECT_EQ(zug.bilder, erwartet);
        EXPECT_EQ(zug.dauer, r.bilder * MOPS_BILDZEIT * MICROS_PER_MS);
        // After the step the screen still shows the last frame, not the
        // pug on its cell.
        EXPECT_TRUE(zug.t.zeigt(bild::MOPS, erwartet.back().first, erwartet.back().second));
        EXPECT_FALSE(zug.t.zeigt(bild::MOPS, zug.t.z.X1, zug.t.z.Y1));
    }
}

TEST(SPIELGRENZE, ClampsIntoTheFieldAndSaysWhetherItHadTo) {
    struct Fall {
        std::uint8_t x, y, ziel_x, ziel_y;
        bool grenze;
    };
    for (const Fall& f : {Fall{0, 3, 1, 3, true}, Fall{17, 3, 16, 3, true}, Fall{5, 0, 5, 1, true},
                          Fall{5, 9, 5, 8, true}, Fall{0, 0, 1, 1, true}, Fall{16, 8, 16, 8, false},
                          Fall{1, 1, 1, 1, false}}) {
        Spielzustand z;
        z.XF = f.x;
        z.YF = f.y;
        // Preset to the opposite of the expected answer, so that SPIELGRENZE has to write the flag
        // in both cases, also when nothing was clamped.
        z.GRENZE = !f.grenze;
        SPIELGRENZE(z, z.XF, z.YF);
        // int{} is needed because a std::uint8_t would be streamed as a character.
        EXPECT_EQ(z.XF, f.ziel_x) << int{f.x} << "," << int{f.y};
        EXPECT_EQ(z.YF, f.ziel_y) << int{f.x} << "," << int{f.y};
        EXPECT_EQ(z.GRENZE, f.grenze) << int{f.x} << "," << int{f.y};
    }
}

}  // namespace
}  // namespace keluma::test
