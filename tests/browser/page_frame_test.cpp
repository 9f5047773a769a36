#include "platform/browser/page_frame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/host/capture/screen_image.hpp"
#include "tests/support/test_machine.hpp"

namespace keluma {
namespace {

// The frame's pixels against the screen as the game drew it.
void expect_shows_screen(const PageFrame& frame, const Graphics& graphics,
                         const std::string& when) {
    const RgbImage expected = screen_image(graphics);
    for (std::size_t i = 0; i < expected.rgb.size() / 3; ++i) {
        const std::uint8_t* pixel = frame.rgba() + 4 * i;
        ASSERT_TRUE(pixel[0] == expected.rgb[3 * i] && pixel[1] == expected.rgb[3 * i + 1] &&
                    pixel[2] == expected.rgb[3 * i + 2] && pixel[3] == 255)
            << when << ": pixel " << i % SCREEN_WIDTH << "," << i / SCREEN_WIDTH;
    }
}

// Each change of the screen gives the rows from the first to the last one
// changed, and afterwards the frame shows the whole screen as it stands.
TEST(PageFrame, ConvertsTheRowsChangedSinceTheFrameBefore) {
    test::TestMachine t({.graphics = true});
    Graphics& g = t.m.graphics;
    PageFrame frame;
    EXPECT_EQ(frame.update(g), (PageFrame::Rows{0, SCREEN_HEIGHT})) << "the first frame is whole";
    expect_shows_screen(frame, g, "first");

    struct Change {
        std::string what;
        std::function<void()> change;
        PageFrame::Rows rows;
    };
    const Change changes[] = {
        {"nothing", [] {}, {0, 0}},
        {"one pixel", [&] { g.put_pixel(5, 100, 4); }, {100, 1}},
        {"two rows apart",
         [&] {
             g.put_pixel(639, 120, 2);
             g.put_pixel(0, 349, 14);
         },
         {120, 230}},
        {"the top row", [&] { g.put_pixel(320, 0, 9); }, {0, 1}},
        {"a pixel drawn as it was", [&] { g.put_pixel(320, 0, 9); }, {0, 0}},
        {"the palette", [&] { g.SETPALETTE(4, 36); }, {0, SCREEN_HEIGHT}},
    };
    for (const Change& change : changes) {
        change.change();
        EXPECT_EQ(frame.update(g), change.rows) << change.what;
        expect_shows_screen(frame, g, change.what);
    }
}

}  // namespace
}  // namespace keluma
