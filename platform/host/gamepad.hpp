#pragma once

#include <array>
#include <vector>

#include "platform/host/virtual_clock.hpp"
#include "platform/machine/keyboard.hpp"

namespace keluma {

// What the gamepads hold at a moment, all pads together.
struct PadState {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    float stick_x = 0;  // the left stick, -1 (left) to 1 (right)
    float stick_y = 0;  // -1 (up) to 1 (down)
    bool a = false;
    bool b = false;
    bool start = false;
    bool back = false;
    bool operator==(const PadState&) const = default;
};

// Either pad state, or both: what any of the pads holds.
PadState operator|(const PadState& one, const PadState& other);

// What a change of the pads does to the keys: the held key is let go, then
// keys are pressed (each typed; the last one repeats while it is held).
struct PadKeys {
    bool release = false;
    std::vector<Keystroke> presses;
    bool operator==(const PadKeys&) const = default;
};

// Presses and lets go of the keys on the clock, whose typematic repeats the
// held one.
void press_keys(const PadKeys& keys, VirtualClock& clock);

// Gamepads as keys: the d-pad and the left stick are the arrow keys, A and
// Start are Return, B and Back are Escape. A control that goes down presses
// its key; the one pressed last is the held key, let go with the control.
// Its repeats are the typematic's, as for a key of the keyboard.
class GamepadKeys {
public:
    // How far the stick must lean to count as a direction.
    static constexpr float STICK_THRESHOLD = 0.5f;

    // The pads now hold `state`.
    PadKeys update(const PadState& state);
    // Whether `state` presses or lets go of a control (a stick that moves a
    // little does not).
    bool changes(const PadState& state) const { return held_in(state) != held_; }

private:
    // The controls that give keys, in the order they are looked at.
    static constexpr int CONTROLS = 6;
    using Held = std::array<bool, CONTROLS>;
    static Held held_in(const PadState& state);

    Held held_{};
    int holding_ = -1;  // the control whose key is held
};

}  // namespace keluma
