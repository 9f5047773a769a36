#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "assets/sprites.hpp"
#include "game/spiel.hpp"
#include "platform/graphics.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/machine.hpp"
#include "scores/highscore_datei.hpp"
#include "tests/support/test_support.hpp"

namespace keluma::test {

// A program start as far as the name screen, in a working directory of
// its own: the graphics mode, the sixteen sprites and the highscore table
// (no file: the default list), on a headless backend with a script whose
// shots go to aufnahmen/, or on a backend of the test's own.
class Bildschirm {
public:
    explicit Bildschirm(const std::string& skript)
        : Bildschirm([&] {
              return make_headless_backend({skript, "test", "aufnahmen"});
          }) {}

    // The backend is made once the working directory is in place.
    explicit Bildschirm(const std::function<std::unique_ptr<Backend>()>& backend)
        : backend_(backend()), m(*backend_, out, in_), spiel(m) {
        int treiber = DETECT;
        int modus = 0;
        m.graphics.DETECTGRAPH(treiber, modus);
        modus = EGAHI;
        m.graphics.INITGRAPH(treiber, modus, "");
        spiel.z.MAXX = static_cast<std::int16_t>(m.graphics.GETMAXX() + 1);
        spiel.z.MAXY = static_cast<std::int16_t>(m.graphics.GETMAXY() + 1);
        SPRITES_EINLESEN(spiel);
        HIGHSCORE_LADEN(spiel);
    }

    Png aufnahme(const std::string& name) const {
        return read_png(dir_.path() / "aufnahmen" / (name + ".png"));
    }

private:
    WorkingDirectory dir_;
    std::istringstream in_;
    std::unique_ptr<Backend> backend_;

public:
    std::ostringstream out;
    Machine m;
    Spiel spiel;
};

}  // namespace keluma::test
