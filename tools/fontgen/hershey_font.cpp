/*
 * Reads Hershey stroke fonts from text into glyphs made of point lists. The file reader loads
 * everything and hands it to the parser, which strips line breaks and then walks the entries by
 * their counts alone. Malformed input ends in a runtime_error, to which the file reader adds the
 * path.
 */
#include "tools/fontgen/hershey_font.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace keluma::fontgen {

namespace {

constexpr std::size_t NUMBER_WIDTH = 5;
constexpr std::size_t COUNT_WIDTH = 3;
constexpr char ORIGIN = 'R';

// Reads a right-aligned number. Leading blanks are dropped first because from_chars does not skip
// them; a field of blanks only leaves no digits and throws, as does anything left over after the
// number.
int field(std::string_view text, std::size_t pos, std::size_t width) {
    if (pos + width > text.size()) {
        throw std::runtime_error("glyph entry cut short");
    }
    std::string_view digits = text.substr(pos, width);
    digits.remove_prefix(std::min(digits.find_first_not_of(' '), digits.size()));
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        throw std::runtime_error("bad number field '" + std::string(text.substr(pos, width)) + "'");
    }
    return value;
}

// Offsets run both ways from 'R': 'M' gives -5 and 'W' gives 5.
int coordinate(char c) { return c - ORIGIN; }

}  // namespace

std::vector<HersheyGlyph> parse_jhf(std::string_view text) {
    // Line breaks carry no meaning inside an entry: the counts say where it ends.
    std::string joined;
    for (const char c : text) {
        if (c != '\n' && c != '\r') {
            joined += c;
        }
    }
    std::vector<HersheyGlyph> glyphs;
    std::size_t pos = 0;
    // Blanks after the last entry end the loop instead of counting as a cut-off glyph.
    while (joined.find_first_not_of(' ', pos) != std::string::npos) {
        // The glyph number in front is skipped unread, so a glyph is known only by its position in
        // the result.
        const int pairs = field(joined, pos + NUMBER_WIDTH, COUNT_WIDTH);
        pos += NUMBER_WIDTH + COUNT_WIDTH;
        // The count includes the left/right pair, so 1 is the smallest valid value and gives a
        // glyph without strokes. A count of 9 takes 18 characters: 2 for the bounds, 16 for points
        // and pen lifts.
        if (pairs < 1 || pos + 2 * static_cast<std::size_t>(pairs) > joined.size()) {
            throw std::runtime_error("glyph " + std::to_string(glyphs.size()) + " cut short");
        }
        HersheyGlyph glyph;
        glyph.left = coordinate(joined[pos]);
        glyph.right = coordinate(joined[pos + 1]);
        Stroke stroke;
        for (int i = 1; i < pairs; ++i) {
            const char x = joined[pos + 2 * static_cast<std::size_t>(i)];
            const char y = joined[pos + 2 * static_cast<std::size_t>(i) + 1];
            if (x == ' ' && y == ORIGIN) {
                // Pen lifts in a row, or one at the start, add no empty stroke.
                if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
                stroke.clear();
            } else {
                stroke.push_back({coordinate(x), coordinate(y)});
            }
        }
        // No pen lift follows the last stroke, so it is stored here.
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        glyphs.push_back(std::move(glyph));
        pos += 2 * static_cast<std::size_t>(pairs);
    }
    return glyphs;
}

std::vector<HersheyGlyph> read_jhf(const std::filesystem::path& file) {
    std::ifstream stream(file);
    if (!stream) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream text;
    text << stream.rdbuf();
    try {
        return parse_jhf(text.str());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

}  // namespace keluma::fontgen
