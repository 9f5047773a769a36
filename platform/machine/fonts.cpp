/*
 * Looks up glyphs for the text drawing by indexing the generated tables directly; a byte index
 * spans exactly 0 to 255, so 256 entries need no bounds check.
 */
#include "platform/machine/fonts.hpp"

#include "platform/machine/font_tables.hpp"

namespace keluma {

const std::array<std::uint8_t, 8>& glyph_8x8(std::uint8_t character) {
    return font_tables::GLYPHS_8X8[character];
}

const std::array<std::uint8_t, 14>& glyph_8x14(std::uint8_t character) {
    return font_tables::GLYPHS_8X14[character];
}

const StrokeGlyph& script_glyph(std::uint8_t character) {
    return font_tables::SCRIPT_GLYPHS[character];
}

ScriptCell script_cell() { return font_tables::SCRIPT_CELL; }

}  // namespace keluma
