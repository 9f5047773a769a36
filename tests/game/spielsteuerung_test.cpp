#include "game/spielsteuerung.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "game/bilder.hpp"
#include "game/punktestand.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/game/spieltisch.hpp"
#include "tests/support/test_support.hpp"
#include "tools/mopsspieler/mopsspieler.hpp"

namespace keluma::test {
namespace {

// Thrown by a hook once the test has seen what it needs of an attempt.
struct Halt {};

// An attempt at `level` on the field just built, as the level sequence
// starts it, with a record of its steps as the polls between the passes
// find them: the power after each step and the tick count then.
struct Versuch {
    explicit Versuch(std::uint8_t level) {
        t.level_bauen(level);
        t.backend.bei_leerlauf = [this] {
            if (kraft.empty() || t.z.KRAFT != kraft.back()) {
                kraft.push_back(t.z.KRAFT);
                ticks.push_back(t.m.clock.ticks());
                if (nach_schritt) {
                    nach_schritt(kraft.size());
                }
            }
            if (bei_leerlauf) {
                bei_leerlauf();
            }
        };
    }

    // True when the attempt ended by itself, false when a hook halted it.
    bool spielen() {
        try {
            SPIELSTEUERUNG(t.spiel);
            return true;
        } catch (const Halt&) {
            return false;
        }
    }

    // The tones since `ab` (an index into the backend's record).
    std::vector<int> toene_ab(std::size_t ab) const {
        std::vector<int> hz;
        for (std::size_t i = ab; i < t.backend.tones.size(); ++i) {
            hz.push_back(t.backend.tones[i].hz);
        }
        return hz;
    }

