#pragma once

#include <iosfwd>
#include <string>

#include "platform/host/input_script.hpp"

namespace keluma {

class Backend;
struct Spiel;

// What the replay of a recording reached: the player's name (UTF-8, as
// typed), the score that the game ended with, the level it got to, whether
// it won the ninth, and the program's exit code.
struct Reached {
    std::string name;
    int score = 0;
    int level = 1;
    bool won = false;
    int exit_code = 0;
};

// "Mops: 2459 points, level 9 (won), 6:35.04", the last the recording's
// length.
std::string verification_line(const Reached& reached, const InputScript& recording);
// The same as a JSON object, with the recording's format, the version of
// KELUMA that recorded it (null when it does not say) and the exit code.
std::string verification_json(const Reached& reached, const InputScript& recording);

// Plays the game on `spiel`, whose machine keeps the game's files in
// memory (a replay's), from an empty highscore list there, and tells what
// it reached; the diagnostic of an end that is not orderly goes to `errors`.
Reached replay_from_an_empty_list(Spiel& spiel, std::ostream& errors);

// Replays `recording` on `backend`, a headless replay of it that keeps the
// game's files in memory, from an empty highscore list there (no list of
// anyone's is read or written), and tells on `out` in one line (JSON when
// `json`) what it reached. Returns the exit code: 0 when the recording
// ends in order; the diagnostic of any other end goes to `errors`.
int verify_recording(Backend& backend, const InputScript& recording, bool json, std::ostream& out,
                     std::ostream& errors);

}  // namespace keluma
