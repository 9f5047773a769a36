#pragma once

#include "platform/machine/graphics.hpp"

namespace keluma {

// Rows [first, end); none when end <= first.
struct RowSpan {
    int first = 0, end = 0;
    bool empty() const { return end <= first; }
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The screen's rows in which `after` differs from `before`, first to last.
RowSpan changed_rows(const Framebuffer& before, const Framebuffer& after);

}  // namespace keluma
