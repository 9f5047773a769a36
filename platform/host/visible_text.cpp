/*
 * Walks the text one code point at a time, copying printable ones as they stand and escaping the
 * bytes of the rest.
 */
#include "platform/host/visible_text.hpp"

#include <cstdio>

#include "platform/machine/cp437.hpp"

namespace keluma {

std::string visible(std::string_view text) {
    std::string shown;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t code_point = next_code_point(text, pos);
        const std::string_view bytes = text.substr(start, pos - start);
        // A U+FFFD written out in the text is valid and stays; its bytes tell it from a failure to
        // decode.
        const bool malformed = code_point == REPLACEMENT_CHARACTER && bytes != "\uFFFD";
        if (malformed || code_point < 0x20 || (code_point >= 0x7F && code_point < 0xA0)) {
            for (const char byte : bytes) {
                char escaped[8];
                // Without the cast, a signed char would print byte C3 as FFFFFFC3.
                std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(byte));
                shown += escaped;
            }
        } else {
            shown += bytes;
        }
    }
    return shown;
}

}  // namespace keluma
