#pragma once

namespace keluma {

// The runtime's upper case of a character: only a..z change.
constexpr char upcase(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

}  // namespace keluma
