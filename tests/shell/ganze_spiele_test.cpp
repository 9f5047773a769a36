#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/bilder.hpp"
#include "game/mopslauf.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/program_end.hpp"
#include "scores/highscore_datei.hpp"
#include "shell/hauptprogramm.hpp"
#include "tests/game/spieltisch.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"
#include "tools/mopsspieler/mopsspieler.hpp"

namespace keluma::test {
namespace {

using Platz = std::pair<std::string, std::int32_t>;
using Liste = std::vector<Platz>;

// A machine on the files of directory `dir`, for the game's own file code.
struct Dateien {
    explicit Dateien(const std::filesystem::path& dir) : m(backend, out, in, dir) {}
    FakeBackend backend;
    std::ostringstream out;
    std::istringstream in;
    Machine m;
    Spiel spiel{m};
};

// The highscore file in `dir`, written and read through the game's code.
void highscores_schreiben(const std::filesystem::path& dir, const Liste& liste) {
    Dateien d(dir);
    HIGHSCORE_LADEN(d.spiel);
    for (std::size_t i = 1; i <= liste.size(); ++i) {
        d.spiel.z.INHALT[i].set_VORNAME(liste[i - 1].first);
        d.spiel.z.INHALT[i].SUMME_PUNKTE = liste[i - 1].second;
    }
    HIGHSCORE_ABSPEICHERN(d.spiel);
}

Liste highscores_lesen(const std::filesystem::path& dir) {
    Dateien d(dir);
    HIGHSCORE_LADEN(d.spiel);
    Liste liste;
    for (std::size_t i = 1; i <= 10; ++i) {
        liste.emplace_back(d.spiel.z.INHALT[i].VORNAME(), d.spiel.z.INHALT[i].SUMME_PUNKTE);
    }
    return liste;
}

// Past the name screen: no name, and no instructions.
const std::deque<Keystroke> NAMENSBILDSCHIRM = {keys::ENTER, keystroke_for_character('n')};

const Liste LISTE = {{"Rex", 200}, {"Susi", 150}, {"Bo", 100}, {"Lena", 50}, {"Tim", 5},
                     {"Zoe", 4},   {"Ida", 3},    {"Max", 2},  {"Ute", 1},   {"Kai", 1}};

std::string banner_text(int level, int leben) {
    return cp437("Level:") + std::to_string(level) + cp437(" / Kraftreserven:") +
           std::to_string(leben);
}

// The whole program on the fake machine, in a directory with the sprite
// files, past the name screen. Every level banner is read back from the
// screen while it stands; the player, when it plays, walks the pug at every
// poll; the finale gets a space whenever it polls with no key waiting.
struct Lauf {
    Lauf() {
        tippen({});
        t.backend.beim_warten = [this](Micros bis) {
            if (bis - t.m.clock.now() == 2000 * MICROS_PER_MS) {
                const std::string text = banner_text(t.z.LEVEL, t.z.LEBEN);
                const int x = (SCREEN_WIDTH - 16 * static_cast<int>(text.size())) / 2;
                EXPECT_TRUE(zeigt_grafiktext(t.m.graphics, x, 136, text, 2, 4)) << text;
                banner.emplace_back(t.z.LEVEL, t.z.LEBEN);
                banner_zeit.push_back(t.m.clock.now());
                bei_banner();
            }
        };
        t.backend.bei_leerlauf = [this] {
            bei_leerlauf();
            if (t.z.LEVEL > 9) {
                if (t.m.keyboard.buffered() == 0) {
                    finale_taste = t.m.clock.now();
                    t.m.keyboard.type(keystroke_for_character(' '));
                }
            } else if (spielt) {
                if (const auto zug = spieler.zug(t.spiel)) {
                    t.m.keyboard.type(*zug);
                }
            }
        };
    }

    int laufen() { return run_keluma(t.spiel, fehler); }

    // The keys typed when the game waits for one, after the name screen's.
    void tippen(std::initializer_list<Keystroke> tasten) {
        t.backend.typing = NAMENSBILDSCHIRM;
        t.backend.typing.insert(t.backend.typing.end(), tasten);
    }
    std::filesystem::path datei(const char* name) const { return t.verzeichnis.path() / name; }
    Liste highscores() const { return highscores_lesen(t.verzeichnis.path()); }

