#pragma once

#include <memory>

#include "platform/backend.hpp"

namespace keluma {

// The game in a web page: the screen on its canvas, the keys and gamepads
// of the page, the loudspeaker through its audio, machine time paced to
// real time on the virtual clock; every wait sleeps, so that the page runs.
std::unique_ptr<Backend> make_browser_backend();

}  // namespace keluma
