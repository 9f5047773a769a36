#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/changed_rows.hpp"
#include "platform/sdl/screen_layout.hpp"

namespace keluma {

// The screen enlarged to a layout's picture as the window shows it: each
// pixel repeated by the whole factors, the result smoothed (bilinearly) to
// the picture's size. Each row of the picture comes from two rows of the
// screen, so a change of a few rows is drawn again alone, exactly as the
// whole picture would draw it.
class SmoothScale {
public:
    explicit SmoothScale(const ScreenLayout& layout);

    int width() const { return static_cast<int>(columns_.size()); }
    int height() const { return static_cast<int>(rows_.size()); }
    // The picture's rows that the screen's `rows` reach.
    RowSpan picture_rows(RowSpan rows) const;
    // The picture's `rows` (0 = its top) from `screen` (SCREEN_WIDTH x
    // SCREEN_HEIGHT, 0xAARRGGBB) into `out`, `pitch` bytes a row, its first
    // row the first of `rows`.
    void draw(std::span<const std::uint32_t> screen, RowSpan rows, std::uint32_t* out,
              int pitch) const;

private:
    // One pixel of the picture along one axis: between two of the screen's,
    // `weight` (of 256) from the nearer towards the farther.
    struct Tap {
        int nearer = 0, farther = 0;
        std::uint32_t weight = 0;
    };
    static std::vector<Tap> taps(int source, int factor, int target);

    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

}  // namespace keluma
