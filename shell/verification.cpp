/*
 * Replays a recording through the ordinary game and reports the result. verify_recording builds a
 * machine with a captured terminal and a Spiel on it, replay_from_an_empty_list runs that to its
 * end and reads the result out of the game's state, and one of the two formatters turns it into a
 * line. The Spiel must outlive the run, because name, score and level are taken from it
 * afterwards.
 */
#include "shell/verification.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "game/spiel.hpp"
#include "platform/host/script_recording.hpp"
#include "platform/machine/cp437.hpp"
#include "platform/machine/machine.hpp"
#include "platform/machine/program_end.hpp"
#include "scores/highscore_dateiname.hpp"
#include "shell/hauptprogramm.hpp"

namespace keluma {

namespace {

// `text` as a JSON string.
std::string json_string(const std::string& text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

}  // namespace

std::string verification_line(const Reached& reached, const InputScript& recording) {
    return reached.name + ": " + std::to_string(reached.score) + " points, level " +
           std::to_string(reached.level) + (reached.won ? " (won)" : "") + ", " +
           recording_time(recording.end);
}

std::string verification_json(const Reached& reached, const InputScript& recording) {
    return "{\"name\":" + json_string(reached.name) +
           ",\"score\":" + std::to_string(reached.score) +
           ",\"level\":" + std::to_string(reached.level) +
           ",\"won\":" + (reached.won ? "true" : "false") +
           ",\"length_ms\":" + script_milliseconds(recording.end) +
           ",\"format\":" + std::to_string(recording.format) + ",\"recorded_by\":" +
           (recording.recorded_by.empty() ? "null" : json_string(recording.recorded_by)) +
           ",\"exit_code\":" + std::to_string(reached.exit_code) + "}";
}

Reached replay_from_an_empty_list(Spiel& spiel, std::ostream& errors) {
    spiel.m.files.keep_in_memory(std::string(HIGHSCORE_DATEINAME), "");
    const int exit_code = run_keluma(spiel, errors);
    const Spielzustand& z = spiel.z;
    std::string name = z.SPIELER;
    // A name of spaces alone gives npos, and npos + 1 wraps to 0, which erases it all.
    name.erase(name.find_last_not_of(' ') + 1);
    return {.name = cp437_to_utf8(name),
            .score = z.PUNKTE,
            .level = std::min<int>(z.LEVEL, ANZLEVEL),
            .won = z.LEVEL > ANZLEVEL,
            .exit_code = exit_code};
}

int verify_recording(Backend& backend, const InputScript& recording, bool json, std::ostream& out,
                     std::ostream& errors) {
    // The game's console text is caught here, so that it does not mix with the result line on
    // `out`.
    std::ostringstream terminal;
    std::istringstream no_input;
    Machine machine(backend, terminal, no_input);
    Spiel spiel(machine);
    const Reached reached = replay_from_an_empty_list(spiel, errors);
    // Cleared so that a value left over from the replay is not blamed for a failed write; the
    // flush below brings such a failure out before the check.
    errno = 0;
    out << (json ? verification_json(reached, recording) : verification_line(reached, recording))
        << '\n'
        << std::flush;
    if (!out) {
        runtime_error_from_errno(errno != 0 ? errno : EIO, "standard output", WRITE_FAILED);
    }
    return reached.exit_code;
}

}  // namespace keluma
