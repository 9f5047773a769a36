#include "screens/spielinfo.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "musik/lied.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/fonts.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/screens/bildschirm.hpp"
#include "tests/support/fake_backend.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

namespace fs = std::filesystem;

constexpr Micros LIED_MS = 50688;

const std::string SCHWARZ("\x00\x00\x00", 3);
const std::string HELLGRAU("\xAA\xAA\xAA", 3);
const std::string ROT("\xAA\x00\x00", 3);

// The screen as it stands, for the same checks as a shot.
struct Schirm {
    const Graphics& g;
    std::string pixel(int x, int y) const {
        const Rgb rgb = g.rgb_at(x, y);
        return {static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)};
    }
};

// Whether the text cells from (spalte, reihe) on show `utf8` as the
// console draws it: in `vorn` on black.
template <typename Bild>
::testing::AssertionResult zeigt(const Bild& bild, int spalte, int reihe, std::string_view utf8,
                                 const std::string& vorn) {
    const std::string text = utf8_to_cp437(utf8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = glyph_8x14(static_cast<std::uint8_t>(text[i]));
        const int links = (spalte - 1 + static_cast<int>(i)) * 8;
        const int oben = (reihe - 1) * 14;
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 8; ++x) {
                const std::string& soll = glyph[y] & (0x80 >> x) ? vorn : SCHWARZ;
                if (bild.pixel(links + x, oben + y) != soll) {
                    return ::testing::AssertionFailure()
                           << "\"" << utf8 << "\" at column " << spalte << " row " << reihe
                           << ": character " << i << " differs at " << links + x << "," << oben + y;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether every pixel of the rectangle is black.
template <typename Bild>
bool leer(const Bild& bild, int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (bild.pixel(x, y) != SCHWARZ) {
                return false;
            }
        }
    }
    return true;
}

std::string name_eingeben(const std::string& name) {
    return "wait 10\n" + (name.empty() ? "" : "type " + name + "\n") + "key Enter\nwait 10\n";
}

TEST(SPIELINFO, TheNameAsTypedFilledUpToTenCharacters) {
    struct Fall {
        std::string getippt;
        std::string name;
        std::int16_t leben;
    };
    const std::vector<Fall> faelle = {
        {"", "unbekannt ", 3},
        {"Mops", "Mops      ", 3},
        {"Lena Sophi", "Lena Sophi", 3},
        {"Lena Sophie", "Lena Sophi", 3},  // the eleventh is refused
        {"KORINA", "KORINA    ", 99},
        {"korina", "korina    ", 3},
        {" KORINA", " KORINA   ", 3},
        // Filled up, these equal the easy mode's form, yet give no reserves.
        {"KORINA ", "KORINA    ", 3},
        {"KORINA    ", "KORINA    ", 3},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE("typed \"" + fall.getippt + "\"");
        // A typed space ends the script's word: type it as a key.
        std::string skript = "wait 10\n";
        for (const char zeichen : fall.getippt) {
            skript += zeichen == ' ' ? "key Space\n" : std::string("key ") + zeichen + "\n";
        }
        Bildschirm b(skript + "key Enter\nwait 10\nkey n\n");
        SPIELINFO(b.spiel);
        EXPECT_EQ(b.spiel.z.SPIELER, fall.name);
        EXPECT_EQ(b.spiel.z.LEBEN, fall.leben);
        EXPECT_EQ(b.spiel.z.LEVEL, 1);
    }
}

TEST(SPIELINFO, TheAnswerChoosesTheStartLevelOrGoesOnToTheGame) {
    struct Fall {
        const char* taste;
        std::uint8_t level;
    };
    const std::vector<Fall> faelle = {{"5", 5}, {"2", 2}, {"9", 9}, {"1", 1},     {"0", 1},
                                      {"n", 1}, {"N", 1}, {"x", 1}, {"Enter", 1}, {"Up", 1}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.taste);
        Bildschirm b(name_eingeben("Mops") + "key " + fall.taste + "\n");
        SPIELINFO(b.spiel);
        EXPECT_EQ(b.spiel.z.LEVEL, fall.level);
        // No instructions: the name screen stands over the title, in the
        // console's light grey, until the game draws over it.
        const Schirm schirm{b.m.graphics};
        EXPECT_TRUE(zeigt(schirm, 30, 16, "Ihr Name bitte:Mops", HELLGRAU));
        EXPECT_TRUE(zeigt(schirm, 30, 19, "Spielanleitung(J/N)? ", HELLGRAU));
        EXPECT_EQ(b.m.clock.now(), 20 * MICROS_PER_MS) << "no melody";
        ViewPortType viewport;
        b.m.graphics.GETVIEWSETTINGS(viewport);
        EXPECT_EQ(viewport, ViewPortType{});
    }

    // An arrow key's second code waits for the play loop.
    Bildschirm b(name_eingeben("Mops") + "key Up\n");
    SPIELINFO(b.spiel);
    ASSERT_TRUE(b.m.keyboard.KEYPRESSED());
    EXPECT_EQ(b.m.keyboard.READKEY(), 72);
}

