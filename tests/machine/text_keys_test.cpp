#include "platform/machine/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>

namespace keluma {
namespace {

std::string codes_of(std::string_view utf8) {
    std::string codes;
    for (const Keystroke& stroke : keystrokes_for_text(utf8)) {
        codes += static_cast<char>(stroke.ascii);
    }
    return codes;
}

TEST(TextKeys, TypedCharactersBecomeTheirCodePageCodes) {
    const struct {
        const char* typed;
        std::string codes;
    } cases[] = {
        {"a", "a"},
        {"Z", "Z"},
        {"8", "8"},
        {"ab ", "ab "},
        {"ä", "\x84"},
        {"Ö", "\x99"},
        {"ß", "\xE1"},
        // Not in the code page: dropped.
        {"€", ""},
        // Symbols the code page keeps at control codes would read as keys
        // like Escape or Return: dropped.
        {"←", ""},
        {"♪", ""},
        {"x←y", "xy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(codes_of(c.typed), c.codes);
    }
}

TEST(TextKeys, LettersCarryTheScanCodeOfTheirKey) {
    const auto strokes = keystrokes_for_text("aA");
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_EQ(strokes[0].scan, 0x1E);
    EXPECT_EQ(strokes[1].scan, 0x1E);
}

}  // namespace
}  // namespace keluma
