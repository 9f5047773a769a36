/*
 * Fills a table of 256 bitmaps by code page byte, asking the drawn glyphs first, then the font by
 * code point, then the font by look-alike. Bytes found nowhere are gathered and reported in one
 * exception, so a table is returned only when complete.
 */
#include "tools/fontgen/code_page_glyphs.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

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

// A code point without a pair comes back unchanged, so the caller's second lookup just misses
// again.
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

CodePageGlyphs code_page_glyphs(const PsfFont& font, const std::map<std::uint8_t, Bitmap>& drawn) {
    CodePageGlyphs result;
    result.glyphs[0] = Bitmap(static_cast<std::size_t>(font.height), 0);
    std::string missing;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 1; byte < 256; ++byte) {
        const auto index = static_cast<std::uint8_t>(byte);
        if (const auto own = drawn.find(index); own != drawn.end()) {
            result.glyphs[index] = own->second;
            continue;
        }
        const char32_t code_point = cp437_to_unicode(index);
        auto found = font.glyph_of.find(code_point);
        if (found == font.glyph_of.end()) {
            // Tried only after the exact code point failed: without U+25BA in the font, U+25B6 is
            // looked up.
            found = font.glyph_of.find(look_alike(code_point));
        }
        if (found == font.glyph_of.end()) {
            missing.append(" ").append(describe(index, code_point));
            continue;
        }
        result.glyphs[index] = font.glyphs[found->second];
    }
    if (!missing.empty()) {
        throw std::runtime_error("neither the font nor the drawn glyphs have" + missing);
    }
    return result;
}

}  // namespace keluma::fontgen
