/*
 * Enlarges a sprite by a whole factor into an RGBA buffer that starts fully transparent, skips
 * colour 0 so that it stays so, and hands the buffer to libpng.
 */
#include "tools/spritegen/icon.hpp"

#include <png.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/machine/ega.hpp"

namespace keluma::spritegen {

void write_icon(const PicFile& sprite, int size, const std::filesystem::path& png) {
    const Picture& picture = sprite.picture;
    // Integer division rounds down: size 128 and a 35 x 40 sprite give min(3, 3) = 3, so left is
    // 23 / 2 = 11 and top is 8 / 2 = 4. A zero or negative size gives less than 1 and stops below,
    // before the buffer is sized from it.
    const int scale = std::min(size / picture.width, size / picture.height);
    if (scale < 1) {
        throw std::runtime_error("the sprite is larger than the icon");
    }
    const int left = (size - scale * picture.width) / 2;
    const int top = (size - scale * picture.height) / 2;
    std::vector<std::uint8_t> rgba(4u * static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < scale * picture.height; ++y) {
        for (int x = 0; x < scale * picture.width; ++x) {
            // The loops walk output pixels; dividing by scale leads each back to its sprite pixel.
            const std::uint8_t colour = picture.at(x / scale, y / scale);
            if (colour == 0) {
                continue;
            }
            const Rgb rgb = ega_to_rgb(sprite.palette[colour]);
            std::uint8_t* p = &rgba[4u * static_cast<std::size_t>((top + y) * size + left + x)];
            p[0] = rgb.r;
            p[1] = rgb.g;
            p[2] = rgb.b;
            p[3] = 255;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, png.c_str(), 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error("cannot write " + png.string() + ": " + image.message);
    }
}

}  // namespace keluma::spritegen
