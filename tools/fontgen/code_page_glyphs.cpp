#include "tools/fontgen/code_page_glyphs.hpp"

#include <cstdio>
#include <stdexcept>

#include "platform/machine/cp437.hpp"

namespace keluma::fontgen {

namespace {

// Pictures the fonts hold under a look-alike code point only.
struct LookAlike {
    char32_t wanted, held;
};
constexpr LookAlike LOOK_ALIKES[] = {
    {U'\u25BA', U'\u25B6'},  // pointer right
    {U'\u25C4', U'\u25C0'},  // pointer left
};

char32_t look_alike(char32_t code_point) {
    for (const LookAlike& pair : LOOK_ALIKES) {
        if (pair.wanted == code_point) return pair.held;
    }
    return code_point;
}

std::string describe(std::uint8_t byte, char32_t code_point) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%02X U+%04X", byte, static_cast<unsigned>(code_point));
    return text;
}

}  // namespace

CodePageGlyphs code_page_glyphs(const PsfFont& font) {
    const auto question_mark = font.glyph_of.find(U'?');
    if (question_mark == font.glyph_of.end()) {
        throw std::runtime_error("the font has no '?'");
    }
    CodePageGlyphs result;
    result.glyphs[0] = Bitmap(static_cast<std::size_t>(font.height), 0);
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t code_point = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        auto found = font.glyph_of.find(code_point);
        if (found == font.glyph_of.end()) {
            found = font.glyph_of.find(look_alike(code_point));
        }
        if (found == font.glyph_of.end()) {
            result.missing.push_back(describe(static_cast<std::uint8_t>(byte), code_point));
            found = question_mark;
        }
        result.glyphs[static_cast<std::size_t>(byte)] = font.glyphs[found->second];
    }
    return result;
}

}  // namespace keluma::fontgen
