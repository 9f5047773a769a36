#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/machine/keyboard.hpp"

namespace keluma {

// The modifier keys held with a key event of the page.
struct PageModifiers {
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// What a key press on the page (its KeyboardEvent.key) means on the PC: a
// key that types no text gives its keystroke (arrows, Escape, Return,
// Backspace), a key that types a character the character's keystroke. Keys
// held with Ctrl, Alt or Meta (not AltGr, which is Ctrl and Alt together)
// belong to the browser, and mean nothing here, as do keys such as F5.
struct PageKeyMeaning {
    std::optional<Keystroke> special;
    std::vector<Keystroke> text;
    bool empty() const { return !special && text.empty(); }
};

PageKeyMeaning page_key_meaning(std::string_view key, PageModifiers modifiers);

}  // namespace keluma
