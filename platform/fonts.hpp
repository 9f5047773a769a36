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
// y downwards, (0, 0) on the glyph's centre line at the font's middle.
struct StrokePoint {
    std::int8_t x, y;
};
struct StrokeGlyph {
    std::int8_t left, right;  // advance is right - left
    // Polylines; the pen lifts between them.
    std::span<const std::span<const StrokePoint>> strokes;
};
// Glyph for a code page 437 character; characters the font lacks give the
// glyph of '?'.
const StrokeGlyph& script_glyph(std::uint8_t character);

}  // namespace keluma
