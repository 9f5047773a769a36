#include "platform/sdl/changed_rows.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace keluma {
namespace {

struct ChangedRowsCase {
    int first_changed, last_changed;
    RowSpan expected;
};

TEST(ChangedRows, SpanFromTheFirstToTheLastDifferingRow) {
    const ChangedRowsCase cases[] = {
        {-1, -1, {0, 0}},
        {0, 0, {0, 1}},
        {5, 200, {5, 201}},
        {SCREEN_HEIGHT - 1, SCREEN_HEIGHT - 1, {SCREEN_HEIGHT - 1, SCREEN_HEIGHT}},
    };
    for (const ChangedRowsCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_changed << " to " << c.last_changed);
        const auto before = std::make_unique<Framebuffer>();
        const auto after = std::make_unique<Framebuffer>();
        if (c.first_changed >= 0) {
            // One pixel at the far end of each row: a whole row is compared.
            (*after)[c.first_changed * SCREEN_WIDTH + SCREEN_WIDTH - 1] = 3;
            (*after)[c.last_changed * SCREEN_WIDTH] = 9;
        }
        EXPECT_EQ(changed_rows(*before, *after), c.expected);
    }
}

// A surface of `width` x `height` pixels, in the window texture's format.
std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(int width, int height) {
    return {SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
            SDL_FreeSurface};
}

// The screen with rows [first, end) white on black, scaled as the software
// renderer scales it to `layout`: whole factors sharply, then smoothly.
std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> drawn(const ScreenLayout& layout, int first,
                                                           int end) {
    auto screen = surface(SCREEN_WIDTH, SCREEN_HEIGHT);
    SDL_FillRect(screen.get(), nullptr, 0xFF000000u);
    if (end > first) {
        const SDL_Rect rows{0, first, SCREEN_WIDTH, end - first};
        SDL_FillRect(screen.get(), &rows, 0xFFFFFFFFu);
    }
    auto enlarged = surface(SCREEN_WIDTH * layout.prescale_x, SCREEN_HEIGHT * layout.prescale_y);
    SDL_SoftStretch(screen.get(), nullptr, enlarged.get(), nullptr);
    auto window = surface(layout.width, layout.height);
    SDL_SoftStretchLinear(enlarged.get(), nullptr, window.get(), nullptr);
    return window;
}

TEST(ChangedRows, WindowRowsHoldEveryPixelThatTheChangeAlters) {
    const int sizes[][2] = {{640, 480}, {1280, 960}, {1001, 700}, {320, 240}, {1920, 1080}};
    const RowSpan changes[] = {{0, 1}, {17, 18}, {100, 140}, {SCREEN_HEIGHT - 1, SCREEN_HEIGHT}};
    for (const auto& size : sizes) {
        ScreenLayout layout = screen_layout(size[0], size[1]);
        const int picture_y = layout.y;
        layout.y = 0;  // the surfaces hold the picture alone
        const auto before = drawn(layout, 0, 0);
        for (const RowSpan& change : changes) {
            SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1] << ", rows "
                                            << change.first << " to " << change.end);
            const auto after = drawn(layout, change.first, change.end);
            const RowSpan reached = window_rows(layout, change);
            ASSERT_FALSE(reached.empty());
            EXPECT_GE(reached.first, 0);
            EXPECT_LE(reached.end, layout.height);
            for (int y = 0; y < layout.height; ++y) {
                const bool differs =
                    std::memcmp(static_cast<Uint8*>(before->pixels) + y * before->pitch,
                                static_cast<Uint8*>(after->pixels) + y * after->pitch,
                                static_cast<std::size_t>(layout.width) * 4) != 0;
                if (differs) {
                    EXPECT_GE(y, reached.first) << "row " << y;
                    EXPECT_LT(y, reached.end) << "row " << y;
                }
            }
            layout.y = picture_y;
            EXPECT_EQ(window_rows(layout, change).first, reached.first + picture_y);
            layout.y = 0;
        }
    }
    EXPECT_TRUE(window_rows(screen_layout(1280, 960), RowSpan{}).empty());
}

}  // namespace
}  // namespace keluma
