#include "game/levelsteuerung.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/bilder.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/game/spieltisch.hpp"
#include "tests/support/test_support.hpp"
#include "tools/mopsspieler/mopsspieler.hpp"

namespace keluma::test {
namespace {

// Thrown by a hook once the test has seen what it needs of a game.
struct Halt {};

// What the screen shows while a banner stands: the text read back at
// size 2 in red, and the rows of frame flowers.
struct Banner {
    std::uint8_t level;
    std::int16_t leben;
    bool blumenreihen;
    std::string text;
    int x;
};

Banner banner_lesen(const Spieltisch& t, const std::string& text) {
    const int x = (SCREEN_WIDTH - 16 * static_cast<int>(text.size())) / 2;
    bool reihen = true;
    for (int i = 1; i <= 13; ++i) {
        reihen = reihen && t.zeigt(bild::REIHENBLUME, 45 * i - 15, 0) &&
                 t.zeigt(bild::REIHENBLUME, 45 * i - 15, 319);
    }
    return {t.z.LEVEL, t.z.LEBEN, reihen,
            zeigt_grafiktext(t.m.graphics, x, 136, text, 2, 4) ? text : "", x};
}

std::string banner_text(int level, int leben) {
    return "Level:" + std::to_string(level) + " / Kraftreserven:" + std::to_string(leben);
}

// A game on the fake machine from `level` with `leben` reserves; every
// wait of two seconds (a banner) is recorded.
struct Partie {
    Partie(std::uint8_t level, std::int16_t leben) {
        t.z.LEVEL = level;
        t.z.LEBEN = leben;
        t.backend.beim_warten = [this](Micros bis) {
            if (bis - t.m.clock.now() == 2000 * MICROS_PER_MS) {
                banner.push_back(banner_lesen(t, banner_text(t.z.LEVEL, t.z.LEBEN)));
            }
        };
    }

