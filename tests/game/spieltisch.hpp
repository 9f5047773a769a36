#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sprites.hpp"
#include "game/feuer.hpp"
#include "game/spiel.hpp"
#include "game/spielfeld.hpp"
#include "platform/machine/clock.hpp"
#include "platform/machine/fonts.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/random.hpp"
#include "tests/support/fake_backend.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma::test {

// The fake backend with hooks: a test watches or acts whenever the game
// polls the keyboard and finds nothing (between the passes of the play
// loop), whenever it is about to wait until a moment, and whenever it
// blocks on the keyboard.
class Spielbackend : public FakeBackend {
public:
    std::function<void()> bei_leerlauf;
    std::function<void(Micros bis)> beim_warten;
    std::function<void()> bei_eingabe;

    void idle() override {
        FakeBackend::idle();
        if (bei_leerlauf) {
            bei_leerlauf();
        }
    }
    void wait_until(Micros t) override {
        if (beim_warten) {
            beim_warten(t);
        }
        FakeBackend::wait_until(t);
    }
    void wait_for_input() override {
        if (bei_eingabe) {
            bei_eingabe();
        }
        FakeBackend::wait_for_input();
    }
};

// A game on that backend, its files in a directory of its own that holds the
// sprite files. `startklar`: in graphics mode with the sprites loaded and the
// screen's size known, as the program stands after its start-up, and the
// player named; otherwise as the program finds it.
struct Spieltisch {
    explicit Spieltisch(bool startklar = true) {
        copy_sprites(verzeichnis.path());
        if (!startklar) {
            return;
        }
        int driver = DETECT;
        int mode = 0;
        m.graphics.DETECTGRAPH(driver, mode);
        m.graphics.INITGRAPH(driver, mode, "");
        for (std::size_t i = 1; i <= BILDANZAHL; ++i) {
            z.BILD[i] = sprite_datei_lesen(m.files, z.DATEINAME[i], z.PAL);
        }
        z.MAXX = SCREEN_WIDTH;
        z.MAXY = SCREEN_HEIGHT;
        z.SPIELER = "Mops      ";
    }

    // The screen and the grids of `level` as the level sequence builds them
    // before an attempt, with the devils' and the pug's marks cleared.
    void level_bauen(std::uint8_t level) {
        z.LEVEL = level;
        z.KREBSE = Raster{};
        z.MOPS = Raster{};
        SPIELFELDRAHMEN(spiel);
        RASEN_AUFBAUEN(spiel, static_cast<std::uint8_t>(2 * level - 1));
        BLUMENSETZEN(spiel, static_cast<std::uint8_t>(2 * level - 1));
    }

