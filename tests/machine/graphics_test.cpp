/*
 * Drives the Graphics part of the test machine through its drawing calls and checks the result
 * pixel by pixel. The fixture starts with the graphics screen open; a test draws, then reads
 * colour numbers back through area(), coloured_pixels() or ink_box(), so a stray pixel outside the
 * expected shape shows up as well. The GraphicsStart tests begin with a plain TestMachine instead,
 * because they are about opening and closing the screen and about what happens to drawing calls
 * outside that time. The viewport, colours, text style and pending result live in the Graphics
 * object, so the order of calls within a test matters.
 */
#include "platform/machine/graphics.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/machine/fonts.hpp"
#include "platform/machine/program_end.hpp"
#include "tests/support/images.hpp"
#include "tests/support/test_machine.hpp"
#include "tests/support/test_support.hpp"

namespace keluma {
namespace {

using Rows = std::vector<std::string>;

using test::image_from_rows;

class GraphicsTest : public testing::Test {
protected:
    // Colour numbers of a screen area as hex digits, one string per row.
    Rows area(int x, int y, int width, int height) const {
        Rows rows;
        for (int row = y; row < y + height; ++row) {
            std::string text;
            for (int column = x; column < x + width; ++column) {
                // The colour number indexes the digit string, so this relies on pixel() giving 0
                // to 15. Callers keep the area on the screen.
                text += "0123456789ABCDEF"[g.pixel(column, row)];
            }
            rows.push_back(text);
        }
        return rows;
    }

    int coloured_pixels() const {
        int count = 0;
        for (const std::uint8_t pixel : g.pixels()) {
            count += pixel != 0;
        }
        return count;
    }

    // Top, left, bottom, right of everything not colour 0; -1s for a blank screen.
    std::array<int, 4> ink_box() const {
        // Top and left start beyond the last pixel, bottom and right before the first, so the
        // first coloured pixel replaces all four by min and max. If there is none, these starting
        // values come back, with bottom below top in value.
        std::array<int, 4> box{SCREEN_HEIGHT, SCREEN_WIDTH, -1, -1};
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                if (g.pixel(x, y) != 0) {
                    box = {std::min(box[0], y), std::min(box[1], x), std::max(box[2], y),
                           std::max(box[3], x)};
                }
            }
        }
        return box;
    }

