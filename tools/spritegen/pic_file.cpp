#include "tools/spritegen/pic_file.hpp"

#include <stdexcept>
#include <string>

namespace keluma::spritegen {

namespace {

int plane_bytes(int width) { return (width + 7) / 8; }

void put_record(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> encode_pic(const Picture& picture, const Palette& palette) {
    std::vector<std::uint8_t> image;
    put_record(image, static_cast<unsigned>(picture.width - 1));
    put_record(image, static_cast<unsigned>(picture.height - 1));
    const int row_plane = plane_bytes(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            for (int b = 0; b < row_plane; ++b) {
                std::uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = 8 * b + bit;
                    if (x < picture.width && (picture.at(x, y) >> plane & 1)) {
                        byte |= static_cast<std::uint8_t>(0x80 >> bit);
                    }
                }
                image.push_back(byte);
            }
        }
    }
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
    if (bytes.size() < 34) fail("shorter than its header");
    PicFile pic;
    for (std::size_t c = 0; c < 16; ++c) pic.palette[c] = static_cast<std::uint8_t>(record(c));
    const auto n = static_cast<std::int16_t>(record(16));
    if (n < 4 || bytes.size() < 2 * static_cast<std::size_t>(n) + 36)
        fail("image size " + std::to_string(n) + " does not fit the file");
    auto image_byte = [&](std::size_t k) { return bytes[34 + 2 * k]; };
    const int width = (image_byte(0) | image_byte(1) << 8) + 1;
    const int height = (image_byte(2) | image_byte(3) << 8) + 1;
    const int row_plane = plane_bytes(width);
    if (4 + static_cast<long>(height) * 4 * row_plane > n) fail("image bytes do not hold its rows");
    pic.picture = Picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < 4; ++plane) {
            const std::size_t row = 4 + static_cast<std::size_t>(y * 4 + plane) * row_plane;
            for (int x = 0; x < width; ++x) {
                if (image_byte(row + x / 8) & (0x80 >> (x % 8))) {
                    pic.picture.at(x, y) |= static_cast<std::uint8_t>(1 << plane);
                }
            }
        }
    }
    return pic;
}

}  // namespace keluma::spritegen
