/*
 * Chooses the backend and fills in its options from environment variables. The video setting is
 * checked first, and the headless options exist only if it asks for them; otherwise the SDL
 * options are gathered. An input script is read whole before the backend is made, so an unreadable
 * one is reported before any backend exists.
 */
#include "platform/environment/backend_from_environment.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/environment/user_dirs.hpp"
#include "platform/program_end.hpp"
#include "platform/runtime_error.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

namespace {

// An unset variable and an empty one look the same to the callers. The view points into the
// environment itself, so it must not outlive a change to that variable.
std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

std::string read_script(const std::string& file) {
    // Failures with no closer match (a directory, say) count as access denied.
    const auto fail = [&file] { runtime_error_from_errno(errno, file, ACCESS_DENIED); };
    // Closes the stream when the function is left; a null stream is not passed to fclose.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                                 &std::fclose);
    if (!stream) {
        fail();
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) {
        text.append(buffer, got);
    }
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (std::ferror(stream.get())) {
        fail();
    }
    return text;
}

// The user's folder of pictures from the XDG user directories file, if
// it names one.
std::filesystem::path pictures_folder_from_environment() {
    const std::string_view home = variable("HOME");
    // Without HOME there is no folder, even if XDG_CONFIG_HOME is set.
    if (home.empty()) {
        return {};
    }
    const std::string_view config_home = variable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one, in favour of .config under HOME.
    const std::filesystem::path config = config_home.starts_with('/')
                                             ? std::filesystem::path(config_home)
                                             : std::filesystem::path(home) / ".config";
    // A file that cannot be opened is no error here: it reads as empty text.
    std::ifstream file(config / "user-dirs.dirs", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return pictures_folder_in(text, home).value_or(std::filesystem::path{});
}

}  // namespace

bool headless_from_environment() {
    const std::string_view video = variable("KELUMA_VIDEO");
    if (video.empty() || video == "sdl") {
        return false;
    }
    if (video != "headless") {
        // A misspelt value ends the program instead of quietly opening a window.
        throw ProgramEnd{BAD_SETTING_EXIT, "KELUMA_VIDEO=" + std::string(video) +
                                               ": unknown video backend (headless or sdl)"};
    }
    return true;
}

std::optional<HeadlessOptions> headless_options_from_environment() {
    if (!headless_from_environment()) {
        return std::nullopt;
    }
    HeadlessOptions options;
    if (const std::string input(variable("KELUMA_INPUT")); !input.empty()) {
        options.script = read_script(input);
        options.script_name = input;
    }
    options.capture_dir = variable("KELUMA_CAPTURE");
    options.recording = variable("KELUMA_RECORD");
    return options;
}

SdlOptions sdl_options_from_environment() {
    SdlOptions options;
    if (const std::string input(variable("KELUMA_INPUT")); !input.empty()) {
        // Replay is on only when a script is named, even if that script turns out to be empty.
        options.replay = true;
        options.script = read_script(input);
        options.script_name = input;
    }
    options.capture_dir = variable("KELUMA_CAPTURE");
    options.recording = variable("KELUMA_RECORD");
    options.pictures_folder = pictures_folder_from_environment();
    return options;
}

std::unique_ptr<Backend> backend_from_environment() {
    if (std::optional<HeadlessOptions> options = headless_options_from_environment()) {
        return make_headless_backend(std::move(*options));
    }
    return make_sdl_backend(sdl_options_from_environment());
}

}  // namespace keluma
