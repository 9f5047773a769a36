/*
 * Turns the screen's palette pixels into RGB and, for the view at 4:3, stretches that picture by
 * doubling columns and blending rows in integer arithmetic.
 */
#include "platform/host/capture/screen_image.hpp"

#include <algorithm>

#include "platform/machine/graphics.hpp"

namespace keluma {

namespace {

constexpr int SEEN_WIDTH = 2 * SCREEN_WIDTH;
constexpr int SEEN_HEIGHT = 960;

}  // namespace

RgbImage screen_image(const Graphics& graphics) {
    RgbImage image{SCREEN_WIDTH, SCREEN_HEIGHT, {}};
    image.rgb.reserve(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    pixels_to_rgb(graphics.pixels(), graphics.palette(), [&image](std::size_t, Rgb pixel) {
        image.rgb.insert(image.rgb.end(), {pixel.r, pixel.g, pixel.b});
    });
    return image;
}

RgbImage screen_as_seen(const Graphics& graphics) {
    const RgbImage screen = screen_image(graphics);
    RgbImage seen{SEEN_WIDTH, SEEN_HEIGHT, {}};
    seen.rgb.reserve(SEEN_WIDTH * SEEN_HEIGHT * 3);
    // Measured in parts of which a screen row has SEEN_HEIGHT and an output
    // row SCREEN_HEIGHT.
    for (int row = 0; row < SEEN_HEIGHT; ++row) {
        // With 350 screen rows, output row 2 spans 700 to 1050: 260 parts lie in source row 0 and
        // 90 in row 1. The `bottom - 1` keeps a row that ends on a border out of the next source
        // row; the last output row would otherwise read past the image.
        const int top = row * SCREEN_HEIGHT;
        const int bottom = top + SCREEN_HEIGHT;
        const int first = top / SEEN_HEIGHT;
        const int last = (bottom - 1) / SEEN_HEIGHT;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            int mixed[3] = {};
            for (int source = first; source <= last; ++source) {
                const int share = std::min(bottom, (source + 1) * SEEN_HEIGHT) -
                                  std::max(top, source * SEEN_HEIGHT);
                const auto at = static_cast<std::size_t>((source * SCREEN_WIDTH + x) * 3);
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    mixed[channel] += share * screen.rgb[at + channel];
                }
            }
            std::uint8_t pixel[3];
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // The shares of a row add up to SCREEN_HEIGHT, so this is their average, rounded
                // by the added half. Full white stays 255 and fits the byte.
                pixel[channel] =
                    static_cast<std::uint8_t>((mixed[channel] + SCREEN_HEIGHT / 2) / SCREEN_HEIGHT);
            }
            seen.rgb.insert(seen.rgb.end(),
                            {pixel[0], pixel[1], pixel[2], pixel[0], pixel[1], pixel[2]});
        }
    }
    return seen;
}

}  // namespace keluma
