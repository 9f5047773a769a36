#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/keyboard.hpp"
#include "platform/time.hpp"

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

// Gamepads as keys: the d-pad and the left stick are the arrow keys, A and
// Start are Return, B and Back are Escape. A control that goes down types
// its key once; the one pressed last repeats while it is held, like a held
// key.
class GamepadKeys {
public:
    // How far the stick must lean to count as a direction.
    static constexpr float STICK_THRESHOLD = 0.5f;

    // The pads hold `state` at `now`: the keys for what went down since the
    // last update are added to `typed`, then the repeats due by `now`.
    void update(const PadState& state, Micros now, std::vector<Keystroke>& typed);
    // Time of the next repeat, if a control is held.
    std::optional<Micros> next_repeat() const { return typematic_.next_repeat(); }

private:
    // The controls that give keys, in the order they are looked at.
    static constexpr int CONTROLS = 6;
    using Held = std::array<bool, CONTROLS>;
    static Held held_in(const PadState& state);

    Held held_{};
    int repeating_ = -1;  // the control whose key repeats
    Typematic typematic_;
};

}  // namespace keluma
