#pragma once

#include <string>

#include "tools/fontgen/code_page_glyphs.hpp"
#include "tools/fontgen/script_font.hpp"

namespace keluma::fontgen {

// C++ source defining the tables of platform/machine/font_tables.hpp.
std::string font_source(const CodePageGlyphs& glyphs_8x8, const CodePageGlyphs& glyphs_8x14,
                        const ScriptFont& script);

}  // namespace keluma::fontgen
