/*
 * Scales a sprite by one whole factor into a transparent RGBA buffer, then hands that buffer to
 * libpng in a single call. Growing and shrinking share one loop, since at least one of the two
 * factors is 1. Colour numbers become RGB through the sprite's own palette.
 */
#include "tools/spritegen/icon.hpp"

#include <png.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/machine/ega.hpp"

namespace keluma::spritegen {

namespace {

// Rounds up so that a partial last block still gets an icon pixel: 33 sprite pixels at shrink 2
// give 17.
int ceil_div(int a, int b) { return (a + b - 1) / b; }

}  // namespace

void write_icon(const PicFile& sprite, int size, const std::filesystem::path& png) {
    const Picture& picture = sprite.picture;
    if (size < 1 || picture.width < 1 || picture.height < 1) {
        throw std::runtime_error("no icon of that size");
    }
    // Each icon pixel stands for `shrink` x `shrink` sprite pixels, or the
    // sprite pixel for `grow` x `grow` icon pixels.
    const int grow = std::max(1, std::min(size / picture.width, size / picture.height));
    int shrink = 1;
    while (ceil_div(picture.width, shrink) > size || ceil_div(picture.height, shrink) > size) {
        ++shrink;
    }
    const int width = ceil_div(picture.width, shrink) * grow;
    const int height = ceil_div(picture.height, shrink) * grow;
    const int left = (size - width) / 2;
    const int top = (size - height) / 2;
    // Zero opacity everywhere, so the margins and skipped pixels stay transparent.
    std::vector<std::uint8_t> rgba(4u * static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The opaque sprite pixels under this one: their mean colour, and
            // their share as its opacity.
            int r = 0, g = 0, b = 0, opaque = 0;
            for (int dy = 0; dy < shrink; ++dy) {
                for (int dx = 0; dx < shrink; ++dx) {
                    // Dividing first matters: with grow 3, x = 7 gives sprite column 2.
                    const int sx = x / grow * shrink + dx;
                    const int sy = y / grow * shrink + dy;
                    // Blocks at the right and bottom edges may reach past the sprite.
                    if (sx >= picture.width || sy >= picture.height) {
                        continue;
                    }
                    const std::uint8_t colour = picture.at(sx, sy);
                    if (colour == 0) {
                        continue;
                    }
                    const Rgb rgb = ega_to_rgb(sprite.palette[colour]);
                    r += rgb.r;
                    g += rgb.g;
                    b += rgb.b;
                    ++opaque;
                }
            }
            if (opaque == 0) {
                continue;
            }
            std::uint8_t* p = &rgba[4u * static_cast<std::size_t>((top + y) * size + left + x)];
            // Dividing by `opaque` keeps transparent pixels from darkening the colour; three
            // opaque pixels of four give opacity 191.
            p[0] = static_cast<std::uint8_t>(r / opaque);
            p[1] = static_cast<std::uint8_t>(g / opaque);
            p[2] = static_cast<std::uint8_t>(b / opaque);
            p[3] = static_cast<std::uint8_t>(255 * opaque / (shrink * shrink));
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    // Row stride 0 tells libpng the rows are tightly packed.
    if (!png_image_write_to_file(&image, png.c_str(), 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error("cannot write " + png.string() + ": " + image.message);
    }
}

}  // namespace keluma::spritegen