    // Uses BAR, so it leaves the fill colour changed and covers the whole screen only while the
    // viewport is still the full one. Tests call it before they set a viewport.
    void fill_screen(int colour) {
        g.SETFILLSTYLE(SOLIDFILL, colour);
        g.BAR(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    }

    // Must be declared before g, which is bound to this machine's graphics; members are
    // initialized in order of declaration.
    test::TestMachine t{{.graphics = true}};
    Graphics& g = t.m.graphics;
};

// --- PUTIMAGE -------------------------------------------------------------

TEST_F(GraphicsTest, PutImageReadsThePlaneLayout) {
    // 10 x 2 pixels, two bytes per plane; row 1 sets the padding bits too.
    const std::vector<std::uint8_t> bytes = {
        0x09, 0x00, 0x01, 0x00,                          // width - 1, height - 1
        0x80, 0x40, 0x40, 0x00, 0x20, 0x00, 0x10, 0x40,  // row 0: planes 0..3
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // row 1
    };
    // The header holds width - 1 and height - 1, low byte first: 9 and 1 mean 10 x 2. Each plane
    // supplies one bit of the colour, plane 0 the lowest, with the leftmost pixel in the top bit.
    // In row 0 the pixel at x = 9 has 0x40 in the second byte of planes 0 and 3, so its colour is
    // 1 + 8 = 9. The eleventh column must stay 0 although row 1 sets its bit: padding is not
    // drawn. That leaves 5 + 10 coloured pixels.
    g.PUTIMAGE(20, 30, bytes, NORMALPUT);
    EXPECT_EQ(area(20, 30, 11, 2), (Rows{"12480000090", "FFFFFFFFFF0"}));
    EXPECT_EQ(coloured_pixels(), 15);
}

TEST_F(GraphicsTest, NormalPutCopiesAndXorPutCombines) {
    fill_screen(5);
    // Colour 0 is copied like any other, so the zeros punch black holes into the 5s; there is no
    // transparent colour.
    g.PUTIMAGE(10, 10, image_from_rows({"0F", "F0"}), NORMALPUT);
    EXPECT_EQ(area(9, 9, 4, 4), (Rows{"5555", "50F5", "5F05", "5555"}));

    const auto sprite = image_from_rows({"1234", "5678", "9ABC"});
    // On a ground of 5 the first row becomes 5^1=4, 5^2=7, 5^3=6, 5^4=1. Putting the same image
    // again restores the ground, since x^s^s = x; that is how a sprite can be drawn and removed
    // without saving what lies under it.
    g.PUTIMAGE(100, 100, sprite, XORPUT);
    EXPECT_EQ(area(100, 100, 4, 3), (Rows{"4761", "032D", "CFE9"}));
    g.PUTIMAGE(100, 100, sprite, XORPUT);
    EXPECT_EQ(area(99, 99, 6, 5), (Rows{"555555", "555555", "555555", "555555", "555555"}));
}

// One case for a 4 x 3 image: x and y are what PUTIMAGE is given, relative to the viewport, while
// screen_x and screen_y say where it should appear. The latter two are left at 0 and not looked at
// when drawn is false.
struct Placement {
    const char* name;
    ViewPortType viewport;
    int x, y;
    bool drawn;
    int screen_x = 0, screen_y = 0;
};

// Joins the graphics fixture with the parameter, so each placement runs on a fresh machine with a
// blank screen.
class PutImagePlacement : public GraphicsTest, public testing::WithParamInterface<Placement> {};

// Checks both the image and the pixel count: 4 x 3 = 12 means nothing was drawn elsewhere, and 0
// means that not even the part that would fit was drawn.
TEST_P(PutImagePlacement, IsDrawnWholeOrNotAtAll) {
    const Placement& p = GetParam();
    g.SETVIEWPORT(p.viewport.x1, p.viewport.y1, p.viewport.x2, p.viewport.y2, p.viewport.clip);
    g.PUTIMAGE(p.x, p.y, image_from_rows({"1234", "5678", "9ABC"}), NORMALPUT);
    if (p.drawn) {
        EXPECT_EQ(area(p.screen_x, p.screen_y, 4, 3), (Rows{"1234", "5678", "9ABC"}));
        EXPECT_EQ(coloured_pixels(), 12);
    } else {
        EXPECT_EQ(coloured_pixels(), 0);
    }
}

const ViewPortType SCREEN{};
// Clips at 100,50, yet an image at -100,-50 is expected whole at the screen's corner: PUTIMAGE
// takes its origin from the viewport but is limited by the screen, not by the viewport's edges.
const ViewPortType OFFSET{100, 50, 639, 349, CLIPON};
const ViewPortType RIGHT_STRIP{600, 0, 639, 349, CLIPON};

// The cases come in pairs on either side of a limit. The image is four pixels wide, so at x = 636
// its last column is 639 and it is drawn, while at 637 it would reach 640 and vanishes. In
// RIGHT_STRIP the same limit falls between 600 + 36 and 600 + 37.
INSTANTIATE_TEST_SUITE_P(
    Graphics, PutImagePlacement,
    testing::Values(Placement{"inside", SCREEN, 10, 20, true, 10, 20},
                    Placement{"at_the_top_left_corner", SCREEN, 0, 0, true, 0, 0},
                    Placement{"left_of_the_screen", SCREEN, -1, 20, false},
                    Placement{"above_the_screen", SCREEN, 10, -1, false},
                    Placement{"right_edge_at_639", SCREEN, 636, 20, true, 636, 20},
                    Placement{"right_edge_at_640", SCREEN, 637, 20, false},
                    Placement{"from_the_viewport_origin", OFFSET, 10, 5, true, 110, 55},
                    Placement{"back_to_the_screen_corner", OFFSET, -100, -50, true, 0, 0},
                    Placement{"left_of_the_screen_through_the_viewport", OFFSET, -101, 0, false},
                    Placement{"above_the_screen_through_the_viewport", OFFSET, 0, -51, false},
                    Placement{"viewport_right_edge_at_639", RIGHT_STRIP, 36, 0, true, 636, 0},
                    Placement{"viewport_right_edge_at_640", RIGHT_STRIP, 37, 0, false}),
    [](const testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

// The bottom edge is the exception to the whole-or-nothing rule of the other three edges: rows
// that fit are drawn and the rest are dropped. From y = 348 that leaves rows 348 and 349, which is
// 8 pixels.
TEST_F(GraphicsTest, PutImageIsCutAtTheBottomRow) {
    g.PUTIMAGE(0, 348, image_from_rows({"1234", "5678", "9ABC"}), NORMALPUT);
    EXPECT_EQ(area(0, 348, 4, 2), (Rows{"1234", "5678"}));
    EXPECT_EQ(coloured_pixels(), 8);

    // Now the screen row is 300 + 49 = 349, so a single row of four remains and the count rises
    // from 8 to 12. At 300 + 50 = 350 nothing is left to draw and the count stays.
    g.SETVIEWPORT(0, 300, 639, 349, CLIPON);
    g.PUTIMAGE(10, 49, image_from_rows({"1234", "5678", "9ABC"}), NORMALPUT);
    EXPECT_EQ(area(10, 349, 4, 1), (Rows{"1234"}));
    g.PUTIMAGE(20, 50, image_from_rows({"1234"}), NORMALPUT);  // wholly below the screen
    EXPECT_EQ(coloured_pixels(), 12);
}

// An image whose bytes do not cover what its header promises is dropped entirely, without drawing
// the rows that are there. The spans are cut inside the header, one byte before the end, and to
// nothing; the whole image at the end shows that it was the length that stopped the others.
TEST_F(GraphicsTest, PutImageNeverReadsBeyondTheImage) {
    const auto sprite = image_from_rows({"1234", "5678", "9ABC"});
    const std::span<const std::uint8_t> whole(sprite);
    g.PUTIMAGE(0, 0, whole.first(3), NORMALPUT);
    g.PUTIMAGE(0, 0, whole.first(sprite.size() - 1), NORMALPUT);
    g.PUTIMAGE(0, 0, std::span<const std::uint8_t>(), NORMALPUT);
    // The header says 0x00FF + 1 = 256 in both directions, but only two bytes of pixel data
    // follow.
    const std::vector<std::uint8_t> claims_too_much = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF};
    g.PUTIMAGE(0, 0, claims_too_much, NORMALPUT);
    EXPECT_EQ(coloured_pixels(), 0);
    g.PUTIMAGE(0, 0, whole, NORMALPUT);
    EXPECT_EQ(coloured_pixels(), 12);
}

// --- BAR, LINE, RECTANGLE ---------------------------------------------------

TEST_F(GraphicsTest, BarFillsBothCornersInclusiveInAnyOrder) {
    // The same two corners in all four orders. The bar covers x 10 to 12 and y 20 to 21, 3 x 2 = 6
    // pixels, and the area read back is one pixel larger on each side to catch an overshoot.
    const std::array<std::array<int, 4>, 4> corner_orders = {
        {{10, 20, 12, 21}, {12, 21, 10, 20}, {12, 20, 10, 21}, {10, 21, 12, 20}}};
    for (const auto& [x1, y1, x2, y2] : corner_orders) {
        g.CLEARDEVICE();
        g.SETFILLSTYLE(SOLIDFILL, 6);
        g.BAR(x1, y1, x2, y2);
        EXPECT_EQ(area(9, 19, 5, 4), (Rows{"00000", "06660", "06660", "00000"}))
            << x1 << "," << y1 << " " << x2 << "," << y2;
        EXPECT_EQ(coloured_pixels(), 6);
    }
    // Equal corners still fill one pixel, because both ends belong to the bar.
    g.BAR(30, 30, 30, 30);
    EXPECT_EQ(g.pixel(30, 30), 6);
}

TEST_F(GraphicsTest, LineDrawsBothEndPointsInTheDrawingColour) {
    g.SETCOLOR(9);
    // Six columns share three rows, so the line moves down after every second pixel. The exact
    // steps are fixed here, so another way of rounding would fail this test.
    g.LINE(0, 0, 5, 2);
    EXPECT_EQ(area(0, 0, 7, 4), (Rows{"9900000", "0099000", "0000990", "0000000"}));
    g.CLEARDEVICE();
    // Drawn from the lower end to the upper one: direction must not matter, and both ends are
    // included.
    g.LINE(3, 7, 3, 4);
    EXPECT_EQ(area(2, 3, 3, 6), (Rows{"000", "090", "090", "090", "090", "000"}));
    g.CLEARDEVICE();
    g.LINE(8, 8, 8, 8);
    EXPECT_EQ(coloured_pixels(), 1);
    EXPECT_EQ(g.pixel(8, 8), 9);
}

TEST_F(GraphicsTest, RectangleIsAnOutline) {
    g.SETCOLOR(12);
    g.RECTANGLE(1, 1, 4, 3);
    EXPECT_EQ(area(0, 0, 6, 5), (Rows{"000000", "0CCCC0", "0C00C0", "0CCCC0", "000000"}));
    // The frame is 4 x 3 on the outside with a hollow of 2 x 1, so 12 - 2 = 10; corners count
    // once.
    EXPECT_EQ(coloured_pixels(), 10);
}

TEST_F(GraphicsTest, DrawingIsRelativeToTheViewportAndClippedWhenItClips) {
    g.SETCOLOR(3);
    g.SETFILLSTYLE(SOLIDFILL, 4);
    g.SETVIEWPORT(10, 10, 14, 14, CLIPON);
    // In screen terms the bar spans 5 to 11 and is cut to 10 and 11, giving 2 x 2 = 4 pixels. The
    // line keeps x 10 to 14, which is 5. The rectangle loses its top and right sides and keeps 3
    // pixels: two of its left side and one more of its bottom row. Together that is the 12 counted
    // below.
    g.BAR(-5, -5, 1, 1);
    g.LINE(-5, 3, 20, 3);
    g.RECTANGLE(3, -2, 9, 1);
    EXPECT_EQ(area(8, 8, 8, 8), (Rows{"00000000", "00000000", "00440300", "00440330", "00000000",
                                      "00333330", "00000000", "00000000"}));
    EXPECT_EQ(coloured_pixels(), 12);

    g.CLEARDEVICE();
    // With clipping off the viewport still moves the origin but no longer cuts: the bar is its
    // full 7 x 7 and the line runs from x = 5 to 30, 26 pixels. They do not touch, so the counts
    // simply add up.
    g.SETVIEWPORT(10, 10, 14, 14, CLIPOFF);
    g.BAR(-5, -5, 1, 1);
    g.LINE(-5, 3, 20, 3);
    EXPECT_EQ(g.pixel(5, 5), 4);
    EXPECT_EQ(g.pixel(5, 13), 3);
    EXPECT_EQ(g.pixel(30, 13), 3);
    EXPECT_EQ(coloured_pixels(), 7 * 7 + 26);
}

TEST_F(GraphicsTest, DrawingOffTheScreenIsCut) {
    g.SETCOLOR(1);
    g.LINE(-10, 349, 700, 349);
    // Drawn after the line and in the default fill colour 15, so it overwrites the line's last ten
    // pixels. Row 349 is already counted in the 640; the bar adds rows 340 to 348, 10 x 9.
    g.BAR(630, 340, 700, 400);
    EXPECT_EQ(g.pixel(0, 349), 1);
    EXPECT_EQ(g.pixel(639, 340), 15);
    EXPECT_EQ(coloured_pixels(), 640 + 10 * 9);
}

// --- Viewport and clearing ------------------------------------------------

TEST_F(GraphicsTest, ClearViewportAndClearDevice) {
    fill_screen(7);
    // Both corners are inside the viewport, so 10 x 5 pixels are cleared and the ring of 7s around
    // them must survive.
    g.SETVIEWPORT(10, 20, 19, 24, CLIPON);
    g.CLEARVIEWPORT();
    EXPECT_EQ(area(9, 19, 12, 7),
              (Rows{"777777777777", "700000000007", "700000000007", "700000000007", "700000000007",
                    "700000000007", "777777777777"}));
    // Clears the whole screen despite the smaller viewport, and leaves that viewport set, as the
    // check at the end shows.
    g.CLEARDEVICE();
    EXPECT_EQ(coloured_pixels(), 0);
    ViewPortType viewport;
    g.GETVIEWSETTINGS(viewport);
    EXPECT_EQ(viewport, (ViewPortType{10, 20, 19, 24, true}));
}

// --- Palette and colours --------------------------------------------------

TEST(EgaColours, EachChannelHasFourLevels) {
    // Bits 0 to 2 add 0xAA to blue, green and red, and bits 3 to 5 add 0x55 to the same channels.
    // So 20 = 16 + 4 is red 0xAA with green 0x55, and 62 lacks only bit 0, which leaves blue at
    // 0x55.
    const std::pair<std::uint8_t, Rgb> colours[] = {
        {0, {0x00, 0x00, 0x00}},  {1, {0x00, 0x00, 0xAA}},  {8, {0x00, 0x00, 0x55}},
        {9, {0x00, 0x00, 0xFF}},  {4, {0xAA, 0x00, 0x00}},  {36, {0xFF, 0x00, 0x00}},
        {18, {0x00, 0xFF, 0x00}}, {20, {0xAA, 0x55, 0x00}}, {7, {0xAA, 0xAA, 0xAA}},
        {56, {0x55, 0x55, 0x55}}, {62, {0xFF, 0xFF, 0x55}}, {63, {0xFF, 0xFF, 0xFF}},
    };
    for (const auto& [value, rgb] : colours) {
        EXPECT_EQ(ega_to_rgb(value), rgb) << int{value};
    }
}

TEST_F(GraphicsTest, PaletteMapsColourNumbersToEgaValues) {
    EXPECT_EQ(g.palette(), DEFAULT_PALETTE);
    g.SETFILLSTYLE(SOLIDFILL, 3);
    g.BAR(0, 0, 0, 0);
    EXPECT_EQ(g.rgb_at(0, 0), (Rgb{0x00, 0xAA, 0xAA}));
    // Only the low six bits are kept: 84 is stored as 20. The pixel keeps its number 3 and changes
    // its look at once, because the palette is applied when a colour is read out through rgb_at(),
    // not when it is drawn.
    g.SETPALETTE(3, 64 + 20);
    EXPECT_EQ(g.palette()[3], 20);
    EXPECT_EQ(g.rgb_at(0, 0), (Rgb{0xAA, 0x55, 0x00}));
    EXPECT_EQ(g.pixel(0, 0), 3);
}

TEST_F(GraphicsTest, ColoursAreStoredAndReturned) {
    EXPECT_EQ(g.GETCOLOR(), 15);
    EXPECT_EQ(g.GETBKCOLOR(), 0);
    g.SETCOLOR(2);
    g.SETBKCOLOR(4);
    EXPECT_EQ(g.GETCOLOR(), 2);
    EXPECT_EQ(g.GETBKCOLOR(), 4);
    EXPECT_EQ(g.palette(), DEFAULT_PALETTE);  // the background colour is only a number
    EXPECT_EQ(coloured_pixels(), 0);
}

TEST_F(GraphicsTest, GenerationRisesWithEveryVisibleChange) {
    // The changes run in this order on one screen. LINE and RECTANGLE draw in 15 over a bar of 15
    // and must still count, although no pixel differs. put_pixel comes after CLEARDEVICE so that
    // it really changes a pixel, and CLOSEGRAPH is last because drawing after it ends the program.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"PUTIMAGE", [&] { g.PUTIMAGE(0, 0, image_from_rows({"1"}), NORMALPUT); }},
        {"BAR", [&] { g.BAR(0, 0, 5, 5); }},
        {"LINE", [&] { g.LINE(0, 0, 5, 5); }},
        {"RECTANGLE", [&] { g.RECTANGLE(0, 0, 5, 5); }},
        {"OUTTEXTXY", [&] { g.OUTTEXTXY(0, 0, "A"); }},
        {"SETPALETTE", [&] { g.SETPALETTE(1, 9); }},
        {"CLEARVIEWPORT", [&] { g.CLEARVIEWPORT(); }},
        {"CLEARDEVICE", [&] { g.CLEARDEVICE(); }},
        {"put_pixel", [&] { g.put_pixel(3, 3, 7); }},
        {"SETGRAPHMODE", [&] { g.SETGRAPHMODE(EGAHI); }},
        {"CLOSEGRAPH", [&] { g.CLOSEGRAPH(); }},
    };
    for (const auto& [name, change] : changes) {
        const std::uint64_t before = g.generation();
        change();
        EXPECT_GT(g.generation(), before) << name;
    }
}

TEST_F(GraphicsTest, GenerationCountsOperationsNotPixels) {
    const std::uint64_t before = g.generation();
    g.BAR(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    // A bar over the whole screen is one step, not one per pixel. The calls that follow change
    // nothing that can be seen, so the number must stand still; anything that redraws on a new
    // generation is spared the work.
    EXPECT_EQ(g.generation(), before + 1);
    g.put_pixel(0, 0, 15);  // already that colour
    g.put_pixel(-1, 0, 3);  // off the screen
    g.SETCOLOR(3);
    EXPECT_EQ(g.generation(), before + 1);
}

// --- Text -----------------------------------------------------------------

TEST_F(GraphicsTest, BitmapTextMetricsGrowWithTheSize) {
    for (int size = 1; size <= 3; ++size) {
        g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, size);
        // Every character of the bitmap font is eight pixels wide, so six of them give 48 at size
        // 1 and 144 at size 3. The trailing blank in the next text counts too, making 29
        // characters.
        EXPECT_EQ(g.TEXTWIDTH("KELUMA"), 48 * size);
        EXPECT_EQ(g.TEXTWIDTH("Bitte einen Moment Geduld... "), 29 * 8 * size);
        EXPECT_EQ(g.TEXTWIDTH(""), 0);
        EXPECT_EQ(g.TEXTHEIGHT("KELUMA"), 8 * size);
        // The user scale leaves the bitmap font alone.
        g.SETUSERCHARSIZE(1, 2, 2, 1);
        EXPECT_EQ(g.TEXTWIDTH("KELUMA"), 48 * size);
        EXPECT_EQ(g.TEXTHEIGHT("KELUMA"), 8 * size);
        g.SETUSERCHARSIZE(1, 1, 1, 1);
    }
}

TEST_F(GraphicsTest, BitmapGlyphAtSizeTwoDrawsEachFontPixelAsABlock) {
    fill_screen(1);
    g.SETCOLOR(14);
    g.SETTEXTSTYLE(DEFAULTFONT, HORIZDIR, 2);
    // Set on purpose to show that drawing, like measuring, ignores the user scale for the bitmap
    // font.
    g.SETUSERCHARSIZE(1, 2, 2, 1);
    g.OUTTEXTXY(10, 20, "A");
    // The glyph's top rows, 0x38 and 0x6C, doubled.
    EXPECT_EQ(area(10, 20, 16, 4), (Rows{"1111EEEEEE111111", "1111EEEEEE111111", "11EEEE11EEEE1111",
                                         "11EEEE11EEEE1111"}));
    const auto& glyph = glyph_8x8('A');
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Dividing by 2 maps each screen pixel back to its font pixel, with bit 0x80 as the
            // left column. Where there is no ink the ground of 1 must remain: text does not paint
            // a background.
            const bool ink = (glyph[y / 2] & (0x80 >> (x / 2))) != 0;
            ASSERT_EQ(g.pixel(10 + x, 20 + y), ink ? 14 : 1) << x << "," << y;
        }
    }
    EXPECT_EQ(area(26, 20, 1, 16), Rows(16, "1"));
}

