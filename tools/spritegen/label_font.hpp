#pragma once

#include <string_view>

namespace keluma::spritegen {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 8;

// A 5 x 8 glyph for the contact sheet's labels: row by row, '#' for ink.
// Throws std::runtime_error for a character the font lacks.
std::string_view label_glyph(char c);

}  // namespace keluma::spritegen
