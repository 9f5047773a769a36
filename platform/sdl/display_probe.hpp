#pragma once

#include <string>
#include <string_view>

namespace keluma {

// SDL's video, opened on the display that the environment names.
struct OpenedDisplay {
    bool open = false;
    // Where there is no display: one line that says which display was
    // looked for and how to play without one.
    std::string missing{};
};

// Opens SDL's video; SDL's own reason is added to the line with `debug`.
OpenedDisplay open_display(bool debug);

// The line for a display that did not open, given the values of DISPLAY,
// WAYLAND_DISPLAY and SDL_VIDEODRIVER (empty: unset) and SDL's reason
// (empty: not told).
std::string no_display_line(std::string_view x_display, std::string_view wayland_display,
                            std::string_view video_driver, std::string_view sdl_reason);

}  // namespace keluma