    // Whether the screen shows image `bild` with its top-left corner at
    // (x, y), every pixel of its rectangle (down to the screen's bottom) as
    // NORMALPUT copies it; with `xor_auf` each combined with that colour.
    bool zeigt(std::size_t bild, int x, int y, int xor_auf = -1) const {
        const Bildpunkte& punkte = bildpunkte(bild);
        const Framebuffer& schirm = m.graphics.pixels();
        for (int row = 0; row < punkte.hoehe && y + row < SCREEN_HEIGHT; ++row) {
            const auto* soll = &punkte.farbe[static_cast<std::size_t>(row * punkte.breite)];
            const auto* ist = &schirm[static_cast<std::size_t>((y + row) * SCREEN_WIDTH + x)];
            if (xor_auf < 0) {
                if (std::memcmp(soll, ist, static_cast<std::size_t>(punkte.breite)) != 0) {
                    return false;
                }
                continue;
            }
            for (int column = 0; column < punkte.breite; ++column) {
                if (ist[column] != (soll[column] ^ xor_auf)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Whether every pixel of the rectangle has colour `farbe`.
    bool einfarbig(int x1, int y1, int x2, int y2, int farbe) const {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (m.graphics.pixel(x, y) != farbe) {
                    return false;
                }
            }
        }
        return true;
    }

    // The ticks and the time of day that the machine's clock gives at `t`.
    std::uint16_t ticks_bei(Micros t) const { return uhr_bei(t).ticks(); }
    TimeOfDay tageszeit_bei(Micros t) const { return uhr_bei(t).time_of_day(); }

    // The cell where a fire lit at `t` lands.
    std::pair<int, int> feuerzelle_bei(Micros t) const {
        Random zufall;
        return feuerzelle_losen(zufall, tageszeit_bei(t));
    }

    Spielbackend backend;
    std::ostringstream out;
    std::istringstream in;
    TempDir verzeichnis;
    Machine m{backend, out, in, verzeichnis.path()};
    Spiel spiel{m};
    Spielzustand& z = spiel.z;

private:
    struct Bildpunkte {
        int breite = 0, hoehe = 0;
        std::vector<std::uint8_t> farbe;
    };

    // An image's pixels as the graphics library draws it on a black screen.
    const Bildpunkte& bildpunkte(std::size_t bild) const {
        auto [eintrag, neu] = bilder_.try_emplace(bild);
        if (neu) {
            TestMachine leinwand({.graphics = true});
            const std::vector<std::uint8_t>& daten = z.BILD[bild];
            leinwand.m.graphics.PUTIMAGE(0, 0, daten, NORMALPUT);
            Bildpunkte& punkte = eintrag->second;
            punkte.breite = (daten[0] | daten[1] << 8) + 1;
            punkte.hoehe = (daten[2] | daten[3] << 8) + 1;
            for (int y = 0; y < punkte.hoehe; ++y) {
                for (int x = 0; x < punkte.breite; ++x) {
                    punkte.farbe.push_back(leinwand.m.graphics.pixel(x, y));
                }
            }
        }
        return eintrag->second;
    }

    Clock uhr_bei(Micros t) const {
        sonde_.clock = t;
        sonde_.time_of_day_at_start = backend.time_of_day_at_start;
        return Clock(sonde_);
    }

    mutable std::map<std::size_t, Bildpunkte> bilder_;
    mutable FakeBackend sonde_;
};

// The text of row `row` (1..25) of the console's grid as a screen shows it
// whose pixel (x, y) has ink when `tinte(x, y)`: each cell read back as the
// character whose 8 x 14 glyph it shows ('?' for a cell no glyph matches).
template <typename Tinte>
std::string textzeile_aus(Tinte tinte, int row) {
    std::string text;
    for (int column = 0; column < TEXT_COLUMNS; ++column) {
        std::array<std::uint8_t, CELL_HEIGHT> zelle{};
        for (int y = 0; y < CELL_HEIGHT; ++y) {
            for (int x = 0; x < CELL_WIDTH; ++x) {
                if (tinte(column * CELL_WIDTH + x, (row - 1) * CELL_HEIGHT + y)) {
                    zelle[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
                }
            }
        }
        char gelesen = '?';
        for (int c = 32; c < 127; ++c) {
            if (glyph_8x14(static_cast<std::uint8_t>(c)) == zelle) {
                gelesen = static_cast<char>(c);
                break;
            }
        }
        text += gelesen;
    }
    return text;
}

// The same on the graphics screen, any colour but 0 as ink.
inline std::string textzeile(const Graphics& g, int row) {
    return textzeile_aus([&g](int x, int y) { return g.pixel(x, y) != 0; }, row);
}

// Whether the screen shows `text` in the 8 x 8 font at `size` with its
// top-left corner at (x, y): the glyphs' pixels in `farbe`, the rest of
// their cells in colour 0.
inline bool zeigt_grafiktext(const Graphics& g, int x, int y, const std::string& text, int size,
                             int farbe) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = glyph_8x8(static_cast<std::uint8_t>(text[i]));
        for (int py = 0; py < 8 * size; ++py) {
            for (int px = 0; px < 8 * size; ++px) {
                const bool ink =
                    (glyph[static_cast<std::size_t>(py / size)] & (0x80 >> (px / size))) != 0;
                const int sx = x + 8 * size * static_cast<int>(i) + px;
                if (g.pixel(sx, y + py) != (ink ? farbe : 0)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace keluma::test
