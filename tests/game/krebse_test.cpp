/*
 * Sets up a game table with two devils and the pug, calls KREBSSPRINGEN and checks where a devil
 * lands, how KN and KREBSZEIT change, and what is heard and seen. Which devil jumps is drawn by
 * lot, so the tests accept either one. Spieltisch supplies the game state, screen and fake
 * backend; krebse_setzen must place the devils consistently in coordinates, grid and picture
 * before a jump. The last test checks the sound of a jump by itself.
 */
#include "game/krebse.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "game/bilder.hpp"
#include "tests/game/spieltisch.hpp"

namespace keluma::test {
namespace {

using Zelle = std::pair<std::uint8_t, std::uint8_t>;

constexpr Zelle START_1{2, 1}, START_2{16, 1};

// Draws the devils on their cells as the play loop does, by exclusive or.
void krebse_setzen(Spieltisch& t, Zelle krebs_1, Zelle krebs_2) {
    // Clearing the grid first removes marks from an earlier round when a table is used again.
    t.z.KREBSE = Raster{};
    const Zelle zellen[] = {krebs_1, krebs_2};
    // The game's arrays count from 1 while `zellen` counts from 0, hence `d - 1`; the picture
    // number likewise gives KREBS_1 for the first devil and the next picture for the second.
    for (std::size_t d = 1; d <= 2; ++d) {
        const auto [x, y] = zellen[d - 1];
        t.z.XH[d] = x;
        t.z.YH[d] = y;
        t.z.XK[d] = static_cast<std::int16_t>(zelle_x(x));
        t.z.YK[d] = static_cast<std::int16_t>(zelle_y(y));
        t.z.KREBSE[x][y] = 1;
        // Drawing with XOR a second time at the same place brings back what was underneath, so a
        // devil can be removed without redrawing the field.
        t.m.graphics.PUTIMAGE(t.z.XK[d], t.z.YK[d], t.z.BILD[bild::KREBS_1 + d - 1], XORPUT);
    }
}

struct Fall {
    const char* was;
    std::uint8_t level;
    Zelle mops;  // marked in MOPS
    std::uint8_t kn, krebszeit;
    Zelle krebs_1, krebs_2;
    // Expected: where a devil jumps to (none: no jump), and afterwards; spot
    // 10 where a rule has rewritten it.
    std::optional<Zelle> sprung;
    std::uint8_t kn_danach, krebszeit_danach;
    std::optional<Zelle> spot_10;
};

TEST(KREBSSPRINGEN, FollowsTheChaseRulesInTheirOrder) {
    // In the first row the pug at (8, 2) sends a devil to (5, 1), and KN and KREBSZEIT both go
    // from 1 to 2. KREBSZEIT rises once per matching rule: with the pug at (4, 7), rules 3 and 5
    // both match, so it goes from 1 to 3 and the later rule decides the target. With no match it
    // stays at 1. Starting from 5, rule 1 takes it to the fall-back, which resets it to 1 and, in
    // that row, jumps to (3, 8).
    constexpr Zelle S1 = START_1, S2 = START_2;
    // clang-format off
    const Fall faelle[] = {
        // what                     lvl pug      KN KZ devils           jump to    KN KZ spot 10
        {"rule 1: above row 3",      1, {8, 2},  1, 1, S1,     S2,      {{5, 1}},  2, 2, {}},
        {"rule 2: row 4",            1, {8, 4},  1, 1, S1,     S2,      {{5, 4}},  6, 2, {}},
        {"rule 3: row 6",            1, {10, 6}, 1, 1, S1,     S2,      {{5, 7}},  7, 2, {}},
        {"rule 3: row 7",            1, {8, 7},  1, 1, S1,     S2,      {{5, 7}},  7, 2, {}},
        {"rule 4: column 13",        1, {13, 3}, 1, 1, S1,     S2,      {{13, 7}}, 8, 2, {}},
        {"rule 5 after rule 3",      1, {4, 7},  1, 1, S1,     S2,      {{3, 8}},  4, 3, {}},
        {"rule 5: row 8",            1, {2, 8},  1, 1, S1,     S2,      {{3, 8}},  4, 2, {}},
        {"rule 6: level 2",          2, {11, 3}, 1, 1, S1,     S2,      {{12, 3}}, 1, 2, {{12, 3}}},
        {"rule 7: level 4",          4, {6, 3},  1, 1, S1,     S2,      {{10, 8}}, 1, 2, {{10, 8}}},
        {"rules 3 and 8: level 5",   5, {10, 6}, 1, 1, S1,     S2,      {{11, 8}}, 1, 3, {{11, 8}}},
        {"rule 9: level 8",          8, {8, 3},  1, 1, S1,     S2,      {{11, 3}}, 1, 2, {{11, 3}}},
        {"rules 2 and 10",           5, {16, 4}, 1, 1, S1,     S2,      {{16, 3}}, 1, 3, {}},
        {"rule 10: column 16",       1, {16, 5}, 1, 1, S1,     S2,      {{16, 3}}, 1, 2, {}},
        {"no rule: the spot before", 1, {7, 3},  4, 1, S1,     S2,      {{5, 3}},  5, 1, {}},
        {"column 11, level 1",       1, {11, 3}, 2, 1, S1,     S2,      {{13, 1}}, 3, 1, {}},
        {"the spot holds a devil",   1, {8, 2},  1, 1, {5, 1}, S2,      {},        1, 2, {}},
        {"the spot holds the pug",   1, {5, 1},  1, 1, S1,     S2,      {},        1, 2, {}},
        {"5 matches: the free spot", 1, {8, 2},  1, 5, {5, 1}, {13, 1}, {{3, 8}},  4, 1, {}},
        {"fall-back ignores pug",    1, {5, 1},  7, 5, S1,     S2,      {},        1, 1, {}},
    };
    // clang-format on
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Spieltisch t;
        t.level_bauen(f.level);
        // This second table gets the same level but no jump; it later serves as the picture to
        // compare with.
        Spieltisch erwartet;
        erwartet.level_bauen(f.level);
        krebse_setzen(t, f.krebs_1, f.krebs_2);
        t.z.XF = f.mops.first;
        t.z.YF = f.mops.second;
        // The pug is recorded both as coordinates in XF and YF and as a mark in MOPS; the rows
        // where it occupies the target depend on the two agreeing.
        t.z.MOPS[f.mops.first][f.mops.second] = 1;
        t.z.KN = f.kn;
        t.z.KREBSZEIT = f.krebszeit;

        KREBSSPRINGEN(t.spiel);

        Zelle neu_1 = f.krebs_1, neu_2 = f.krebs_2;
        if (f.sprung) {
            const Zelle krebs_1{t.z.XH[1], t.z.YH[1]};
            // Either devil may have jumped, so the result shows which one. If neither is on the
            // target the row cannot be evaluated further, hence ASSERT. The conditional below then
            // picks the variable to overwrite, and the other devil keeps its starting cell.
            ASSERT_TRUE(krebs_1 == *f.sprung || Zelle(t.z.XH[2], t.z.YH[2]) == *f.sprung);
            (krebs_1 == *f.sprung ? neu_1 : neu_2) = *f.sprung;
            // 300 tones and the closing entry that ends the sound.
            EXPECT_EQ(t.backend.tones.size(), 301u) << "the chirp";
        } else {
            EXPECT_TRUE(t.backend.tones.empty()) << "no chirp";
        }
        EXPECT_EQ(Zelle(t.z.XH[1], t.z.YH[1]), neu_1);
        EXPECT_EQ(Zelle(t.z.XH[2], t.z.YH[2]), neu_2);
        EXPECT_EQ(t.z.KN, f.kn_danach);
        EXPECT_EQ(t.z.KREBSZEIT, f.krebszeit_danach);
        // A row without an entry expects spot 10 still to be at (1, 1).
        EXPECT_EQ(Zelle(t.z.XR[10], t.z.YR[10]), f.spot_10.value_or(Zelle{1, 1}));

        // The grid marks exactly the two cells, and the screen shows the
        // devils there over the field as it was, their old cells restored.
        Raster krebse{};
        krebse[neu_1.first][neu_1.second] = 1;
        krebse[neu_2.first][neu_2.second] = 1;
        EXPECT_EQ(t.z.KREBSE, krebse);
        // Devils drawn straight onto the untouched field give the same pixels only if the jump
        // erased the old picture completely.
        krebse_setzen(erwartet, neu_1, neu_2);
        EXPECT_EQ(t.z.XK, erwartet.z.XK);
        EXPECT_EQ(t.z.YK, erwartet.z.YK);
        EXPECT_TRUE(t.m.graphics.pixels() == erwartet.m.graphics.pixels());
    }
}

TEST(KREBSSPRINGEN, ARuleNamingAnOccupiedSpotWaitsForTheFallBack) {
    // The pug stands on spot 1 in level 1: rule 1 names it at every call.
    Spieltisch t;
    t.level_bauen(1);
    krebse_setzen(t, START_1, START_2);
    t.z.XF = 5;
    t.z.YF = 1;
    t.z.MOPS[5][1] = 1;
    t.z.KN = 1;
    t.z.KREBSZEIT = 1;
    for (int aufruf = 1; aufruf <= 4; ++aufruf) {
        KREBSSPRINGEN(t.spiel);
        // Starting from 1, the four calls leave 2, 3, 4 and 5: a match is counted even though its
        // spot is occupied.
        EXPECT_EQ(t.z.KREBSZEIT, aufruf + 1);
    }
    // The fifth call falls back to spot 1 too, which holds the pug.
    KREBSSPRINGEN(t.spiel);
    // The count goes back to 1 although nobody could jump, so the waiting starts again.
    EXPECT_EQ(t.z.KREBSZEIT, 1);
    EXPECT_TRUE(t.backend.tones.empty()) << "no devil jumped";
    EXPECT_EQ(Zelle(t.z.XH[1], t.z.YH[1]), START_1);
    EXPECT_EQ(Zelle(t.z.XH[2], t.z.YH[2]), START_2);
}

TEST(KREBSSPRINGEN, EitherDevilJumpsByLot) {
    // Seeded from the time of day: over a spread of times both devils jump.
    int gesprungen[3] = {};
    Spieltisch t;
    t.level_bauen(1);
    for (int i = 0; i < 200; ++i) {
        // Setting the clock anew each round gives the lot a different time: 200 steps of 37 ms
        // reach from 0 to 7363 ms.
        t.backend.clock = i * 37 * MICROS_PER_MS;
        krebse_setzen(t, START_1, START_2);
        t.z.XF = 8;
        t.z.YF = 2;
        // KN and KREBSZEIT changed in the previous round and are put back, so each round poses the
        // same jump to (5, 1).
        t.z.KN = 1;
        t.z.KREBSZEIT = 1;
        KREBSSPRINGEN(t.spiel);
        // Column 5 is the target and neither devil starts there; if devil 1 is not in it, devil 2
        // is counted. Element 0 stays unused.
        ++gesprungen[t.z.XH[1] == 5 ? 1 : 2];
    }
    // Each devil needs at least 51 of the 200 jumps, a wide margin that rules out a lot strongly
    // favouring one side.
    EXPECT_GT(gesprungen[1], 50);
    EXPECT_GT(gesprungen[2], 50);
}

TEST(KREBS_TON, Plays300TonesOfAMillisecondRisingFrom1800Hz) {
    Spieltisch t;
    const Micros start = t.m.clock.now();
    KREBS_TON(t.spiel);
    ASSERT_EQ(t.backend.tones.size(), 301u);
    // Tone i starts i milliseconds after the beginning at 1800 + i Hz, so the last one, i = 299,
    // has 2099 Hz.
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(t.backend.tones[static_cast<std::size_t>(i)],
                  (FakeBackend::Tone{start + i * MICROS_PER_MS, 1800 + i}));
    }
    // The entry with frequency 0 comes at 300 ms, directly after the last tone's millisecond, and
    // ends the sound.
    EXPECT_EQ(t.backend.tones.back(), (FakeBackend::Tone{start + 300 * MICROS_PER_MS, 0}));
}

}  // namespace
}  // namespace keluma::test
