#include "scores/spielende.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "platform/program_end.hpp"
#include "tests/scores/testspiel.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

const std::string ABSCHIED =
    "KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026\n"
    "Vielen Dank für Ihr Interesse...\n";

void grafik_an(Machine& m) {
    int driver = DETECT;
    int mode = 0;
    m.graphics.DETECTGRAPH(driver, mode);
    mode = EGAHI;
    m.graphics.INITGRAPH(driver, mode, "");
}

// A w x h image of one colour in the plane layout PUTIMAGE takes.
std::vector<std::uint8_t> bild(int w, int h, int farbe) {
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(w - 1), 0,
                                       static_cast<std::uint8_t>(h - 1), 0};
    const int zeilenbytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        for (int ebene = 0; ebene < 4; ++ebene) {
            for (int b = 0; b < zeilenbytes; ++b) {
                const int bits = std::min(8, w - 8 * b);
                const auto maske = static_cast<std::uint8_t>(0xFF00 >> bits);
                bytes.push_back((farbe >> ebene) & 1 ? maske : 0);
            }
        }
    }
    return bytes;
}

int ende_von(const std::function<void()>& aufruf) {
    try {
        aufruf();
    } catch (const ProgramEnd& ende) {
        EXPECT_EQ(ende.diagnostic, "");
        return ende.exit_code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
}

constexpr int SEITENBLUME = 14;  // colour of the test's BILD[2]
constexpr int OBENBLUME = 2;     // colour of the test's BILD[11]

bool dunkel(const Png& shot, int x, int y) { return shot.pixel(x, y) == std::string(3, '\0'); }

std::string farbe(int nummer) {
    const Rgb rgb = ega_to_rgb(DEFAULT_PALETTE[static_cast<std::size_t>(nummer)]);
    return {static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)};
}

// The texts of the list as the library draws them in the screen's style,
// and the size of one character cell in that style.
struct Referenz {
    Framebuffer pixel;
    int breite, hoehe;
};

Referenz listentexte(const std::vector<std::string>& zeilen) {
    Testspiel r;
    grafik_an(r.m);
    Graphics& g = r.m.graphics;
    g.SETCOLOR(7);
    g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 1);
    g.SETUSERCHARSIZE(1, 2, 2, 1);
    g.OUTTEXTXY(250, 70, "Spieler  :  Punktzahl");
    g.OUTTEXTXY(250, 90, "---------------------");
    for (std::size_t p = 1; p <= zeilen.size(); ++p) {
        g.OUTTEXTXY(250, 100 + 15 * static_cast<int>(p), zeilen[p - 1]);
    }
    g.OUTTEXTXY(250, 270, "Weiter RETURN-Taste...");
    return {g.pixels(), g.TEXTWIDTH("M"), g.TEXTHEIGHT("M")};
}

struct Bildschirmfall {
    const char* was;
    std::string datei;  // empty: no file
    std::int16_t punkte;
    int zeichenfarbe;  // left by the screen before
    std::vector<std::string> zeilen;
};

