#pragma once

#include <optional>
#include <vector>

#include "platform/gamepad.hpp"
#include "platform/virtual_clock.hpp"

namespace keluma {

// The page's gamepads (its Gamepad API, polled): their keys wait to be
// taken in by the clock.
class PageGamepads {
public:
    // Numbers the page hands over for each pad.
    static constexpr int PAD_VALUES = 10;
    static constexpr int MAX_PADS = 4;

    // Looks at the pads at machine time `now`.
    void poll(Micros now);
    // Whether a pad is there, to be polled while the game waits.
    bool connected() const { return connected_; }
    bool waiting() const { return !typed_.empty(); }
    std::optional<Micros> next_repeat() const { return keys_.next_repeat(); }
    void take_in(VirtualClock& clock);

private:
    GamepadKeys keys_;
    std::vector<Keystroke> typed_;
    bool connected_ = false;
};

}  // namespace keluma
