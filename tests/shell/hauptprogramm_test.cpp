#include "shell/hauptprogramm.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/machine/cp437.hpp"
#include "platform/machine/graphics.hpp"
#include "platform/machine/keyboard.hpp"
#include "tests/support/images.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;
using test::ExpectedScreen;
using test::Png;
using test::read_file;
using test::read_png;
using test::TestMachine;

// Shows the title as the name screen frames it, gives no name, answers the
// question with Escape and ends at the highscore screen.
const std::string TITEL_SKRIPT =
    "shot titel\nwait 100\nkey Enter\nwait 100\nkey Esc\nwait 100\nshot highscore\nkey Enter\n";

const std::string ABSCHIED =
    "KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026\n"
    "Vielen Dank für Ihr Interesse...\n";

constexpr std::uint8_t GRUEN = 2;
constexpr std::uint8_t HELLGRAU = 7;
constexpr std::uint8_t GELB = 14;
constexpr std::uint8_t WEISS = 15;

// The whole game headless with the sprite files and TITEL_SKRIPT.
TestMachine titellauf() {
    return TestMachine(
        {.headless = true, .script = TITEL_SKRIPT, .captures = true, .sprites = true});
}

TEST(Titelbild, IsPixelExactInsideTheFlowerFrame) {
    TestMachine t = titellauf();
    ASSERT_EQ(t.run_game(), 0) << t.errors();
    const Png shot = read_png(t.captures() / "titel.png");
    ASSERT_EQ(shot.width, SCREEN_WIDTH);
    ASSERT_EQ(shot.height, SCREEN_HEIGHT);

    // Inside the flower frame that the name screen draws over the title:
    // the banner in the Script font is white, stands above the title and
    // ends left of the flower column at x = 605 (600, to keep clear of it);
    // every other pixel is as the boxed lines leave it, and the waiting text
    // at (200, 250) has been erased.
    ExpectedScreen erwartet;
    erwartet.text(180, 116, cp437("** K E L U M A **"), 2, GRUEN);
    erwartet.text(60, 160, cp437("Für EGA/VGA-Farbkarten 640 x 350"), 2, GELB);
    int banner = 0;
    for (int y = 31; y < SCREEN_HEIGHT - 31; ++y) {
        for (int x = 35; x < SCREEN_WIDTH - 35; ++x) {
            const bool im_banner = y >= 30 && y < 100 && x >= 60 && x < 600;
            if (im_banner && shot.pixel(x, y) == test::default_rgb(WEISS)) {
                ++banner;
                continue;
            }
            ASSERT_EQ(shot.pixel(x, y), erwartet.rgb_at(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(banner, 200);
}

TEST(Titelbild, TheWaitingTextStandsOnTheShownScreenWhileTheSpritesLoad) {
    TestMachine t({.sprites = true});
    t.fake().typing = {keys::ENTER, keys::ESCAPE, keys::ENTER};
    ExpectedScreen wartetext;
    wartetext.text(200, 250, cp437("Bitte einen Moment Geduld... "), 1, GELB);
    int gezeigt = 0;
    int mit_wartetext = 0;
    t.fake().on_show_screen_now = [&] {
        ++gezeigt;
        bool steht = t.fake().screen_shown;
        for (int y = 250; y <= 260; ++y) {
            for (int x = 200; x <= 432; ++x) {
                steht = steht && t.m.graphics.pixel(x, y) == wartetext.at(x, y);
            }
        }
        mit_wartetext += steht;
    };
    ASSERT_EQ(t.run_game(), 0) << t.errors();
    // Before each of the sixteen sprite files; not before the highscore
    // file, which is read once the text is erased.
    EXPECT_EQ(mit_wartetext, 16);
    EXPECT_GT(gezeigt, 16);
}

TEST(Titelbild, EscapeAtTheNameScreenLeadsThroughTheHighscoresToTheFarewell) {
    TestMachine t = titellauf();
    ASSERT_EQ(t.run_game(), 0) << t.errors();
    EXPECT_EQ(t.terminal(), ABSCHIED);
    // No file at the start: it is created empty, and a score of 0 saves nothing.
    EXPECT_EQ(fs::file_size(t.file("KELUMA.dat")), 0u);

    // The ten rows of the default list stand at y = 115, 130, ... 250 in
    // light grey.
    const char* const zeilen[] = {"unbekannt  -   100", "unbekannt  -    90", "unbekannt  -    80",
                                  "unbekannt  -    70", "unbekannt  -    60", "unbekannt  -    50",
                                  "unbekannt  -    40", "unbekannt  -    30", "unbekannt  -    20",
                                  "unbekannt  -    10"};
    ExpectedScreen erwartet;
    for (int platz = 1; platz <= 10; ++platz) {
        erwartet.text(250, 100 + 15 * platz, zeilen[platz - 1], 1, HELLGRAU);
    }
    const Png shot = read_png(t.captures() / "highscore.png");
    for (int y = 115; y < 258; ++y) {
        for (int x = 250; x < 250 + 8 * 18; ++x) {
            ASSERT_EQ(shot.pixel(x, y), erwartet.rgb_at(x, y)) << x << "," << y;
        }
    }
}

TEST(Titelbild, SameScriptGivesByteIdenticalCaptures) {
    std::string erste_aufnahme;
    std::string erster_ton;
    for (int lauf = 0; lauf < 2; ++lauf) {
        TestMachine t = titellauf();
        ASSERT_EQ(t.run_game(), 0) << t.errors();
        const std::string aufnahme = read_file(t.captures() / "titel.png");
        const std::string ton = read_file(t.captures() / "sound.log");
        if (lauf == 0) {
            erste_aufnahme = aufnahme;
            erster_ton = ton;
        } else {
            EXPECT_EQ(aufnahme, erste_aufnahme);
            EXPECT_EQ(ton, erster_ton);
        }
    }
}

TEST(Start, MissingSpriteFileStopsWithRuntimeError2) {
    TestMachine t({.headless = true, .script = TITEL_SKRIPT});
    EXPECT_EQ(t.run_game(), 2);
    EXPECT_EQ(t.errors().rfind("Runtime error 2: mops.pic: ", 0), 0u) << t.errors();
}

TEST(Start, WithoutDisplayWaitsForReturnAndEndsWithTheDriverMessage) {
    TestMachine t({.display = false, .terminal_input = "\nnoch eine Zeile\n"});
    EXPECT_EQ(t.run_game(), 0);
    EXPECT_EQ(t.terminal(),
              "Leider nur für EGA/VGA vorgesehen! Sorry...\n"
              "\aBitte den BGI-Treiber ins Verzeichnis Kopieren...\n\r\n");
    EXPECT_EQ(t.terminal_unread(), "noch eine Zeile\n") << "exactly one line is read";
    EXPECT_FALSE(fs::exists(t.file("KELUMA.dat")));
}

TEST(Start, AScreenThatCannotBeShownEndsAsAFailedInitgraph) {
    TestMachine t({.sprites = true});
    t.fake().screen_opens = false;
    EXPECT_EQ(t.run_game(), 0) << t.errors();
    EXPECT_EQ(t.terminal(), "\aBitte den BGI-Treiber ins Verzeichnis Kopieren...\n\r\n");
    EXPECT_EQ(t.errors(), "");
    EXPECT_FALSE(fs::exists(t.file("KELUMA.dat")));
}

TEST(Start, ClosingTheWindowEndsInOrderWithoutWaiting) {
    // Closed at the name prompt, and at the question after it.
    for (int schliessen_bei : {1, 2}) {
        TestMachine t({.sprites = true});
        t.fake().typing = {keys::ENTER, keys::ENTER};
        t.fake().close_window_at = schliessen_bei;
        EXPECT_EQ(t.run_game(), 0) << t.errors();
        EXPECT_EQ(t.fake().input_waits, schliessen_bei);
        EXPECT_EQ(t.terminal(), ABSCHIED);
        EXPECT_FALSE(t.m.graphics.is_open());
    }
}

TEST(Ende, ExitCodesSayWhatHappened) {
    {
        SCOPED_TRACE("the script is used up while the game waits for a key");
        TestMachine t({.headless = true, .script = "wait 100\n", .sprites = true});
        EXPECT_EQ(t.run_game(), 66);
        EXPECT_EQ(t.errors(), "script: input script ended while the game waits for a key\n");
    }
    {
        SCOPED_TRACE("a failure that nothing else catches");
        TestMachine t({.sprites = true});
        t.fake().on_show_screen_now = [] { throw std::runtime_error("the disk caught fire"); };
        EXPECT_EQ(t.run_game(), 70);
        EXPECT_EQ(t.errors(), "KELUMA: internal failure: the disk caught fire\n");
    }
}

}  // namespace
}  // namespace keluma