TEST(SPIELENDE, ShowsTheListInItsFrameThenSaysFarewellWithExitCode0) {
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
        WorkingDirectory wd(false);
        if (!f.datei.empty()) {
            schreiben("KELUMA.dat", f.datei);
        }
        Testspiel t("wait 100\nshot hs\nkey Enter\n", wd.path() / "shots");
        grafik_an(t.m);
        Spielzustand& z = t.spiel.z;
        z.MAXX = 640;
        z.MAXY = 350;
        z.BILD[2] = bild(10, 10, SEITENBLUME);
        z.BILD[11] = bild(10, 10, OBENBLUME);
        z.PUNKTE = f.punkte;
        t.m.graphics.SETCOLOR(f.zeichenfarbe);
        t.m.speaker.SOUND(440);

        EXPECT_EQ(ende_von([&] { SPIELENDE(t.spiel); }), 0);
        EXPECT_TRUE(z.punkte_eingetragen);
        EXPECT_FALSE(t.m.graphics.is_open());
        EXPECT_EQ(t.m.speaker.current_hz(), 0);
        EXPECT_EQ(t.out.str(), ABSCHIED);
        if (!f.datei.empty()) {
            EXPECT_EQ(read_file("KELUMA.dat"), f.datei);
        }

        const Png shot = read_png(wd.path() / "shots" / "hs.png");
        // The frame: side flowers every 45 rows, top and bottom ones every
        // 45 columns from x = 30.
        for (int i = 0; i <= 7; ++i) {
            EXPECT_EQ(shot.pixel(0, 45 * i), farbe(SEITENBLUME)) << i;
            EXPECT_EQ(shot.pixel(605, 45 * i), farbe(SEITENBLUME)) << i;
            EXPECT_TRUE(dunkel(shot, 604, 45 * i)) << i;
        }
        for (int i = 1; i <= 13; ++i) {
            const int x = 45 * i - 15;
            EXPECT_EQ(shot.pixel(x, 0), farbe(OBENBLUME)) << i;
            EXPECT_EQ(shot.pixel(x, 319), farbe(OBENBLUME)) << i;
            EXPECT_TRUE(dunkel(shot, x - 1, 0)) << i;
            EXPECT_TRUE(dunkel(shot, x, 318)) << i;
        }
        // The banner fills columns 6..74 of row 4; the line under it is
        // drawn in the colour left set.
        bool banner = false;
        for (int x = 40; x < 592; ++x) {
            for (int y = 42; y < 55; ++y) {
                banner = banner || !dunkel(shot, x, y);
            }
        }
        EXPECT_TRUE(banner);
        for (int y = 42; y < 55; ++y) {
            EXPECT_TRUE(dunkel(shot, 592, y)) << y;
        }
        EXPECT_EQ(shot.pixel(40, 55), farbe(f.zeichenfarbe));
        EXPECT_EQ(shot.pixel(595, 55), farbe(f.zeichenfarbe));
        EXPECT_TRUE(dunkel(shot, 39, 55));
        EXPECT_TRUE(dunkel(shot, 596, 55));

        // Each row: text stands exactly in the character cells that hold
        // something other than a space.
        const Referenz erwartet = listentexte(f.zeilen);
        const int hoehe = std::min(erwartet.hoehe, 15);
        for (std::size_t p = 1; p <= 10; ++p) {
            const std::string& zeile = f.zeilen[p - 1];
            const int y0 = 100 + 15 * static_cast<int>(p);
            for (std::size_t i = 0; i < zeile.size() + 2; ++i) {
                const int x0 = 250 + erwartet.breite * static_cast<int>(i);
                bool tinte = false;
                for (int y = y0; y < y0 + hoehe; ++y) {
                    for (int x = x0; x < x0 + erwartet.breite; ++x) {
                        tinte = tinte || !dunkel(shot, x, y);
                    }
                }
                const bool zeichen = i < zeile.size() && zeile[i] != ' ';
                EXPECT_EQ(tinte, zeichen) << "row " << p << " \"" << zeile << "\" cell " << i;
            }
        }
        // And the texts are the right ones, in light grey.
        int falsch = 0;
        for (int y = 60; y < 300; ++y) {
            for (int x = 240; x < 500; ++x) {
                const auto nummer = erwartet.pixel[static_cast<std::size_t>(y * SCREEN_WIDTH + x)];
                falsch += shot.pixel(x, y) != farbe(nummer);
            }
        }
        EXPECT_EQ(falsch, 0);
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
        WorkingDirectory wd(false);
        Testspiel t;  // an empty script: any wait would end the run
        if (f.grafik) {
            grafik_an(t.m);
        }
        t.spiel.z.PUNKTE = 37;
        t.spiel.z.punkte_eingetragen = f.schon_eingetragen;
        EXPECT_EQ(ende_von([&] { spielende_fenster_geschlossen(t.spiel); }), 0);
        EXPECT_EQ(t.out.str(), ABSCHIED);
        EXPECT_FALSE(t.m.graphics.is_open());
        EXPECT_EQ(dateien(), f.dateien_danach);
        if (!f.schon_eingetragen) {
            EXPECT_EQ(read_file("KELUMA.dat").substr(7 * 15, 15), satz("Mops      ", 37));
        }
    }
}

}  // namespace
}  // namespace keluma::test
