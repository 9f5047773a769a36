#pragma once

#include <cstdint>
#include <vector>

namespace keluma {

class Graphics;

// An image as 8-bit RGB, row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The screen as the game draws it: 640 x 350 through the current palette.
RgbImage screen_image(const Graphics& graphics);

// The screen as a monitor shows it, at 4:3: 1280 x 960, each pixel doubled
// across and the rows spread over the height, where two meet mixed by how
// much of the output row each covers.
RgbImage screen_as_seen(const Graphics& graphics);

}  // namespace keluma
