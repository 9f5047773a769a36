#pragma once

#include "platform/host/gamepad.hpp"
#include "platform/host/virtual_clock.hpp"

namespace keluma {

// The page's gamepads (its Gamepad API, polled): a change waits to be taken
// in by the clock, which presses and lets go of their keys.
class PageGamepads {
public:
    // Numbers the page hands over for each pad.
    static constexpr int PAD_VALUES = 10;
    static constexpr int MAX_PADS = 4;

    // Looks at the pads.
    void poll();
    // Whether a pad is there, to be polled while the game waits.
    bool connected() const { return connected_; }
    bool waiting() const { return keys_.changes(state_); }
    void take_in(VirtualClock& clock);

private:
    GamepadKeys keys_;
    PadState state_;
    bool connected_ = false;
};

}  // namespace keluma
