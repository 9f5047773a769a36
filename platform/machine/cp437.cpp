/*
 * Converts whole strings between UTF-8 and code page 437 at run time, with the table and the
 * single-character functions of the header.
 */
#include "platform/machine/cp437.hpp"

namespace keluma {

namespace {

bool is_control(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// The lead byte tells the length and each later byte carries six bits: U+00FC becomes C3 BC.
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

}  // namespace

std::string utf8_to_cp437(std::string_view utf8) {
    std::string text;
    for (const char32_t code_point : decode_utf8(utf8)) {
        const std::uint8_t byte = unicode_to_cp437(code_point);
        // Byte 0 is a true result only for code point 0; otherwise it means that the code page has
        // no match.
        text += (byte == 0 && code_point != 0) ? '?' : static_cast<char>(byte);
    }
    return text;
}

std::string cp437_to_utf8(std::string_view text) {
    std::string utf8;
    for (const char character : text) {
        const auto byte = static_cast<std::uint8_t>(character);
        // The table holds pictures for control bytes, so they bypass it: 10 stays a line feed
        // instead of becoming U+25D9.
        append_utf8(utf8, is_control(byte) ? char32_t{byte} : cp437_to_unicode(byte));
    }
    return utf8;
}

std::u32string decode_utf8(std::string_view utf8) {
    std::u32string code_points;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // Moves pos on by at least one byte, even for malformed input, so the loop ends.
        code_points += next_code_point(utf8, pos);
    }
    return code_points;
}

}  // namespace keluma
