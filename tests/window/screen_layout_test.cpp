#include "platform/sdl/screen_layout.hpp"

#include <gtest/gtest.h>

namespace keluma {
namespace {

struct LayoutCase {
    int output_width, output_height;
    ScreenLayout expected;
};

TEST(ScreenLayout, FitsTheMonitorShapeAndPrescalesToReachIt) {
    const LayoutCase cases[] = {
        // The monitor's own size: pixels 1.37 times taller than wide.
        {640, 480, {0, 0, 640, 480, 1, 2}},
        {1280, 960, {0, 0, 1280, 960, 2, 3}},
        // Wide screens get bars left and right, tall windows above and below.
        {1920, 1080, {240, 0, 1440, 1080, 3, 4}},
        {800, 1200, {0, 300, 800, 600, 2, 2}},
        // Odd sizes round to the nearest pixel and stay centred.
        {1001, 700, {34, 0, 933, 700, 2, 2}},
        // Smaller than the screen: no prescale, only smoothing down.
        {320, 240, {0, 0, 320, 240, 1, 1}},
        // A window shrunk to nothing still gets a pixel.
        {0, 0, {0, 0, 1, 1, 1, 1}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.output_width << " x " << c.output_height);
        const ScreenLayout layout = screen_layout(c.output_width, c.output_height);
        EXPECT_EQ(layout.x, c.expected.x);
        EXPECT_EQ(layout.y, c.expected.y);
        EXPECT_EQ(layout.width, c.expected.width);
        EXPECT_EQ(layout.height, c.expected.height);
        EXPECT_EQ(layout.prescale_x, c.expected.prescale_x);
        EXPECT_EQ(layout.prescale_y, c.expected.prescale_y);
    }
}

}  // namespace
}  // namespace keluma