TEST_F(GraphicsTest, TextStandsAtTheViewportAndIsClipped) {
    // The viewport is 12 pixels wide, so the second 'A', which starts at x = 108, is cut after
    // 111. The bottom is 106 rather than 107 because the glyph's last row is blank.
    g.SETVIEWPORT(100, 100, 111, 107, CLIPON);
    g.OUTTEXTXY(0, 0, "AA");
    const auto box = ink_box();
    EXPECT_EQ(box, (std::array<int, 4>{100, 100, 106, 111}));
    EXPECT_EQ(g.pixel(102, 100), 15);  // the first 'A' begins 0x38
}

TEST_F(GraphicsTest, ScriptTextScalesWithSizeAndUserSize) {
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
    // and the 'e' would become part of it.
    const std::string text =
        "Viele Blumengr\x81\xE1"
        "e";
    const int width = g.TEXTWIDTH(text);
    const int height = g.TEXTHEIGHT(text);
    EXPECT_EQ(height, script_cell().height());
    EXPECT_GT(width, 20 * 10);
    for (int size = 2; size <= 3; ++size) {
        g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, size);
        EXPECT_EQ(g.TEXTWIDTH(text), size * width);
        EXPECT_EQ(g.TEXTHEIGHT(text), size * height);
    }
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    g.SETUSERCHARSIZE(1, 1, 1, 2);
    EXPECT_EQ(g.TEXTWIDTH(text), width);
    // A fraction is rounded up: a height of 37 halved would be 19. The widths below are rounded
    // once for the whole text, not for each character, so errors do not add up with its length.
    EXPECT_EQ(g.TEXTHEIGHT(text), (height + 1) / 2);
    g.SETUSERCHARSIZE(3, 2, 1, 3);
    EXPECT_EQ(g.TEXTWIDTH(text), (3 * width + 1) / 2);
    EXPECT_EQ(g.TEXTHEIGHT(text), (height + 2) / 3);
    g.SETUSERCHARSIZE(1, 1, 1, 1);
    // Advances of 'W' and 'u' in font units.
    EXPECT_EQ(g.TEXTWIDTH("Wu"), 28 + 15);
}

