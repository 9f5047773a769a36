#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/host/gamepad.hpp"

namespace keluma {

// The gamepads through SDL's game controller layer, plugged in and out
// while the game runs.
class GamepadInput {
public:
    // Pads plugged in already arrive as SDL_CONTROLLERDEVICEADDED events;
    // without the controller layer there are none.
    GamepadInput();
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    // Takes a pad's event (plugged in or out, a button, an axis): what it
    // does to the keys; nothing for any other event.
    std::optional<PadKeys> handle(const SDL_Event& event);

private:
    void open(int device_index);

    bool initialised_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    GamepadKeys keys_;
};

}  // namespace keluma
