#pragma once

#include <SDL.h>

#include "platform/host/replay_viewer.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// The keys of the replay's viewer in the window, none of them a key of the
// game's: Pause (or F9, as in the page) pauses and goes on, F5 is slower,
// F6 faster, F7 a step of one tick (the first pauses; held, it steps on).
// Whether the key pressed is one of them; if so, it is done on `viewer` at
// machine time `now` (but for the system's repeats of the others).
bool press_replay_key(const SDL_KeyboardEvent& press, ReplayViewer& viewer, Micros now);

// Whether a window event in a replay is taken in at a moment of machine
// time, as the game's input is: the window's close, Escape, which ends the
// replay, and F12, whose shot goes into a recording. The rest (the viewer's
// keys, the window's other keys and events) is handled at once.
bool taken_in_at_a_moment(const SDL_Event& event);

}  // namespace keluma
