/*
 * Builds the playing field on a fake machine and compares both the grids and the screen with what
 * is expected. The nine layouts serve as the reference: each level is built, then read back cell
 * by cell, once from SPIELWEG and BLUME and once from the pixels through zelle_auf_dem_schirm().
 * Further tests cover the two cases in which the builders build no field, no reserves left and a
 * level past the ninth, and the frame that SPIELFELDRAHMEN draws around the field.
 */
#include "game/spielfeld.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/bilder.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/game/spieltisch.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

// The nine levels, a row of the field per string, columns 1..16: '#' lawn,
// '.' free, a digit the collectible with that image.
using Layout = std::array<std::string, ZEILEN>;
// Each level holds the digits 4 to 8 exactly once. Strings count from 0 but the field from 1, so
// cell (x, y) is character x - 1 of row y - 1.
const std::array<Layout, ANZLEVEL> LEVELS{{
    {"4.#..........6#7", "..##.......####.", "...#...##.....#.", ".......##.......",
     "...#...##.......", ".########..#.#..", ".#5...#....#.#..", "......#....#8#.."},
    {"................", ".###.###.###.##.", ".#4#.#5#.#......", ".#.....#.#.#.##.",
     ".###.###.#.#....", ".#6...7#.#8#.##.", ".###.###.###....", "................"},
    {"..........#.....", ".###.##...#.6##.", ".#4...#...####7.", ".##..##.#######.",
     ".####....8#####.", ".#5.......#####.", ".#...######.....", "...#.........###"},
    {".....4#....#.7#8", "..#####.####.##.", "..#.....#.....#.", "..#.....#.#####.",
     "..####..#.....#.", "....5#..##.####.", "####.#...#....#.", "6..............."},
    {".....4###.#...##", ".######.....#...", ".....5#.#######.", "#.#...#.#......7",
     "#.#####.#.######", "#..###..#.#####8", "##...#.##.#..##.", "#6.....##......."},
    {"................", ".#.#.##..#.#.##.", ".#.#.4#..#.#.#7.", "......#..#......",
     "..#####..#####..", ".###.5#..###8#..", ".#6#..#..#......", "................"},
    {".....4#.6.....#.", "...##########.#7", ".#.#..#.......#.", ".....5#.......#.",
     ".######.......#.", "...####.......#.", "..#..#.....#.##.", "...........#..8."},
    {".....4#...#7....", "...####...#####.", "...#.5#....#....", "...#.##..#.#.##8",
     "...#.##..#.#.###", ".....#...#.#.#..", "####.#.###.#.#..", ".6.......#...#.."},
    {"4.......#.......", "#######.#6.#....", "........#######7", "........#.......",
     ".########.######", ".......5#.......", "####.#######.###", "............8..."},
}};

// Reads a cell back as its layout character. Collectibles are tried first and at their own height,
// blume_y; a cell that matches no image and is not plain colour 0 gives '?', which no layout
// contains, so stray pixels fail the comparison.
char zelle_auf_dem_schirm(const Spieltisch& t, std::size_t x, std::size_t y) {
    const int px = zelle_x(static_cast<int>(x));
    for (std::size_t n = bild::ERSTE_BLUME; n < bild::ERSTE_BLUME + 5; ++n) {
        if (t.zeigt(n, px, blume_y(static_cast<int>(y)))) {
            return static_cast<char>('0' + n);
        }
    }
    if (t.zeigt(bild::RASEN, px, zelle_y(static_cast<int>(y)))) {
        return '#';
    }
    const int py = zelle_y(static_cast<int>(y));
    return t.einfarbig(px, py, px + 34, py + 39, 0) ? '.' : '?';
}

TEST(RASEN_AUFBAUEN_BLUMENSETZEN, BuildEachLevelCellForCell) {
    // Built one after the other on the same grids: every cell is written.
    Spieltisch t;
    for (std::uint8_t level = 1; level <= ANZLEVEL; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        t.level_bauen(level);
        const Layout& layout = LEVELS[level - 1];
        for (std::size_t y = 1; y <= ZEILEN; ++y) {
            std::string gitter, schirm;
            for (std::size_t x = 1; x <= SPALTEN; ++x) {
                // '!' marks a cell with both lawn and a collectible; no layout has it, so such an
                // overlap fails.
                gitter += t.z.SPIELWEG[x][y] == 1 ? (t.z.BLUME[x][y] == 1 ? '!' : '#')
                                                  : (t.z.BLUME[x][y] == 1 ? '*' : '.');
                schirm += zelle_auf_dem_schirm(t, x, y);
            }
            // BLUME holds a mark but not which image it is, so the digits are reduced to '*': row
            // 1 of level 1 becomes "*.#..........*#*". The screen comparison below keeps the
            // digits.
            std::string erwartet_gitter = layout[y - 1];
            for (char& c : erwartet_gitter) {
                c = c >= '4' && c <= '8' ? '*' : c;
            }
            EXPECT_EQ(gitter, erwartet_gitter) << "row " << y << " of the grids";
            EXPECT_EQ(schirm, layout[y - 1]) << "row " << y << " of the screen";
        }
    }
}

