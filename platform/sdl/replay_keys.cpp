/*
 * Turns key presses into calls on the replay's viewer, and sorts out the events that the backend
 * keeps queued for machine time.
 */
#include "platform/sdl/replay_keys.hpp"

namespace keluma {

bool press_replay_key(const SDL_KeyboardEvent& press, ReplayViewer& viewer, Micros now) {
    // Shift and the lock keys are not tested: Shift+F5 still slows the replay, while Ctrl+F5 is
    // left to the caller.
    if ((press.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) {
        return false;
    }
    const bool first = press.repeat == 0;
    switch (press.keysym.sym) {
        case SDLK_PAUSE:
        case SDLK_F9:
            if (first) {
                viewer.toggle_pause();
            }
            // Repeats are claimed too, or the caller would go on to treat them as other keys.
            return true;
        case SDLK_F5:
            if (first) {
                viewer.slower();
            }
            return true;
        case SDLK_F6:
            if (first) {
                viewer.faster();
            }
            return true;
        case SDLK_F7:
            viewer.step(now);
            return true;
        default:
            return false;
    }
}

bool taken_in_at_a_moment(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            return event.window.event == SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN:
            // Modifiers and repeats make no difference here.
            return event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_F12;
        default:
            return false;
    }
}

}  // namespace keluma