    Spieltisch t{false};
    Mopsspieler spieler;
    bool spielt = false;
    std::vector<std::pair<int, int>> banner;  // level and reserves
    std::vector<Micros> banner_zeit;
    Micros finale_taste = -1;  // the last key typed at the finale
    std::function<void()> bei_banner = [] {};
    std::function<void()> bei_leerlauf = [] {};
    std::ostringstream fehler;
};

const std::string ABSCHIED = "Vielen Dank für Ihr Interesse...";

TEST(GanzesSpiel, FromTheNameThroughTheInstructionsAndNineLevelsToTheFinaleAndTheFarewell) {
    // The whole program: the hidden name gives 99 reserves, so that the
    // devils' luck cannot end the game; J shows the instructions, whose
    // first page the melody holds; each level is won at last; the finale
    // takes a key, the highscore screen a Return.
    Lauf lauf;
    lauf.spielt = true;
    lauf.t.backend.typing.clear();
    lauf.t.backend.type_text("KORINA");
    lauf.t.backend.typing.insert(
        lauf.t.backend.typing.end(),
        {keys::ENTER, keystroke_for_character('j'), keys::ENTER, keys::ENTER, keys::ENTER});
    std::set<int> boni;  // the levels whose bonus warbled
    lauf.t.backend.beim_warten = [&, banner = lauf.t.backend.beim_warten](Micros bis) {
        banner(bis);
        if (bis - lauf.t.m.clock.now() == 50 * MICROS_PER_MS &&
            lauf.t.m.speaker.current_hz() == 1000 && lauf.t.z.BLUMEN_GESAMMELT == 6) {
            boni.insert(lauf.t.z.LEVEL);
        }
    };
    EXPECT_EQ(lauf.laufen(), 0) << lauf.fehler.str();
    EXPECT_EQ(lauf.t.out.str(),
              "KELUMA - Idee, Programm und Grafik: das KELUMA-Team, 2026\n"
              "Vielen Dank für Ihr Interesse...\n");
    EXPECT_TRUE(lauf.t.backend.typing.empty()) << "every key was asked for";

    // Banners of every level from 1 to 10, in order, the first after the
    // melody; the tenth build, past the ninth level, brings the finale,
    // whose fires wait for the key once the melody has played again.
    ASSERT_FALSE(lauf.banner.empty());
    EXPECT_EQ(lauf.banner.front(), (std::pair{1, 99}));
    EXPECT_GT(lauf.banner_zeit.front(), 50 * MICROS_PER_SECOND);
    EXPECT_EQ(lauf.banner.back().first, 10);
    for (std::size_t i = 1; i < lauf.banner.size(); ++i) {
        const int schritt = lauf.banner[i].first - lauf.banner[i - 1].first;
        EXPECT_TRUE(schritt == 1 ||
                    (schritt == 0 && lauf.banner[i].second == lauf.banner[i - 1].second - 1))
            << "banner " << i;
    }
    EXPECT_GT(lauf.finale_taste - lauf.banner_zeit.back(), 52 * MICROS_PER_SECOND);
    EXPECT_EQ(lauf.t.z.LEVEL, 10);
    EXPECT_EQ(boni, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_GT(lauf.t.z.PUNKTE, 9 * 50);
    EXPECT_EQ(lauf.highscores()[0], (Platz{"KORINA    ", lauf.t.z.PUNKTE}));
}

TEST(GanzesSpiel, LostByThePowerEndsAtTheQuestionAndNDoesNotEnterIt) {
    Lauf lauf;
    highscores_schreiben(lauf.t.verzeichnis.path(), LISTE);
    const std::string datei = read_file(lauf.datei("KELUMA.dat"));
    lauf.tippen({keystroke_for_character('n'), keystroke_for_character('x'), keys::ENTER});
    int eingaben = 0;  // after the name screen
    lauf.t.backend.bei_eingabe = [&] {
        const Graphics& g = lauf.t.m.graphics;
        if (lauf.banner.empty()) {
            return;
        }
        if (++eingaben == 1) {
            // The question on the last screen of the game.
            EXPECT_TRUE(zeigt_grafiktext(g, 180, 250, "Noch ein Spiel( /N)?", 2, 4));
            EXPECT_TRUE(zeigt_grafiktext(g, 130, 150, "G A M E  O V E R", 3, 4));
            EXPECT_EQ(textzeile(g, 1).substr(4, 72),
                      " Level:  1                    Punkte:     0           Kraftreserven:  0 ");
        } else if (eingaben == 3) {
            // The highscore screen: the further key was thrown away, not
            // echoed after the banner line.
            EXPECT_EQ(lauf.t.m.console.WHEREX(), 6 + 69);
            EXPECT_EQ(lauf.t.m.keyboard.buffered(), 0u);
        }
    };
    EXPECT_EQ(lauf.laufen(), 0) << lauf.fehler.str();
    EXPECT_EQ(eingaben, 3);
    EXPECT_EQ(lauf.banner, (std::vector<std::pair<int, int>>{{1, 3}, {1, 2}, {1, 1}}));
    EXPECT_EQ(read_file(lauf.datei("KELUMA.dat")), datei) << "nothing entered";
    EXPECT_NE(lauf.t.out.str().find(ABSCHIED), std::string::npos);
}

TEST(GanzesSpiel, AFurtherGameAfterALostOneStartsAtLevel1With3Reserves) {
    // The player wins level 1; in level 2 the pug steps to column 11, where
    // a chase rule rewrites spot 10, and waits until the game is lost. The
    // answer j starts a further game, which Escape ends at its first poll.
    Lauf lauf;
    lauf.tippen({keystroke_for_character('j'), keystroke_for_character('x'), keys::ENTER});
    Framebuffer erstes_banner{}, letztes_banner{};
    lauf.bei_banner = [&] {
        if (lauf.banner.size() == 1) {
            erstes_banner = lauf.t.m.graphics.pixels();
        }
        letztes_banner = lauf.t.m.graphics.pixels();
    };
    int spiel = 1;
    lauf.bei_leerlauf = [&] {
        Spielzustand& z = lauf.t.z;
        lauf.spielt = spiel == 1 && z.LEVEL == 1;
        if (spiel == 1 && z.LEVEL == 2 && z.XF == 10 && z.TASTE == 0) {
            lauf.t.m.keyboard.type(keys::RIGHT);
        }
        if (spiel == 1 && z.LEBEN == 3 && z.LEVEL == 1 && lauf.banner.size() > 3) {
            spiel = 2;
            EXPECT_EQ(z.KRAFT, 596);
            EXPECT_EQ(z.PUNKTE, 0);
            EXPECT_EQ(std::pair(z.XR[10], z.YR[10]), (std::pair<std::uint8_t, std::uint8_t>{12, 3}))
                << "spot 10 outlives the game";
            EXPECT_EQ(textzeile(lauf.t.m.graphics, 1).substr(4, 72),
                      " Level:  1                    Punkte:     0           Kraftreserven:  3 ");
            lauf.t.m.keyboard.type(keys::ESCAPE);
        }
    };
    EXPECT_EQ(lauf.laufen(), 0) << lauf.fehler.str();
    EXPECT_EQ(spiel, 2);
    ASSERT_GE(lauf.banner.size(), 5u);
    EXPECT_EQ(lauf.banner[1], (std::pair{2, 3}));
    EXPECT_EQ(lauf.banner.back(), (std::pair{1, 3}));
    // The further game's banner stands where the first one stood.
    for (int y = 136; y <= 156; ++y) {
        for (int x = 120; x <= 520; ++x) {
            ASSERT_EQ(letztes_banner[static_cast<std::size_t>(y * SCREEN_WIDTH + x)],
                      erstes_banner[static_cast<std::size_t>(y * SCREEN_WIDTH + x)])
                << x << "," << y;
        }
    }
}

TEST(GanzesSpiel, EscapeInPlayEntersAPositiveScoreAtItsPlace) {
    // A headless script: past the name screen, four steps right to the
    // tulip on (14, 1), before the first devil jump, then Escape.
    TestMachine t({.headless = true,
                   .script = "wait 100\nkey Enter\nwait 100\nkey n\nwait 2100\n"
                             "key Right Right Right Right\nwait 1000\nshot vorher\nkey Esc\n"
                             "wait 100\nshot highscore\nkey Enter\n",
                   .captures = true,
                   .sprites = true,
                   .before_start = [](const std::filesystem::path& dir) {
                       highscores_schreiben(dir, LISTE);
                   }});
    ASSERT_EQ(t.run_game(), 0) << t.errors();
    EXPECT_NE(t.terminal().find(ABSCHIED), std::string::npos);
    Liste erwartet = LISTE;
    erwartet.insert(erwartet.begin() + 4, Platz{"unbekannt ", 10});
    erwartet.pop_back();
    EXPECT_EQ(highscores_lesen(t.dir()), erwartet);

    // Before Escape the pug stands on the tulip's cell, its old cell is
    // empty, and the status line shows the 10 points.
    const Png vorher = read_png(t.captures() / "vorher.png");
    const std::string BRAUN("\xAA\x55\x00", 3);
    const std::string SCHWARZ(3, '\0');
    EXPECT_EQ(vorher.pixel(zelle_x(14) + 10, zelle_y(1) + 25), BRAUN);
    EXPECT_EQ(vorher.pixel(zelle_x(10) + 10, zelle_y(1) + 25), SCHWARZ);
    const std::string status =
        textzeile_aus([&](int x, int y) { return vorher.pixel(x, y) != SCHWARZ; }, 1);
    EXPECT_NE(status.find("Punkte:    10"), std::string::npos) << status;
}

TEST(GanzesSpiel, ClosingTheWindowAtAnyMomentEndsInOrderWithTheScoreEntered) {
    // The window closes at the first moment of its kind; the program ends
    // as Escape would, without waiting for a key.
    struct Moment {
        const char* was;
        std::uint8_t level;
        bool spielt;
        std::function<bool(const Lauf&, Micros warten)> jetzt;  // -1: a wait for a key
    };
    const auto ms = [](Micros warten, int n) { return warten == n * MICROS_PER_MS; };
    const Moment momente[] = {
        {"the banner", 1, false, [&](const Lauf&, Micros w) { return ms(w, 2000); }},
        {"a move", 1, true, [&](const Lauf&, Micros w) { return ms(w, MOPS_BILDZEIT); }},
        {"a chirp", 1, false,
         [&](const Lauf& l, Micros w) { return ms(w, 1) && l.t.m.speaker.current_hz() >= 1800; }},
        {"the bonus", 1, true,
         [&](const Lauf& l, Micros w) { return ms(w, 50) && l.t.z.BLUMEN_GESAMMELT == 6; }},
        {"a fire", 5, true,
         [&](const Lauf& l, Micros w) { return ms(w, 100) && l.t.z.feuerzaehler == 1; }},
        {"GAME OVER", 1, false, [&](const Lauf&, Micros w) { return ms(w, 1000); }},
        {"the question after the game", 1, false,
         [&](const Lauf& l, Micros w) { return w < 0 && !l.banner.empty(); }},
    };
    for (const Moment& moment : momente) {
        SCOPED_TRACE(moment.was);
        Lauf lauf;
        lauf.t.z.LEVEL = moment.level;
        lauf.spielt = moment.spielt;
        std::int16_t punkte = -1;
        const auto schliessen = [&](Micros warten) {
            if (punkte < 0 && moment.jetzt(lauf, warten)) {
                punkte = lauf.t.z.PUNKTE;
                throw WindowClosed{};
            }
        };
        lauf.t.backend.beim_warten = [&, banner = lauf.t.backend.beim_warten](Micros bis) {
            banner(bis);
            schliessen(bis - lauf.t.m.clock.now());
        };
        int danach = 0;  // waits for a key after the close
        lauf.t.backend.bei_eingabe = [&] {
            danach += punkte >= 0 ? 1 : 0;
            schliessen(-1);
        };
        EXPECT_EQ(lauf.laufen(), 0) << lauf.fehler.str();
        ASSERT_GE(punkte, 0) << "the moment came";
        EXPECT_EQ(danach, 0);
        EXPECT_FALSE(lauf.t.m.graphics.is_open());
        EXPECT_NE(lauf.t.out.str().find(ABSCHIED), std::string::npos);
        EXPECT_EQ(lauf.t.m.speaker.current_hz(), 0);
        const Liste liste = lauf.highscores();
        const bool eingetragen =
            std::find(liste.begin(), liste.end(), Platz{"unbekannt ", punkte}) != liste.end();
        EXPECT_EQ(eingetragen, punkte > 10) << punkte << " points";
    }
}

}  // namespace
}  // namespace keluma::test