    Spieltisch t;
    std::vector<std::int16_t> kraft;
    std::vector<std::uint16_t> ticks;
    std::function<void(std::size_t schritt)> nach_schritt;  // the first poll after a step
    std::function<void()> bei_leerlauf;                     // every poll
};

bool ist_feuerton(int hz) { return hz == 200 || hz == 400 || hz == 600 || hz == 800; }

TEST(SPIELSTEUERUNG, PutsPugAndDevilsOnTheirCellsAndStartsWithAStep) {
    for (const bool leicht : {false, true}) {
        SCOPED_TRACE(leicht ? "easy" : "normal");
        Versuch v(1);
        if (leicht) {
            v.t.z.SPIELER = std::string(LEICHTER_SPIELER);
        }
        v.t.z.MOPS[3][3] = 1;  // left over; the level sequence clears it
        v.t.z.MOPS = Raster{};
        v.nach_schritt = [&](std::size_t) {
            EXPECT_EQ(v.t.z.KRAFT, leicht ? 598 : 596);
            EXPECT_EQ(textzeile(v.t.m.graphics, 1).substr(4, 72),
                      " Level:  1                    Punkte:     0           Kraftreserven:  3 ");
            throw Halt{};
        };
        EXPECT_FALSE(v.spielen());
        const Spielzustand& z = v.t.z;
        EXPECT_EQ(std::tuple(z.XF, z.YF, z.X1, z.Y1), std::tuple(10, 1, 357, 28));
        // The pug copied, the devils combined with what lies beneath: devil
        // 2 with the strawberry of (16, 1).
        Spieltisch erwartet;
        erwartet.z.SPIELER = z.SPIELER;
        erwartet.level_bauen(1);
        Graphics& g = erwartet.m.graphics;
        g.PUTIMAGE(357, 28, erwartet.z.BILD[bild::MOPS], NORMALPUT);
        g.PUTIMAGE(77, 28, erwartet.z.BILD[bild::KREBS_1], XORPUT);
        g.PUTIMAGE(567, 28, erwartet.z.BILD[bild::KREBS_2], XORPUT);
        EXPECT_TRUE(v.t.m.graphics.pixels() == g.pixels());
        Raster krebse{};
        krebse[2][1] = krebse[16][1] = 1;
        EXPECT_EQ(z.KREBSE, krebse);
        EXPECT_EQ(z.MOPS, Raster{}) << "no mark before the first move";
        EXPECT_EQ(std::tuple(z.KN, z.KREBSZEIT, z.BLUMEN_GESAMMELT, z.LEVEL_GESCHAFFT),
                  std::tuple(1, 1, 1, false));
    }
}

TEST(SPIELSTEUERUNG, AReserveLasts141StepsOf8Ticks) {
    struct Fall {
        bool leicht;
        int schritte;  // the last one loses the reserve
    };
    for (const Fall& f : {Fall{false, 141}, Fall{true, 281}}) {
        SCOPED_TRACE(f.leicht ? "easy" : "normal");
        Versuch v(1);
        if (f.leicht) {
            v.t.z.SPIELER = std::string(LEICHTER_SPIELER);
        }
        v.t.z.PUNKTE = 70;
        const Micros start = v.t.m.clock.now();
        ASSERT_TRUE(v.spielen());
        const int verbrauch = f.leicht ? 2 : 4;
        ASSERT_EQ(v.kraft.size(), static_cast<std::size_t>(f.schritte - 1));
        for (std::size_t i = 0; i < v.kraft.size(); ++i) {
            EXPECT_EQ(v.kraft[i], 600 - verbrauch * static_cast<int>(i + 1));
        }
        EXPECT_EQ(v.t.z.KRAFT, 600 - verbrauch * f.schritte);
        EXPECT_EQ(v.t.z.LEBEN, 2);
        EXPECT_EQ(v.t.z.PUNKTE, 0);
        EXPECT_GE(static_cast<double>(v.t.m.clock.now() - start),
                  (f.schritte - 1) * 8 / TICKS_PER_SECOND * MICROS_PER_SECOND);
        // The status line was not drawn again for the lost step.
        EXPECT_NE(textzeile(v.t.m.graphics, 1).find("Kraftreserven:  3"), std::string::npos);
    }
}

TEST(SPIELSTEUERUNG, StepsDoNotCatchUpAfterALongWait) {
    // The game stands 10 s inside the first devil's chirp (step 5).
    Versuch v(1);
    bool gestanden = false;
    v.t.backend.beim_warten = [&](Micros) {
        if (!gestanden && v.t.m.speaker.current_hz() == 1800) {
            v.t.backend.clock += 10 * MICROS_PER_SECOND;
            gestanden = true;
        }
    };
    v.nach_schritt = [&](std::size_t schritt) {
        if (schritt == 6) {
            throw Halt{};
        }
    };
    EXPECT_FALSE(v.spielen());
    ASSERT_TRUE(gestanden);
    // Step 6 follows step 5 at once, before any poll, and step 7 comes 8
    // ticks after it.
    EXPECT_EQ(v.kraft, (std::vector<std::int16_t>{596, 592, 588, 584, 576, 572}));
    EXPECT_GT(v.ticks[4] - v.ticks[3], 180);
    EXPECT_NEAR(v.ticks[5] - v.ticks[4], 8, 1);
}

TEST(SPIELSTEUERUNG, ADevilJumpDecisionEveryFifthStep) {
    // The pug stays on its start cell: rule 1 names spot 1 at every call,
    // a devil jumps there at step 5 and stays until the fall-back of step
    // 25 takes a devil to spot 2. Later the devils drawn by lot decide.
    Versuch v(1);
    std::vector<int> krebszeit;
    std::vector<std::size_t> gesprungen;
    std::size_t toene = 0;
    v.nach_schritt = [&](std::size_t schritt) {
        krebszeit.push_back(v.t.z.KREBSZEIT);
        if (v.t.backend.tones.size() > toene) {
            gesprungen.push_back(schritt);
            toene = v.t.backend.tones.size();
        }
    };
    ASSERT_TRUE(v.spielen());
    ASSERT_GE(gesprungen.size(), 2u);
    EXPECT_EQ(gesprungen[0], 5u);
    EXPECT_EQ(gesprungen[1], 25u);
    for (const std::size_t schritt : gesprungen) {
        EXPECT_EQ(schritt % 5, 0u) << "a jump at step " << schritt;
    }
    for (std::size_t i = 1; i < krebszeit.size(); ++i) {
        if (krebszeit[i] != krebszeit[i - 1]) {
            EXPECT_EQ((i + 1) % 5, 0u) << "the count changed at step " << i + 1;
        }
    }
    const std::vector<int> erste_26(krebszeit.begin(), krebszeit.begin() + 26);
    EXPECT_EQ(erste_26, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3,
                                          3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 1, 1}));
}

TEST(SPIELSTEUERUNG, LevelsOneToFourNeverBurn) {
    for (std::uint8_t level = 1; level <= 4; ++level) {
        Versuch v(level);
        ASSERT_TRUE(v.spielen());
        EXPECT_EQ(v.kraft.size(), 140u) << "level " << int{level};
        const std::vector<int> toene = v.toene_ab(0);
        EXPECT_TRUE(std::none_of(toene.begin(), toene.end(), ist_feuerton))
            << "level " << int{level};
    }
}

