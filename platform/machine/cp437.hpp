#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace keluma {

// The game's strings hold code page 437 bytes. Sources are UTF-8: a literal
// is written cp437("Grüße") and converted when the program is compiled; a
// literal with a character the code page lacks does not compile.

// What the PC shows for each byte. The control bytes 1..31 and 127 show as
// pictures; the terminal still gets them as control characters.
// clang-format off
inline constexpr std::array<char32_t, 256> CODE_PAGE_437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

// Unicode code point of a code page 437 byte.
constexpr char32_t cp437_to_unicode(std::uint8_t byte) { return CODE_PAGE_437[byte]; }

// Code page 437 byte for a code point, or 0 when the code page has none.
constexpr std::uint8_t unicode_to_cp437(char32_t code_point) {
    if (code_point < 0x80) {
        return static_cast<std::uint8_t>(code_point);
    }
    for (std::size_t byte = 1; byte < CODE_PAGE_437.size(); ++byte) {
        if (CODE_PAGE_437[byte] == code_point) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return 0;
}

// The code point that starts at `pos` of UTF-8 text, and `pos` moved past
// it; a malformed sequence gives U+FFFD and skips its lead byte and
// whatever continuation bytes it took.
constexpr char32_t next_code_point(std::string_view utf8, std::size_t& pos) {
    const auto lead = static_cast<std::uint8_t>(utf8[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    // Bytes after the lead byte, and the smallest code point that many encode.
    const int length = (lead & 0xE0) == 0xC0   ? 1
                       : (lead & 0xF0) == 0xE0 ? 2
                       : (lead & 0xF8) == 0xF0 ? 3
                                               : 0;
    if (length == 0) {
        return REPLACEMENT_CHARACTER;
    }
    constexpr char32_t MINIMUM[] = {0, 0x80, 0x800, 0x10000};
    char32_t code_point = lead & (0x7F >> (length + 1));
    int taken = 0;
    for (; taken < length && pos < utf8.size(); ++taken, ++pos) {
        const auto next = static_cast<std::uint8_t>(utf8[pos]);
        if ((next & 0xC0) != 0x80) {
            break;
        }
        code_point = (code_point << 6) | (next & 0x3F);
    }
    const bool valid = taken == length && code_point >= MINIMUM[length] && code_point <= 0x10FFFF &&
                       (code_point < 0xD800 || code_point > 0xDFFF);
    return valid ? code_point : REPLACEMENT_CHARACTER;
}

// Not defined: a literal that calls them does not compile, and the
// compiler's message names the reason.
void character_not_in_code_page_437();
void malformed_utf8_in_literal();
void literal_longer_than_255_characters();

// A string literal in code page 437, converted when the program is
// compiled. It converts implicitly, so that cp437("...") takes a literal.
class Cp437Literal {
public:
    static constexpr std::size_t CAPACITY = 255;

    consteval Cp437Literal(const char* utf8) {
        const std::string_view text(utf8);
        std::size_t pos = 0;
        while (pos < text.size()) {
            const char32_t code_point = next_code_point(text, pos);
            if (code_point == REPLACEMENT_CHARACTER) {
                malformed_utf8_in_literal();
            }
            const std::uint8_t byte = unicode_to_cp437(code_point);
            if (byte == 0) {
                character_not_in_code_page_437();
            }
            if (length_ == CAPACITY) {
                literal_longer_than_255_characters();
            }
            bytes_[length_++] = static_cast<char>(byte);
        }
    }

    constexpr std::string_view text() const { return {bytes_.data(), length_}; }

private:
    std::array<char, CAPACITY> bytes_{};
    std::size_t length_ = 0;
};

inline std::string cp437(Cp437Literal literal) { return std::string(literal.text()); }

// Text typed or read at run time: characters the code page lacks, and
// malformed UTF-8, become '?'.
std::string utf8_to_cp437(std::string_view utf8);

// Code page 437 text as UTF-8, for the terminal.
std::string cp437_to_utf8(std::string_view text);

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string decode_utf8(std::string_view utf8);

// The runtime's upper case of a character: only a..z change.
constexpr char upcase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

}  // namespace keluma
