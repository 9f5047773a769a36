#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/gamepad.hpp"
#include "platform/keyboard.hpp"
#include "platform/time.hpp"

namespace keluma {

// The gamepads through SDL's game controller layer, plugged in and out
// while the game runs, typing their keys into the keyboard.
class GamepadInput {
public:
    // Opens the pads that are plugged in; without the controller layer
    // there are none.
    GamepadInput();
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Takes a pad's event (plugged in or out, a button, an axis) and types
    // the keys it gives; false for any other event.
    bool handle(const SDL_Event& event, Keyboard& keyboard, Micros now);
    // Types the held control's repeats due by `now`.
    void type_repeats(Keyboard& keyboard, Micros now);
    std::optional<Micros> next_repeat() const { return typematic_.next_repeat(); }

private:
    void open(int device_index);
    void update(Keyboard& keyboard, Micros now);

    bool initialised_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    GamepadKeys keys_;
    Typematic typematic_;
};

}  // namespace keluma
