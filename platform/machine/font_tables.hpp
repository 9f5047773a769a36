#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/fonts.hpp"

// The glyph tables, generated at build time from the font packages
// (tools/fontgen) into the library keluma_font_data.
namespace keluma::font_tables {

extern const std::array<std::array<std::uint8_t, 8>, 256> GLYPHS_8X8;
extern const std::array<std::array<std::uint8_t, 14>, 256> GLYPHS_8X14;
// Every byte has a glyph; those the Script font lacks hold the one of '?'.
extern const std::array<StrokeGlyph, 256> SCRIPT_GLYPHS;
extern const ScriptCell SCRIPT_CELL;

}  // namespace keluma::font_tables
