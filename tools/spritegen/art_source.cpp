/*
 * Turns pixel-art text into a Picture of colour numbers. read_art_source loads the whole file and
 * passes its path as the name for messages. parse_art_source walks the lines, lets the first pixel
 * row fix the width and appends the rows to one flat vector.
 */
#include "tools/spritegen/art_source.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace keluma::spritegen {

namespace {

// Both '.' and '0' give 0; -1 marks a character that is no colour, which the caller turns into an
// error.
int colour_of(char c) {
    if (c == '.') return 0;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Picture parse_art_source(std::string_view text, std::string_view name) {
    Picture picture;
    std::istringstream lines{std::string(text)};
    std::string line;
    int line_number = 0;
    auto fail = [&](const std::string& what) {
        throw std::runtime_error(std::string(name) + ":" + std::to_string(line_number) + ": " +
                                 what);
    };
    while (std::getline(lines, line)) {
        ++line_number;
        // Goes before the blank test, so a line holding only a carriage return counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const int width = static_cast<int>(line.size());
        if (picture.height == 0) {
            picture.width = width;
        } else if (width != picture.width) {
            fail("row of " + std::to_string(width) + " pixels, the first row has " +
                 std::to_string(picture.width));
        }
        for (char c : line) {
            const int colour = colour_of(c);
            if (colour < 0) fail(std::string("'") + c + "' is not a colour ('.' or 0..F)");
            picture.pixels.push_back(static_cast<std::uint8_t>(colour));
        }
        ++picture.height;
    }
    if (picture.height == 0) fail("no pixel rows");
    if (picture.width > 65536 || picture.height > 65536) fail("picture too large");
    return picture;
}

Picture read_art_source(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    // An empty file leaves text empty, and the parser then reports that there are no pixel rows.
    text << stream.rdbuf();
    return parse_art_source(text.str(), file.string());
}

}  // namespace keluma::spritegen
