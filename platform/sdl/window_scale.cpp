/*
 * Picks a whole-number window scale in plain arithmetic and, apart from it, measures the desktop
 * through SDL to feed that arithmetic.
 */
#include "platform/sdl/window_scale.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace keluma {

namespace {

int most_that_fits(int width, int height) {
    // Whole division rounds down and the tighter side decides: 1920 x 1080 gives min(3, 2) = 2.
    return std::max(1, std::min(width / MONITOR_WIDTH, height / MONITOR_HEIGHT));
}

}  // namespace

WindowScale fitting_window_scale(int asked, int usable_width, int usable_height) {
    const bool known = usable_width > 0 && usable_height > 0;
    if (asked <= 0) {
        // 1280 x 960 shrinks to 1152 x 864 and gives 1, though 2 would just fit if asked for.
        return {known ? most_that_fits(usable_width * 9 / 10, usable_height * 9 / 10) : 1, false};
    }
    if (!known) {
        return {asked, false};
    }
    const int most = most_that_fits(usable_width, usable_height);
    return asked > most ? WindowScale{most, true} : WindowScale{asked, false};
}

int window_scale_on_desktop(int asked) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        // Zeros mean unknown, so after a failed query an asked scale passes unchanged.
        usable = SDL_Rect{};
    }
    const WindowScale fitting = fitting_window_scale(asked, usable.w, usable.h);
    if (fitting.lowered) {
        std::fprintf(stderr,
                     "keluma: window scale %d lowered to %d, the most that the desktop's usable "
                     "%d x %d holds\n",
                     asked, fitting.scale, usable.w, usable.h);
    }
    return fitting.scale;
}

}  // namespace keluma
