#pragma once

// The EGA's colours and its image layout, shared by the game and the tools
// that make its sprite files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace keluma {

// EGA colour values (bits 5..0: r g b R G B) of the default palette.
constexpr std::array<std::uint8_t, 16> DEFAULT_PALETTE = {0,  1,  2,  3,  4,  5,  20, 7,
                                                          56, 57, 58, 59, 60, 61, 62, 63};

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// An EGA colour value 0..63 as 8-bit RGB: each colour's two bits, the
// capital the stronger, give the levels 0x00, 0x55, 0xAA, 0xFF.
constexpr Rgb ega_to_rgb(std::uint8_t value) {
    const auto level = [value](int primary, int secondary) {
        return static_cast<std::uint8_t>(0x55 *
                                         (2 * (value >> primary & 1) + (value >> secondary & 1)));
    };
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// The colour numbers `pixels` through `palette`, as the screen shows them:
// put(i, rgb) for each pixel i in turn.
template <typename Put>
void pixels_to_rgb(std::span<const std::uint8_t> pixels,
                   const std::array<std::uint8_t, 16>& palette, Put put) {
    std::array<Rgb, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = ega_to_rgb(palette[i]);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        put(i, colours[pixels[i] & 15]);
    }
}

// Images in the EGA plane layout: a 16-bit width - 1 and a 16-bit height - 1
// (both little-endian), then for each row the four bit planes (bit 0 of the
// colour number first), each plane (width + 7) / 8 bytes with the leftmost
// pixel in the top bit.
constexpr std::size_t IMAGE_HEADER_BYTES = 4;
constexpr int IMAGE_PLANES = 4;

constexpr std::size_t image_plane_bytes(int width) {
    return static_cast<std::size_t>(width + 7) / 8;
}

// The bytes an image of `width` x `height` pixels takes.
constexpr std::size_t image_bytes(int width, int height) {
    return IMAGE_HEADER_BYTES +
           static_cast<std::size_t>(height) * IMAGE_PLANES * image_plane_bytes(width);
}

struct ImageSize {
    int width = 0;
    int height = 0;
};

// Width and height from an image's header; nothing below 4 bytes holds one.
constexpr ImageSize image_size(std::span<const std::uint8_t> image) {
    if (image.size() < IMAGE_HEADER_BYTES) {
        return {};
    }
    return {(image[0] | image[1] << 8) + 1, (image[2] | image[3] << 8) + 1};
}

// Whether `image` holds its header and every pixel row it announces.
constexpr bool image_complete(std::span<const std::uint8_t> image) {
    const ImageSize size = image_size(image);
    return size.width > 0 && image.size() >= image_bytes(size.width, size.height);
}

// The colour number of pixel (x, y) of a complete image.
constexpr std::uint8_t image_pixel(std::span<const std::uint8_t> image, int x, int y) {
    const int width = image_size(image).width;
    const std::size_t plane_bytes = image_plane_bytes(width);
    const std::size_t row =
        IMAGE_HEADER_BYTES + static_cast<std::size_t>(y) * IMAGE_PLANES * plane_bytes;
    const auto byte = static_cast<std::size_t>(x / 8);
    const int shift = 7 - x % 8;
    std::uint8_t colour = 0;
    for (int plane = 0; plane < IMAGE_PLANES; ++plane) {
        const std::uint8_t bits = image[row + static_cast<std::size_t>(plane) * plane_bytes + byte];
        colour = static_cast<std::uint8_t>(colour | ((bits >> shift) & 1) << plane);
    }
    return colour;
}

// An image of `width` x `height` pixels (1 to 65536 each) whose pixel (x, y)
// has the colour number colour_at(x, y).
template <typename ColourAt>
std::vector<std::uint8_t> encode_image(int width, int height, ColourAt colour_at) {
    std::vector<std::uint8_t> image = {static_cast<std::uint8_t>((width - 1) & 0xFF),
                                       static_cast<std::uint8_t>((width - 1) >> 8),
                                       static_cast<std::uint8_t>((height - 1) & 0xFF),
                                       static_cast<std::uint8_t>((height - 1) >> 8)};
    image.reserve(image_bytes(width, height));
    const std::size_t plane_bytes = image_plane_bytes(width);
    for (int y = 0; y < height; ++y) {
        for (int plane = 0; plane < IMAGE_PLANES; ++plane) {
            for (std::size_t b = 0; b < plane_bytes; ++b) {
                std::uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = static_cast<int>(8 * b) + bit;
                    if (x < width && (colour_at(x, y) >> plane & 1) != 0) {
                        bits = static_cast<std::uint8_t>(bits | 0x80 >> bit);
                    }
                }
                image.push_back(bits);
            }
        }
    }
    return image;
}

}  // namespace keluma
