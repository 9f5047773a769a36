/*
 * Converts the screen's palette pixels to RGBA, limited to the band of rows that changed. Each
 * update compares the screen with a kept copy of the last converted pixels and palette, converts
 * the differing band, then brings that copy up to date.
 */
#include "platform/browser/page_frame.hpp"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/machine/ega.hpp"

namespace keluma {

namespace {

bool row_differs(const Framebuffer& one, const Framebuffer& other, int y) {
    const std::size_t start = static_cast<std::size_t>(y) * SCREEN_WIDTH;
    return std::memcmp(one.data() + start, other.data() + start, SCREEN_WIDTH) != 0;
}

}  // namespace

PageFrame::Rows PageFrame::update(const Graphics& graphics) {
    const Framebuffer& pixels = graphics.pixels();
    Rows rows{0, SCREEN_HEIGHT};
    // A new palette recolours pixels whose numbers stay equal, so comparing rows would miss it:
    // all rows are converted.
    if (drawn_ && graphics.palette() == palette_) {
        int top = 0;
        while (top < SCREEN_HEIGHT && !row_differs(pixels, shown_, top)) {
            ++top;
        }
        // If only rows 10 and 50 differ, top is 10 and bottom 51: 41 rows, unchanged ones between
        // included.
        int bottom = SCREEN_HEIGHT;
        while (bottom > top && !row_differs(pixels, shown_, bottom - 1)) {
            --bottom;
        }
        rows = {top, bottom - top};
    }
    if (rows.count == 0) {
        return {};
    }
    const std::size_t from = static_cast<std::size_t>(rows.top) * SCREEN_WIDTH;
    const std::size_t to = from + static_cast<std::size_t>(rows.count) * SCREEN_WIDTH;
    std::uint8_t* rgba = rgba_.data() + 4 * from;
    pixels_to_rgb(std::span(pixels).subspan(from, to - from), graphics.palette(),
                  [rgba](std::size_t i, Rgb colour) {
                      rgba[4 * i] = colour.r;
                      rgba[4 * i + 1] = colour.g;
                      rgba[4 * i + 2] = colour.b;
                      rgba[4 * i + 3] = 255;
                  });
    // Rows outside the band already match, so copying the band keeps shown_ complete.
    std::copy(pixels.begin() + static_cast<std::ptrdiff_t>(from),
              pixels.begin() + static_cast<std::ptrdiff_t>(to),
              shown_.begin() + static_cast<std::ptrdiff_t>(from));
    palette_ = graphics.palette();
    drawn_ = true;
    return rows;
}

}  // namespace keluma
