/*
 * Turns SDL's key and text events into keystrokes on the virtual clock. A special key is pressed
 * at once, while any other key is noted in typing_ until its text event brings the character.
 * held_ names the key whose release ends the press, so letting go of another key changes nothing.
 */
#include "platform/sdl/key_input.hpp"

#include "platform/machine/keyboard.hpp"

namespace keluma {

namespace {

bool is_modifier(SDL_Scancode scancode) {
    // The scancodes from left Ctrl to right GUI are contiguous and cover Ctrl, Shift, Alt and GUI
    // on both sides.
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
           scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR ||
           scancode == SDL_SCANCODE_MODE;
}

// The keypad's digit keys with Num Lock off act as the PC's arrow keys.
std::optional<Keystroke> keypad_arrow(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_KP_8:
            return keys::UP;
        case SDL_SCANCODE_KP_2:
            return keys::DOWN;
        case SDL_SCANCODE_KP_4:
            return keys::LEFT;
        case SDL_SCANCODE_KP_6:
            return keys::RIGHT;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<Keystroke> special_keystroke(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_UP:
            return keys::UP;
        case SDLK_DOWN:
            return keys::DOWN;
        case SDLK_LEFT:
            return keys::LEFT;
        case SDLK_RIGHT:
            return keys::RIGHT;
        case SDLK_ESCAPE:
            return keys::ESCAPE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keys::ENTER;
        case SDLK_BACKSPACE:
            return keys::BACKSPACE;
        default:
            break;
    }
    // With Num Lock on, the keypad's digits are left to arrive as text.
    if ((key.mod & KMOD_NUM) == 0) {
        return keypad_arrow(key.scancode);
    }
    return std::nullopt;
}

void KeyInput::handle(const SDL_Event& event, VirtualClock& clock) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            if (event.key.repeat != 0) {
                // A text event does not say whether it is a repeat, so the flag carries this over
                // from the key event before it.
                repeated_text_ = true;
                return;
            }
            repeated_text_ = false;
            // Ignored before anything is released, so pressing Shift does not stop a held key's
            // repeat.
            if (is_modifier(key.scancode)) {
                return;
            }
            if (const auto stroke = special_keystroke(key)) {
                typing_ = SDL_SCANCODE_UNKNOWN;
                press(*stroke, key.scancode, clock);
            } else {
                // A key of its own stops the repeat of the one before; its
                // characters, if any, follow as text.
                clock.release();
                held_ = SDL_SCANCODE_UNKNOWN;
                typing_ = key.scancode;
            }
            return;
        }
        case SDL_TEXTINPUT: {
            if (repeated_text_) {
                return;
            }
            const auto strokes = keystrokes_for_text(event.text.text);
            // Also guards strokes.back() below.
            if (strokes.empty()) {
                return;
            }
            // All but the last stroke are typed without being held: of three, two are typed and
            // the third is pressed until its key comes up.
            for (std::size_t i = 0; i + 1 < strokes.size(); ++i) {
                clock.type(strokes[i]);
            }
            if (typing_ != SDL_SCANCODE_UNKNOWN) {
                press(strokes.back(), typing_, clock);
                typing_ = SDL_SCANCODE_UNKNOWN;
            } else {
                // Text with no key waiting for it has no key-up to end a press.
                clock.type(strokes.back());
            }
            return;
        }
        case SDL_KEYUP:
            // If A is held and B then pressed, held_ no longer names A, and A's release does not
            // cut B short.
            if (event.key.keysym.scancode == held_) {
                release_all(clock);
            }
            return;
        default:
            return;
    }
}

void KeyInput::press(Keystroke key, SDL_Scancode scancode, VirtualClock& clock) {
    clock.press(key);
    held_ = scancode;
}

void KeyInput::release_all(VirtualClock& clock) {
    clock.release();
    held_ = SDL_SCANCODE_UNKNOWN;
    typing_ = SDL_SCANCODE_UNKNOWN;
}

}  // namespace keluma
