#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace keluma {

// Bitmap glyphs of code page 437: one byte per row, top row first, the
// leftmost pixel in bit 7.
const std::array<std::uint8_t, 8>& glyph_8x8(std::uint8_t character);
const std::array<std::uint8_t, 14>& glyph_8x14(std::uint8_t character);

// A stroked glyph of the Script font, in font units: x grows to the right,
// y downwards; capitals stand from y = -12 to the base line at y = 9.
struct StrokePoint {
    std::int8_t x, y;
};
struct StrokeGlyph {
    std::int8_t left, right;  // the pen advances by right - left
    // Polylines; the pen lifts between them.
    std::span<const std::span<const StrokePoint>> strokes;
};
// Glyph for a code page 437 character; characters the font lacks give the
// glyph of '?'.
const StrokeGlyph& script_glyph(std::uint8_t character);

// The rows all Script glyphs keep within, both inclusive.
struct ScriptCell {
    std::int8_t top, bottom;
    int height() const { return bottom - top + 1; }
};
ScriptCell script_cell();

}  // namespace keluma
