/*
 * Converts between UTF-8, code points and code page 437 bytes, with one table serving both
 * directions: a byte indexes it, and a code point is searched for in it. Text coming in is decoded
 * to code points first, then mapped one by one, with '?' for what the code page lacks. Text going
 * out keeps control bytes as control characters instead of the table's pictures. Malformed input
 * raises no error at any step.
 */
#include "platform/cp437.hpp"

#include <array>

namespace keluma {

namespace {

// What the PC shows for each byte. The control bytes 1..31 and 127 show as
// pictures; the terminal still gets them as control characters.
constexpr std::array<char32_t, 256> CODE_PAGE_437 = {
    // 0x00
    U'\u0000',
    U'\u263A',
    U'\u263B',
    U'\u2665',
    U'\u2666',
    U'\u2663',
    U'\u2660',
    U'\u2022',
    U'\u25D8',
    U'\u25CB',
    U'\u25D9',
    U'\u2642',
    U'\u2640',
    U'\u266A',
    U'\u266B',
    U'\u263C',
    // 0x10
    U'\u25BA',
    U'\u25C4',
    U'\u2195',
    U'\u203C',
    U'\u00B6',
    U'\u00A7',
    U'\u25AC',
    U'\u21A8',
    U'\u2191',
    U'\u2193',
    U'\u2192',
    U'\u2190',
    U'\u221F',
    U'\u2194',
    U'\u25B2',
    U'\u25BC',
    // 0x20
    U' ',
    U'!',
    U'"',
    U'#',
    U'$',
    U'%',
    U'&',
    U'\'',
    U'(',
    U')',
    U'*',
    U'+',
    U',',
    U'-',
    U'.',
    U'/',
    // 0x30
    U'0',
    U'1',
    U'2',
    U'3',
    U'4',
    U'5',
    U'6',
    U'7',
    U'8',
    U'9',
    U':',
    U';',
    U'<',
    U'=',
    U'>',
    U'?',
    // 0x40
    U'@',
    U'A',
    U'B',
    U'C',
    U'D',
    U'E',
    U'F',
    U'G',
    U'H',
    U'I',
    U'J',
    U'K',
    U'L',
    U'M',
    U'N',
    U'O',
    // 0x50
    U'P',
    U'Q',
    U'R',
    U'S',
    U'T',
    U'U',
    U'V',
    U'W',
    U'X',
    U'Y',
    U'Z',
    U'[',
    U'\\',
    U']',
    U'^',
    U'_',
    // 0x60
    U'`',
    U'a',
    U'b',
    U'c',
    U'd',
    U'e',
    U'f',
    U'g',
    U'h',
    U'i',
    U'j',
    U'k',
    U'l',
    U'm',
    U'n',
    U'o',
    // 0x70
    U'p',
    U'q',
    U'r',
    U's',
    U't',
    U'u',
    U'v',
    U'w',
    U'x',
    U'y',
    U'z',
    U'{',
    U'|',
    U'}',
    U'~',
    U'\u2302',
    // 0x80
    U'\u00C7',
    U'\u00FC',
    U'\u00E9',
    U'\u00E2',
    U'\u00E4',
    U'\u00E0',
    U'\u00E5',
    U'\u00E7',
    U'\u00EA',
    U'\u00EB',
    U'\u00E8',
    U'\u00EF',
    U'\u00EE',
    U'\u00EC',
    U'\u00C4',
    U'\u00C5',
    // 0x90
    U'\u00C9',
    U'\u00E6',
    U'\u00C6',
    U'\u00F4',
    U'\u00F6',
    U'\u00F2',
    U'\u00FB',
    U'\u00F9',
    U'\u00FF',
    U'\u00D6',
    U'\u00DC',
    U'\u00A2',
    U'\u00A3',
    U'\u00A5',
    U'\u20A7',
    U'\u0192',
    // 0xA0
    U'\u00E1',
    U'\u00ED',
    U'\u00F3',
    U'\u00FA',
    U'\u00F1',
    U'\u00D1',
    U'\u00AA',
    U'\u00BA',
    U'\u00BF',
    U'\u2310',
    U'\u00AC',
    U'\u00BD',
    U'\u00BC',
    U'\u00A1',
    U'\u00AB',
    U'\u00BB',
    // 0xB0
    U'\u2591',
    U'\u2592',
    U'\u2593',
    U'\u2502',
    U'\u2524',
    U'\u2561',
    U'\u2562',
    U'\u2556',
    U'\u2555',
    U'\u2563',
    U'\u2551',
    U'\u2557',
    U'\u255D',
    U'\u255C',
    U'\u255B',
    U'\u2510',
    // 0xC0
    U'\u2514',
    U'\u2534',
    U'\u252C',
    U'\u251C',
    U'\u2500',
    U'\u253C',
    U'\u255E',
    U'\u255F',
    U'\u255A',
    U'\u2554',
    U'\u2569',
    U'\u2566',
    U'\u2560',
    U'\u2550',
    U'\u256C',
    U'\u2567',
    // 0xD0
    U'\u2568',
    U'\u2564',
    U'\u2565',
    U'\u2559',
    U'\u2558',
    U'\u2552',
    U'\u2553',
    U'\u256B',
    U'\u256A',
    U'\u2518',
    U'\u250C',
    U'\u2588',
    U'\u2584',
    U'\u258C',
    U'\u2590',
    U'\u2580',
    // 0xE0
    U'\u03B1',
    U'\u00DF',
    U'\u0393',
    U'\u03C0',
    U'\u03A3',
    U'\u03C3',
    U'\u00B5',
    U'\u03C4',
    U'\u03A6',
    U'\u0398',
    U'\u03A9',
    U'\u03B4',
    U'\u221E',
    U'\u03C6',
    U'\u03B5',
    U'\u2229',
    // 0xF0
    U'\u2261',
    U'\u00B1',
    U'\u2265',
    U'\u2264',
    U'\u2320',
    U'\u2321',
    U'\u00F7',
    U'\u2248',
    U'\u00B0',
    U'\u2219',
    U'\u00B7',
    U'\u221A',
    U'\u207F',
    U'\u00B2',
    U'\u25A0',
    U'\u00A0',
};

// The table has no such entry, so malformed UTF-8 given to cp437() ends up as '?'.
constexpr char32_t REPLACEMENT = U'\uFFFD';

bool is_control(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The lead byte's high bits tell the length, and each later byte carries six bits under the mark
// 0x80. U+00E9, for example, takes two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

struct Sequence {
    int length;          // bytes after the lead byte
    // Rejects overlong forms: 0xC0 0x80 would decode to 0, which is below the 0x80 that two bytes
    // must reach.
    char32_t minimum;    // smallest code point this length may encode
    std::uint8_t value;  // payload bits of the lead byte
};

// Length and payload of a UTF-8 lead byte; length -1 for a byte that
// cannot start a sequence.
Sequence lead_byte(std::uint8_t byte) {
    if (byte < 0x80) return {0, 0, byte};
    if ((byte & 0xE0) == 0xC0) return {1, 0x80, static_cast<std::uint8_t>(byte & 0x1F)};
    if ((byte & 0xF0) == 0xE0) return {2, 0x800, static_cast<std::uint8_t>(byte & 0x0F)};
    if ((byte & 0xF8) == 0xF0) return {3, 0x10000, static_cast<std::uint8_t>(byte & 0x07)};
    // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF end up here.
    return {-1, 0, 0};
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) { return CODE_PAGE_437[byte]; }

std::uint8_t unicode_to_cp437(char32_t code_point) {
    // ASCII keeps its value, control characters included, though the table holds pictures for
    // those. A newline therefore stays byte 10, and U+25D9, found by the search below, gives byte
    // 10 as well.
    if (code_point < 0x80) {
        return static_cast<std::uint8_t>(code_point);
    }
    // Starts at 1 because 0 is the answer for "not found"; U+0000 itself has already returned
    // above.
    for (std::size_t byte = 1; byte < CODE_PAGE_437.size(); ++byte) {
        if (CODE_PAGE_437[byte] == code_point) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return 0;
}

std::string cp437(std::string_view utf8) {
    std::string text;
    for (const char32_t code_point : decode_utf8(utf8)) {
        const std::uint8_t byte = unicode_to_cp437(code_point);
        // A 0 is ambiguous: it is right for U+0000 and means "none" for any other code point, so
        // both values are checked.
        text += (byte == 0 && code_point != 0) ? '?' : static_cast<char>(byte);
    }
    return text;
}

std::string cp437_to_utf8(std::string_view text) {
    std::string utf8;
    for (const char character : text) {
        const auto byte = static_cast<std::uint8_t>(character);
        // Byte 10 goes out as a newline, not as U+25D9. The way back is thus not exact for the
        // pictures: U+263A becomes byte 1 in cp437(), and byte 1 comes out here as U+0001.
        append_utf8(utf8, is_control(byte) ? char32_t{byte} : cp437_to_unicode(byte));
    }
    return utf8;
}

std::u32string decode_utf8(std::string_view utf8) {
    std::u32string code_points;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // The lead byte is consumed whatever it is, so the loop moves on even through bytes that
        // start nothing.
        const Sequence lead = lead_byte(static_cast<std::uint8_t>(utf8[pos++]));
        if (lead.length < 0) {
            code_points += REPLACEMENT;
            continue;
        }
        char32_t code_point = lead.value;
        int taken = 0;
        for (; taken < lead.length && pos < utf8.size(); ++taken, ++pos) {
            const auto next = static_cast<std::uint8_t>(utf8[pos]);
            if ((next & 0xC0) != 0x80) {
                // The byte that does not continue the sequence is left for the next round, so a
                // cut-off character does not swallow its neighbour: 0xE2 0x82 0x41 gives one
                // U+FFFD and then 'A'.
                break;
            }
            // For 0xE2 0x82 0xAC the value grows from 2 to 0x82 to 0x20AC. Three continuation
            // bytes after a lead's three bits make at most 21 bits, so nothing overflows.
            code_point = (code_point << 6) | (next & 0x3F);
        }
        // Refuses sequences that are cut short, overlong, past the last code point (0xF4 0x90 0x80
        // 0x80 would be 0x110000) or surrogates (0xED 0xA0 0x80 would be 0xD800). An ASCII byte
        // has length 0 and minimum 0, and so passes at once.
        const bool valid = taken == lead.length && code_point >= lead.minimum &&
                           code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
        code_points += valid ? code_point : REPLACEMENT;
    }
    return code_points;
}

}  // namespace keluma
