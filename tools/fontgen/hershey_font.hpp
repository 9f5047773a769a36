#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace keluma::fontgen {

// A Hershey glyph in font units: x to the right, y downwards.
struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};
using Stroke = std::vector<Point>;
struct HersheyGlyph {
    int left = 0, right = 0;
    std::vector<Stroke> strokes;  // the pen lifts between strokes
};

// The glyphs of a .jhf file in file order. Each entry is a 5-character
// number, a 3-character count of coordinate pairs (the left/right pair
// included), then the pairs as characters offset from 'R'; " R" lifts the
// pen. An entry may run over several lines.
std::vector<HersheyGlyph> parse_jhf(std::string_view text);
std::vector<HersheyGlyph> read_jhf(const std::filesystem::path& file);

}  // namespace keluma::fontgen
