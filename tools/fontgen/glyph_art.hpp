#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace keluma::fontgen {

// Glyphs drawn as text: a line "glyph 0xNN" names the code page byte, and
// `height` lines of eight characters follow, '#' for a set pixel and '.'
// for a clear one. Lines starting with '#' outside a glyph and blank lines
// are comments. Each glyph comes as one byte per row, leftmost pixel in
// bit 7. Throws std::runtime_error naming `name` and the line on a
// malformed source.
std::map<std::uint8_t, std::vector<std::uint8_t>> parse_glyph_art(std::string_view text, int height,
                                                                  std::string_view name);

std::map<std::uint8_t, std::vector<std::uint8_t>> read_glyph_art(const std::filesystem::path& file,
                                                                 int height);

}  // namespace keluma::fontgen
