#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace keluma::spritegen {

// A picture of colour numbers 0..15, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Picture() = default;
    Picture(int w, int h, std::uint8_t colour = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, colour) {}

    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// EGA colour values of the sixteen colour numbers.
using Palette = std::array<std::uint8_t, 16>;

}  // namespace keluma::spritegen
