/*
 * Runs one attempt at a level as a loop that does either a timed step or a look at the keyboard.
 * Steps burn power and set off devils and fires; keys move the pug, which collects what lies on
 * its cell. Everything is kept in the shared state, so the caller learns the outcome from LEVEL,
 * LEBEN and TASTE. The field and the rasters SPIELWEG and BLUME must be built before it starts.
 */
#include "game/spielsteuerung.hpp"

#include <cstdint>

#include "game/bilder.hpp"
#include "game/feuer.hpp"
#include "game/krebse.hpp"
#include "game/mopslauf.hpp"
#include "game/punktestand.hpp"
#include "game/spiel.hpp"
#include "scores/spielende.hpp"

namespace keluma {

namespace {

constexpr std::uint16_t SCHRITT_TICKS = 8;
constexpr std::int16_t KRAFT_VOLL = 600;
constexpr std::int16_t KRAFT_AUS = 40;  // below it the attempt is lost
constexpr std::uint8_t KREBS_SCHRITTE = 5;
constexpr std::uint8_t FEUER_SCHRITTE = 10;
constexpr std::uint8_t ERSTES_FEUERLEVEL = 5;
constexpr std::uint8_t BLUMEN_JE_LEVEL = 5;
constexpr std::int16_t PUNKTE_JE_BLUME = 10;

// The pug's and the devils' start cells.
constexpr std::uint8_t MOPS_X = 10, MOPS_Y = 1;
constexpr std::uint8_t KREBS_1_X = 2, KREBS_2_X = 16, KREBSE_Y = 1;

class Versuch {
public:
    explicit Versuch(Spiel& spiel) : spiel_(spiel), m_(spiel.m), z_(spiel.z) {}

    void spielen() {
        aufstellen();
        for (;;) {
            // Cleared on each pass, so that an old key is neither carried out again nor mistaken
            // for Escape.
            z_.TASTE = 0;
            // True means lost from schritt and won from tastatur; the loop ends alike for both.
            const bool vorbei =
                tick_passed(m_.clock.ticks(), z_.schrittfrist) ? schritt() : tastatur();
            if (vorbei || z_.TASTE == keys::ESCAPE.ascii || z_.LEBEN < 1) {
                return;
            }
        }
    }

private:
    void aufstellen() {
        z_.schrittfrist =
            static_cast<std::uint16_t>(m_.clock.ticks() - 1);  // the first pass is a step
        // This counter, feuerzaehler and BLUMEN_GESAMMELT start at 1 and are compared with
        // "greater than", so a limit of 5 is passed at the fifth count, when the value reaches 6.
        z_.krebszaehler = 1;
        z_.KN = 1;
        z_.KRAFT = KRAFT_VOLL;
        z_.LEVEL_GESCHAFFT = false;
        z_.BLUMEN_GESAMMELT = 1;
        z_.feuerzaehler = 1;
        z_.KREBSZEIT = 1;

        z_.XF = MOPS_X;
        z_.YF = MOPS_Y;
        z_.X1 = static_cast<std::int16_t>(zelle_x(MOPS_X));
        z_.Y1 = static_cast<std::int16_t>(zelle_y(MOPS_Y));
        m_.graphics.PUTIMAGE(z_.X1, z_.Y1, z_.BILD[bild::MOPS], NORMALPUT);

        // Cleared before the devils are placed, since krebs_aufstellen marks their cells.
        z_.KREBSE = Raster{};
        krebs_aufstellen(1, KREBS_1_X, bild::KREBS_1);
        krebs_aufstellen(2, KREBS_2_X, bild::KREBS_2);
    }

