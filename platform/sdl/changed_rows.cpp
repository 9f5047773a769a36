#include "platform/sdl/changed_rows.hpp"

#include <algorithm>
#include <cstring>

namespace keluma {

namespace {

// Smoothing mixes two neighbouring rows of the enlarged picture, whose rows
// are never further apart than the window's.
constexpr int SMOOTHING_REACH = 2;

bool row_differs(const Framebuffer& before, const Framebuffer& after, int y) {
    return std::memcmp(before.data() + y * SCREEN_WIDTH, after.data() + y * SCREEN_WIDTH,
                       SCREEN_WIDTH) != 0;
}

}  // namespace

RowSpan changed_rows(const Framebuffer& before, const Framebuffer& after) {
    RowSpan rows{0, SCREEN_HEIGHT};
    while (rows.first < rows.end && !row_differs(before, after, rows.first)) {
        ++rows.first;
    }
    if (rows.empty()) {
        return {};
    }
    while (rows.end > rows.first && !row_differs(before, after, rows.end - 1)) {
        --rows.end;
    }
    return rows;
}

RowSpan window_rows(const ScreenLayout& layout, RowSpan rows) {
    if (rows.empty()) {
        return {};
    }
    const long height = layout.height;
    const auto first = static_cast<int>(rows.first * height / SCREEN_HEIGHT) - SMOOTHING_REACH;
    const auto end =
        static_cast<int>((rows.end * height + SCREEN_HEIGHT - 1) / SCREEN_HEIGHT) + SMOOTHING_REACH;
    return {layout.y + std::max(first, 0), layout.y + std::min(end, layout.height)};
}

}  // namespace keluma
