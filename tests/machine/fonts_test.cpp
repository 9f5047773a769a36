#include "platform/machine/fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace keluma {
namespace {

using Rows8 = std::array<std::uint8_t, 8>;
using Rows14 = std::array<std::uint8_t, 14>;

TEST(BitmapFonts, KnownGlyphRows) {
    EXPECT_EQ(glyph_8x8('A'), (Rows8{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}));
    EXPECT_EQ(glyph_8x8('u'), (Rows8{0x00, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0x76, 0x00}));
    EXPECT_EQ(glyph_8x8(0x81), (Rows8{0xCC, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0x76, 0x00}));  // ü
    EXPECT_EQ(glyph_8x14('A'), (Rows14{0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6,
                                       0xC6, 0xC6, 0x00, 0x00}));
    EXPECT_EQ(glyph_8x14(0x81), (Rows14{0x00, 0x00, 0xCC, 0x00, 0x00, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC,
                                        0xCC, 0x76, 0x00, 0x00}));
}

// The fonts' own glyph order is not the code page's: these glyphs show that
// each byte went through its Unicode character.
TEST(BitmapFonts, FollowCodePage437) {
    const Rows8 blank8{};
    const Rows14 blank14{};
    EXPECT_EQ(glyph_8x8(0), blank8);
    EXPECT_EQ(glyph_8x14(0), blank14);
    EXPECT_EQ(glyph_8x8(' '), blank8);

    Rows8 full8;
    full8.fill(0xFF);
    Rows14 full14;
    full14.fill(0xFF);
    EXPECT_EQ(glyph_8x8(0xDB), full8);  // full block
    EXPECT_EQ(glyph_8x14(0xDB), full14);

    // Light shade: a sparse dot pattern in every row.
    for (const std::uint8_t row : glyph_8x8(0xB0)) {
        EXPECT_EQ(__builtin_popcount(row), 2);
    }
    // Horizontal box line: one full row, nothing else.
    const Rows14& line = glyph_8x14(0xC4);
    EXPECT_EQ(std::count(line.begin(), line.end(), 0xFF), 1);
    EXPECT_EQ(std::count(line.begin(), line.end(), 0x00), 13);

    // Umlauts are their base letter with marks above.
    const std::pair<std::uint8_t, char> umlauts[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'}};
    for (const auto& [umlaut, base] : umlauts) {
        const Rows14& with_dots = glyph_8x14(umlaut);
        const Rows14& plain = glyph_8x14(static_cast<std::uint8_t>(base));
        EXPECT_NE(with_dots, plain);
        EXPECT_TRUE(std::equal(with_dots.begin() + 6, with_dots.end(), plain.begin() + 6)) << base;
    }
}

template <std::size_t N>
int set_pixels(const std::array<std::uint8_t, N>& rows) {
    int count = 0;
    for (const std::uint8_t row : rows) {
        count += __builtin_popcount(row);
    }
    return count;
}

// Turned round within the seven columns that the fonts' glyphs take up.
template <std::size_t N>
std::array<std::uint8_t, N> mirrored(std::array<std::uint8_t, N> rows) {
    for (std::uint8_t& row : rows) {
        std::uint8_t flipped = 0;
        for (int bit = 1; bit < 8; ++bit) {
            if ((row & 1 << bit) != 0) {
                flipped = static_cast<std::uint8_t>(flipped | 1 << (8 - bit));
            }
        }
        row = flipped;
    }
    return rows;
}

// The characters that the console fonts have no picture of are drawn for
// the game: each a picture of its own in both sizes, none a '?'.
TEST(BitmapFonts, CharactersTheConsoleFontsLackAreDrawn) {
    const std::uint8_t drawn[] = {0x9E, 0xA9, 0xEC, 0xEF, 0xF0, 0xFC};
    for (const std::uint8_t byte : drawn) {
        EXPECT_NE(glyph_8x8(byte), glyph_8x8('?')) << int{byte};
        EXPECT_NE(glyph_8x14(byte), glyph_8x14('?')) << int{byte};
        EXPECT_GT(set_pixels(glyph_8x8(byte)), 4) << int{byte};
        EXPECT_GT(set_pixels(glyph_8x14(byte)), 4) << int{byte};
        for (const std::uint8_t other : drawn) {
            if (other != byte) {
                EXPECT_NE(glyph_8x8(byte), glyph_8x8(other)) << int{byte} << " " << int{other};
                EXPECT_NE(glyph_8x14(byte), glyph_8x14(other)) << int{byte} << " " << int{other};
            }
        }
    }
    // The reversed not sign is the font's not sign turned round.
    EXPECT_EQ(glyph_8x8(0xA9), mirrored(glyph_8x8(0xAA)));
    EXPECT_EQ(glyph_8x14(0xA9), mirrored(glyph_8x14(0xAA)));
    // Identical to: three bars and nothing else.
    const auto bars = [](const auto& rows) {
        return std::count_if(rows.begin(), rows.end(), [](std::uint8_t row) { return row != 0; });
    };
    EXPECT_EQ(bars(glyph_8x8(0xF0)), 3);
    EXPECT_EQ(bars(glyph_8x14(0xF0)), 3);
}

std::vector<std::vector<std::pair<int, int>>> strokes_of(const StrokeGlyph& glyph) {
    std::vector<std::vector<std::pair<int, int>>> strokes;
    for (const auto& stroke : glyph.strokes) {
        auto& points = strokes.emplace_back();
        for (const StrokePoint point : stroke) {
            points.emplace_back(point.x, point.y);
        }
    }
    return strokes;
}

TEST(ScriptFont, UmlautsAreTheBaseLetterWithTwoDots) {
    const std::pair<std::uint8_t, char> umlauts[] = {{0x84, 'a'}, {0x94, 'o'}, {0x81, 'u'},
                                                     {0x8E, 'A'}, {0x99, 'O'}, {0x9A, 'U'}};
    for (const auto& [umlaut, base] : umlauts) {
        const auto with_dots = strokes_of(script_glyph(umlaut));
        const auto plain = strokes_of(script_glyph(static_cast<std::uint8_t>(base)));
        ASSERT_EQ(with_dots.size(), plain.size() + 2) << base;
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), with_dots.begin())) << base;
        EXPECT_EQ(script_glyph(umlaut).left, script_glyph(static_cast<std::uint8_t>(base)).left);
        // The dots sit above the letter.
        for (std::size_t dot = plain.size(); dot < with_dots.size(); ++dot) {
            for (const auto& [x, y] : with_dots[dot]) {
                for (const auto& stroke : plain) {
                    for (const auto& point : stroke) {
                        EXPECT_LT(y, point.second) << base;
                    }
                }
            }
        }
    }
}