TEST_F(GraphicsTest, ScriptCapitalsStandAboutTwentyPixelsTall) {
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    g.SETCOLOR(2);
    g.OUTTEXTXY(50, 40, "H");
    const auto [top, left, bottom, right] = ink_box();
    // Both end rows are drawn, from -12 to 9, hence 22 rows. The cell starts at -16 and its top
    // lies at the given y, so the letter begins four pixels lower.
    EXPECT_EQ(bottom - top + 1, 22);  // from y = -12 to the base line at 9
    EXPECT_EQ(top, 40 + 4);           // the cell reaches four units higher
    EXPECT_GE(left, 50);
    EXPECT_LE(right, 50 + g.TEXTWIDTH("H"));  // the stroke ends on the advance
}

TEST_F(GraphicsTest, ScriptTextStaysInsideItsMeasuredBox) {
    const std::string text =
        "Wunderbar!  Sie haben die Natur gerettet! \x84\x94\x81\x8E\x99\x9A\xE1";
    const std::pair<int, int> user_sizes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 3}, {1, 3}};
    for (int size = 1; size <= 2; ++size) {
        // These pairs stretch and shrink the height alone; the horizontal scale stays 1:1. The
        // fractions are the cases where rounding could push a stroke out of the box.
        for (const auto& [mult_y, div_y] : user_sizes) {
            g.CLEARDEVICE();
            g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, size);
            g.SETUSERCHARSIZE(1, 1, mult_y, div_y);
            g.OUTTEXTXY(3, 5, text);
            const auto [top, left, bottom, right] = ink_box();
            EXPECT_GE(top, 5);
            EXPECT_LT(bottom, 5 + g.TEXTHEIGHT(text));
            EXPECT_GE(left, 3);
            // The right side may equal the measured width because a stroke may end exactly on the
            // advance, whereas the bottom must be strictly less.
            EXPECT_LE(right, 3 + g.TEXTWIDTH(text));
            // Guards against the other checks passing with text drawn too small: the ink has to
            // fill more than half of the measured height.
            EXPECT_GT(bottom - top, g.TEXTHEIGHT(text) / 2);
        }
    }
}