    void krebs_aufstellen(std::size_t d, std::uint8_t x, std::size_t bild) {
        z_.XK[d] = static_cast<std::int16_t>(zelle_x(x));
        z_.YK[d] = static_cast<std::int16_t>(zelle_y(KREBSE_Y));
        z_.XH[d] = x;
        z_.YH[d] = KREBSE_Y;
        // Drawn with XOR so that the first jump can take the devil away by drawing it again.
        m_.graphics.PUTIMAGE(z_.XK[d], z_.YK[d], z_.BILD[bild], XORPUT);
        z_.KREBSE[x][KREBSE_Y] = 1;
    }

    // True when the power ran out and the attempt is lost.
    bool schritt() {
        // Set at the start of the step, so the time that a chirp or a fire takes counts towards
        // the wait for the next one. The cast lets the deadline wrap at 16 bits.
        z_.schrittfrist = static_cast<std::uint16_t>(m_.clock.ticks() + SCHRITT_TICKS - 1);
        const int verbrauch = z_.SPIELER == LEICHTER_SPIELER ? 2 : 4;
        // From 600 and without fires, the 141st step at 4 each leaves 36 and loses the attempt; at
        // 2 each it is the 281st.
        z_.KRAFT = static_cast<std::int16_t>(z_.KRAFT - verbrauch);
        if (!z_.LEVEL_GESCHAFFT && z_.KRAFT < KRAFT_AUS) {
            --z_.LEBEN;
            z_.PUNKTE = 0;
            return true;
        }
        ++z_.krebszaehler;
        PUNKTESTAND(spiel_);
        if (z_.krebszaehler > KREBS_SCHRITTE) {
            KREBSSPRINGEN(spiel_);
            z_.krebszaehler = 1;
        }
        // Below level 5 the counter stays at 1 and no fire starts; from there on one is lit every
        // tenth step.
        if (z_.LEVEL >= ERSTES_FEUERLEVEL) {
            ++z_.feuerzaehler;
        }
        if (z_.feuerzaehler > FEUER_SCHRITTE) {
            z_.feuerzaehler = 1;
            // A fire on the pug sets LEBEN to 0, and the loop in spielen stops on that although
            // this step returns false.
            feuer_legen(spiel_);
        }
        return false;
    }

    // True when the level is won.
    bool tastatur() {
        Keyboard& k = m_.keyboard;
        if (k.KEYPRESSED()) {
            z_.TASTE = k.READKEY();
        }
        if (z_.TASTE == keys::ESCAPE.ascii) {
            SPIELENDE(spiel_);
        }
        // The second code of an extended key, or a key that has just come.
        if (k.KEYPRESSED() && z_.TASTE == 0) {
            z_.TASTE = k.READKEY();
        }
        if (ist_bewegungstaste(z_.TASTE)) {
            // MOPSLAUF may leave XF and YF as they were; unmarking before and marking after is
            // right in both cases.
            z_.MOPS[z_.XF][z_.YF] = 0;
            MOPSLAUF(spiel_);
            z_.MOPS[z_.XF][z_.YF] = 1;
        }
        return blume_nehmen();
    }

    // True when it was the level's fifth.
    bool blume_nehmen() {
        if (z_.BLUME[z_.XF][z_.YF] != 1) {
            return false;
        }
        // Emptied at once, because this check runs on every keyboard pass and would otherwise
        // count the same collectible again while the pug stands there.
        z_.BLUME[z_.XF][z_.YF] = 0;
        z_.PUNKTE = static_cast<std::int16_t>(z_.PUNKTE + PUNKTE_JE_BLUME);
        ++z_.BLUMEN_GESAMMELT;
        if (z_.BLUMEN_GESAMMELT <= BLUMEN_JE_LEVEL) {
            return false;
        }
        // Paid out before LEVEL rises, so the status line still shows the level just won while the
        // bar runs down.
        BONUS(spiel_);
        ++z_.LEVEL;
        z_.LEVEL_GESCHAFFT = true;
        return true;
    }

    Spiel& spiel_;
    Machine& m_;
    Spielzustand& z_;
};

}  // namespace

void SPIELSTEUERUNG(Spiel& spiel) { Versuch(spiel).spielen(); }

}  // namespace keluma
