#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bench/measurements.hpp"
#include "bench/process_time.hpp"
#include "game/spiel.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "shell/hauptprogramm.hpp"
#include "tools/mopsspieler/mopsspieler.hpp"
#include "tools/mopsspieler/spielerplatz.hpp"
#include "tools/mopsspieler/spielverzeichnis.hpp"

namespace keluma::bench {

namespace {

// One whole game as the whole-game test plays it: past the name screen with
// Return twice, the player from level 1 through level 9, with the easy
// mode's 99 reserves, and a key at the finale. Virtual and real
// seconds, and the level reached.
struct Spielzeit {
    double virtuell, echt;
    int level;
};

Spielzeit ganzes_spiel() {
    Spielverzeichnis verzeichnis(KELUMA_ART_DIR);
    auto headless = make_headless_backend({});
    Spielerplatz platz(*headless);
    std::ostringstream out, fehler;
    std::istringstream in;
    Machine m(platz, out, in, verzeichnis.pfad());
    platz.bei_eingabe = [&m] { m.keyboard.type(keys::ENTER); };
    Spiel spiel(m);
    spiel.z.LEBEN = 99;
    Mopsspieler spieler;
    platz.bei_leerlauf = [&] {
        if (spiel.z.LEVEL > 9) {
            // The finale flickers until a key.
            if (m.keyboard.buffered() == 0) {
                m.keyboard.type(keys::ENTER);
            }
        } else if (const auto zug = spieler.zug(spiel)) {
            m.keyboard.type(*zug);
        }
    };
    const double start = real_seconds();
    run_keluma(spiel, fehler);
    return {static_cast<double>(m.clock.now()) / MICROS_PER_SECOND, real_seconds() - start,
            spiel.z.LEVEL};
}

}  // namespace

Figure measure_whole_game() {
    // The median of five runs; a run takes a tenth of a second.
    std::vector<Spielzeit> laeufe;
    for (int lauf = 0; lauf < 5; ++lauf) {
        laeufe.push_back(ganzes_spiel());
    }
    std::sort(laeufe.begin(), laeufe.end(),
              [](const Spielzeit& a, const Spielzeit& b) { return a.echt < b.echt; });
    const Spielzeit& mitte = laeufe[laeufe.size() / 2];
    const double verhaeltnis = mitte.virtuell / mitte.echt;
    char wert[96];
    std::snprintf(wert, sizeof wert, "%.0f (%.0f s in %.3f s, level %d)", verhaeltnis,
                  mitte.virtuell, mitte.echt, mitte.level);
    return {"headless: whole game, virtual s per real s", wert, "> 2000",
            verhaeltnis > 2000 && mitte.level == 10};
}

}  // namespace keluma::bench
