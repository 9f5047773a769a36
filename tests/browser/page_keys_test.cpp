#include "platform/browser/page_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace keluma {
namespace {

struct Case {
    std::string key;  // KeyboardEvent.key
    PageModifiers modifiers;
    std::optional<Keystroke> special;
    std::vector<Keystroke> text;
};

// The page's key names as the window's keys: the same codes for the
// special keys, code page 437 characters for what a key types, nothing for
// the browser's own shortcuts.
TEST(PageKeys, KeyEventsMeanWhatTheWindowsKeysMean) {
    const Keystroke a = keystroke_for_character('a');
    const Case cases[] = {
        {"ArrowUp", {}, keys::UP, {}},
        {"ArrowDown", {}, keys::DOWN, {}},
        {"ArrowLeft", {}, keys::LEFT, {}},
        {"ArrowRight", {}, keys::RIGHT, {}},
        {"Escape", {}, keys::ESCAPE, {}},
        {"Enter", {}, keys::ENTER, {}},
        {"Backspace", {}, keys::BACKSPACE, {}},
        {"a", {}, std::nullopt, {a}},
        {"J", {}, std::nullopt, {keystroke_for_character('J')}},
        {"7", {}, std::nullopt, {keystroke_for_character('7')}},
        {" ", {}, std::nullopt, {keystroke_for_character(' ')}},
        {"ä", {}, std::nullopt, {keystroke_for_character(0x84)}},
        {"Ü", {}, std::nullopt, {keystroke_for_character(0x9A)}},
        {"ß", {}, std::nullopt, {keystroke_for_character(0xE1)}},
        // AltGr is Ctrl and Alt together, and types.
        {"@", {.ctrl = true, .alt = true}, std::nullopt, {keystroke_for_character('@')}},
        // The browser's: reload, the menu, the system's shortcuts.
        {"r", {.ctrl = true}, std::nullopt, {}},
        {"f", {.alt = true}, std::nullopt, {}},
        {"a", {.meta = true}, std::nullopt, {}},
        {"ArrowLeft", {.alt = true}, std::nullopt, {}},
        // Keys with names of their own that the PC game has no use for.
        {"F5", {}, std::nullopt, {}},
        {"Shift", {}, std::nullopt, {}},
        {"Tab", {}, std::nullopt, {}},
        {"Dead", {}, std::nullopt, {}},
        // Characters beyond the code page.
        {"€", {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const PageKeyMeaning meaning = page_key_meaning(c.key, c.modifiers);
        EXPECT_EQ(meaning.special, c.special) << c.key;
        EXPECT_EQ(meaning.text, c.text) << c.key;
        EXPECT_EQ(meaning.empty(), !c.special && c.text.empty()) << c.key;
    }
}

}  // namespace
}  // namespace keluma
