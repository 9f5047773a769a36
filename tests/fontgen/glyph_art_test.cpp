/*
 * Checks two steps of building the font: parse_glyph_art turns drawn text into rows of bytes, and
 * code_page_glyphs combines such drawings with a PsfFont into one glyph per code. Both report bad
 * input by throwing std::runtime_error, and the tests check its text. font_lacking supplies fonts
 * with chosen gaps, so each test decides which glyphs must come from the drawings.
 */
#include "tools/fontgen/glyph_art.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/machine/cp437.hpp"
#include "tools/fontgen/code_page_glyphs.hpp"

namespace keluma::fontgen {
namespace {

TEST(GlyphArt, RowsBecomeBytesLeftmostPixelHighest) {
    // Eight characters make one byte: `#.......` is 0x80 and `.......#` is 0x01. Comments, blank
    // lines and a carriage return are accepted, and hex digits may be in either case. The 2 is the
    // number of rows per glyph.
    const auto glyphs = parse_glyph_art(
        "# two glyphs\n\nglyph 0xEC\n#.......\n.......#\r\n# between\nglyph "
        "0x9e\n########\n........\n",
        2, "art");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs.at(0xEC), (std::vector<std::uint8_t>{0x80, 0x01}));
    EXPECT_EQ(glyphs.at(0x9E), (std::vector<std::uint8_t>{0xFF, 0x00}));
}

TEST(GlyphArt, AMalformedSourceNamesItsLineAndFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"glyph 0xEC\n#......\n........\n",
         "art:2: a row is eight of '#' and '.', found \"#......\""},
        {"glyph 0xEC\n#..x....\n........\n", "art:2: a row is eight of '#' and '.'"},
        {"glyph EC\n", "art:1: expected \"glyph 0xNN\""},
        {"glyph 0xECC\n", "art:1: expected \"glyph 0xNN\""},
        {"glyph 0xZZ\n", "art:1: expected \"glyph 0xNN\""},
        {"........\n", "art:1: expected \"glyph 0xNN\""},
        {"x\n", "art:1: expected \"glyph 0xNN\", found \"x\""},
        {"glyph 0xEC\n........\n", "art:2: the last glyph has fewer than 2 rows"},
        {"glyph 0xEC\n........\n........\nglyph 0xEC\n", "art:4: glyph 0xEC drawn twice"},
    };
    for (const Case& c : cases) {
        try {
            parse_glyph_art(c.text, 2, "art");
            // Reached only if no exception was thrown, that is, if the malformed text was
            // accepted.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            // rfind with position 0 matches only at the start, so a row may leave out the tail of
            // the message.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u)
                << c.text << " -> " << error.what();
        }
    }
}

// A font of two-row glyphs holding every character of the code page but
// those of `lacking`.
PsfFont font_lacking(std::vector<std::uint8_t> lacking) {
    PsfFont font;
    font.height = 2;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end. Code 0 is left out of the font.
    for (int byte = 1; byte < 256; ++byte) {
        if (std::find(lacking.begin(), lacking.end(), byte) == lacking.end()) {
            // The size before push_back is the index the new glyph will get, so the mapping has to
            // be recorded first. Each glyph carries its own code in its top row, which makes it
            // recognisable: 'B' comes out as {'B', 0}.
            font.glyph_of[cp437_to_unicode(static_cast<std::uint8_t>(byte))] = font.glyphs.size();
            font.glyphs.push_back({static_cast<std::uint8_t>(byte), 0});
        }
    }
    return font;
}

TEST(CodePageGlyphs, DrawnGlyphsFillWhatTheFontLacksAndTakeThePlaceOfItsOwn) {
    const CodePageGlyphs glyphs =
        code_page_glyphs(font_lacking({0xEC}), {{0xEC, {0x18, 0x18}}, {'A', {0x7E, 0x7E}}});
    EXPECT_EQ(glyphs.glyphs[0xEC], (Bitmap{0x18, 0x18}));
    EXPECT_EQ(glyphs.glyphs['A'], (Bitmap{0x7E, 0x7E}));
    EXPECT_EQ(glyphs.glyphs['B'], (Bitmap{'B', 0}));
    // Code 0 is in neither source and must come out blank instead of raising an error.
    EXPECT_EQ(glyphs.glyphs[0], (Bitmap{0, 0}));
}

TEST(CodePageGlyphs, ACharacterNeitherHasStopsTheBuildNamingIt) {
    try {
        // The drawing covers 0xEC, which leaves 0xF0 as the only gap to be reported.
        code_page_glyphs(font_lacking({0xEC, 0xF0}), {{0xEC, {0x18, 0x18}}});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "neither the font nor the drawn glyphs have 0xF0 U+2261");
    }
}

}  // namespace
}  // namespace keluma::fontgen
