#pragma once

#include <string>

#include "assets/sprites.hpp"
#include "game/spiel.hpp"
#include "scores/highscore_datei.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {

// A program start as far as the name screen: the graphics mode, the sixteen
// sprites and the highscore table (no file: the default list), on a
// headless backend running `skript` with its captures, or on the fake
// backend.
class Bildschirm {
public:
    explicit Bildschirm(const std::string& skript)
        : Bildschirm(Setup{.headless = true,
                           .script = skript,
                           .captures = true,
                           .graphics = true,
                           .sprites = true}) {}

    explicit Bildschirm(const Setup& setup) : t(setup) {
        spiel.z.MAXX = static_cast<std::int16_t>(m.graphics.GETMAXX() + 1);
        spiel.z.MAXY = static_cast<std::int16_t>(m.graphics.GETMAXY() + 1);
        SPRITES_EINLESEN(spiel);
        HIGHSCORE_LADEN(spiel);
    }

    Png aufnahme(const std::string& name) const { return read_png(t.captures() / (name + ".png")); }

    TestMachine t;
    Machine& m = t.m;
    Spiel& spiel = t.spiel;
};

}  // namespace keluma::test