TEST(SPIELINFO, EscapeAtTheQuestionEndsTheProgramWithScore0) {
    Bildschirm b(name_eingeben("Mops") + "key Esc\nwait 10\nkey Enter\n");
    const ProgramEnd ende = program_end_of([&] { SPIELINFO(b.spiel); });
    EXPECT_EQ(ende.exit_code, 0);
    EXPECT_EQ(b.spiel.z.PUNKTE, 0);
    EXPECT_TRUE(b.spiel.z.punkte_eingetragen);
    EXPECT_NE(b.t.terminal().find("Vielen Dank"), std::string::npos) << b.t.terminal();
    // Nothing was entered: the file the start created stays empty.
    EXPECT_EQ(fs::file_size(b.t.file("KELUMA.dat")), 0u);
}

// The pages are read with J or j; the melody plays under the first.
std::string anleitung(const char* taste) {
    return name_eingeben("Mops") + "shot name\nkey " + taste + "\nwait 1000\nshot seite1\nwait " +
           std::to_string(LIED_MS) + "\nkey Enter\nwait 10\nshot seite2\nkey Enter\n";
}

TEST(SPIELINFO, TwoPagesOfInstructionsInsideTheFrame) {
    Bildschirm b(anleitung("j"));
    SPIELINFO(b.spiel);
    const Png name = b.aufnahme("name");
    const Png seite1 = b.aufnahme("seite1");
    const Png seite2 = b.aufnahme("seite2");

    // The frame stays; the inside is cleared to black for each page.
    for (int y = 0; y < SCREEN_HEIGHT; y += 3) {
        for (int x = 0; x < SCREEN_WIDTH; x += 3) {
            const bool im_rahmen = x >= 35 && x <= 605 && y >= 35 && y <= 315;
            if (!im_rahmen) {
                ASSERT_EQ(seite1.pixel(x, y), name.pixel(x, y)) << x << "," << y;
                ASSERT_EQ(seite2.pixel(x, y), name.pixel(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(leer(seite1, 35, 35, 605, 41));    // above the heading
    EXPECT_TRUE(leer(seite1, 35, 266, 605, 279));  // row 20
    EXPECT_TRUE(leer(seite2, 35, 35, 605, 97));    // rows 3 to 7

    EXPECT_TRUE(zeigt(seite1, 28, 4, "I n f o r m a t i o n e n", HELLGRAU));
    EXPECT_TRUE(zeigt(seite1, 28, 5, "-------------------------", HELLGRAU));
    // The makers' notice: red, five rows, at most 68 columns from column 6.
    int rot = 0;
    for (int y = 70; y < 140; ++y) {
        for (int x = 35; x <= 605; ++x) {
            const std::string pixel = seite1.pixel(x, y);
            if (pixel == ROT) {
                ++rot;
                EXPECT_TRUE(x >= 40 && x < 40 + 68 * 8) << x << "," << y;
            } else {
                EXPECT_EQ(pixel, SCHWARZ) << x << "," << y;
            }
        }
    }
    EXPECT_GT(rot, 1000);
    struct Zeile {
        const Png& seite;
        int spalte, reihe;
        std::string_view text;
    };
    const Zeile zeilen[] = {
        {seite1, 6, 11, "Wie Sie ahnen können,wird dies ein friedliches Spiel sein ohne Waffen."},
        {seite1, 6, 15, "Obst einsammeln. Die kleinen Teufelchen aber sind,wie im Leben, öfter"},
        {seite1, 6, 17, "im Weg herum und kosten wertvolle Zeit. Außerdem lassen die gemeinen"},
        {seite1, 6, 19, "Achtung, während das Feuer brennt, steht die gesamte Spielhandlung!"},
        {seite1, 30, 21, "Weiter mit <RETURN>-Taste..."},
        {seite2, 6, 8, "Sollte ausgerechnet Sie als Spielfigur das Feuer treffen, war es "},
        {seite2, 6, 9, "natürlich Pech und heißt ** GAME OVER** ! "},
        {seite2, 6, 13, "Ich wünsche Ihnen viel Spaß bei diesem einmal etwas anders "},
        {seite2, 6, 14, "aufgebautem Spiel..."},
        {seite2, 30, 17, "Weiter mit <RETURN>-Taste..."},
    };
    for (const Zeile& zeile : zeilen) {
        EXPECT_TRUE(zeigt(zeile.seite, zeile.spalte, zeile.reihe, zeile.text, HELLGRAU));
    }
    EXPECT_TRUE(leer(seite2, 35, 280, 605, 315)) << "page 1's last lines are gone";

    // Left behind: the frame around an empty inside, the whole screen as
    // the viewport again, without clipping.
    const Schirm danach{b.m.graphics};
    EXPECT_TRUE(leer(danach, 35, 35, 604, 318));
    ViewPortType viewport;
    b.m.graphics.GETVIEWSETTINGS(viewport);
    EXPECT_EQ(viewport, (ViewPortType{0, 0, 639, 349, CLIPOFF}));
}

TEST(SPIELINFO, AReturnDuringTheMelodyTurnsThePageWhenItIsOver) {
    // J read at 20 ms; the melody ends 50688 ms later. The second Return
    // is thrown away with the first page.
    Bildschirm b(name_eingeben("Mops") + "key J\nwait 5000\nkey Enter Enter\nwait " +
                 std::to_string(LIED_MS - 5000 - 20) + "\nshot davor\nwait 40\nshot danach\n" +
                 "key Enter\n");
    SPIELINFO(b.spiel);
    EXPECT_TRUE(zeigt(b.aufnahme("davor"), 30, 21, "Weiter mit <RETURN>-Taste...", HELLGRAU));
    EXPECT_TRUE(zeigt(b.aufnahme("danach"), 30, 17, "Weiter mit <RETURN>-Taste...", HELLGRAU));
    EXPECT_EQ(b.m.clock.now(), (20 + LIED_MS + 20) * MICROS_PER_MS);

    // The melody in the sound log: 119 notes from the J on.
    std::istringstream log(read_file(b.t.captures() / "sound.log"));
    long ms = 0;
    int hz = 0;
    int noten = 0;
    long erste = -1;
    while (log >> ms >> hz) {
        if (hz != 0) {
            ++noten;
            erste = erste < 0 ? ms : erste;
        }
    }
    EXPECT_EQ(noten, 119);
    EXPECT_EQ(erste, 20);
}

TEST(SPIELINFO, AClosedWindowEndsTheProgramAtOnceAndInOrder) {
    struct Fall {
        const char* wo;
        int eingabe;  // the wait for a key at which it closes; 0: by time
        Micros zu;
    };
    const std::vector<Fall> faelle = {
        {"at the name prompt", 1, 0},
        {"at the question", 2, 0},
        {"during the melody", 0, 5000 * MICROS_PER_MS},
        {"on page 1 after the melody", 3, 0},
        {"on page 2", 4, 0},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wo);
        // The whole program from the title on: Return for the name, J for
        // the instructions, then Returns.
        TestMachine t({.sprites = true});
        FakeBackend& fake = t.fake();
        fake.typing = {keys::ENTER, keystroke_for_character('j'), keys::ENTER, keys::ENTER,
                       keys::ENTER};
        fake.close_window_at = fall.eingabe;
        fake.close_window_at_time = fall.zu;
        EXPECT_EQ(t.run_game(), 0);
        EXPECT_EQ(t.errors(), "");
        EXPECT_FALSE(t.m.graphics.is_open());
        EXPECT_NE(t.terminal().find("Vielen Dank"), std::string::npos);
        EXPECT_EQ(fake.tones.back().hz, 0);
        if (fall.eingabe == 0) {
            EXPECT_EQ(fake.clock, fall.zu);
        } else {
            EXPECT_EQ(fake.input_waits, fall.eingabe);
        }
    }
}

}  // namespace
}  // namespace keluma::test
