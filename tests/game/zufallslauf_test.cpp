#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "game/bilder.hpp"
#include "game/levelsteuerung.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/game/spieltisch.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {
namespace {

// Thrown by the hook once all keys are typed.
struct Genug {};

// What must hold between any two passes of the play loop; empty when all
// does, else what failed.
std::string verletzt(const Spieltisch& t) {
    const Spielzustand& z = t.z;
    const auto im_feld = [](int x, int y) {
        return x >= 1 && x <= SPALTEN && y >= 1 && y <= ZEILEN;
    };
    if (!im_feld(z.XF, z.YF)) {
        return "the pug outside the field";
    }
    if (z.SPIELWEG[z.XF][z.YF] == 1) {
        return "the pug on lawn";
    }
    if (z.X1 != zelle_x(z.XF) || z.Y1 != zelle_y(z.YF)) {
        return "the pug's pixels off its cell";
    }
    // On its cell, or as the last frame of a step left it: 1 pixel across,
    // 2 up or down short of the cell.
    const int x1 = z.X1, y1 = z.Y1;
    const std::pair<int, int> stellen[] = {
        {x1, y1}, {x1 - 1, y1}, {x1 + 1, y1}, {x1, y1 - 2}, {x1, y1 + 2}};
    if (std::none_of(std::begin(stellen), std::end(stellen), [&t](const auto& stelle) {
            return t.zeigt(bild::MOPS, stelle.first, stelle.second);
        })) {
        return "the screen does not show the pug at X1, Y1 or its last frame short of them";
    }
    int krebse = 0, mops = 0;
    for (std::size_t x = 1; x <= SPALTEN; ++x) {
        for (std::size_t y = 1; y <= ZEILEN; ++y) {
            krebse += z.KREBSE[x][y];
            mops += z.MOPS[x][y];
        }
    }
    if (mops > 1 || (mops == 1 && z.MOPS[z.XF][z.YF] != 1)) {
        return "MOPS marks another cell than the pug's";
    }
    for (std::size_t d = 1; d <= 2; ++d) {
        if (!im_feld(z.XH[d], z.YH[d]) || z.KREBSE[z.XH[d]][z.YH[d]] != 1) {
            return "KREBSE does not mark devil " + std::to_string(d);
        }
        if (z.MOPS[z.XH[d]][z.YH[d]] == 1) {
            return "devil " + std::to_string(d) + " on the pug's recorded cell";
        }
        if (z.XK[d] != zelle_x(z.XH[d]) || z.YK[d] != zelle_y(z.YH[d])) {
            return "devil " + std::to_string(d) + "'s pixels off its cell";
        }
    }
    if (z.XH[1] == z.XH[2] && z.YH[1] == z.YH[2]) {
        return "both devils on one cell";
    }
    if (krebse != 2) {
        return "KREBSE marks " + std::to_string(krebse) + " cells";
    }
    return {};
}

TEST(Zufallslauf, ThousandsOfRandomKeysKeepTheGameWhole) {
    // Games from levels 1, 5 and 9 with the easy mode's 99 reserves, one
    // after another, while keys come at random moments: movement keys in
    // all their forms, others, and now and then an extended key whose
    // second code (27) ends the game. Checked at every poll between passes.
    constexpr int TASTEN = 5000;
    const std::array<Keystroke, 16> tasten = {
        keys::UP,
        keys::DOWN,
        keys::LEFT,
        keys::RIGHT,
        keystroke_for_character('8'),
        keystroke_for_character('2'),
        keystroke_for_character('4'),
        keystroke_for_character('6'),
        keystroke_for_character('H'),
        keystroke_for_character('P'),
        keystroke_for_character('K'),
        keystroke_for_character('M'),
        keystroke_for_character('m'),
        keystroke_for_character(' '),
        keys::ENTER,
        Keystroke{0, 59},  // F1
    };
    Spieltisch t;
    std::mt19937 zufall(20260611);
    int getippt = 0, geprueft = 0, spiele = 0;
    t.backend.bei_leerlauf = [&] {
        if (const std::string fehler = verletzt(t); !fehler.empty()) {
            ADD_FAILURE() << fehler << " after " << getippt << " keys, level " << int{t.z.LEVEL};
            throw Genug{};
        }
        ++geprueft;
        if (zufall() % 25 != 0) {
            return;
        }
        if (++getippt > TASTEN) {
            throw Genug{};
        }
        t.backend.arrived.push_back(zufall() % 500 == 0 ? Keystroke{0, 27}
                                                        : tasten[zufall() % tasten.size()]);
    };
    t.backend.typing = std::deque<Keystroke>(100, keys::ENTER);  // a highscore screen
    const std::uint8_t startlevel[] = {1, 5, 9};
    try {
        for (;; ++spiele) {
            t.z.LEVEL = startlevel[spiele % 3];
            t.z.LEBEN = 99;
            try {
                LEVELSTEUERUNG(t.spiel);
            } catch (const ProgramEnd&) {
                // The ninth level won by chance.
                int driver = DETECT, mode = EGAHI;
                t.m.graphics.INITGRAPH(driver, mode, "");
            }
        }
    } catch (const Genug&) {
    }
    EXPECT_GT(geprueft, 10 * TASTEN);
    EXPECT_GE(spiele, 2) << "games ended by the code 27 or a fire on the pug";
}

}  // namespace
}  // namespace keluma::test
