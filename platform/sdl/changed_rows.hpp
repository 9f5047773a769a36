#pragma once

#include "platform/machine/graphics.hpp"
#include "platform/sdl/screen_layout.hpp"

namespace keluma {

// Rows [first, end); none when end <= first.
struct RowSpan {
    int first = 0, end = 0;
    bool empty() const { return end <= first; }
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The screen's rows in which `after` differs from `before`, first to last.
RowSpan changed_rows(const Framebuffer& before, const Framebuffer& after);

// The window's rows that the screen's `rows` reach where `layout` places
// it, the smoothing's reach into the rows either side included, within the
// picture.
RowSpan window_rows(const ScreenLayout& layout, RowSpan rows);

}  // namespace keluma
