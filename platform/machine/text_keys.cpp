/*
 * Decodes UTF-8 and turns the characters that pass the code page test into keystrokes, in text
 * order; empty text gives an empty list.
 */
#include "platform/machine/text_keys.hpp"

#include "platform/machine/cp437.hpp"

namespace keluma {

std::vector<Keystroke> keystrokes_for_text(std::string_view utf8) {
    std::vector<Keystroke> strokes;
    for (const char32_t code_point : decode_utf8(utf8)) {
        const std::uint8_t character = unicode_to_cp437(code_point);
        if (character >= 32 && character != 127) {
            strokes.push_back(keystroke_for_character(character));
        }
    }
    return strokes;
}

}  // namespace keluma
