/*
 * Runs the two ways a game can end and checks what they leave behind: the screen, the highscore
 * file, the terminal text and the exit code. Both end the program, so each call goes through
 * ende_von, which catches that end and lets the test look at the machine afterwards. The first
 * test compares a screenshot, taken while the list waits for Enter, with pixels worked out by hand
 * and with text drawn by ExpectedScreen. The second covers a closed window, where nothing may wait
 * and punkte_eingetragen decides whether the score is still entered.
 */
#include "scores/spielende.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/machine/program_end.hpp"
#include "tests/scores/highscore_testdaten.hpp"
#include "tests/support/images.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

const std::string ABSCHIED =
    "KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026\n"
    "Vielen Dank für Ihr Interesse...\n";

// How `aufruf` ends the program: its exit code, with no diagnostic.
int ende_von(const std::function<void()>& aufruf) {
    const ProgramEnd ende = program_end_of(aufruf);
    EXPECT_EQ(ende.diagnostic, "");
    return ende.exit_code;
}

constexpr std::uint8_t SEITENBLUME = 14;  // colour of the test's BILD[2]
constexpr std::uint8_t OBENBLUME = 2;     // colour of the test's BILD[11]
constexpr std::uint8_t HELLGRAU = 7;

// Compares with three zero bytes, one each for red, green and blue; the string needs its explicit
// count because a literal would stop at the first zero.
bool dunkel(const Png& shot, int x, int y) { return shot.pixel(x, y) == std::string(3, '\0'); }

struct Bildschirmfall {
    const char* was;
    std::string datei;  // empty: no file
    std::int16_t punkte;
    int zeichenfarbe;  // left by the screen before
    std::vector<std::string> zeilen;
};

