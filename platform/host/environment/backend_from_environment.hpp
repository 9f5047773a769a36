#pragma once

#include <iosfwd>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/backend.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/host/environment/command_line.hpp"
#include "platform/host/input_script.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

// The one place that reads the KELUMA_* variables and the settings file,
// and turns them, with the command line's options, into the backend's
// options. An option wins over its variable, a variable over the settings
// file. A bad value stops with exit code 64 and a line "keluma: NAME=VALUE:
// what is wrong", its bytes shown visibly; headless runs refuse a bad
// window setting too.

// The headless run that the command line or the environment asks for
// (--headless, KELUMA_VIDEO=headless): the script from the file named by
// --replay, a replay that leaves the game's files alone, or KELUMA_INPUT,
// which plays as a player would (none: an empty script), captures into
// --capture or KELUMA_CAPTURE, a recording into --record or KELUMA_RECORD. Nothing
// when KELUMA_VIDEO is unset, empty or "sdl"; any other value stops, an
// unreadable script with the runtime error that names it, a missing folder
// on the way to it with error 3.
std::optional<HeadlessOptions> headless_options_from_environment(const CommandLine& line = {});

// The window's run: the script replayed, the recording and the captures as
// for headless runs; full screen, the window's scale and the sound's mute
// from the options, KELUMA_FULLSCREEN, KELUMA_WINDOW_SCALE and KELUMA_MUTE,
// or the settings file, into which the window keys' changes go (its
// complaints onto `errors`); screenshots into the pictures folder that the
// XDG user directories name ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs), else into the folder the program started in.
// Without a home there is no settings file, which the first switch of the
// window's keys says once on `errors`.
SdlOptions sdl_options_from_environment(const CommandLine& line = {},
                                        std::ostream& errors = std::cerr);

// What the command line asks the program to do: the game on `backend`,
// or, with `verification`, the headless replay of that recording on it, to
// tell what the recording reaches.
struct ProgramRun {
    std::unique_ptr<Backend> backend;
    struct Verification {
        InputScript recording;
        bool json = false;
    };
    std::optional<Verification> verification{};
};

// The run that the command line `argv` and the environment ask for;
// --help and --version are answered on `out` and end the program. With
// --directory, the program goes there once the options have been read; a
// missing folder there is error 3. With --installed (and no --directory) it
// goes into the player's folder, made when it is missing, or where there is
// none into the installed sprite files' folder, keeping no score and saying
// so on `errors`. --verify reads no KELUMA_* variable: its replay is always
// the same.
ProgramRun program_run_from_command_line(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& errors);

}  // namespace keluma
