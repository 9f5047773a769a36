/*
 * Turns the state of the gamepads into key presses and releases. The pads' states are merged with
 * operator|, update compares the merged controls with those of its previous call and returns just
 * the changes, and press_keys passes these on to the clock. As update remembers what was held,
 * states must reach it in the order they occurred.
 */
#include "platform/host/gamepad.hpp"

namespace keluma {

namespace {

// Indexed by control, so the order must match the list in held_in.
constexpr Keystroke CONTROL_KEYS[] = {keys::UP,    keys::DOWN,  keys::LEFT,
                                      keys::RIGHT, keys::ENTER, keys::ESCAPE};

}  // namespace

PadState operator|(const PadState& one, const PadState& other) {
    // The stick that leans further wins and keeps its sign: -0.8 and 0.3 give -0.8.
    const auto lean = [](float a, float b) { return (a < 0 ? -a : a) >= (b < 0 ? -b : b) ? a : b; };
    return {one.up || other.up,
            one.down || other.down,
            one.left || other.left,
            one.right || other.right,
            lean(one.stick_x, other.stick_x),
            lean(one.stick_y, other.stick_y),
            one.a || other.a,
            one.b || other.b,
            one.start || other.start,
            one.back || other.back};
}

GamepadKeys::Held GamepadKeys::held_in(const PadState& state) {
    // Pad and stick share one control per direction, so adding the stick to a held d-pad gives no
    // second press.
    return {state.up || state.stick_y <= -STICK_THRESHOLD,
            state.down || state.stick_y >= STICK_THRESHOLD,
            state.left || state.stick_x <= -STICK_THRESHOLD,
            state.right || state.stick_x >= STICK_THRESHOLD,
            state.a || state.start,
            state.b || state.back};
}

void press_keys(const PadKeys& keys, VirtualClock& clock) {
    // The release goes first; afterwards it would let go of a key just pressed.
    if (keys.release) {
        clock.release();
    }
    for (const Keystroke key : keys.presses) {
        clock.press(key);
    }
}

PadKeys GamepadKeys::update(const PadState& state) {
    PadKeys keys;
    const Held held = held_in(state);
    // Just the key pressed last is released. With left held and then up, letting left go changes
    // nothing; letting up go releases, and left does not start again.
    if (holding_ >= 0 && !held[static_cast<std::size_t>(holding_)]) {
        keys.release = true;
        holding_ = -1;
    }
    for (int control = 0; control < CONTROLS; ++control) {
        const auto index = static_cast<std::size_t>(control);
        // When several controls go down at once, each is pressed and the last in table order
        // becomes the held one.
        if (held[index] && !held_[index]) {
            keys.presses.push_back(CONTROL_KEYS[index]);
            holding_ = control;
        }
    }
    held_ = held;
    return keys;
}

}  // namespace keluma