TEST(RASEN_AUFBAUEN_BLUMENSETZEN, WithoutReservesDrawAndChangeNothing) {
    Spieltisch t;
    t.level_bauen(2);
    const Raster spielweg = t.z.SPIELWEG;
    const Raster blume = t.z.BLUME;
    const Framebuffer schirm = t.m.graphics.pixels();
    // Taken away only after level 2 is built, and the builders are then asked for level 1, so that
    // any cell they wrote would differ from the copies.
    t.z.LEBEN = 0;
    RASEN_AUFBAUEN(t.spiel, 1);
    BLUMENSETZEN(t.spiel, 1);
    EXPECT_EQ(t.z.SPIELWEG, spielweg);
    EXPECT_EQ(t.z.BLUME, blume);
    EXPECT_EQ(t.m.graphics.pixels(), schirm);
}

TEST(RASEN_AUFBAUEN_BLUMENSETZEN, PastTheNinthLevelTheGameEndsWithTheScoreEntered) {
    // The lawn builder brings the finale, whose melody plays before its
    // fires wait for a key; the collectibles' builder ends at once.
    for (const bool rasen : {true, false}) {
        SCOPED_TRACE(rasen ? "lawn" : "collectibles");
        Spieltisch t;
        t.z.PUNKTE = 1234;
        t.backend.typing = {keys::ENTER};
        Micros taste_bei = -1;
        t.backend.bei_leerlauf = [&] {
            // Only the first idle poll is recorded and answered with a key; its time tells whether
            // the melody had already played by then.
            if (taste_bei < 0) {
                taste_bei = t.m.clock.now();
                t.m.keyboard.type(keys::ENTER);
            }
        };
        // The builders do not return here but end the program, which program_end_of catches so
        // that the exit code can be checked.
        const ProgramEnd ende = program_end_of(
            [&] { rasen ? RASEN_AUFBAUEN(t.spiel, 19) : BLUMENSETZEN(t.spiel, 19); });
        EXPECT_EQ(ende.exit_code, 0);
        if (rasen) {
            EXPECT_GT(taste_bei, 50 * MICROS_PER_SECOND) << "the melody came first";
        } else {
            EXPECT_LT(t.m.clock.now(), MICROS_PER_SECOND);
        }
        // The name comes back padded with blanks to ten characters. The score of 1234 lies above
        // the default list, so the entry takes first place.
        EXPECT_EQ(t.z.INHALT[1].VORNAME(), "Mops      ");
        EXPECT_EQ(t.z.INHALT[1].SUMME_PUNKTE, 1234);
        EXPECT_NE(t.out.str().find("Vielen Dank"), std::string::npos);
    }
}

TEST(SPIELFELDRAHMEN, ClearsTheScreenAndDrawsPaletteFrameAndStatusLine) {
    Spieltisch t;
    Graphics& g = t.m.graphics;
    g.SETFILLSTYLE(SOLIDFILL, 5);
    // The whole screen is filled with colour 5 first; without that, the check for an empty field
    // would also pass if nothing were cleared.
    g.BAR(0, 0, 639, 349);
    t.z.LEVEL = 3;
    t.z.PUNKTE = 120;
    t.z.LEBEN = 2;
    t.z.KRAFT = 600;
    // Gives colour 12 a value that must not survive: the frame is expected to set it to 47
    // whatever PAL holds, while the others take the low six bits of their PAL entry.
    t.z.PAL[12] = 1;
    SPIELFELDRAHMEN(t.spiel);

    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g.palette()[static_cast<std::size_t>(i)],
                  i == 12 ? 47 : t.z.PAL[static_cast<std::size_t>(i)] & 63)
            << "colour " << i;
    }
    EXPECT_EQ(g.rgb_at(0, 0), ega_to_rgb(t.z.PAL[0] & 63));
    // EGA's low three bits add two thirds of red, green and blue, the upper three one third. 47 is
    // 101111 in binary: red and blue have both parts (255), green only the larger one (170).
    EXPECT_EQ(ega_to_rgb(47), (Rgb{255, 170, 255}));
    // Eight flowers stand on each side, 45 pixels apart, the last at y 315.
    for (int i = 0; i <= 7; ++i) {
        EXPECT_TRUE(t.zeigt(bild::SEITENBLUME, 0, 45 * i)) << "left flower " << i;
        EXPECT_TRUE(t.zeigt(bild::SEITENBLUME, 605, 45 * i)) << "right flower " << i;
    }
    // The yellow frame: its corners and edges, one pixel wide.
    for (const auto& [x, y] : {std::pair{38, 23},
                               {602, 23},
                               {38, 349},
                               {602, 349},
                               {320, 23},
                               {38, 200},
                               {602, 200},
                               {320, 349}}) {
        EXPECT_EQ(g.pixel(x, y), 14) << x << "," << y;
    }
    // This area starts one pixel inside the frame on all four sides, so a thicker line would fail
    // here.
    EXPECT_TRUE(t.einfarbig(39, 24, 601, 348, 0)) << "the field inside is cleared";
    // Between the flower columns, which cover the first and last four cells.
    EXPECT_EQ(textzeile(g, 1).substr(4, 72),
              " Level:  3                    Punkte:   120           Kraftreserven:  2 ");
    // The yellow used for the frame must not stay set as the drawing colour.
    EXPECT_EQ(g.GETCOLOR(), 7);
}

}  // namespace
}  // namespace keluma::test
