#include "platform/environment/backend_from_environment.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "platform/environment/settings_reading.hpp"
#include "platform/program_end.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

std::optional<HeadlessOptions> headless_options_from_environment() {
    const std::string_view video = environment_variable("KELUMA_VIDEO");
    if (video.empty() || video == "sdl") {
        return std::nullopt;
    }
    if (video != "headless") {
        throw ProgramEnd{BAD_SETTING_EXIT, "KELUMA_VIDEO=" + std::string(video) +
                                               ": unknown video backend (headless or sdl)"};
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

std::unique_ptr<Backend> backend_from_environment() {
    if (std::optional<HeadlessOptions> options = headless_options_from_environment()) {
        return make_headless_backend(std::move(*options));
    }
    return make_sdl_backend();
}

}  // namespace keluma