TEST_F(GraphicsTest, ScriptUmlautsAndSharpSDrawDifferentlyFromTheirBases) {
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    // Clears first, so each returned area holds just the one character and two results can be
    // compared directly.
    const auto drawn = [&](const std::string& text) {
        g.CLEARDEVICE();
        g.OUTTEXTXY(10, 10, text);
        return area(10, 10, 30, 40);
    };
    EXPECT_NE(drawn("\x81"), drawn("u"));
    EXPECT_NE(drawn("\xE1"), drawn("s"));
    EXPECT_NE(drawn("\xE1"), drawn("?"));
}

// --- Mode set-up and results -----------------------------------------------

void expect_defaults(Graphics& g) {
    EXPECT_EQ(g.GETCOLOR(), 15);
    EXPECT_EQ(g.GETBKCOLOR(), 0);
    EXPECT_EQ(g.palette(), DEFAULT_PALETTE);
    ViewPortType viewport;
    g.GETVIEWSETTINGS(viewport);
    EXPECT_EQ(viewport, (ViewPortType{0, 0, 639, 349, true}));
    // Two characters of 8 x 8 show that the bitmap font at size 1 is in use. The user scale cannot
    // be seen this way, since this font ignores it.
    EXPECT_EQ(g.TEXTWIDTH("AB"), 16);
    EXPECT_EQ(g.TEXTHEIGHT("AB"), 8);
    // ASSERT stops at the first wrong pixel instead of reporting up to 224000 of them. It leaves
    // just this helper, not the test that called it.
    for (const std::uint8_t pixel : g.pixels()) {
        ASSERT_EQ(pixel, 0);
    }
    // The fill colour is 15, the full screen is reachable.
    g.BAR(639, 349, 639, 349);
    // The far corner is reached only if the viewport is the full screen again. The pixel is
    // cleared afterwards so the caller gets a blank screen back.
    EXPECT_EQ(g.pixel(639, 349), 15);
    g.CLEARDEVICE();
}

