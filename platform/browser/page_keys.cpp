#include "platform/browser/page_keys.hpp"

#include "platform/machine/cp437.hpp"
#include "platform/machine/keyboard.hpp"

namespace keluma {

namespace {

std::optional<Keystroke> special_key(std::string_view key) {
    struct Named {
        std::string_view name;
        Keystroke stroke;
    };
    // The keypad's arrows with Num Lock off are named as arrows too.
    static constexpr Named NAMED[] = {{"ArrowUp", keys::UP},         {"ArrowDown", keys::DOWN},
                                      {"ArrowLeft", keys::LEFT},     {"ArrowRight", keys::RIGHT},
                                      {"Escape", keys::ESCAPE},      {"Enter", keys::ENTER},
                                      {"Backspace", keys::BACKSPACE}};
    for (const Named& named : NAMED) {
        if (named.name == key) {
            return named.stroke;
        }
    }
    return std::nullopt;
}

}  // namespace

PageKeyMeaning page_key_meaning(std::string_view key, PageModifiers modifiers) {
    const bool alt_gr = modifiers.ctrl && modifiers.alt;
    if (modifiers.meta || ((modifiers.ctrl || modifiers.alt) && !alt_gr)) {
        return {};
    }
    if (const std::optional<Keystroke> special = special_key(key)) {
        return {special, {}};
    }
    // A key that types a character names it; other keys have longer names.
    if (decode_utf8(key).size() != 1) {
        return {};
    }
    return {std::nullopt, keystrokes_for_text(key)};
}

}  // namespace keluma
