#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace keluma {

// What the player asks for on the command line; each option that is not
// given leaves its KELUMA_* variable (and the settings file) to decide.
struct CommandLine {
    std::optional<bool> fullscreen{};
    std::optional<int> window_scale{};
    std::optional<bool> mute{};
    std::optional<std::string> record{};
    std::optional<std::string> replay{};
    std::optional<std::string> capture{};
    bool headless = false;
    // The game's directory, where it keeps its files; relative paths count
    // from where the program started.
    std::optional<std::string> directory{};
    // The installed sprite files, given by the launcher: the game then keeps
    // its files in the player's own folder.
    std::optional<std::string> installed{};
    // A recording to replay headless at once, telling what it reaches (in
    // a line of text, or as JSON).
    std::optional<std::string> verify{};
    bool json = false;
};

// The options in `argv` (argv[0] being the program). An unknown option or a
// bad value (also --json without --verify, or --verify beside --replay or
// --record) ends the program with exit code 64 and one line that says what
// is wrong, also beside --help and --version; else --help (-h) and
// --version (-v) print their text on `out` and end it with exit code 0.
CommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out);

}  // namespace keluma
