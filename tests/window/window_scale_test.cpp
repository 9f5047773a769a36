#include "platform/sdl/window_scale.hpp"

#include <gtest/gtest.h>

namespace keluma {
namespace {

TEST(WindowScale, TheScaleAskedUpToWhatTheDesktopHolds) {
    const struct {
        int asked, width, height;
        int scale;
        bool lowered;
    } cases[] = {
        // None asked: the most that leaves a tenth to spare.
        {0, 1920, 1080, 2, false},
        {0, 1920, 1053, 1, false},
        {0, 3840, 2160, 4, false},
        {0, 600, 400, 1, false},
        {0, 0, 0, 1, false},
        // Asked: kept where the usable area holds it, else lowered.
        {2, 1920, 1053, 2, false},
        {3, 1920, 1080, 2, true},
        {8, 1920, 1080, 2, true},
        {2, 1024, 768, 1, true},
        {1, 600, 400, 1, false},
        {5, 0, 0, 5, false},
    };
    for (const auto& c : cases) {
        const WindowScale fitting = fitting_window_scale(c.asked, c.width, c.height);
        EXPECT_EQ(fitting.scale, c.scale) << c.asked << " on " << c.width << " x " << c.height;
        EXPECT_EQ(fitting.lowered, c.lowered) << c.asked << " on " << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace keluma
