#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/graphics.hpp"

namespace keluma {

// The screen as the page's canvas shows it, in RGBA: a new frame converts
// only the rows that changed since the frame before, and the page puts only
// those on the canvas.
class PageFrame {
public:
    struct Rows {
        int top = 0;
        int count = 0;  // 0: nothing changed
        bool operator==(const Rows&) const = default;
    };

    // Brings the picture up to the screen of `graphics`; the rows changed.
    Rows update(const Graphics& graphics);
    // SCREEN_WIDTH x SCREEN_HEIGHT pixels, 4 bytes each.
    const std::uint8_t* rgba() const { return rgba_.data(); }

private:
    Framebuffer shown_{};
    std::array<std::uint8_t, 16> palette_{};
    bool drawn_ = false;
    std::vector<std::uint8_t> rgba_ = std::vector<std::uint8_t>(SCREEN_WIDTH * SCREEN_HEIGHT * 4);
};

}  // namespace keluma
