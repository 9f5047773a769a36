#pragma once

#include <cstdint>
#include <string_view>

#include "game/feld.hpp"

namespace keluma {

struct Machine;

enum class TSPIELART : std::uint8_t { STAKKATO, NORMAL, LEGATO };

// The state of the music module: set once at program start, changed only by
// the commands of the note strings, and carried from one string to the next.
struct Musik {
    std::uint8_t OKTAVE = 4;   // 0..6
    std::uint8_t TEMPO = 170;  // quarter notes per minute, 32..255
    std::uint8_t NOTENLG = 4;  // default length: 1 whole .. 64 sixty-fourth
    TSPIELART SPIELART = TSPIELART::NORMAL;
    bool operator==(const Musik&) const = default;
};

// Tone frequencies in hertz of the note indices 12 * octave + semitone
// (C = 1 .. B = 12): equal temperament with A = 440 Hz at index 34,
// rounded, but 414 for the G sharp below it. Octave 6 doubles octave 5,
// one hertz short of rounding at four of its notes.
// clang-format off
inline constexpr Feld<std::int16_t, 84> FREG{
      65,   69,   73,   78,   82,   87,   92,   98,  104,  110,  117,  123,
     131,  139,  147,  156,  165,  175,  185,  196,  208,  220,  233,  247,
     262,  277,  294,  311,  330,  349,  370,  392,  414,  440,  466,  494,
     523,  554,  587,  622,  659,  698,  740,  784,  831,  880,  932,  988,
    1047, 1109, 1175, 1245, 1319, 1397, 1480, 1568, 1661, 1760, 1865, 1976,
    2093, 2217, 2349, 2489, 2637, 2794, 2960, 3136, 3322, 3520, 3729, 3951,
    4186, 4434, 4698, 4978, 5274, 5588, 5920, 6272, 6644, 7040, 7458, 7902,
};
// clang-format on

// Plays a note string of the music macro language on the loudspeaker and
// returns when it has sounded. Notes A..G with # + - and a length 1..64,
// dots, P (pause), O0..O6, > <, L1..L64, T32..T255, MS MN ML; letters in
// either case except behind M; whatever does not fit is passed over.
void PLAY(Machine& m, Musik& musik, std::string_view NOTEN);

}  // namespace keluma
