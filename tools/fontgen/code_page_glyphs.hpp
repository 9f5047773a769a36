#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tools/fontgen/psf_font.hpp"

namespace keluma::fontgen {

using Bitmap = std::vector<std::uint8_t>;

struct CodePageGlyphs {
    std::array<Bitmap, 256> glyphs;
};

// The glyphs in code page 437 order: those of `drawn`, and the font's for
// the other bytes, found through each byte's Unicode code point (or a
// look-alike of it). Byte 0 is blank. Throws std::runtime_error naming the
// bytes that neither has.
CodePageGlyphs code_page_glyphs(const PsfFont& font, const std::map<std::uint8_t, Bitmap>& drawn);

}  // namespace keluma::fontgen
