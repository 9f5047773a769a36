#pragma once

#include <filesystem>
#include <string_view>

#include "tools/spritegen/picture.hpp"

namespace keluma::spritegen {

// A pixel-art source: one text line per pixel row, one character per pixel,
// '.' or a hexadecimal digit giving the colour number. Lines starting with
// '#' and blank lines are comments. All rows have the same width.
// Throws std::runtime_error naming `name` and the line on a malformed source.
Picture parse_art_source(std::string_view text, std::string_view name);

Picture read_art_source(const std::filesystem::path& file);

}  // namespace keluma::spritegen