TEST_F(GraphicsTest, InitGraphStartsWithTheDefaults) {
    EXPECT_EQ(g.GETMAXX(), 639);
    EXPECT_EQ(g.GETMAXY(), 349);
    expect_defaults(g);
}

TEST_F(GraphicsTest, SetGraphModeClearsAndResetsEverything) {
    // Each setting is moved away from its default first, so a value that the mode change forgets
    // to reset is noticed.
    g.SETCOLOR(4);
    g.SETBKCOLOR(2);
    g.SETFILLSTYLE(SOLIDFILL, 9);
    g.SETPALETTE(0, 63);
    g.SETVIEWPORT(10, 10, 20, 20, CLIPOFF);
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 3);
    g.SETUSERCHARSIZE(1, 2, 3, 4);
    g.BAR(0, 0, 100, 100);
    g.SETGRAPHMODE(EGAHI);
    EXPECT_EQ(g.GRAPHRESULT(), grOk);
    expect_defaults(g);
    // The script font is needed here because it is the one that shows the user scale.
    g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1);
    EXPECT_EQ(g.TEXTHEIGHT("A"), script_cell().height());  // user size back to 1:1
}

TEST_F(GraphicsTest, ResultsAreReadOnce) {
    // The bad call is refused as a whole: it leaves a negative result and the old viewport, whose
    // x2 is still 639. Reading the result resets it, so a caller has to keep the value if it needs
    // it twice, as this test does for the message.
    g.SETVIEWPORT(10, 10, 5, 5, CLIPON);  // corners the wrong way round
    const int result = g.GRAPHRESULT();
    EXPECT_LT(result, 0);
    EXPECT_FALSE(g.GRAPHERRORMSG(result).empty());
    EXPECT_EQ(g.GRAPHRESULT(), grOk);
    ViewPortType viewport;
    g.GETVIEWSETTINGS(viewport);
    EXPECT_EQ(viewport.x2, 639);
}

