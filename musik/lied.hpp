#pragma once

#include <array>
#include <string_view>

namespace keluma {

struct Spiel;

// The game's melody in six note strings, one phrase each: the tune, its
// answer, two skipping middle phrases, the tune again and the close on the
// tonic. Each string sets tempo, octave and default length first, so the
// melody sounds the same whatever music came before it.
inline constexpr std::array<std::string_view, 6> LIED_NOTEN = {
    "t100o4l8edl4ccl8dco3bo4cl4dedl8do3bl4g.l8go4l4g.l8g",
    "t100o4l4ecl8defed4c4o3bo4cdefedo3bo4c4.o3go4c4eg",
    "t100o4l4a8.g16f8e8fdl8g.f16edl4ecl8f.e16dcdefdg4.g",
    "t100o4l8a.b16agf4a4g.a16gfe4g4fedcdfedl4g",
    "t100o4l8edc4c4dco3bo4cd4e4fedel4f.l8g",
    "t100o4l4ag8f8ecgedgal8gfl4ecfadl8do3bo4l4c.l8co3l4c",
};

// Plays the melody to its end (about 51 seconds).
void LIED(Spiel& spiel);

}  // namespace keluma
