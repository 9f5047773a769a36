#pragma once

#include <SDL.h>

#include <optional>

#include "platform/host/virtual_clock.hpp"
#include "platform/machine/keyboard.hpp"

namespace keluma {

// The window's key events as the PC's keyboard delivers them: special keys
// from their key presses, characters from the text the layout types, and
// key repeat from the clock's typematic rather than the system's.
class KeyInput {
public:
    // Types on `clock` what the key or text event `event` means.
    void handle(const SDL_Event& event, VirtualClock& clock);
    // The window lost the keyboard: no key counts as held any more.
    void release_all(VirtualClock& clock);

private:
    void press(Keystroke key, SDL_Scancode scancode, VirtualClock& clock);

    SDL_Scancode held_ = SDL_SCANCODE_UNKNOWN;
    // The key whose text is expected next, and whether that text comes from
    // the system's key repeat and is to be ignored.
    SDL_Scancode typing_ = SDL_SCANCODE_UNKNOWN;
    bool repeated_text_ = false;
};

// The keystroke of a key that types no text (arrows, Escape, Return,
// Backspace, the keypad's arrows with Num Lock off).
std::optional<Keystroke> special_keystroke(const SDL_Keysym& key);

}  // namespace keluma
