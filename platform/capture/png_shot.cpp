/*
 * Copies the screen into packed RGB bytes and has libpng write them to a file; a failure to open,
 * write or close it ends in a runtime error that names the file.
 */
#include "platform/capture/png_shot.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/graphics.hpp"
#include "platform/runtime_error.hpp"

namespace keluma {

namespace {

std::vector<png_byte> screen_rgb(const Graphics& graphics) {
    std::vector<png_byte> rgb;
    rgb.reserve(SCREEN_WIDTH * SCREEN_HEIGHT * 3);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const Rgb pixel = graphics.rgb_at(x, y);
            rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});
        }
    }
    return rgb;
}

}  // namespace

void write_png_shot(const Graphics& graphics, const std::filesystem::path& file) {
    const std::vector<png_byte> rgb = screen_rgb(graphics);
    const std::string name = file.string();
    std::FILE* stream = std::fopen(file.c_str(), "wb");
    if (stream == nullptr) {
        runtime_error_from_errno(errno, name, WRITE_FAILED);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREEN_WIDTH;
    image.height = SCREEN_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    // Cleared first, so that a nonzero value after the write comes from the write; it is saved
    // before fclose, which may set errno itself.
    errno = 0;
    const bool written = png_image_write_to_stdio(&image, stream, 0, rgb.data(), 0, nullptr) != 0;
    const int write_errno = errno;
    const bool closed = std::fclose(stream) == 0;
    // Buffered bytes may reach the file only at the close, so its failure counts as a failed write
    // too.
    if (!closed) {
        runtime_error_from_errno(errno, name, WRITE_FAILED);
    }
    if (!written) {
        if (write_errno != 0) {
            runtime_error_from_errno(write_errno, name, WRITE_FAILED);
        }
        // With errno still 0, libpng's own message is what tells the cause.
        runtime_error(WRITE_FAILED, name, image.message);
    }
}

}  // namespace keluma
