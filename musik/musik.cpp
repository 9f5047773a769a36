#include "musik/musik.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/machine/cp437.hpp"
#include "platform/machine/machine.hpp"

namespace keluma {

namespace {

// The call's copy of the note string holds at most this many characters.
constexpr std::size_t NOTEN_KAPAZITAET = 255;
constexpr std::uint8_t HOECHSTE_OKTAVE = 6;
constexpr std::uint8_t HOECHSTER_TON = 84;

// Semitone numbers of the note letters A to G.
constexpr std::array<std::uint8_t, 7> HALBTON = {10, 12, 1, 3, 5, 6, 8};

// A run of digits counts up to this value at most: a run too long for the
// number is out of every range and never wraps into one.
constexpr std::int32_t UEBERLAUF = 1'000'000;

// Nearest whole number, halves away from zero.
int runden(double wert) { return static_cast<int>(std::lround(wert)); }

// Length of a whole note in milliseconds.
double ganze_note(std::uint8_t tempo) { return 60000.0 / tempo * 4; }

bool ist_ziffer(char zeichen) { return zeichen >= '0' && zeichen <= '9'; }

// One call of PLAY: its copy of the string and the position being read,
// counted from 1 (0 before the first character).
class Vortrag {
public:
    Vortrag(Machine& m, Musik& musik, std::string_view noten)
        : m_(m),
          musik_(musik),
          NOTEN(noten.substr(0, NOTEN_KAPAZITAET)),
          STDLG(ganze_note(musik.TEMPO)) {}

    void spielen() {
        while (I < NOTEN.size()) {
            ++I;
            const char zeichen = upcase(NOTEN[I - 1]);
            if (zeichen >= 'A' && zeichen <= 'G') {
                note(zeichen);
                continue;
            }
            switch (zeichen) {
                case 'P':
                    pause();
                    break;
                case 'O':
                    oktave();
                    break;
                case '>':
                    if (musik_.OKTAVE < HOECHSTE_OKTAVE) {
                        ++musik_.OKTAVE;
                    }
                    break;
                case '<':
                    if (musik_.OKTAVE > 0) {
                        --musik_.OKTAVE;
                    }
                    break;
                case 'L':
                    notenlaenge();
                    break;
                case 'T':
                    tempo();
                    break;
                case 'M':
                    spielart();
                    break;
                default:
                    break;  // no command: skipped
            }
        }
    }

private:
    // The character behind the current one; 0 at the end of the string.
    char folgendes() const { return I < NOTEN.size() ? NOTEN[I] : '\0'; }

    bool ziffer_folgt() const { return ist_ziffer(folgendes()); }

    // The run of digits behind the current character as a number; I moves
    // onto its last digit.
    std::int32_t UMWANDLUNG() {
        std::int32_t L = 0;
        std::size_t J = 1;
        while (I + J <= NOTEN.size() && ist_ziffer(NOTEN[I + J - 1])) {
            L = std::min(10 * L + (NOTEN[I + J - 1] - '0'), UEBERLAUF);
            ++J;
        }
        I = I + J - 1;
        return L;
    }

    void note(char buchstabe) {
        auto N = static_cast<std::uint8_t>(12 * musik_.OKTAVE + HALBTON[buchstabe - 'A']);
        const char zeichen = folgendes();
        if (zeichen == '#' || zeichen == '+') {
            ++I;
            if (N < HOECHSTER_TON) {
                ++N;
            }
        } else if (zeichen == '-') {
            ++I;
            if (N > 1) {
                --N;
            }
        }
        m_.speaker.SOUND(FREG[N]);
        const int LG = punktiert(laenge(false));
        switch (musik_.SPIELART) {
            case TSPIELART::STAKKATO:
                artikuliert(LG, 4, 3);
                break;
            case TSPIELART::NORMAL:
                artikuliert(LG, 8, 7);
                break;
            case TSPIELART::LEGATO:
                // The tone sounds on into whatever comes next.
                warten(LG);
                break;
        }
    }

    void pause() {
        const int LG = punktiert(laenge(true));
        m_.speaker.NOSOUND();
        warten(LG);
    }

    // The length of a note or pause: the default, or the number behind it
    // when it is in range; a pause also takes 0 for no wait.
    int laenge(bool ist_pause) {
        int LG = runden(STDLG / musik_.NOTENLG);
        if (ziffer_folgt()) {
            const std::int32_t L = UMWANDLUNG();
            if (L >= 1 && L <= 64) {
                LG = runden(STDLG / L);
            } else if (ist_pause && L == 0) {
                LG = 0;
            }
        }
        return LG;
    }

    // Each dot adds half of what the one before it added.
    int punktiert(int LG) {
        if (folgendes() != '.') {
            return LG;
        }
        double P = LG / 2.0;
        std::size_t J = 1;
        while (I + J <= NOTEN.size() && NOTEN[I + J - 1] == '.') {
            ++J;
            LG = runden(LG + P);
            P = P / 2;
        }
        I = I + J - 1;
        return LG;
    }

    // The tone sounds for `klingend` of `teile` parts of the note, then
    // rests for the last part.
    void artikuliert(int LG, int teile, int klingend) {
        const int BT = runden(static_cast<double>(LG) / teile);
        warten(klingend * BT);
        m_.speaker.NOSOUND();
        warten(BT);
    }

    void oktave() {
        const char ziffer = folgendes();
        if (ziffer >= '0' && ziffer <= '0' + HOECHSTE_OKTAVE) {
            musik_.OKTAVE = static_cast<std::uint8_t>(ziffer - '0');
            ++I;
        }
    }

    void notenlaenge() {
        if (ziffer_folgt()) {
            const std::int32_t L = UMWANDLUNG();
            if (L >= 1 && L <= 64) {
                musik_.NOTENLG = static_cast<std::uint8_t>(L);
            }
        }
    }

    void tempo() {
        if (ziffer_folgt()) {
            const std::int32_t L = UMWANDLUNG();
            if (L >= 32 && L <= 255) {
                musik_.TEMPO = static_cast<std::uint8_t>(L);
                STDLG = ganze_note(musik_.TEMPO);
            }
        }
    }

    // Only a capital letter names the articulation.
    void spielart() {
        switch (folgendes()) {
            case 'S':
                musik_.SPIELART = TSPIELART::STAKKATO;
                break;
            case 'N':
                musik_.SPIELART = TSPIELART::NORMAL;
                break;
            case 'L':
                musik_.SPIELART = TSPIELART::LEGATO;
                break;
            default:
                return;
        }
        ++I;
    }

    void warten(int ms) { m_.clock.DELAY(static_cast<unsigned>(ms)); }

    Machine& m_;
    Musik& musik_;
    const std::string_view NOTEN;
    std::size_t I = 0;
    double STDLG;
};

}  // namespace

void PLAY(Machine& m, Musik& musik, std::string_view NOTEN) { Vortrag(m, musik, NOTEN).spielen(); }

}  // namespace keluma
