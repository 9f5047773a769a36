#include "tools/fontgen/script_font.hpp"

#include <stdexcept>

namespace keluma::fontgen {

namespace {

constexpr int FIRST_CHARACTER = 32;
constexpr int LAST_CHARACTER = 126;

// A dot like the one on the font's i: a closed square of two units.
Stroke dot(Point at) { return {at, {at.x, at.y + 1}, {at.x + 1, at.y + 1}, {at.x + 1, at.y}, at}; }

struct Umlaut {
    std::uint8_t character;  // code page 437
    char base;
    Point left_dot, right_dot;
};

// Dots above the x-height (small letters reach up to y = 0) or above the
// capitals (y = -12), placed over the body of the slanted letter.
constexpr Umlaut UMLAUTS[] = {
    {0x84, 'a', {-3, -5}, {2, -5}},    // ä
    {0x94, 'o', {-4, -5}, {1, -5}},    // ö
    {0x81, 'u', {-3, -5}, {3, -5}},    // ü
    {0x8E, 'A', {1, -15}, {7, -15}},   // Ä
    {0x99, 'O', {0, -15}, {6, -15}},   // Ö
    {0x9A, 'U', {-2, -15}, {5, -15}},  // Ü
};

// ß: a stem rising from the base line into the ascender, over the top into
// a small upper bow, then a larger lower bow that closes at the base line
// and runs out to the right like the other small letters.
HersheyGlyph sharp_s() {
    HersheyGlyph glyph;
    glyph.left = -7;
    glyph.right = 11;
    glyph.strokes = {
        {{-6, 4}, {-4, 1}, {-3, -1}},
        {{-6, 9},  {-5, 5},  {-3, -1}, {-2, -5}, {-1, -8}, {1, -11}, {3, -12},
         {5, -12}, {7, -11}, {7, -9},  {6, -7},  {4, -5},  {3, -4},  {5, -3},
         {7, -1},  {8, 2},   {8, 5},   {7, 7},   {5, 9},   {3, 9},   {1, 8}},
        {{5, 9}, {7, 8}, {9, 6}, {11, 4}},
    };
    return glyph;
}

}  // namespace

ScriptFont script_font(const std::vector<HersheyGlyph>& ascii) {
    if (ascii.size() < LAST_CHARACTER - FIRST_CHARACTER + 1) {
        throw std::runtime_error("the Script font lacks some of ASCII 32..126");
    }
    ScriptFont font;
    for (int c = FIRST_CHARACTER; c <= LAST_CHARACTER; ++c) {
        font[static_cast<std::size_t>(c)] = ascii[static_cast<std::size_t>(c - FIRST_CHARACTER)];
    }
    for (const Umlaut& umlaut : UMLAUTS) {
        HersheyGlyph glyph = *font[static_cast<unsigned char>(umlaut.base)];
        glyph.strokes.push_back(dot(umlaut.left_dot));
        glyph.strokes.push_back(dot(umlaut.right_dot));
        font[umlaut.character] = std::move(glyph);
    }
    font[0xE1] = sharp_s();
    return font;
}

}  // namespace keluma::fontgen
