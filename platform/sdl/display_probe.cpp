#include "platform/sdl/display_probe.hpp"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "platform/sdl/quiet_standard_error.hpp"
#include "platform/sdl/x_wakeup_errors.hpp"

namespace keluma {

namespace {

std::string_view variable(const char* name) {
    const char* value = SDL_getenv(name);
    return value != nullptr ? value : "";
}

// Drivers SDL falls back on when there is no display. Only the user's own
// choice of them counts as a display.
bool is_unasked_fallback(std::string_view driver) {
    constexpr std::string_view fallbacks[] = {"offscreen", "dummy", "evdev"};
    if (std::find(std::begin(fallbacks), std::end(fallbacks), driver) == std::end(fallbacks)) {
        return false;
    }
    std::string_view choices = variable("SDL_VIDEODRIVER");
    while (!choices.empty()) {
        const std::size_t comma = choices.find(',');
        if (SDL_strcasecmp(std::string(choices.substr(0, comma)).c_str(),
                           std::string(driver).c_str()) == 0) {
            return false;
        }
        choices = comma == std::string_view::npos ? "" : choices.substr(comma + 1);
    }
    return true;
}

// SDL's video opened on a display: nothing; else SDL's reason.
std::optional<std::string> video_refused() {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return SDL_GetError();
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || is_unasked_fallback(driver)) {
        std::string reason =
            "only its fallback driver " + std::string(driver != nullptr ? driver : "");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return reason;
    }
    return std::nullopt;
}

}  // namespace

std::string no_display_line(std::string_view x_display, std::string_view wayland_display,
                            std::string_view video_driver, std::string_view sdl_reason) {
    std::string looked_for;
    if (!video_driver.empty()) {
        looked_for = "SDL_VIDEODRIVER=" + std::string(video_driver) + " found none";
    } else if (x_display.empty() && wayland_display.empty()) {
        looked_for = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        const std::string x = "the X server DISPLAY=" + std::string(x_display);
        const std::string wayland =
            "the Wayland compositor WAYLAND_DISPLAY=" + std::string(wayland_display);
        if (x_display.empty() || wayland_display.empty()) {
            looked_for =
                (x_display.empty() ? wayland : x) + " refused the connection or is not running";
        } else {
            looked_for = "neither " + x + " nor " + wayland + " took the connection";
        }
    }
    std::string line = "keluma: no display: " + looked_for +
                       "; without one, play KELUMA's browser version, or run input scripts with "
                       "--headless";
    if (!sdl_reason.empty()) {
        line += " (SDL: " + std::string(sdl_reason) + ")";
    }
    return line;
}

OpenedDisplay open_display(bool debug) {
    // A windowed game: the desktop's compositor stays on. The software
    // renderer draws straight into the window rather than starting OpenGL
    // to find out whether that would be faster. (The environment still
    // overrides both.)
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ignore_wakeups_of_gone_windows();
    if (const std::optional<std::string> refused = video_refused()) {
        return {false, no_display_line(variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                                       variable("SDL_VIDEODRIVER"), debug ? *refused : "")};
    }
    // The game has no use for the mouse; its events would only wake waits.
    for (const Uint32 type :
         {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    return {true, {}};
}

}  // namespace keluma
