/*
 * Fits a 4:3 rectangle into the output, centres it and derives each axis's whole enlargement
 * factor from the fitted size.
 */
#include "platform/sdl/screen_layout.hpp"

#include <algorithm>

#include "platform/machine/graphics.hpp"

namespace keluma {

namespace {

// The smallest whole factor that brings `source` to at least `target`.
int factor_reaching(int target, int source) { return std::max(1, (target + source - 1) / source); }

}  // namespace

ScreenLayout screen_layout(int output_width, int output_height) {
    ScreenLayout layout;
    // A size of zero or less counts as one pixel.
    const long width = std::max(output_width, 1);
    const long height = std::max(output_height, 1);
    // Wider than 4:3, the height limits: 1920 x 1080 gives 1440 x 1080 at x = 240, with factors 3
    // and 4.
    if (width * 3 > height * 4) {
        layout.height = static_cast<int>(height);
        layout.width = static_cast<int>(std::max(1L, (height * 4 + 1) / 3));
    } else {
        layout.width = static_cast<int>(width);
        layout.height = static_cast<int>(std::max(1L, (width * 3 + 2) / 4));
    }
    layout.x = static_cast<int>(width - layout.width) / 2;
    layout.y = static_cast<int>(height - layout.height) / 2;
    layout.prescale_x = factor_reaching(layout.width, SCREEN_WIDTH);
    layout.prescale_y = factor_reaching(layout.height, SCREEN_HEIGHT);
    return layout;
}

}  // namespace keluma
