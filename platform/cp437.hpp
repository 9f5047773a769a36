#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace keluma {

// The game's strings hold code page 437 bytes. Sources are UTF-8, so texts
// are converted once with cp437("...").
std::string cp437(std::string_view utf8);

// Unicode code point of a code page 437 byte.
char32_t cp437_to_unicode(std::uint8_t byte);

// Code page 437 byte for a code point, or 0 when the code page has none.
std::uint8_t unicode_to_cp437(char32_t code_point);

// Code page 437 text as UTF-8, for the terminal.
std::string cp437_to_utf8(std::string_view text);

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string decode_utf8(std::string_view utf8);

}  // namespace keluma
