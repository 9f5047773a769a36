/*
 * Encodes test images by giving encode_image a function that returns the colour at each (x, y),
 * and paints expected text by enlarging font bits into a framebuffer of colour numbers. The
 * default palette turns those numbers into three-byte strings that compare directly with
 * Png::pixel.
 */
#include "tests/support/images.hpp"

#include "platform/machine/fonts.hpp"

namespace keluma::test {

Bytes image_from_rows(const std::vector<std::string>& rows) {
    // The width comes from rows[0], so there must be at least one row and no later row may be
    // shorter.
    return encode_image(
        static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), [&rows](int x, int y) {
            const char digit = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // '7' gives 7 and 'B' gives 66 - 65 + 10 = 11; only upper-case letters fit this
            // formula.
            return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
        });
}

Bytes plain_image(int width, int height, std::uint8_t colour) {
    return encode_image(width, height, [colour](int, int) { return colour; });
}

Bytes patterned_image(int width, int height) {
    return encode_image(width, height, [](int x, int y) {
        return static_cast<std::uint8_t>((x * 7 + y * 3 + x / 8) % 16);
    });
}

void ExpectedScreen::text(int x, int y, std::string_view text, int size, std::uint8_t colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = glyph_8x8(static_cast<std::uint8_t>(text[i]));
        const int left = x + static_cast<int>(i) * 8 * size;
        for (int row = 0; row < 8 * size; ++row) {
            for (int column = 0; column < 8 * size; ++column) {
                const int px = left + column;
                const int py = y + row;
                // Bit 0x80 is the leftmost: at size 2, column 5 tests 0x80 >> 2. Clipping covers
                // only the right and bottom edges, so x and y must not be negative.
                if ((glyph[row / size] & (0x80 >> (column / size))) != 0 && px < SCREEN_WIDTH &&
                    py < SCREEN_HEIGHT) {
                    (*pixels_)[py * SCREEN_WIDTH + px] = colour;
                }
            }
        }
    }
}

std::string ExpectedScreen::rgb_at(int x, int y) const { return default_rgb(at(x, y)); }

std::string default_rgb(std::uint8_t colour) {
    const Rgb rgb = ega_to_rgb(DEFAULT_PALETTE[colour & 15]);
    return {static_cast<char>(rgb.r), static_cast<char>(rgb.g), static_cast<char>(rgb.b)};
}

}  // namespace keluma::test