TEST(SPIELSTEUERUNG, KeysTypedDuringAMoveAreServedAfterIt) {
    Versuch v(1);
    v.t.backend.arrived = {keys::RIGHT};
    bool getippt = false;
    v.t.backend.beim_warten = [&](Micros) {
        if (!getippt) {
            v.t.backend.arrived = {keys::DOWN};
            getippt = true;
        }
    };
    v.bei_leerlauf = [&] {
        if (v.t.z.YF == 2) {
            throw Halt{};
        }
    };
    EXPECT_FALSE(v.spielen());
    EXPECT_EQ(std::tuple(v.t.z.XF, v.t.z.YF), std::tuple(11, 2));
    EXPECT_EQ(v.t.z.MOPS[11][2], 1);
    EXPECT_EQ(v.t.z.MOPS[11][1], 0);
}

TEST(SPIELSTEUERUNG, TheKeyboardPassReadsAKeyAndTheSecondCodeOfAnExtendedOne) {
    struct Fall {
        const char* was;
        Keystroke taste;
        std::uint8_t taste_danach;
        std::tuple<int, int> mops;
    };
    const Fall faelle[] = {
        {"an arrow key", keys::RIGHT, 77, {11, 1}},
        {"a digit", keystroke_for_character('2'), '2', {10, 2}},
        {"a capital letter", keystroke_for_character('K'), 'K', {9, 1}},
        {"a small letter", keystroke_for_character('k'), 'k', {10, 1}},
        {"a second code 27", Keystroke{0, 27}, 27, {10, 1}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Versuch v(1);
        int leerlauf = 0;
        v.bei_leerlauf = [&] {
            if (++leerlauf == 1) {
                v.t.backend.arrived.push_back(f.taste);
            } else if (leerlauf > 4) {
                throw Halt{};
            }
        };
        const bool beendet = v.spielen();
        EXPECT_EQ(beendet, f.taste_danach == 27) << "only the code 27 ends the attempt";
        if (beendet) {
            EXPECT_EQ(v.t.z.TASTE, 27);
            EXPECT_EQ(v.t.z.LEBEN, 3);
        }
        EXPECT_EQ((std::tuple<int, int>(v.t.z.XF, v.t.z.YF)), f.mops);
    }
}

TEST(SPIELSTEUERUNG, EscapeEndsTheProgramWithTheScoreEntered) {
    // Typed ahead, or typed while the pass polls: a key that comes while
    // the machine idles in a poll is that poll's key.
    for (const bool beim_warten : {false, true}) {
        SCOPED_TRACE(beim_warten ? "typed while polling" : "typed ahead");
        Versuch v(1);
        v.t.z.PUNKTE = 150;
        if (beim_warten) {
            v.bei_leerlauf = [&] {
                if (v.t.m.keyboard.buffered() == 0) {
                    v.t.m.keyboard.type(keys::ESCAPE);
                }
            };
        } else {
            v.t.m.keyboard.type(keys::ESCAPE);
        }
        v.t.backend.typing = {keys::ENTER};
        const ProgramEnd ende = program_end_of([&] { v.spielen(); });
        EXPECT_EQ(ende.exit_code, 0);
        EXPECT_EQ(v.t.z.INHALT[1].SUMME_PUNKTE, 150);
        EXPECT_NE(v.t.out.str().find("Vielen Dank"), std::string::npos);
    }
}

TEST(SPIELSTEUERUNG, FiveCollectiblesWinTheLevelAndPayTheRestOfThePower) {
    // The player walks the pug to the nearest collectible at every poll.
    Versuch v(1);
    Mopsspieler spieler;
    std::vector<int> punkte;
    std::int16_t kraft = 0;
    std::size_t toene = 0;
    v.bei_leerlauf = [&] {
        if (punkte.empty() || v.t.z.PUNKTE != punkte.back()) {
            punkte.push_back(v.t.z.PUNKTE);
        }
        kraft = v.t.z.KRAFT;
        toene = v.t.backend.tones.size();
        if (const auto zug = spieler.zug(v.t.spiel)) {
            v.t.m.keyboard.type(*zug);
        }
    };
    ASSERT_TRUE(v.spielen());
    const Spielzustand& z = v.t.z;
    EXPECT_EQ(punkte, (std::vector<int>{0, 10, 20, 30, 40}));
    const int bonus = (kraft - 40) / 2 + 1;
    EXPECT_EQ(z.PUNKTE, 50 + bonus);
    EXPECT_EQ(z.KRAFT, 38 + kraft % 2);
    EXPECT_EQ(v.t.backend.tones.size() - toene, static_cast<std::size_t>(bonus) + 1);
    EXPECT_EQ(std::tuple(z.LEVEL, z.LEVEL_GESCHAFFT, z.BLUMEN_GESAMMELT, z.LEBEN),
              std::tuple(2, true, 6, 3));
    EXPECT_EQ(z.BLUME, Raster{});
}

// Level 5: after the ninth step the pug steps down to (10, 2), and the
// move's last frame lasts until a moment at which the tenth step is due and
// its fire, drawn by lot from the time of day, lands on the cell that
// `ziel` names. A key typed at the end of that move and one typed during
// the first flash are still waiting when the fire is over; another, typed
// at the first poll after the tenth step, moves the pug right.
struct Feuer {
    using Ziel = std::function<std::pair<int, int>(const Spielzustand&)>;

    explicit Feuer(Ziel ziel_, std::optional<std::int16_t> kraft_nach_9 = {})
        : ziel(std::move(ziel_)) {
        v.t.z.PUNKTE = 30;
        v.nach_schritt = [this, kraft_nach_9](std::size_t schritt) {
            if (schritt == 9) {
                if (kraft_nach_9) {
                    v.t.z.KRAFT = *kraft_nach_9;
                    v.kraft.back() = *kraft_nach_9;
                }
                ticks_nach_9 = v.t.m.clock.ticks();
                v.t.m.keyboard.type(keys::DOWN);
            } else if (schritt == 10) {
                nach_dem_feuer = v.t.m.clock.now();
                v.t.m.keyboard.type(keys::RIGHT);
            } else if (schritt > 10 && !bis_zum_ende) {
                throw Halt{};
            }
        };
        v.t.backend.beim_warten = [this](Micros bis) {
            if (feuer_ab == 0 && v.t.z.YF == 2 && v.t.z.Y1 == zelle_y(2) - 2) {
                feuer_ab = moment_fuer_das_feuer(bis);
                v.t.backend.clock = feuer_ab;
                v.t.backend.arrived.push_back(keys::LEFT);
                toene_vor_dem_feuer = v.t.backend.tones.size();
            } else if (feuer_ab != 0 && v.t.m.clock.now() == feuer_ab) {
                EXPECT_TRUE(v.t.zeigt(bild::FEUER_1, zelle_x(zelle.first), 40 * zelle.second))
                    << "the first frame";
                v.t.backend.arrived.push_back(keys::UP);
            }
        };
    }

    // The first moment from `ab` on at which the tenth step is due and the
    // fire lands on the target.
    Micros moment_fuer_das_feuer(Micros ab) {
        zelle = ziel(v.t.z);
        for (Micros t = ab; t < ab + 3600 * MICROS_PER_SECOND; t += MICROS_PER_MS) {
            if (static_cast<std::uint16_t>(v.t.ticks_bei(t) - ticks_nach_9) >= 8 &&
                v.t.feuerzelle_bei(t) == zelle) {
                return t;
            }
        }
        ADD_FAILURE() << "no moment within an hour lands the fire there";
        throw Halt{};
    }

    Ziel ziel;
    Versuch v{5};
    bool bis_zum_ende = false;  // else halted at the first poll after step 11
    std::pair<int, int> zelle;
    std::uint16_t ticks_nach_9 = 0;
    Micros feuer_ab = 0;
    Micros nach_dem_feuer = 0;  // the first poll after the tenth step (or the eleventh)
    std::size_t toene_vor_dem_feuer = 0;
};

TEST(SPIELSTEUERUNG, FromLevel5TheTenthStepLightsAFire) {
    Feuer f([](const Spielzustand&) { return std::pair{1, 1}; });
    EXPECT_FALSE(f.v.spielen());
    ASSERT_NE(f.feuer_ab, 0);

    // Before the tenth step the only tones are the chirp of step 5.
    ASSERT_EQ(f.toene_vor_dem_feuer, 301u);
    const std::vector<int> vorher = f.v.toene_ab(0);
    EXPECT_TRUE(std::none_of(vorher.begin(), vorher.begin() + 301, ist_feuerton));

    // Eight flashes of 200 ms, each tone sounding from the flash's second
    // frame on, then silence: 1.6 s and 8 of power.
    const std::vector<FakeBackend::Tone> toene(f.v.t.backend.tones.begin() + 301,
                                               f.v.t.backend.tones.end());
    std::vector<FakeBackend::Tone> erwartet;
    for (int i = 1; i <= 8; ++i) {
        erwartet.push_back({f.feuer_ab + (200 * i - 100) * MICROS_PER_MS, 200 + 200 * (i % 4)});
    }
    erwartet.push_back({f.feuer_ab + 1600 * MICROS_PER_MS, 0});
    EXPECT_EQ(toene, erwartet);
    // The fire outlasted 8 ticks: step 11 came at once after it, before the
    // next poll.
    EXPECT_EQ(f.v.kraft[9], 560 - 8 - 4);
    EXPECT_EQ(f.nach_dem_feuer, f.feuer_ab + 1600 * MICROS_PER_MS + FakeBackend::IDLE_SLICE);

    // The cell is left with the empty image and the game goes on: the keys
    // typed before the fire was over are lost, the one after it moved.
    const Spielzustand& z = f.v.t.z;
    EXPECT_TRUE(f.v.t.zeigt(bild::LEER, zelle_x(1), zelle_y(1)));
    EXPECT_EQ(std::tuple(z.XF, z.YF), std::tuple(11, 2));
    EXPECT_EQ(z.LEBEN, 3);
    EXPECT_EQ(z.PUNKTE, 30);
}

TEST(SPIELSTEUERUNG, AFireOnThePugEndsTheGameWithNoScore) {
    Feuer f([](const Spielzustand& z) { return std::pair<int, int>{z.XF, z.YF}; });
    EXPECT_TRUE(f.v.spielen()) << "the attempt ends";
    EXPECT_EQ(f.v.t.z.LEBEN, 0);
    EXPECT_EQ(f.v.t.z.PUNKTE, 0);
    EXPECT_EQ(f.v.toene_ab(f.toene_vor_dem_feuer).size(), 9u) << "a whole fire";
    EXPECT_TRUE(f.v.t.zeigt(bild::MOPS, zelle_x(10), zelle_y(2))) << "the pug drawn again";
    EXPECT_EQ(f.v.t.m.keyboard.buffered(), 0u);
}

TEST(SPIELSTEUERUNG, NoFireFlaresOnLawnCollectibleOrDevilButTheKeysAreLost) {
    const std::pair<const char*, Feuer::Ziel> faelle[] = {
        {"lawn",
         [](const Spielzustand&) {
             return std::pair{7, 1};
         }},
        {"collectible",
         [](const Spielzustand&) {
             return std::pair{6, 1};
         }},
        {"devil",
         [](const Spielzustand& z) {
             return std::pair<int, int>{z.XH[1], z.YH[1]};
         }},
    };
    for (const auto& [was, ziel] : faelle) {
        SCOPED_TRACE(was);
        Feuer f(ziel);
        EXPECT_FALSE(f.v.spielen());
        EXPECT_TRUE(f.v.toene_ab(f.toene_vor_dem_feuer).empty()) << "no flash";
        EXPECT_EQ(f.v.kraft[9], 560);
        EXPECT_EQ(f.nach_dem_feuer, f.feuer_ab + FakeBackend::IDLE_SLICE);
        EXPECT_EQ(std::tuple(f.v.t.z.XF, f.v.t.z.YF), std::tuple(11, 2));
        EXPECT_EQ(f.v.t.z.LEBEN, 3);
    }
}

TEST(SPIELSTEUERUNG, AFireStopsOnceThePowerIsBelow40AndTheNextStepLosesTheReserve) {
    // 47 - 4 at the tenth step leaves 43: four flashes bring it to 39.
    Feuer f([](const Spielzustand&) { return std::pair{1, 1}; }, 47);
    f.bis_zum_ende = true;
    EXPECT_TRUE(f.v.spielen());
    EXPECT_EQ(f.v.toene_ab(f.toene_vor_dem_feuer), (std::vector<int>{400, 600, 800, 200, 0}));
    EXPECT_EQ(f.v.t.z.LEBEN, 2);
    EXPECT_EQ(f.v.t.z.KRAFT, 39 - 4);
}

}  // namespace
}  // namespace keluma::test
