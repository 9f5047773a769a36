#include "platform/host/environment/backend_from_environment.hpp"

#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/host/environment/settings_reading.hpp"
#include "platform/host/environment/user_dirs.hpp"
#include "platform/machine/program_end.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

namespace {

// The user's folder of pictures from the XDG user directories file, if
// it names one.
std::filesystem::path pictures_folder_from_environment() {
    const std::string_view home = environment_variable("HOME");
    if (home.empty()) {
        return {};
    }
    const std::string_view config_home = environment_variable("XDG_CONFIG_HOME");
    const std::filesystem::path config = config_home.starts_with('/')
                                             ? std::filesystem::path(config_home)
                                             : std::filesystem::path(home) / ".config";
    std::ifstream file(config / "user-dirs.dirs", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    return pictures_folder_in(text, home).value_or(std::filesystem::path{});
}

}  // namespace

bool headless_from_environment() {
    const std::string_view video = environment_variable("KELUMA_VIDEO");
    if (video.empty() || video == "sdl") {
        return false;
    }
    if (video != "headless") {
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
    if (const std::string input(environment_variable("KELUMA_INPUT")); !input.empty()) {
        options.script = read_input_script(input);
        options.script_name = input;
    }
    options.capture_dir = environment_variable("KELUMA_CAPTURE");
    options.recording = environment_variable("KELUMA_RECORD");
    return options;
}

SdlOptions sdl_options_from_environment() {
    SdlOptions options;
    if (const std::string input(environment_variable("KELUMA_INPUT")); !input.empty()) {
        options.replay = true;
        options.script = read_input_script(input);
        options.script_name = input;
    }
    options.capture_dir = environment_variable("KELUMA_CAPTURE");
    options.recording = environment_variable("KELUMA_RECORD");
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