TEST(ScriptFont, SharpSIsALetterOfItsOwn) {
    const auto sharp_s = strokes_of(script_glyph(0xE1));
    EXPECT_FALSE(sharp_s.empty());
    EXPECT_NE(sharp_s, strokes_of(script_glyph('s')));
    EXPECT_NE(sharp_s, strokes_of(script_glyph('?')));
    EXPECT_NE(sharp_s, strokes_of(script_glyph('B')));
    // It reaches from the ascender to the base line.
    int top = 0, bottom = 0;
    for (const auto& stroke : sharp_s) {
        for (const auto& [x, y] : stroke) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(top, -12);
    EXPECT_EQ(bottom, 9);
}

TEST(ScriptFont, HasAsciiAndFallsBackToTheQuestionMark) {
    EXPECT_TRUE(strokes_of(script_glyph(' ')).empty());
    EXPECT_EQ(script_glyph(' ').right - script_glyph(' ').left, 16);
    // 'A' from the Hershey data: advance 20, one stroke from the foot up.
    const StrokeGlyph& a = script_glyph('A');
    EXPECT_EQ(a.right - a.left, 20);
    ASSERT_EQ(a.strokes.size(), 1U);
    EXPECT_EQ(a.strokes[0][0].x, -11);
    EXPECT_EQ(a.strokes[0][0].y, 9);
    EXPECT_EQ(strokes_of(script_glyph(0x82)), strokes_of(script_glyph('?')));  // é
    EXPECT_EQ(strokes_of(script_glyph(0)), strokes_of(script_glyph('?')));
}

TEST(ScriptFont, EveryGlyphStaysInTheCell) {
    const ScriptCell cell = script_cell();
    EXPECT_EQ(cell.top, -16);
    EXPECT_EQ(cell.bottom, 21);
    for (int character = 0; character < 256; ++character) {
        for (const auto& stroke : strokes_of(script_glyph(static_cast<std::uint8_t>(character)))) {
            for (const auto& [x, y] : stroke) {
                EXPECT_GE(y, cell.top);
                EXPECT_LE(y, cell.bottom);
            }
        }
    }
}

}  // namespace
}  // namespace keluma
