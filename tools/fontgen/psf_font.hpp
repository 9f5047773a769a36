#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace keluma::fontgen {

// A PC Screen Font (version 1) with its Unicode table.
struct PsfFont {
    int height = 0;
    // One byte per row, leftmost pixel in bit 7.
    std::vector<std::vector<std::uint8_t>> glyphs;
    // The glyph that shows each code point.
    std::map<char32_t, std::size_t> glyph_of;
};

PsfFont parse_psf(const std::vector<std::uint8_t>& bytes);
PsfFont read_psf(const std::filesystem::path& file);

}  // namespace keluma::fontgen
