#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/spritegen/picture.hpp"

namespace keluma::spritegen {

// A sprite file: sixteen palette records, the image size n, then n + 1
// records whose low bytes are the image bytes (the last one is padding);
// all records 16-bit little-endian. The image is in the EGA plane layout
// (platform/machine/ega.hpp).
std::vector<std::uint8_t> encode_pic(const Picture& picture, const Palette& palette);

struct PicFile {
    Picture picture;
    Palette palette{};
};

// Throws std::runtime_error naming `name` when the bytes are no sprite file.
PicFile decode_pic(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace keluma::spritegen
