// Records the demo: plays the game headless from a hand-written start
// script on, with the player that reads the game's state, and writes the
// whole run as an input script on standard output. Replayed, the script
// wins all nine levels, takes pictures of the first level and the finale,
// and ends at the highscore screen.
//
// Usage: keluma_demo_aufnahme START_SCRIPT SPRITE_DIRECTORY > SCRIPT

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "game/spiel.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/host/input_script.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "shell/hauptprogramm.hpp"
#include "tools/mopsspieler/mopsspieler.hpp"
#include "tools/mopsspieler/spielerplatz.hpp"
#include "tools/mopsspieler/spielverzeichnis.hpp"

namespace keluma {
namespace {

// The first level stands a while before its picture; the finale's fires
// flicker once its melody (51 s) is over.
constexpr Micros LEVELBILD_NACH = 1500 * MICROS_PER_MS;
constexpr Micros FINALEBILD_NACH = 52 * MICROS_PER_SECOND;

// The script's lines after the start, each after the wait that leads to it.
class Aufnahme {
public:
    explicit Aufnahme(Micros start) : zuletzt_(start) {}

    void zeile(Micros bei, const std::string& befehl) {
        if (bei % MICROS_PER_MS != 0) {
            throw std::runtime_error("a key between two milliseconds");
        }
        if (bei > zuletzt_) {
            text_ << "wait " << (bei - zuletzt_) / MICROS_PER_MS << '\n';
        }
        text_ << befehl << '\n';
        zuletzt_ = bei;
    }

    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    Micros zuletzt_;
};

int aufnehmen(const std::string& anfang_datei, const std::string& sprite_dir) {
    std::ifstream datei(anfang_datei);
    std::stringstream anfang;
    anfang << datei.rdbuf();
    if (!datei) {
        std::cerr << anfang_datei << ": cannot be read\n";
        return 1;
    }
    Spielverzeichnis verzeichnis(sprite_dir);
    auto headless = make_headless_backend({anfang.str(), anfang_datei, {}});
    Spielerplatz platz(*headless);
    std::ostringstream out, fehler;
    std::istringstream in;
    Machine m(platz, out, in, verzeichnis.pfad());
    Spiel spiel(m);
    Mopsspieler spieler;
    Aufnahme aufnahme(parse_input_script(anfang.str(), anfang_datei).end);
    Micros versuch_ab = -1;
    bool levelbild = false;
    bool finale = false;
    platz.bei_leerlauf = [&] {
        const Spielzustand& z = spiel.z;
        const Micros jetzt = m.clock.now();
        if (z.LEVEL > 9) {
            // The rest is the script's own: the recording ends here.
            aufnahme.zeile(jetzt + FINALEBILD_NACH, "shot finale");
            finale = true;
            end_program(0);
        }
        if (versuch_ab < 0) {
            versuch_ab = jetzt;
        }
        if (!levelbild && jetzt >= versuch_ab + LEVELBILD_NACH) {
            levelbild = true;
            aufnahme.zeile(jetzt, "shot level");
        }
        if (const auto zug = spieler.zug(spiel)) {
            aufnahme.zeile(jetzt, std::string("key ") + static_cast<char>(zug->ascii));
            m.keyboard.type(*zug);
        }
    };
    run_keluma(spiel, fehler);
    if (!finale) {
        std::cerr << "the game ended before the finale, at level " << int{spiel.z.LEVEL} << '\n'
                  << fehler.str();
        return 1;
    }
    std::string name = spiel.z.SPIELER;
    name.erase(name.find_last_not_of(' ') + 1);
    std::cout << anfang.str() << "# Recorded from here on: " << name << " wins with "
              << spiel.z.PUNKTE << " points.\n"
              << aufnahme.text() << "key Space\nwait 100\nshot highscore\nkey Enter\n";
    return 0;
}

}  // namespace
}  // namespace keluma

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: keluma_demo_aufnahme START_SCRIPT SPRITE_DIRECTORY > SCRIPT\n";
        return 2;
    }
    return keluma::aufnehmen(argv[1], argv[2]);
}
