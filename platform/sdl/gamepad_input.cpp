/*
 * Joins all open game controllers into one pad and turns its state into keys. Device events keep
 * pads_ current, keyed by SDL's instance id. Button and axis events are only a cue: their values
 * are not used, and handle reads every open pad afresh before it passes the joined state to keys_.
 */
#include "platform/sdl/gamepad_input.hpp"

namespace keluma {

namespace {

float axis(SDL_GameController* pad, SDL_GameControllerAxis which) {
    // SDL's axes run from -32768 to 32767, so the far negative end comes out slightly below -1.
    return static_cast<float>(SDL_GameControllerGetAxis(pad, which)) / 32767.0f;
}

PadState state_of(SDL_GameController* pad) {
    const auto button = [pad](SDL_GameControllerButton which) {
        return SDL_GameControllerGetButton(pad, which) != 0;
    };
    return {button(SDL_CONTROLLER_BUTTON_DPAD_UP),   button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
            button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            axis(pad, SDL_CONTROLLER_AXIS_LEFTX),    axis(pad, SDL_CONTROLLER_AXIS_LEFTY),
            button(SDL_CONTROLLER_BUTTON_A),         button(SDL_CONTROLLER_BUTTON_B),
            button(SDL_CONTROLLER_BUTTON_START),     button(SDL_CONTROLLER_BUTTON_BACK)};
}

}  // namespace

GamepadInput::GamepadInput() : initialised_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    // Pads plugged in already arrive as SDL_CONTROLLERDEVICEADDED events.
}

GamepadInput::~GamepadInput() {
    // The pads are closed while their subsystem is still up.
    for (const auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad);
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void GamepadInput::open(int device_index) {
    SDL_GameController* pad = SDL_GameControllerOpen(device_index);
    if (pad == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    // SDL counts the openings of a controller; if this one is in the map already, the extra
    // opening is given back.
    if (!pads_.emplace(id, pad).second) {
        SDL_GameControllerClose(pad);
    }
}

std::optional<PadKeys> GamepadInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal `which` is the instance id, the map's key, whereas for an arrival it
            // is a device index.
            if (const auto pad = pads_.find(event.cdevice.which); pad != pads_.end()) {
                SDL_GameControllerClose(pad->second);
                pads_.erase(pad);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            break;
        default:
            return std::nullopt;
    }
    // Built from nothing each time, so a pad just pulled out no longer contributes to the state.
    PadState state;
    for (const auto& [id, pad] : pads_) {
        state = state | state_of(pad);
    }
    return keys_.update(state);
}

}  // namespace keluma
