/*
 * Reads glyphs drawn as text into a map from code page byte to rows of pixels. parse_glyph_art()
 * takes the text line by line and is in one of two states: between glyphs, where it looks for a
 * heading, or inside one, where each line must be a row. Anything malformed ends the reading with
 * an exception that gives the source's name and the line.
 */
#include "tools/fontgen/glyph_art.hpp"

#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace keluma::fontgen {

namespace {

constexpr std::string_view HEADER = "glyph 0x";
constexpr std::size_t WIDTH = 8;

[[noreturn]] void malformed(std::string_view name, int line, const std::string& reason) {
    throw std::runtime_error(std::string(name) + ":" + std::to_string(line) + ": " + reason);
}

std::uint8_t glyph_byte(std::string_view line, std::string_view name, int number) {
    // A line without the heading leaves no digits, which the length check below turns into the
    // error.
    const std::string_view digits =
        line.starts_with(HEADER) ? line.substr(HEADER.size()) : std::string_view{};
    unsigned byte = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), byte, 16);
    // Both characters must be used up: "4G" would parse as 4 but stop before the G.
    if (digits.size() != 2 || error != std::errc{} || end != digits.data() + digits.size()) {
        malformed(name, number, "expected \"glyph 0xNN\", found \"" + std::string(line) + "\"");
    }
    return static_cast<std::uint8_t>(byte);
}

std::uint8_t glyph_row(std::string_view line, std::string_view name, int number) {
    if (line.size() != WIDTH || line.find_first_not_of("#.") != std::string_view::npos) {
        malformed(name, number,
                  "a row is eight of '#' and '.', found \"" + std::string(line) + "\"");
    }
    std::uint8_t row = 0;
    for (std::size_t x = 0; x < WIDTH; ++x) {
        if (line[x] == '#') {
            // The shift binds tighter than the OR, so x = 0 sets bit 7, and "#......#" gives 0x81.
            row = static_cast<std::uint8_t>(row | 0x80 >> x);
        }
    }
    return row;
}

}  // namespace

std::map<std::uint8_t, std::vector<std::uint8_t>> parse_glyph_art(std::string_view text, int height,
                                                                  std::string_view name) {
    std::map<std::uint8_t, std::vector<std::uint8_t>> glyphs;
    // Points at the glyph being filled, or is null between glyphs. Adding to a std::map does not
    // move its other entries.
    std::vector<std::uint8_t>* glyph = nullptr;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Without a line break `end` is npos, and substr takes all that is left.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // This must come before the test for comments, since a row may start with '#' as well. A
        // blank line inside a glyph is an error.
        if (glyph != nullptr) {
            glyph->push_back(glyph_row(line, name, number));
            // Compared after adding a row, so `height` must be at least 1.
            if (static_cast<int>(glyph->size()) == height) {
                glyph = nullptr;
            }
        } else if (!line.empty() && line.front() != '#') {
            const std::uint8_t byte = glyph_byte(line, name, number);
            if (glyphs.count(byte) != 0) {
                // Cutting off the six characters of "glyph " leaves the 0xNN for the message.
                malformed(name, number, "glyph " + std::string(line.substr(6)) + " drawn twice");
            }
            glyph = &glyphs[byte];
        }
    }
    if (glyph != nullptr) {
        malformed(name, number,
                  "the last glyph has fewer than " + std::to_string(height) + " rows");
    }
    return glyphs;
}

std::map<std::uint8_t, std::vector<std::uint8_t>> read_glyph_art(const std::filesystem::path& file,
                                                                 int height) {
    // Binary mode passes line endings on unchanged; the parser drops a '\r' itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse_glyph_art(text, height, file.string());
}

}  // namespace keluma::fontgen
