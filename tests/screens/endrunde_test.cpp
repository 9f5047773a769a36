#include "screens/endrunde.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "musik/lied.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/fonts.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/screens/bildschirm.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

// The melody's length on the virtual clock; the fires start after it.
constexpr Micros LIED_MS = 50688;

constexpr Micros ms(Micros anzahl) { return anzahl * MICROS_PER_MS; }

std::string farbe(int nummer) {
    const Rgb rgb = ega_to_rgb(DEFAULT_PALETTE[static_cast<std::size_t>(nummer)]);
    return {static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)};
}

// A picture of one pixel in colour `nummer`, in the plane layout.
std::vector<std::uint8_t> punktbild(int nummer) {
    std::vector<std::uint8_t> bytes = {0, 0, 0, 0};
    for (int ebene = 0; ebene < 4; ++ebene) {
        bytes.push_back((nummer >> ebene) & 1 ? 0x80 : 0);
    }
    return bytes;
}

// The finale's pictures as single pixels of their own colours, so that
// every picture shows exactly where it stands.
const std::map<std::size_t, int> PUNKTFARBE = {{6, 9},  {7, 10},  {15, 11}, {16, 12}, {1, 13},
                                               {9, 14}, {10, 15}, {12, 4},  {13, 5}};

struct Finale : Bildschirm {
    explicit Finale(const std::string& skript) : Bildschirm(skript) {
        spiel.z.SPIELER = cp437("Jörg Weiß ");
        for (const auto& [bild, nummer] : PUNKTFARBE) {
            spiel.z.BILD[bild] = punktbild(nummer);
        }
    }

    // Runs the finale to the program's end; the time it ended.
    Micros bis_zum_ende() {
        const ProgramEnd ende = program_end_of([&] { ENDRUNDE(spiel); });
        EXPECT_EQ(ende.exit_code, 0);
        return m.clock.now();
    }
};

std::string nach(Micros ms_nach_dem_lied) {
    return "wait " + std::to_string(LIED_MS + ms_nach_dem_lied) + "\n";
}

TEST(ENDRUNDE, RingsFiguresAndTextsStandWhereTheyBelong) {
    Finale f("wait 1000\nshot lied\n" + nach(45 - 1000) +
             "shot feuer1\nwait 90\nshot feuer2\n"
             "wait 92\nshot feuer3\nwait 1000\nkey Enter\nwait 1000\nkey Enter\n");
    f.bis_zum_ende();
    const Png lied = f.aufnahme("lied");

    struct Stelle {
        int x, y, bild;
    };
    // Both rings at the telling angles 0, 22, 88, 176, 264 and 330 degrees.
    const std::vector<Stelle> stellen = {{520, 175, 6},
                                         {504, 141, 7},
                                         {308, 84, 6},
                                         {81, 169, 6},
                                         {277, 266, 6},
                                         {491, 220, 16},
                                         {580, 175, 6},
                                         {560, 132, 7},
                                         {310, 59, 6},
                                         {21, 167, 6},
                                         {271, 290, 6},
                                         {542, 233, 16},
                                         // The pug between the devils.
                                         {300, 175, 1},
                                         {220, 175, 9},
                                         {380, 175, 10}};
    for (const Stelle& s : stellen) {
        EXPECT_EQ(lied.pixel(s.x, s.y), farbe(PUNKTFARBE.at(static_cast<std::size_t>(s.bild))))
            << s.x << "," << s.y;
    }
    // Each ring shows each of its four pictures four times.
    std::map<std::string, int> anzahl;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            ++anzahl[lied.pixel(x, y)];
        }
    }
    for (const std::size_t bild : {6u, 7u, 15u, 16u}) {
        EXPECT_EQ(anzahl[farbe(PUNKTFARBE.at(bild))], 8) << "picture " << bild;
    }

    // The texts in the Script font, green, with the umlauts and the sharp
    // s of the font itself; everything else is black.
    Bildschirm vorlage("");
    Graphics& g = vorlage.m.graphics;
    g.SETCOLOR(2);
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    g.SETUSERCHARSIZE(1, 1, 1, 2);
    g.OUTTEXTXY(1, 1, cp437("Wunderbar!  Sie haben die Natur gerettet!"));
    g.OUTTEXTXY(30, 25, cp437("Sie sind der wahre Sieger, Jörg Weiß "));
    g.OUTTEXTXY(1, 320, cp437("Viele Blumengrüße wünscht Lurvik-Computing"));
    ASSERT_NE(script_glyph(cp437("ß")[0]).strokes.data(), script_glyph('?').strokes.data());
    int schrift = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (g.pixel(x, y) == 2) {
                ++schrift;
                ASSERT_EQ(lied.pixel(x, y), farbe(2)) << x << "," << y;
            } else if (lied.pixel(x, y) == farbe(2)) {
                ADD_FAILURE() << "green beside the texts at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(schrift, 1000);

    // No fire during the melody; then both fires show one picture at a
    // time, the lower one from the second half of the first cycle on.
    const std::string schwarz = farbe(0);
    EXPECT_EQ(lied.pixel(300, 135), schwarz);
    EXPECT_EQ(lied.pixel(300, 225), schwarz);
    const Png feuer1 = f.aufnahme("feuer1");
    EXPECT_EQ(feuer1.pixel(300, 135), farbe(4));
    EXPECT_EQ(feuer1.pixel(300, 225), schwarz);
    const Png feuer2 = f.aufnahme("feuer2");
    EXPECT_EQ(feuer2.pixel(300, 135), farbe(5));
    EXPECT_EQ(feuer2.pixel(300, 225), farbe(5));
    const Png feuer3 = f.aufnahme("feuer3");
    EXPECT_EQ(feuer3.pixel(300, 135), farbe(4));
    EXPECT_EQ(feuer3.pixel(300, 225), farbe(4));
}

