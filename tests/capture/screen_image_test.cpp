/*
 * Draws on a test machine's screen and checks the enlarged picture at chosen points, where whole
 * and mixed rows meet, then checks how a picture file gets a free name. Both halves work on
 * RgbImage, with three bytes a pixel and rows stored from the top without gaps.
 */
#include "platform/host/capture/screen_image.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/host/capture/png_file.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

namespace fs = std::filesystem;

std::string rgb_of(const RgbImage& image, int x, int y) {
    // Pixel 1,0 starts at byte 3, and pixel 0,1 at byte 3 x width.
    const auto at = static_cast<std::size_t>((y * image.width + x) * 3);
    return std::string(image.rgb.begin() + static_cast<std::ptrdiff_t>(at),
                       image.rgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
}

TEST(ScreenImage, AsSeenTheRowsSpreadOverFourThirdsAndMeetMixed) {
    test::TestMachine t({.graphics = true});
    Graphics& g = t.m.graphics;
    g.SETFILLSTYLE(SOLIDFILL, 15);
    g.BAR(5, 100, 5, 100);  // one white pixel
    g.SETFILLSTYLE(SOLIDFILL, 1);
    g.BAR(0, 349, 639, 349);  // the last row blue

    const RgbImage seen = screen_as_seen(g);
    ASSERT_EQ(seen.width, 1280);
    ASSERT_EQ(seen.height, 960);
    const std::string white("\xFF\xFF\xFF", 3);
    const std::string black(3, '\0');
    // Row 100 covers output rows 274.3 to 277.0: 275 and 276 wholly, 250 of
    // the 350 parts of row 274.
    const std::string mixed(3, static_cast<char>((250 * 255 + 175) / 350));
    struct Case {
        int x, y;
        // Some entries bind to temporaries. Brace initialisation of the aggregate keeps those
        // alive as long as the table.
        const std::string& rgb;
    };
    // Columns double, so pixel 5 fills columns 10 and 11. Row 349 starts at 349 x 960 / 350 =
    // 957.3, which makes 958 and 959 wholly blue.
    const Case cases[] = {
        {10, 275, white},
        {11, 276, white},
        {10, 274, mixed},
        {11, 274, mixed},
        {9, 275, black},
        {12, 275, black},
        {10, 273, black},
        {0, 959, std::string("\x00\x00\xAA", 3)},
        {1279, 958, std::string("\x00\x00\xAA", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgb_of(seen, c.x, c.y), c.rgb) << c.x << "," << c.y;
    }
    EXPECT_EQ(rgb_of(screen_image(g), 5, 100), white);
}

TEST(ScreenImage, ANewPictureNeverReplacesOneThereNorWritesThroughALink) {
    test::TempDir dir;
    const RgbImage image{2, 1, {1, 2, 3, 4, 5, 6}};
    test::write_file(dir.path() / "bild.png", "alt");
    // The link's target does not exist, so a check that follows links would take bild-2.png for
    // free and writing would create ziel. The name must count as taken, which leads to bild-3.png.
    fs::create_symlink(dir.path() / "ziel", dir.path() / "bild-2.png");

    const NewPicture picture = write_new_png(dir.path(), "bild", image);
    EXPECT_FALSE(picture.failure);
    EXPECT_EQ(picture.file, dir.path() / "bild-3.png");
    const test::Png png = test::read_png(picture.file);
    EXPECT_EQ(png.width, 2);
    EXPECT_EQ(png.rgb, std::string("\1\2\3\4\5\6", 6));
    EXPECT_EQ(test::read_file(dir.path() / "bild.png"), "alt");
    EXPECT_FALSE(fs::exists(dir.path() / "ziel"));

    // A missing folder is reported to the caller as a failure with its error number, without
    // ending the program.
    const NewPicture nowhere = write_new_png(dir.path() / "fehlt", "bild", image);
    ASSERT_TRUE(nowhere.failure);
    EXPECT_EQ(nowhere.failure->error_number, ENOENT);
    EXPECT_EQ(nowhere.failure->reason, "No such file or directory");
}

}  // namespace
}  // namespace keluma
