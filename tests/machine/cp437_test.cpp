/*
 * Checks the conversion between code page 437 and Unicode, from single characters up to whole
 * strings, both when compiling and at run time. Bytes below 32 and 0x7F have two readings, a
 * picture and a control character: the single-byte table gives the picture, while text written as
 * UTF-8 keeps the control. Malformed UTF-8 is first decoded to U+FFFD, and what the code page
 * lacks becomes '?'.
 */
#include "platform/machine/cp437.hpp"

#include <gtest/gtest.h>

#include <string>

namespace keluma {
namespace {

TEST(Cp437, TableIsOneToOne) {
    // Byte 0 is left out because 0 is also the answer for a character the code page lacks. The
    // counter is an int, as an 8-bit one could not reach 256.
    for (int byte = 1; byte < 256; ++byte) {
        const char32_t code_point = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        EXPECT_EQ(unicode_to_cp437(code_point), byte) << "byte " << byte;
    }
}

TEST(Cp437, KnownCharacters) {
    struct Known {
        std::uint8_t byte;
        char32_t code_point;
    };
    const Known table[] = {
        {0x41, U'A'},      {0x81, U'\u00FC'}, {0x84, U'\u00E4'}, {0x94, U'\u00F6'},
        {0x8E, U'\u00C4'}, {0x99, U'\u00D6'}, {0x9A, U'\u00DC'}, {0xE1, U'\u00DF'},
        {0x01, U'\u263A'}, {0x0A, U'\u25D9'}, {0x7F, U'\u2302'}, {0xB0, U'\u2591'},
        {0xC4, U'\u2500'}, {0xDB, U'\u2588'}, {0xE3, U'\u03C0'}, {0xFF, U'\u00A0'},
    };
    for (const Known& known : table) {
        EXPECT_EQ(cp437_to_unicode(known.byte), known.code_point) << int{known.byte};
    }
    // Control characters stay control characters.
    EXPECT_EQ(unicode_to_cp437(U'\n'), 0x0A);
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), 0);  // no euro sign
}

TEST(Cp437, ConvertsLiteralsWhenCompiling) {
    constexpr Cp437Literal gruss("Grüße, Jürgen! ÄÖÜäö ☺⌂");
    // The literal is split after \xE1 because the e that follows would be read as a further hex
    // digit.
    static_assert(gruss.text() ==
                  "Gr\x81\xE1"
                  "e, J\x81rgen! \x8E\x99\x9A\x84\x94 \x01\x7F");
    EXPECT_EQ(cp437("Für \a\r\n"), "F\x81r \a\r\n");
    EXPECT_EQ(cp437(""), "");
}

TEST(Cp437, ConvertsRunTimeTextAndMarksWhatTheCodePageLacks) {
    EXPECT_EQ(utf8_to_cp437("Grüße"),
              "Gr\x81\xE1"
              "e");
    // One mark stands for one character, not one byte: the last two characters take six bytes.
    EXPECT_EQ(utf8_to_cp437("5 €, 日本"), "5 ?, ??");
    EXPECT_EQ(utf8_to_cp437("a\xFFz"), "a?z");  // malformed UTF-8
}

TEST(Cp437, WritesUtf8WithControlsKept) {
    EXPECT_EQ(cp437_to_utf8("T\x81r \xE1 \xC4\xDB"), "Tür ß ─█");
    EXPECT_EQ(cp437_to_utf8("\a\x01\r\n\x7F"), "\a\x01\r\n\x7F");
}

TEST(Cp437, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string utf8;
        std::u32string code_points;
    };
    // A broken sequence gives a single U+FFFD however many bytes it has, and the valid character
    // after it is kept: E2 82 before A yields one mark and the A.
    const Case cases[] = {
        {"A\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", U"A\u00FC\u20AC\U0001F600"},
        {"\x80"
         "A",
         U"\uFFFDA"},  // stray continuation byte
        {"\xE2\x82"
         "A",
         U"\uFFFDA"},                     // sequence cut short
        {"\xC0\xAF", U"\uFFFD"},          // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD"},  // beyond U+10FFFF
        {"\xFE"
         "b",
         U"\uFFFDb"},             // no such lead byte
        {"\xE2\x82", U"\uFFFD"},  // cut short at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_utf8(c.utf8), c.code_points) << testing::PrintToString(c.utf8);
    }
}

}  // namespace
}  // namespace keluma
