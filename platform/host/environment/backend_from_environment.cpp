/*
 * Turns the command line, the KELUMA_* variables and the kept settings into a ready backend.
 * Control starts in program_run_from_command_line, which parses the options, builds either the
 * headless or the window options, settles the game's folder, goes there and then makes the
 * backend. That order matters: scripts are read and relative paths made absolute while the program
 * is still where it started. The helpers share one rule, that an option hides its variable, so a
 * bad variable is not refused when its option is given.
 */
#include "platform/host/environment/backend_from_environment.hpp"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/host/environment/player_folder.hpp"
#include "platform/host/environment/setting_values.hpp"
#include "platform/host/environment/settings_file.hpp"
#include "platform/host/environment/settings_reading.hpp"
#include "platform/host/environment/user_dirs.hpp"
#include "platform/host/visible_text.hpp"
#include "platform/machine/opening_failure.hpp"
#include "platform/machine/program_end.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

namespace {

// A relative XDG_CONFIG_HOME is passed over, as the XDG base directory rules ask, in favour of
// .config under HOME. With no HOME either, the path is empty, which sdl_options_from_environment
// takes as nowhere to keep settings.
std::filesystem::path config_home() {
    const std::string_view config_home = environment_variable("XDG_CONFIG_HOME");
    if (config_home.starts_with('/')) {
        return config_home;
    }
    const std::string_view home = environment_variable("HOME");
    return home.empty() ? std::filesystem::path{} : std::filesystem::path(home) / ".config";
}

// The user's folder of pictures from the XDG user directories file, if
// it names one.
std::filesystem::path pictures_folder_from_environment() {
    const std::string_view home = environment_variable("HOME");
    if (home.empty()) {
        return {};
    }
    // A file that cannot be opened gives empty text here rather than an error.
    std::ifstream file(config_home() / "user-dirs.dirs", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return pictures_folder_in(text, home).value_or(std::filesystem::path{});
}

// The value is passed through visible() because it comes from outside and is printed as part of
// the message.
[[noreturn]] void bad_variable(const char* name, std::string_view value, std::string_view why) {
    end_program(BAD_SETTING_EXIT,
                "keluma: " + std::string(name) + "=" + visible(value) + ": " + std::string(why));
}

// The option's text, else the variable's.
std::string text_setting(const std::optional<std::string>& option, const char* variable) {
    // An option holding empty text still counts as given and hides the variable.
    return option ? *option : std::string(environment_variable(variable));
}

// A path that counts from where the program started, also once it has
// gone into the game's directory (--directory, or the installed game's
// player folder).
std::filesystem::path from_start(const std::filesystem::path& path, const CommandLine& line) {
    // An empty path means "none" and must stay empty rather than become a real folder. Started in
    // /home/a with --directory game, a capture path "shots" becomes /home/a/shots; without a
    // change of directory it stays "shots".
    const bool moves = line.directory || line.installed;
    return moves && !path.empty() ? std::filesystem::absolute(path) : path;
}

// The option's or the variable's text as such a path.
std::filesystem::path path_setting(const std::optional<std::string>& option, const char* variable,
                                   const CommandLine& line) {
    return from_start(text_setting(option, variable), line);
}

// The option, else the variable (1 or 0), else what the settings file kept.
bool switch_setting(std::optional<bool> option, const char* variable, std::optional<bool> kept) {
    // Tested for presence, not for truth: --no-mute holds false and still beats KELUMA_MUTE=1.
    if (option) {
        return *option;
    }
    // An empty variable counts as unset and falls through to the kept value; with nothing kept the
    // switch is off.
    if (const std::string_view value = environment_variable(variable); !value.empty()) {
        const std::optional<bool> on = on_or_off(value);
        if (!on) {
            bad_variable(variable, value, NOT_ON_OR_OFF);
        }
        return *on;
    }
    return kept.value_or(false);
}

// The result is 0 when neither the option nor the variable names a scale. The option was already
// checked by parse_command_line, so just the variable's text is checked here.
int window_scale_setting(std::optional<int> option) {
    if (option) {
        return *option;
    }
    constexpr const char* VARIABLE = "KELUMA_WINDOW_SCALE";
    const std::string_view value = environment_variable(VARIABLE);
    if (value.empty()) {
        return 0;
    }
    const std::optional<int> scale = window_scale(value);
    if (!scale) {
        bad_variable(VARIABLE, value, NOT_A_WINDOW_SCALE);
    }
    return *scale;
}

bool headless_from_environment(const CommandLine& line) {
    if (line.headless) {
        return true;
    }
    const std::string_view video = environment_variable("KELUMA_VIDEO");
    if (video.empty() || video == "sdl") {
        return false;
    }
    if (video != "headless") {
        bad_variable("KELUMA_VIDEO", video, "unknown video backend (headless or sdl)");
    }
    return true;
}

// Where the game keeps its files, and how.
struct GameFolder {
    std::optional<std::filesystem::path> directory{};  // none: the working directory
    FileKeeping files{};
};

// --directory; else, for the installed game, the player's folder, or the
// installed sprite files' own where there is none; else the working
// directory. A player's folder that cannot be written keeps nothing, and
// says so on `errors`.
GameFolder game_folder(const CommandLine& line, std::ostream& errors) {
    GameFolder folder;
    if (line.installed) {
        // Made absolute because the program may change directory later, after which a relative
        // path would point elsewhere.
        folder.files.installed_sprites = std::filesystem::absolute(*line.installed);
    }
    // --directory decides the folder even beside --installed, but the installed sprites set above
    // stay in force.
    if (line.directory) {
        folder.directory = *line.directory;
        return folder;
    }
    if (!line.installed) {
        return folder;
    }
    const PlayerFolder player =
        player_folder(environment_variable("XDG_DATA_HOME"), environment_variable("HOME"));
    // The working directory becomes the sprites' own folder when the player has none. The text in
    // not_writable serves twice: it is passed on in the file keeping and, when there is any, told
    // on `errors`.
    folder.directory = player.exists ? player.path : folder.files.installed_sprites;
    folder.files.not_kept = player.not_writable;
    if (!player.not_writable.empty()) {
        errors << "keluma: " << player.not_writable << "; this game's score is not kept"
               << std::endl;
    }
    return folder;
}

}  // namespace

// The options come back without their file keeping, which program_run_from_command_line adds once
// the game's folder is known.
std::optional<HeadlessOptions> headless_options_from_environment(const CommandLine& line) {
    if (!headless_from_environment(line)) {
        return std::nullopt;
    }
    // The window's settings mean nothing here, but a bad one is refused
    // as the window refuses it.
    switch_setting(line.fullscreen, "KELUMA_FULLSCREEN", std::nullopt);
    switch_setting(line.mute, "KELUMA_MUTE", std::nullopt);
    window_scale_setting(line.window_scale);
    HeadlessOptions options;
    if (const std::string input = text_setting(line.replay, "KELUMA_INPUT"); !input.empty()) {
        // The script's path needs no from_start, since the file is read at once, before any change
        // of directory.
        options.script = read_input_script(input);
        options.script_name = input;
    }
    // --replay watches a game again; KELUMA_INPUT plays as a player would.
    options.replay = line.replay.has_value();
    options.capture_dir = path_setting(line.capture, "KELUMA_CAPTURE", line);
    options.recording = path_setting(line.record, "KELUMA_RECORD", line);
    return options;
}

SdlOptions sdl_options_from_environment(const CommandLine& line, std::ostream& errors) {
    SdlOptions options;
    if (const std::string input = text_setting(line.replay, "KELUMA_INPUT"); !input.empty()) {
        // Any script given to the window is a replay, also one from KELUMA_INPUT, whereas a
        // headless run replays just for --replay or --verify.
        options.replay = true;
        options.script = read_input_script(input);
        options.script_name = input;
    }
    options.capture_dir = path_setting(line.capture, "KELUMA_CAPTURE", line);
    options.recording = path_setting(line.record, "KELUMA_RECORD", line);
    options.pictures_folder = pictures_folder_from_environment();
    // With an error code, current_path does not throw but returns an empty path when the working
    // directory cannot be told. It has to be asked before the program goes into the game's folder.
    std::error_code unknown;
    options.start_folder = std::filesystem::current_path(unknown);

    const std::filesystem::path config = config_home();
    // Shared, because both callbacks below keep using the one settings object after this function
    // has returned.
    auto settings = std::make_shared<SettingsFile>(
        config.empty() ? config : config / "keluma" / "keluma.conf", errors);
    options.fullscreen =
        switch_setting(line.fullscreen, "KELUMA_FULLSCREEN", settings->kept().fullscreen);
    options.muted = switch_setting(line.mute, "KELUMA_MUTE", settings->kept().mute);
    options.window_scale = window_scale_setting(line.window_scale);
    if (config.empty()) {
        // Nowhere to keep them: said at the first switch, once.
        const auto not_kept = [said = std::make_shared<bool>(false), &errors](bool) {
            if (!*said) {
                errors << "keluma: HOME is not set; full screen and mute are not kept" << std::endl;
                *said = true;
            }
        };
        // Both copies share the flag behind `said`, so switching full screen and then mute prints
        // one line. `errors` is held by reference, so the stream must live as long as these
        // callbacks.
        options.fullscreen_switched = not_kept;
        options.mute_switched = not_kept;
    } else {
        options.fullscreen_switched = [settings](bool on) { settings->keep_fullscreen(on); };
        options.mute_switched = [settings](bool on) { settings->keep_mute(on); };
    }
    // Any text switches this on, even "0".
    options.report_drivers = !environment_variable("KELUMA_DEBUG").empty();
    return options;
}

ProgramRun program_run_from_command_line(int argc, const char* const* argv, std::ostream& out,
                                         std::ostream& errors) {
    const CommandLine line = parse_command_line(argc, argv, out);
    std::optional<HeadlessOptions> headless;
    std::optional<ProgramRun::Verification> verification;
    if (line.verify) {
        // Built from the command line alone, past headless_options_from_environment, so that
        // variables set in the shell cannot change what a verification gives.
        headless = HeadlessOptions{.script = read_input_script(*line.verify),
                                   .script_name = *line.verify,
                                   .capture_dir = from_start(line.capture.value_or(""), line),
                                   .replay = true};
        // The script is parsed here as well as handed on as text, so a bad line stops the program
        // before it changes directory.
        verification = {parse_input_script(headless->script, headless->script_name), line.json};
    } else {
        headless = headless_options_from_environment(line);
    }
    std::optional<SdlOptions> window;
    // Exactly one of `headless` and `window` is filled from here on, which the choice of backend
    // at the end relies on.
    if (!headless) {
        window = sdl_options_from_environment(line, errors);
    }
    GameFolder folder = game_folder(line, errors);
    // Relative paths count from the game's folder after this, so whatever belongs to the starting
    // folder must be resolved above. Without a folder the program stays where it is.
    if (folder.directory && ::chdir(folder.directory->c_str()) != 0) {
        folder_failed(errno, *folder.directory, PATH_NOT_FOUND);
    }
    if (headless) {
        headless->files = std::move(folder.files);
        return {make_headless_backend(std::move(*headless)), std::move(verification)};
    }
    window->files = std::move(folder.files);
    return {make_sdl_backend(std::move(*window))};
}

}  // namespace keluma