TEST_F(GraphicsTest, CloseGraphReturnsToTextMode) {
    g.CLOSEGRAPH();
    EXPECT_FALSE(g.is_open());
}

TEST(GraphicsStart, DetectGraphFindsVgaOnADisplay) {
    test::TestMachine t;
    Graphics& g = t.m.graphics;
    EXPECT_GE(g.REGISTERBGIDRIVER(), 0);
    EXPECT_GE(g.REGISTERBGIFONT(), 0);
    int driver = DETECT;
    int mode = 0;
    // Detection only reports the driver; the screen stays closed until INITGRAPH.
    g.DETECTGRAPH(driver, mode);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(g.GRAPHRESULT(), grOk);
    EXPECT_FALSE(g.is_open());
}

TEST(GraphicsStart, WithoutADisplayNothingIsDetectedAndNothingOpens) {
    test::TestMachine t({.display = false});
    Graphics& g = t.m.graphics;
    int driver = DETECT;
    int mode = 0;
    g.DETECTGRAPH(driver, mode);
    EXPECT_EQ(driver, grNotDetected);
    EXPECT_EQ(g.GRAPHRESULT(), grNotDetected);
    EXPECT_EQ(g.GRAPHRESULT(), grOk);

    for (const int requested : {int{DETECT}, int{VGA}}) {
        // Set again in each round, because INITGRAPH takes both by reference and can write to
        // them. Asking for VGA outright must fail just like detecting.
        driver = requested;
        mode = EGAHI;
        g.INITGRAPH(driver, mode, "");
        EXPECT_EQ(g.GRAPHRESULT(), grNotDetected);
        EXPECT_FALSE(g.is_open());
    }
    EXPECT_NE(g.GRAPHERRORMSG(grNotDetected), g.GRAPHERRORMSG(grOk));
}

