#pragma once

#include <array>
#include <optional>
#include <vector>

#include "tools/fontgen/hershey_font.hpp"

namespace keluma::fontgen {

// The Script font by code page 437 byte: the Hershey glyphs of ASCII 32..126
// (`ascii` holds the file's glyphs from 32 on), the umlauts composed as base
// letter plus two dots, and a sharp s of our own.
using ScriptFont = std::array<std::optional<HersheyGlyph>, 256>;
ScriptFont script_font(const std::vector<HersheyGlyph>& ascii);

}  // namespace keluma::fontgen
