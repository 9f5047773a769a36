/*
 * Pins the game state's field types, the values it is constructed with, and the conversion from
 * grid cells to pixels. The static assertions settle the types at compile time. Each test then
 * builds its own Spielzustand or calls the conversion functions directly, so nothing passes from
 * one test to the next. Cells and table entries are counted from 1, while the expected values
 * stand in ordinary arrays counted from 0.
 */
#include "game/spielzustand.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace keluma {
namespace {

template <typename T, typename Expected>
constexpr bool is = std::is_same_v<T, Expected>;

// Widths and signedness decide how values wrap and compare.
static_assert(is<decltype(Spielzustand::KRAFT), std::int16_t>);
static_assert(is<decltype(Spielzustand::LEBEN), std::int16_t>);
static_assert(is<decltype(Spielzustand::PUNKTE), std::int16_t>);
static_assert(is<decltype(Spielzustand::LEVEL), std::uint8_t>);
static_assert(is<decltype(Spielzustand::BLUMEN_GESAMMELT), std::uint8_t>);
static_assert(is<decltype(Spielzustand::X1), std::int16_t>);
static_assert(is<decltype(Spielzustand::XF), std::uint8_t>);

TEST(Spielzustand, StartValues) {
    const Spielzustand z;
    EXPECT_EQ(z.KRAFT, 600);
    EXPECT_EQ(z.LEBEN, 3);
    EXPECT_EQ(z.LEVEL, 1);
    EXPECT_EQ(z.PUNKTE, 0);
    EXPECT_EQ(z.BLUMEN_GESAMMELT, 1);
    EXPECT_EQ(z.DATEINAME[1], "mops.pic");
    EXPECT_EQ(z.DATEINAME[4], "Banane.pic");
    EXPECT_EQ(z.DATEINAME[16], "kelu-4.pic");
}

TEST(Spielzustand, DevilSpotsLieInsideTheFieldAndNeverOnThePugsStart) {
    const Spielzustand z;
    const int spalten[] = {5, 13, 3, 5, 5, 5, 13, 5, 16, 1};
    const int zeilen[] = {1, 1, 8, 3, 4, 7, 7, 8, 3, 1};
    for (std::size_t k = 1; k <= 10; ++k) {
        EXPECT_EQ(z.XR[k], spalten[k - 1]) << "spot " << k;
        EXPECT_EQ(z.YR[k], zeilen[k - 1]) << "spot " << k;
        EXPECT_GE(z.XR[k], 1);
        EXPECT_LE(z.XR[k], SPALTEN);
        EXPECT_GE(z.YR[k], 1);
        EXPECT_LE(z.YR[k], ZEILEN);
        // Column 10, row 1 is the start cell in the test's name, so a new table entry must stay
        // off it.
        EXPECT_FALSE(z.XR[k] == 10 && z.YR[k] == 1) << "spot " << k;
    }
}

// The two marks sit in opposite corners, so swapped indices would address column 1, row 16
// instead. The sum of 2 shows that each write marked one cell of the field and no other; the last
// check shows that BLUME is separate storage.
TEST(Spielzustand, GridsAreIndexedColumnFirst) {
    Spielzustand z;
    z.SPIELWEG[16][1] = 1;
    z.SPIELWEG[1][8] = 1;
    int gesetzt = 0;
    for (std::size_t x = 1; x <= SPALTEN; ++x) {
        for (std::size_t y = 1; y <= ZEILEN; ++y) {
            gesetzt += z.SPIELWEG[x][y];
        }
    }
    EXPECT_EQ(gesetzt, 2);
    EXPECT_EQ(z.SPIELWEG[16][1], 1);
    EXPECT_EQ(z.SPIELWEG[1][8], 1);
    EXPECT_EQ(z.BLUME[16][1], 0);
}

// Columns lie 35 pixels apart, (357 - 42) / 9, and rows 40 apart, (308 - 28) / 7. In both rows
// checked, blume_y gives 7 pixels more than zelle_y.
TEST(Spielzustand, CellToPixel) {
    EXPECT_EQ(zelle_x(1), 42);
    EXPECT_EQ(zelle_x(10), 357);
    EXPECT_EQ(zelle_x(16), 567);
    EXPECT_EQ(zelle_y(1), 28);
    EXPECT_EQ(zelle_y(8), 308);
    EXPECT_EQ(blume_y(1), 35);
    EXPECT_EQ(blume_y(8), 315);
}

}  // namespace
}  // namespace keluma
