/*
 * Checks how SmoothScale turns the machine's screen into a picture of another size. Both tests
 * fill a screen, let drawn() scale the whole of it and compare pixels. The first then redraws only
 * the rows that picture_rows() names for a change, on top of the old picture, and expects the same
 * as a full drawing. The second follows one edge from black to white and counts the columns that
 * blend.
 */
#include "platform/sdl/smooth_scale.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/machine/graphics.hpp"

namespace keluma {
namespace {

using Pixels = std::vector<std::uint32_t>;

// A screen in which every pixel differs from its neighbours.
Pixels speckled_screen(std::uint32_t seed) {
    Pixels screen(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (std::uint32_t& pixel : screen) {
        // The same seed gives the same screen again. The shift passes over the generator's lowest
        // bits, which repeat after short periods, and the alpha byte stays 0xFF.
        seed = seed * 1103515245u + 12345u;
        pixel = 0xFF000000u | (seed >> 8 & 0xFFFFFFu);
    }
    return screen;
}

Pixels drawn(const SmoothScale& scale, const Pixels& screen) {
    Pixels picture(static_cast<std::size_t>(scale.width()) * scale.height());
    // The last argument is the length of a picture row in bytes, at four bytes a pixel.
    scale.draw(screen, {0, scale.height()}, picture.data(), scale.width() * 4);
    return picture;
}

TEST(SmoothScale, AChangeRedrawnAloneGivesTheWholePictureAsDrawnAnew) {
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1001, 700}, {320, 240}, {1920, 1080}};
    // The first and the last row are among the changes because what they reach must not run past
    // the picture's ends.
    const RowSpan changes[] = {{0, 1}, {17, 18}, {100, 140}, {SCREEN_HEIGHT - 1, SCREEN_HEIGHT}};
    for (const auto& size : sizes) {
        const SmoothScale scale(screen_layout(size[0], size[1]));
        const Pixels before = speckled_screen(1);
        const Pixels before_drawn = drawn(scale, before);
        for (const RowSpan& change : changes) {
            SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << ", rows "
                                            << change.first << " to " << change.end);
            Pixels after = before;
            const Pixels other = speckled_screen(2);
            std::copy(other.begin() + change.first * SCREEN_WIDTH,
                      other.begin() + change.end * SCREEN_WIDTH,
                      after.begin() + change.first * SCREEN_WIDTH);
            const RowSpan reached = scale.picture_rows(change);
            ASSERT_FALSE(reached.empty());
            ASSERT_GE(reached.first, 0);
            ASSERT_LE(reached.end, scale.height());
            // Rows outside the span keep their old pixels, so a row that the change affects but
            // picture_rows() leaves out makes the comparison fail.
            Pixels redrawn = before_drawn;
            scale.draw(after, reached,
                       redrawn.data() + static_cast<std::ptrdiff_t>(reached.first) * scale.width(),
                       scale.width() * 4);
            EXPECT_EQ(redrawn, drawn(scale, after));
        }
        EXPECT_TRUE(scale.picture_rows(RowSpan{}).empty());
    }
}

TEST(SmoothScale, WholeFactorsRepeatPixelsAndOtherSizesBlendOnlyAtTheirEdges) {
    // Black left of column 100, white from it on.
    Pixels screen(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0xFF000000u);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 100; x < SCREEN_WIDTH; ++x) {
            screen[static_cast<std::size_t>(y) * SCREEN_WIDTH + x] = 0xFFFFFFFFu;
        }
    }
    const SmoothScale doubled(ScreenLayout{0, 0, 2 * SCREEN_WIDTH, 2 * SCREEN_HEIGHT, 2, 2});
    const Pixels twice = drawn(doubled, screen);
    for (int x = 0; x < doubled.width(); ++x) {
        // The edge at column 100 lands at 2 * 100 = 200, with no blended column between.
        EXPECT_EQ(twice[static_cast<std::size_t>(x)], x < 200 ? 0xFF000000u : 0xFFFFFFFFu) << x;
    }
    for (const int width : {1001, 900, 320}) {
        SCOPED_TRACE(width);
        const SmoothScale scale(screen_layout(width, width * 3 / 4));
        const Pixels picture = drawn(scale, screen);
        int blended = 0;
        std::uint32_t last = 0;
        for (int x = 0; x < scale.width(); ++x) {
            const std::uint32_t blue = picture[static_cast<std::size_t>(x)] & 0xFFu;
            EXPECT_GE(blue, last) << "column " << x;
            // Multiplying by 0x010101 copies the blue byte into red and green, so 0x80 becomes
            // 0x808080: a blend of black and white must stay grey.
            EXPECT_EQ(picture[static_cast<std::size_t>(x)], 0xFF000000u | blue * 0x010101u);
            blended += blue != 0 && blue != 0xFF ? 1 : 0;
            last = blue;
        }
        EXPECT_EQ(last, 0xFFu);
        EXPECT_LE(blended, 1) << "the edge stays sharp";
    }
}

}  // namespace
}  // namespace keluma
