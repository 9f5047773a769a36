#pragma once

#include <cstdint>

#include "platform/backend.hpp"
#include "platform/time.hpp"

namespace keluma {

// What measurements see of the SDL backend, without SDL in their code.

struct PresentedFrame {
    std::uint64_t generation = 0;  // of the screen shown
    Micros at = 0;                 // backend time when it was shown
    std::uint64_t count = 0;       // frames shown so far
};

// The last frame that `backend`, made by make_sdl_backend, showed.
PresentedFrame last_presented_frame(const Backend& backend);

// Puts a press and release of the right arrow key into the window's event
// queue, as a key typed on the keyboard would arrive.
void push_right_arrow_key();

}  // namespace keluma
