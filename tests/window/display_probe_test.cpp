/*
 * Checks the wording of the message for a missing display against a table of X display, Wayland
 * display, video driver and SDL error text.
 */
#include "platform/sdl/display_probe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace keluma {
namespace {

TEST(NoDisplayLine, NamesTheDisplayLookedForAndHowToPlayWithoutOne) {
    const std::string without =
        "; without one, play KELUMA's browser version, or run input scripts with --headless";
    // Each row holds the four arguments and the line expected after the prefix that the loop adds.
    // The fourth row sets both displays, so both are named, and SDL's own text follows the advice
    // in brackets. The last row sets :5 as well as kmsdrm, yet only the driver is named.
    const struct {
        const char *x, *wayland, *driver, *sdl;
        std::string line;
    } cases[] = {
        {"", "", "", "", "neither DISPLAY nor WAYLAND_DISPLAY is set" + without},
        {":5", "", "", "",
         "the X server DISPLAY=:5 refused the connection or is not running" + without},
        {"", "wayland-0", "", "",
         "the Wayland compositor WAYLAND_DISPLAY=wayland-0 refused the connection or is not "
         "running" +
             without},
        {":5", "wayland-0", "", "x11 not available",
         "neither the X server DISPLAY=:5 nor the Wayland compositor WAYLAND_DISPLAY=wayland-0 "
         "took the connection" +
             without + " (SDL: x11 not available)"},
        {":5", "", "kmsdrm", "", "SDL_VIDEODRIVER=kmsdrm found none" + without},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(no_display_line(c.x, c.wayland, c.driver, c.sdl),
                  "keluma: no display: " + c.line);
    }
}

}  // namespace
}  // namespace keluma
