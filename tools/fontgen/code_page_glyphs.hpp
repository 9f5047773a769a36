#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/psf_font.hpp"

namespace keluma::fontgen {

using Bitmap = std::vector<std::uint8_t>;

struct CodePageGlyphs {
    std::array<Bitmap, 256> glyphs;
    // Characters the font lacks, as "0xNN U+XXXX"; they show as '?'.
    std::vector<std::string> missing;
};

// The font's glyphs in code page 437 order, found through each byte's
// Unicode code point (or a look-alike of it). Byte 0 is blank.
CodePageGlyphs code_page_glyphs(const PsfFont& font);

}  // namespace keluma::fontgen