TEST(GraphicsStart, InitGraphOpensTheEgaAndVgaDriversOrDetectsOne) {
    struct Request {
        int driver, mode;
        bool opens;
    };
    // EGA, EGA64 and VGA open with EGAHI; an unlisted driver or a mode the driver lacks does not.
    // With DETECT the given mode does not matter: 0 is replaced by the mode that was found, as the
    // last part checks.
    const Request requests[] = {{EGA, EGAHI, true}, {EGA64, EGAHI, true}, {VGA, EGAHI, true},
                                {DETECT, 0, true},  {1, EGAHI, false},    {VGA, 2, false}};
    for (const Request& request : requests) {
        test::TestMachine t;
        Graphics& g = t.m.graphics;
        int driver = request.driver;
        int mode = request.mode;
        g.INITGRAPH(driver, mode, "");
        EXPECT_EQ(g.is_open(), request.opens) << request.driver << "/" << request.mode;
        EXPECT_EQ(g.GRAPHRESULT() == grOk, request.opens) << request.driver << "/" << request.mode;
        EXPECT_EQ(t.fake().screen_shown, request.opens) << request.driver << "/" << request.mode;
    }

    test::TestMachine t;
    Graphics& g = t.m.graphics;
    int driver = DETECT;
    int mode = 0;
    g.INITGRAPH(driver, mode, "");
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, EGAHI);
}

using Operation = std::function<void(Graphics&)>;

// Calls that need an open screen, including those that merely store a setting. Each takes the
// Graphics object as an argument, so the same table serves both tests below on any machine; the
// name identifies the failing call.
const std::vector<std::pair<const char*, Operation>> DRAWING_OPERATIONS = {
    {"PUTIMAGE", [](Graphics& g) { g.PUTIMAGE(0, 0, image_from_rows({"1"}), NORMALPUT); }},
    {"SETCOLOR", [](Graphics& g) { g.SETCOLOR(2); }},
    {"SETBKCOLOR", [](Graphics& g) { g.SETBKCOLOR(0); }},
    {"SETFILLSTYLE", [](Graphics& g) { g.SETFILLSTYLE(SOLIDFILL, 0); }},
    {"BAR", [](Graphics& g) { g.BAR(0, 0, 1, 1); }},
    {"RECTANGLE", [](Graphics& g) { g.RECTANGLE(0, 0, 1, 1); }},
    {"LINE", [](Graphics& g) { g.LINE(0, 0, 1, 1); }},
    {"SETPALETTE", [](Graphics& g) { g.SETPALETTE(0, 0); }},
    {"SETVIEWPORT", [](Graphics& g) { g.SETVIEWPORT(0, 0, 9, 9, CLIPON); }},
    {"CLEARVIEWPORT", [](Graphics& g) { g.CLEARVIEWPORT(); }},
    {"CLEARDEVICE", [](Graphics& g) { g.CLEARDEVICE(); }},
    {"SETTEXTSTYLE", [](Graphics& g) { g.SETTEXTSTYLE(SCRIPT_FONT, HORIZDIR, 1); }},
    {"SETUSERCHARSIZE", [](Graphics& g) { g.SETUSERCHARSIZE(1, 1, 1, 2); }},
    {"OUTTEXTXY", [](Graphics& g) { g.OUTTEXTXY(0, 0, "A"); }},
    {"SETGRAPHMODE", [](Graphics& g) { g.SETGRAPHMODE(EGAHI); }},
};

// The operation has to end the program with exit code 1. The terminal text is compared as a whole,
// so the caller passes a machine that has printed nothing yet.
void expect_graphics_error(const char* name, const Operation& operation, test::TestMachine& t) {
    EXPECT_EQ(test::program_end_of([&] { operation(t.m.graphics); }).exit_code, 1) << name;
    EXPECT_EQ(t.terminal(), "BGI Error: Graphics not initialized (use InitGraph)\n") << name;
}

TEST(GraphicsStart, AScreenThatCannotBeShownIsNoGraphicsHardware) {
    test::TestMachine t;
    // Has to be set before INITGRAPH. There is a display here, but its screen fails to open, and
    // the program sees the same result as with no display at all.
    t.fake().screen_opens = false;
    int driver = DETECT;
    int mode = 0;
    t.m.graphics.INITGRAPH(driver, mode, "");
    EXPECT_EQ(t.m.graphics.GRAPHRESULT(), grNotDetected);
    EXPECT_FALSE(t.m.graphics.is_open());
}

TEST(GraphicsStart, TheScreenIsShownFromInitGraphToCloseGraph) {
    test::TestMachine t;
    int driver = DETECT;
    int mode = 0;
    t.m.graphics.INITGRAPH(driver, mode, "");
    EXPECT_TRUE(t.fake().screen_shown);
    t.m.graphics.CLOSEGRAPH();
    EXPECT_FALSE(t.fake().screen_shown);
}

TEST(GraphicsStart, DrawingBeforeInitGraphEndsTheProgram) {
    for (const auto& [name, operation] : DRAWING_OPERATIONS) {
        // A new machine per operation, since the one before has ended its program and holds its
        // error text.
        test::TestMachine t;
        expect_graphics_error(name, operation, t);
    }
}

TEST(GraphicsStart, DrawingAfterCloseGraphEndsTheProgram) {
    for (const auto& [name, operation] : DRAWING_OPERATIONS) {
        test::TestMachine t({.graphics = true});
        t.m.graphics.CLOSEGRAPH();
        expect_graphics_error(name, operation, t);
    }
}

}  // namespace
}  // namespace keluma