TEST(ENDRUNDE, AKeyEndsTheFiresAtOnceOrAfterTheirCycle) {
    struct Fall {
        const char* was;
        std::string skript;
        Micros ende;  // after the melody
    };
    // A fire cycle: 90 ms, a look at the keyboard, 90 ms, another look.
    const std::vector<Fall> faelle = {
        // Found after the first half of the first cycle, still waiting for
        // the highscore screen, which it ends at once.
        {"a key during the melody", "wait 20000\nkey a Enter\n", ms(90)},
        // The first half of the third cycle: the same.
        {"a key in a first half", nach(2 * 182 + 30) + "key a Enter\n", ms(2 * 182 + 90)},
        // The second half: the cycle ends, the keys are thrown away, and
        // the highscore screen waits for a Return of its own.
        {"a key in a second half",
         nach(2 * 182 + 120) + "key a Enter\nwait " + std::to_string(5000 - (2 * 182 + 120)) +
             "\nkey Enter\n",
         ms(5000)},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        Finale f(fall.skript);
        EXPECT_EQ(f.bis_zum_ende(), ms(LIED_MS) + fall.ende);
        EXPECT_NE(f.t.terminal().find("Vielen Dank"), std::string::npos) << f.t.terminal();
    }
}

TEST(ENDRUNDE, KeysTypedBeforeAreThrownAwayAndSpielendeKeepsItsColours) {
    // Two Returns typed during play would end the fires and the highscore
    // screen at once; thrown away, the fires wait for a key of their own.
    Finale f(nach(5 * 182 + 120) + "key a\nwait 500\nshot liste\nkey Enter\n");
    f.m.keyboard.type(keys::ENTER);
    f.m.keyboard.type(keys::ENTER);
    EXPECT_EQ(f.bis_zum_ende(), ms(LIED_MS + 5 * 182 + 120 + 500));
    // The highscore screen's line is drawn in the finale's green.
    const Png liste = f.aufnahme("liste");
    EXPECT_EQ(liste.pixel(40, 55), farbe(2));
    EXPECT_EQ(liste.pixel(595, 55), farbe(2));
}

TEST(ENDRUNDE, AClosedWindowEndsItAtOnce) {
    // During the melody and among the fires.
    for (const Micros zu : {ms(10000), ms(LIED_MS + 500)}) {
        Bildschirm b(keluma::test::Setup{.graphics = true, .sprites = true});
        b.t.fake().close_window_at_time = zu;
        b.spiel.z.SPIELER = "Mops      ";
        EXPECT_THROW(ENDRUNDE(b.spiel), WindowClosed);
        EXPECT_EQ(b.t.fake().clock, zu);
    }
}

}  // namespace
}  // namespace keluma::test