TEST(SPIELENDE, ShowsTheListInItsFrameThenSaysFarewellWithExitCode0) {
    // Scores are padded to four characters and cut after five, so 123456 shows as 12345 and -12345
    // as -1234. Names appear at their stored length, with their trailing blanks. In the second
    // case 37 takes eighth place between 40 and 30, and the default list's 10 drops out.
    const Bildschirmfall faelle[] = {
        {"a stored list and no score",
         saetze({{"Rex", 123456},
                 {"Susi", 100},
                 {"unbekannt ", 0},
                 {"Lena      ", -5},
                 {"Bo", -12345},
                 {"", 99999},
                 {"Karl-Heinz", 7},
                 {"A", 1000},
                 {"Tim       ", 2},
                 {"Zoe", 1}}),
         0,
         7,
         {"Rex -  12345", "Susi -   100", "unbekannt  -     0", "Lena       -    -5", "Bo -  -1234",
          " -  99999", "Karl-Heinz -     7", "A -  1000", "Tim        -     2", "Zoe -     1"}},
        {"no file and 37 points",
         "",
         37,
         4,
         {"unbekannt  -   100", "unbekannt  -    90", "unbekannt  -    80", "unbekannt  -    70",
          "unbekannt  -    60", "unbekannt  -    50", "unbekannt  -    40", "Mops       -    37",
          "unbekannt  -    30", "unbekannt  -    20"}},
    };
    for (const Bildschirmfall& f : faelle) {
        SCOPED_TRACE(f.was);
        // The shot falls into the wait for Enter, when the screen is complete; the Enter after it
        // lets SPIELENDE finish.
        TestMachine t({.headless = true,
                       .script = "wait 100\nshot hs\nkey Enter\n",
                       .captures = true,
                       .graphics = true});
        programmstart(t.spiel);
        if (!f.datei.empty()) {
            write_file(t.file("KELUMA.dat"), f.datei);
        }
        Spielzustand& z = t.spiel.z;
        z.MAXX = 640;
        z.MAXY = 350;
        // Pictures of one plain colour make their top left corner visible as a single pixel, with
        // black just before it.
        z.BILD[2] = plain_image(10, 10, SEITENBLUME);
        z.BILD[11] = plain_image(10, 10, OBENBLUME);
        z.PUNKTE = f.punkte;
        t.m.graphics.SETCOLOR(f.zeichenfarbe);
        // A tone is left sounding so that the 0 Hz checked below shows that SPIELENDE silenced it.
        t.m.speaker.SOUND(440);

        EXPECT_EQ(ende_von([&] { SPIELENDE(t.spiel); }), 0);
        EXPECT_TRUE(z.punkte_eingetragen);
        EXPECT_FALSE(t.m.graphics.is_open());
        EXPECT_EQ(t.m.speaker.current_hz(), 0);
        EXPECT_EQ(t.terminal(), ABSCHIED);
        // This case has a score of 0, so the ten stored records must come back byte for byte, even
        // those out of order.
        if (!f.datei.empty()) {
            EXPECT_EQ(read_file(t.file("KELUMA.dat")), f.datei);
        }

        const Png shot = read_png(t.captures() / "hs.png");
        // The frame: side flowers every 45 rows, top and bottom ones every
        // 45 columns from x = 30.
        for (int i = 0; i <= 7; ++i) {
            EXPECT_EQ(shot.pixel(0, 45 * i), default_rgb(SEITENBLUME)) << i;
            EXPECT_EQ(shot.pixel(605, 45 * i), default_rgb(SEITENBLUME)) << i;
            EXPECT_TRUE(dunkel(shot, 604, 45 * i)) << i;
        }
        for (int i = 1; i <= 13; ++i) {
            // Gives x = 30 for the first flower and 570 for the thirteenth.
            const int x = 45 * i - 15;
            EXPECT_EQ(shot.pixel(x, 0), default_rgb(OBENBLUME)) << i;
            EXPECT_EQ(shot.pixel(x, 319), default_rgb(OBENBLUME)) << i;
            EXPECT_TRUE(dunkel(shot, x - 1, 0)) << i;
            EXPECT_TRUE(dunkel(shot, x, 318)) << i;
        }
        // The banner fills columns 6..74 of row 4; the line under it is
        // drawn in the colour left set.
        bool banner = false;
        // Columns are 8 pixels wide and rows 14 high, both counted from 1: column 6 starts at x =
        // 40, column 74 ends at 591, and row 4 starts at y = 42. Its last pixel row, 55, is left
        // out because the line runs there.
        for (int x = 40; x < 592; ++x) {
            for (int y = 42; y < 55; ++y) {
                banner = banner || !dunkel(shot, x, y);
            }
        }
        EXPECT_TRUE(banner);
        for (int y = 42; y < 55; ++y) {
            EXPECT_TRUE(dunkel(shot, 592, y)) << y;
        }
        EXPECT_EQ(shot.pixel(40, 55), default_rgb(f.zeichenfarbe));
        EXPECT_EQ(shot.pixel(595, 55), default_rgb(f.zeichenfarbe));
        EXPECT_TRUE(dunkel(shot, 39, 55));
        EXPECT_TRUE(dunkel(shot, 596, 55));

        // The list in light grey in the 8 x 8 font: SETUSERCHARSIZE scales
        // only the Script font.
        ExpectedScreen erwartet;
        erwartet.text(250, 70, "Spieler  :  Punktzahl", 1, HELLGRAU);
        erwartet.text(250, 90, "---------------------", 1, HELLGRAU);
        for (std::size_t p = 1; p <= 10; ++p) {
            // The places stand 15 rows apart, from y = 115 for the first to y = 250 for the tenth.
            erwartet.text(250, 100 + 15 * static_cast<int>(p), f.zeilen[p - 1], 1, HELLGRAU);
        }
        erwartet.text(250, 270, "Weiter RETURN-Taste...", 1, HELLGRAU);
        // The rectangle is wider than the texts but stays clear of banner and frame, so stray
        // pixels beside the list fail too. ASSERT stops at the first wrong pixel instead of
        // reporting thousands.
        for (int y = 60; y < 300; ++y) {
            for (int x = 240; x < 500; ++x) {
                ASSERT_EQ(shot.pixel(x, y), erwartet.rgb_at(x, y)) << x << "," << y;
            }
        }
    }
}

TEST(spielende_fenster_geschlossen, EntersTheScoreOnceAndEndsWithoutWaiting) {
    struct Fall {
        const char* was;
        bool grafik;
        bool schon_eingetragen;
        std::vector<std::string> dateien_danach;
    };
    const Fall faelle[] = {
        {"closed during play", true, false, {"KELUMA.dat"}},
        {"closed on the highscore screen", true, true, {}},
        {"closed before the graphics started", false, false, {"KELUMA.dat"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TestMachine t({.graphics = f.grafik});  // no keys: any wait would end the run
        programmstart(t.spiel);
        t.spiel.z.PUNKTE = 37;
        // With the flag already set the score must not be entered a second time; the directory
        // then stays empty, as no file is written.
        t.spiel.z.punkte_eingetragen = f.schon_eingetragen;
        EXPECT_EQ(ende_von([&] { spielende_fenster_geschlossen(t.spiel); }), 0);
        EXPECT_EQ(t.terminal(), ABSCHIED);
        EXPECT_FALSE(t.m.graphics.is_open());
        EXPECT_EQ(dateien(t.dir()), f.dateien_danach);
        if (!f.schon_eingetragen) {
            // Seven records of 15 bytes come before eighth place, where 37 belongs in the default
            // list.
            EXPECT_EQ(read_file(t.file("KELUMA.dat")).substr(7 * 15, 15), satz("Mops      ", 37));
        }
    }
}

}  // namespace
}  // namespace keluma::test
