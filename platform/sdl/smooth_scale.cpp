/*
 * Scales the screen to its place by blending up to four screen pixels into each picture pixel. The
 * constructor works out once per layout which two columns and two rows a picture pixel draws on,
 * and their weights; draw looks these up. picture_rows turns a span of screen rows into the
 * picture rows that depend on them, the kind of span draw takes.
 */
#include "platform/sdl/smooth_scale.hpp"

#include <algorithm>
#include <cstdint>

#include "platform/machine/graphics.hpp"

namespace keluma {

namespace {

// `from` moved `weight` (of 256) of the way to `to`, in each channel.
std::uint32_t mix(std::uint32_t from, std::uint32_t to, std::uint32_t weight) {
    if (weight == 0) {
        return from;
    }
    const std::uint32_t keep = 256 - weight;
    // Red and blue share one multiplication: the weights add up to 256, so each product fits 16
    // bits and blue cannot run into red.
    const std::uint32_t red_blue = ((from & 0xFF00FFu) * keep + (to & 0xFF00FFu) * weight) >> 8;
    const std::uint32_t green = ((from & 0x00FF00u) * keep + (to & 0x00FF00u) * weight) >> 8;
    return 0xFF000000u | (red_blue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace

// The enlarged line (`source` x `factor` pixels) sampled at the centres of
// `target` pixels: target pixel t lies at (t + 1/2) * enlarged / target - 1/2,
// here in units of 1 / (2 * target).
std::vector<SmoothScale::Tap> SmoothScale::taps(int source, int factor, int target) {
    const std::int64_t enlarged = static_cast<std::int64_t>(source) * factor;
    const std::int64_t unit = 2 * static_cast<std::int64_t>(target);
    std::vector<Tap> taps(static_cast<std::size_t>(std::max(target, 0)));
    for (int t = 0; t < target; ++t) {
        // With source 2, factor 2 and target 3, t = 1 gives at = 9 and unit = 6: half way from
        // enlarged pixel 1 to 2, so source pixels 0 and 1 with weight 128.
        const std::int64_t at = std::max<std::int64_t>(0, (2 * t + 1) * enlarged - target);
        std::int64_t first = at / unit;
        std::int64_t part = at % unit;
        if (first >= enlarged - 1) {
            first = enlarged - 1;
            part = 0;
        }
        Tap& tap = taps[static_cast<std::size_t>(t)];
        tap.nearer = static_cast<int>(first / factor);
        tap.farther = static_cast<int>(std::min(first + 1, enlarged - 1) / factor);
        // Two enlarged pixels from the same source pixel need no blending, which keeps its inside
        // sharp.
        tap.weight = tap.farther == tap.nearer ? 0 : static_cast<std::uint32_t>(part * 256 / unit);
    }
    return taps;
}

SmoothScale::SmoothScale(const ScreenLayout& layout)
    : columns_(taps(SCREEN_WIDTH, layout.prescale_x, layout.width)),
      rows_(taps(SCREEN_HEIGHT, layout.prescale_y, layout.height)) {}

// For screen row 5 alone this includes picture rows that blend 4 with 5 as well as 5 with 6.
RowSpan SmoothScale::picture_rows(RowSpan rows) const {
    if (rows.empty()) {
        return {};
    }
    // Both of a row's screen rows grow from the top down.
    const auto first = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const Tap& tap) { return tap.farther >= rows.first; });
    const auto end =
        std::find_if(first, rows_.end(), [&](const Tap& tap) { return tap.nearer >= rows.end; });
    return {static_cast<int>(first - rows_.begin()), static_cast<int>(end - rows_.begin())};
}

// `rows` counts picture rows and must lie within the layout. `out` points at the first of them,
// not at the picture's top, and `pitch` is in bytes; `screen` starts at screen row 0.
void SmoothScale::draw(std::span<const std::uint32_t> screen, RowSpan rows, std::uint32_t* out,
                       int pitch) const {
    for (int y = rows.first; y < rows.end; ++y) {
        const Tap& row = rows_[static_cast<std::size_t>(y)];
        const std::uint32_t* upper = screen.data() + row.nearer * SCREEN_WIDTH;
        const std::uint32_t* lower = screen.data() + row.farther * SCREEN_WIDTH;
        std::uint32_t* line = reinterpret_cast<std::uint32_t*>(
            reinterpret_cast<std::uint8_t*>(out) + (y - rows.first) * pitch);
        for (std::size_t x = 0; x < columns_.size(); ++x) {
            const Tap& column = columns_[x];
            const std::uint32_t top =
                mix(upper[column.nearer], upper[column.farther], column.weight);
            line[x] =
                row.weight == 0
                    ? top
                    : mix(top, mix(lower[column.nearer], lower[column.farther], column.weight),
                          row.weight);
        }
    }
}

}  // namespace keluma
