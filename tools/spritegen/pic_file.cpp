/*
 * Converts between a Picture with its palette and the bytes of a sprite file. encode_pic and
 * decode_pic mirror each other, so a change of layout has to go into both. The packing of pixels
 * into image bytes is left to the image functions they call.
 */
#include "tools/spritegen/pic_file.hpp"

#include "platform/machine/ega.hpp"

#include <stdexcept>
#include <string>

namespace keluma::spritegen {

namespace {

void put_record(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> encode_pic(const Picture& picture, const Palette& palette) {
    const std::vector<std::uint8_t> image = encode_image(
        picture.width, picture.height, [&picture](int x, int y) { return picture.at(x, y); });
    // decode_pic reads the size as a signed 16-bit number, where 40000 would come back as -25536.
    if (image.size() > 32767) throw std::runtime_error("image too large for a sprite file");

    std::vector<std::uint8_t> file;
    for (std::uint8_t value : palette) put_record(file, value);
    put_record(file, static_cast<unsigned>(image.size()));
    for (std::uint8_t byte : image) put_record(file, byte);
    put_record(file, 0);
    return file;
}

PicFile decode_pic(std::span<const std::uint8_t> bytes, std::string_view name) {
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(std::string(name) + ": " + what);
    };
    auto record = [&](std::size_t k) {
        return static_cast<unsigned>(bytes[2 * k] | bytes[2 * k + 1] << 8);
    };
    // 34 bytes are the 17 records that record() reads below without a bounds check of its own.
    if (bytes.size() < 34) fail("shorter than its header");
    PicFile pic;
    for (std::size_t c = 0; c < 16; ++c) pic.palette[c] = static_cast<std::uint8_t>(record(c));
    const auto n = static_cast<std::int16_t>(record(16));
    // Negative n is ruled out first, as the cast would make it huge. The 36 covers 32 palette
    // bytes, 2 for the size and 2 of padding, so n = 4 needs 44 bytes; a longer file is accepted.
    if (n < 0 || bytes.size() < 2 * static_cast<std::size_t>(n) + 36)
        fail("image size " + std::to_string(n) + " does not fit the file");
    std::vector<std::uint8_t> image(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < image.size(); ++k) image[k] = bytes[34 + 2 * k];
    // Has to come before image_size and image_pixel, which work on the same bytes.
    if (!image_complete(image)) fail("image bytes do not hold its rows");
    const auto [width, height] = image_size(image);
    pic.picture = Picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pic.picture.at(x, y) = image_pixel(image, x, y);
    }
    return pic;
}

}  // namespace keluma::spritegen
