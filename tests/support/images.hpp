#pragma once

// Images in the EGA plane layout for tests, and screens as the tests
// expect them, drawn from the font tables rather than by the graphics code.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/ega.hpp"
#include "platform/machine/graphics.hpp"

namespace keluma::test {

using Bytes = std::vector<std::uint8_t>;

// An image from rows of hex colour digits, "0" to "F", all of one length.
Bytes image_from_rows(const std::vector<std::string>& rows);
// An image of one colour.
Bytes plain_image(int width, int height, std::uint8_t colour);
// An image whose colour changes from pixel to pixel and row to row.
Bytes patterned_image(int width, int height);

// A whole screen of colour numbers, black until drawn on.
class ExpectedScreen {
public:
    ExpectedScreen() : pixels_(std::make_unique<Framebuffer>()) {}

    // Code page 437 text in the 8 x 8 font, each pixel `size` x `size`,
    // the characters' top-left corner at (x, y).
    void text(int x, int y, std::string_view text, int size, std::uint8_t colour);
    std::uint8_t at(int x, int y) const { return (*pixels_)[y * SCREEN_WIDTH + x]; }
    // As RGB bytes through the default palette, as a capture shows it.
    std::string rgb_at(int x, int y) const;

private:
    std::unique_ptr<Framebuffer> pixels_;
};

// RGB bytes of a colour number through the default palette.
std::string default_rgb(std::uint8_t colour);

}  // namespace keluma::test
