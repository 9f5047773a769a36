#include "platform/environment/backend_from_environment.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/program_end.hpp"
#include "platform/runtime_error.hpp"
#include "platform/sdl/sdl_backend.hpp"

namespace keluma {

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view{value};
}

std::string read_script(const std::string& file) {
    // Failures with no closer match (a directory, say) count as access denied.
    const auto fail = [&file] { runtime_error_from_errno(errno, file, ACCESS_DENIED); };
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
    if (std::ferror(stream.get())) {
        fail();
    }
    return text;
}

}  // namespace

std::optional<HeadlessOptions> headless_options_from_environment() {
    const std::string_view video = variable("KELUMA_VIDEO");
    if (video.empty() || video == "sdl") {
        return std::nullopt;
    }
    if (video != "headless") {
        throw ProgramEnd{BAD_SETTING_EXIT, "KELUMA_VIDEO=" + std::string(video) +
                                               ": unknown video backend (headless or sdl)"};
    }
    HeadlessOptions options;
    if (const std::string input(variable("KELUMA_INPUT")); !input.empty()) {
        options.script = read_script(input);
        options.script_name = input;
    }
    options.capture_dir = variable("KELUMA_CAPTURE");
    return options;
}

std::unique_ptr<Backend> backend_from_environment() {
    if (std::optional<HeadlessOptions> options = headless_options_from_environment()) {
        return make_headless_backend(std::move(*options));
    }
    return make_sdl_backend();
}

}  // namespace keluma
