/*
 * Reads the program's options with CLI11 into a CommandLine whose optional fields stay empty for
 * options not given, so that callers can fall back on variables and settings. Values land in
 * locals first and are copied over once CLI11 has accepted the whole line. A fault ends the
 * program through bad_command_line; help and version are answered after those checks and end it
 * too.
 */
#include "platform/host/environment/command_line.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <ostream>
#include <string>

#include "platform/host/environment/setting_values.hpp"
#include "platform/machine/program_end.hpp"

namespace keluma {

namespace {

// Written by hand beside the options registered in parse_command_line, so an option added or
// renamed there has to be changed here as well.
constexpr std::string_view USAGE =
    "Usage: keluma [OPTION]...\n"
    "The maze game KELUMA: a pug collects flowers and fruit, away from devils.\n"
    "\n"
    "  --fullscreen       start in full screen                 KELUMA_FULLSCREEN=1\n"
    "  --no-fullscreen    start in a window                    KELUMA_FULLSCREEN=0\n"
    "  --window-scale N   the window N x 640 x 480, N 1 to 8   KELUMA_WINDOW_SCALE=N\n"
    "  --mute             start with the sound muted           KELUMA_MUTE=1\n"
    "  --no-mute          start with the sound on              KELUMA_MUTE=0\n"
    "  --record FILE      write the keys as an input script    KELUMA_RECORD=FILE\n"
    "  --replay FILE      play the input script FILE           KELUMA_INPUT=FILE\n"
    "  --headless         no window, on a virtual clock        KELUMA_VIDEO=headless\n"
    "  --capture DIR      shots and sound logs into DIR        KELUMA_CAPTURE=DIR\n"
    "  --directory DIR    keep the game's files in DIR\n"
    "  --installed DIR    as the launcher starts it: the sprite files from DIR, the\n"
    "                     game's files in the player's folder\n"
    "  --verify FILE      replay FILE at once: name, score, level, length\n"
    "  --json             --verify's line as JSON\n"
    "  -h, --help         this text\n"
    "  -v, --version      the name and the version\n"
    "\n"
    "An option wins over its variable, both over $XDG_CONFIG_HOME/keluma/keluma.conf\n"
    "(~/.config/keluma/keluma.conf), where full screen and mute are kept. A wrong\n"
    "option or value is told with exit status 64, also beside --help and --version.\n"
    "Exit status: 0 at every orderly end; 64 a bad option, variable or script line;\n"
    "66 the script used up; 2, 3, 5, 100, 101, 203 runtime errors; 70 a bug.\n"
    "See keluma(6).\n";

[[noreturn]] void bad_command_line(std::string_view what) {
    end_program(BAD_SETTING_EXIT,
                "keluma: " + std::string(what) + " (keluma --help lists the options)");
}

// What CLI11 found wrong, in words of ours where its own are obscure.
std::string what_is_wrong(const CLI::ParseError& error) {
    // The cases below go by the wording of CLI11's messages, so a change of that library's texts
    // would let them fall through to its own words.
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // The leftover arguments follow the colon: "The following argument was not expected:
        // --foo" is cut to "--foo" and told as "unknown option --foo".
        const std::string extras = what.substr(what.find(": ") + 2);
        return (extras.starts_with('-') ? "unknown option " : "unexpected argument ") + extras;
    }
    if (what.ends_with(" was given a disallowed flag override")) {
        // CLI11 names the flag without its dashes, so "mute was given a disallowed flag override"
        // becomes "--mute takes no value".
        return "--" + what.substr(0, what.find(' ')) + " takes no value";
    }
    if (what.ends_with(" missing")) {
        // Cut before the first colon, "--record: 1 required TEXT missing" becomes "--record needs
        // a value".
        return what.substr(0, what.find(':')) + " needs a value";
    }
    return what;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, std::ostream& out) {
    CLI::App app;
    // Takes away CLI11's built-in help, which would break off the parse by throwing. As an
    // ordinary flag, -h lets the rest of the line be checked first.
    app.set_help_flag();
    // A repeated option is no error: --window-scale 2 --window-scale 3 gives 3. Defaults are
    // copied into an option when it is added, so this has to come before the options.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    bool mute = false;
    bool headless = false;
    bool json = false;
    std::string scale, record, replay, capture, directory, installed, verify;
    app.add_flag("-h,--help", help);
    app.add_flag("-v,--version", version);
    // The "!" makes --no-fullscreen store false in the same flag. With the override disabled,
    // --fullscreen=0 is refused instead of being read as a value.
    CLI::Option* fullscreen_option =
        app.add_flag("--fullscreen,!--no-fullscreen", fullscreen)->disable_flag_override();
    CLI::Option* mute_option = app.add_flag("--mute,!--no-mute", mute)->disable_flag_override();
    app.add_flag("--headless", headless)->disable_flag_override();
    CLI::Option* scale_option = app.add_option("--window-scale", scale);
    CLI::Option* record_option = app.add_option("--record", record);
    CLI::Option* replay_option = app.add_option("--replay", replay);
    CLI::Option* capture_option = app.add_option("--capture", capture);
    CLI::Option* directory_option = app.add_option("--directory", directory);
    CLI::Option* installed_option = app.add_option("--installed", installed);
    // A verification uses neither a replay nor a recording option, so these are refused beside it
    // rather than silently dropped.
    CLI::Option* verify_option =
        app.add_option("--verify", verify)->excludes(replay_option)->excludes(record_option);
    app.add_flag("--json", json)->disable_flag_override()->needs(verify_option);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        bad_command_line(what_is_wrong(error));
    }
    // A wrong option or value is told also beside --help and --version.
    CommandLine line;
    line.headless = headless;
    line.json = json;
    // The local is false both for --no-fullscreen and for no option at all; count() tells them
    // apart, and just the first may overrule the variable.
    if (fullscreen_option->count() > 0) {
        line.fullscreen = fullscreen;
    }
    if (mute_option->count() > 0) {
        line.mute = mute;
    }
    if (scale_option->count() > 0) {
        // Read as text and checked here, so that a bad scale is told in the same words as a bad
        // KELUMA_WINDOW_SCALE.
        line.window_scale = window_scale(scale);
        if (!line.window_scale) {
            bad_command_line("--window-scale " + scale + ": " + std::string(NOT_A_WINDOW_SCALE));
        }
    }
    if (help || version) {
        // A stream tells that it failed but not why. errno is cleared so that an old value is not
        // blamed, and EIO stands in when none was set; the flush makes a failed write show before
        // the program ends.
        errno = 0;
        out << (help ? USAGE : "KELUMA " KELUMA_VERSION "\n") << std::flush;
        if (!out) {
            runtime_error_from_errno(errno != 0 ? errno : EIO, "standard output", WRITE_FAILED);
        }
        end_program(0);
    }
    // An option given with an empty value still yields a filled optional. The text is moved out,
    // so a local must not be read again after its call.
    const auto given = [](const CLI::Option* option, std::string& value) {
        return option->count() > 0 ? std::optional<std::string>(std::move(value)) : std::nullopt;
    };
    line.record = given(record_option, record);
    line.replay = given(replay_option, replay);
    line.capture = given(capture_option, capture);
    line.directory = given(directory_option, directory);
    line.installed = given(installed_option, installed);
    line.verify = given(verify_option, verify);
    return line;
}

}  // namespace keluma
