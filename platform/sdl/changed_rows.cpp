/*
 * Narrows the full height from the top and then from the bottom to the first and last differing
 * rows; equal rows between them stay in the span.
 */
#include "platform/sdl/changed_rows.hpp"

#include <cstring>

namespace keluma {

namespace {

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
    // For equal pictures `first` has reached SCREEN_HEIGHT; the result is then {0, 0}.
    if (rows.empty()) {
        return {};
    }
    while (rows.end > rows.first && !row_differs(before, after, rows.end - 1)) {
        --rows.end;
    }
    return rows;
}

}  // namespace keluma