    Spieltisch t;
    std::vector<Banner> banner;
};

TEST(LEVELSTEUERUNG, ShowsTheBannerCentredForTwoSecondsBeforeEachAttempt) {
    struct Fall {
        std::uint8_t level;
        std::int16_t leben;
        int x;
    };
    for (const Fall& f : {Fall{1, 3, 120}, Fall{3, 2, 120}, Fall{1, 99, 112}, Fall{9, 1, 120}}) {
        Partie p(f.level, f.leben);
        // The text style of a size-2 text before must not move the banner.
        p.t.m.graphics.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 2);
        p.t.backend.bei_leerlauf = [] { throw Halt{}; };
        EXPECT_THROW(LEVELSTEUERUNG(p.t.spiel), Halt);
        ASSERT_EQ(p.banner.size(), 1u);
        const Banner& b = p.banner[0];
        EXPECT_EQ(b.text, banner_text(f.level, f.leben));
        EXPECT_EQ(b.x, f.x);
        EXPECT_TRUE(b.blumenreihen);
        // Then the field: the banner gone, the full bar drawn, shortened by
        // the first step.
        EXPECT_FALSE(zeigt_grafiktext(p.t.m.graphics, b.x, 136, b.text, 2, 4));
        EXPECT_TRUE(p.t.einfarbig(40, 14, 595, 22, 4));
        EXPECT_TRUE(p.t.einfarbig(596, 14, 600, 22, 0));
        EXPECT_EQ(p.t.m.clock.now(), 2000 * MICROS_PER_MS + FakeBackend::IDLE_SLICE);
    }
}

TEST(LEVELSTEUERUNG, ALostReserveRebuildsTheLevelWithAllFiveCollectibles) {
    // The player takes two collectibles, then lets the power run out.
    Partie p(1, 3);
    Mopsspieler spieler;
    int versuch = 0;
    std::int16_t kraft = 0;
    p.t.backend.bei_leerlauf = [&] {
        if (p.t.z.KRAFT > kraft) {
            if (++versuch == 2) {
                // The first poll of the second attempt.
                int blumen = 0;
                for (std::size_t x = 1; x <= SPALTEN; ++x) {
                    for (std::size_t y = 1; y <= ZEILEN; ++y) {
                        blumen += p.t.z.BLUME[x][y];
                    }
                }
                EXPECT_EQ(blumen, 5);
                // Devil 2 stands on the fourth, (16, 1).
                for (const auto& [x, y, n] :
                     {std::tuple{1, 1, 0}, {3, 7, 1}, {14, 1, 2}, {13, 8, 4}}) {
                    EXPECT_TRUE(p.t.zeigt(bild::ERSTE_BLUME + n, zelle_x(x), blume_y(y)));
                }
                EXPECT_EQ(p.t.z.PUNKTE, 0);
                throw Halt{};
            }
        }
        kraft = p.t.z.KRAFT;
        if (p.t.z.BLUMEN_GESAMMELT < 3) {
            if (const auto zug = spieler.zug(p.t.spiel)) {
                p.t.m.keyboard.type(*zug);
            }
        }
    };
    EXPECT_THROW(LEVELSTEUERUNG(p.t.spiel), Halt);
    ASSERT_EQ(p.banner.size(), 2u);
    EXPECT_EQ(p.banner[1].text, banner_text(1, 2));
}

TEST(LEVELSTEUERUNG, EndsWhenNoReserveIsLeftWithGameOver) {
    Partie p(2, 2);
    LEVELSTEUERUNG(p.t.spiel);
    EXPECT_EQ(p.t.z.LEBEN, 0);
    EXPECT_EQ(p.t.z.LEVEL, 2);
    ASSERT_EQ(p.banner.size(), 2u);
    EXPECT_EQ(p.banner[1].text, banner_text(2, 1)) << "the last reserve's banner shows 1";
    EXPECT_TRUE(zeigt_grafiktext(p.t.m.graphics, 130, 150, "G A M E  O V E R", 3, 4));
    EXPECT_NE(textzeile(p.t.m.graphics, 1).find("Kraftreserven:  0"), std::string::npos);
}

TEST(LEVELSTEUERUNG, EndsOnTheCode27WithoutGameOver) {
    Partie p(1, 3);
    p.t.backend.arrived = {Keystroke{0, 27}};
    LEVELSTEUERUNG(p.t.spiel);
    EXPECT_EQ(p.t.z.TASTE, 27);
    EXPECT_EQ(p.t.z.LEBEN, 3);
    EXPECT_EQ(p.banner.size(), 1u);
    EXPECT_FALSE(zeigt_grafiktext(p.t.m.graphics, 130, 150, "G A M E  O V E R", 3, 4));
}

TEST(LEVELSTEUERUNG, AWonLevelLeadsToTheNextAndTheNinthToTheEnd) {
    // From level 9 won, the tenth build brings the finale, which a key ends
    // through the highscores, with the banner of level 10 shown before.
    Partie p(9, 3);
    Mopsspieler spieler;
    bool finale = false;
    p.t.backend.bei_leerlauf = [&] {
        if (p.t.z.LEVEL > 9) {
            finale = true;
            if (p.t.m.keyboard.buffered() == 0) {
                p.t.m.keyboard.type(keys::ENTER);
            }
        } else if (const auto zug = spieler.zug(p.t.spiel)) {
            p.t.m.keyboard.type(*zug);
        }
    };
    p.t.backend.typing = {keys::ENTER};
    const ProgramEnd ende = program_end_of([&] { LEVELSTEUERUNG(p.t.spiel); });
    EXPECT_EQ(ende.exit_code, 0);
    EXPECT_EQ(p.t.z.LEVEL, 10);
    EXPECT_TRUE(finale);
    ASSERT_GE(p.banner.size(), 2u);
    EXPECT_EQ(p.banner.back().text, banner_text(10, p.t.z.LEBEN));
    // Five collectibles and the bonus, entered into the default list.
    EXPECT_GT(p.t.z.PUNKTE, 50);
    std::size_t platz = 1;
    for (int punkte = 100; punkte >= p.t.z.PUNKTE && punkte > 0; punkte -= 10) {
        ++platz;  // below every equal or higher score of the default list
    }
    EXPECT_EQ(p.t.z.INHALT[platz].SUMME_PUNKTE, p.t.z.PUNKTE);
    EXPECT_EQ(p.t.z.INHALT[platz].VORNAME(), p.t.z.SPIELER);
}

}  // namespace
}  // namespace keluma::test
