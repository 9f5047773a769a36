#pragma once

#include <SDL.h>

#include "platform/machine/time.hpp"

namespace keluma {

// A steady clock in microseconds since its creation; safe to read from any
// thread.
class PerformanceClock {
public:
    PerformanceClock()
        : start_(SDL_GetPerformanceCounter()), frequency_(SDL_GetPerformanceFrequency()) {}

    Micros now() const {
        const Uint64 elapsed = SDL_GetPerformanceCounter() - start_;
        return static_cast<Micros>(elapsed / frequency_ * MICROS_PER_SECOND +
                                   elapsed % frequency_ * MICROS_PER_SECOND / frequency_);
    }

private:
    Uint64 start_;
    Uint64 frequency_;
};

}  // namespace keluma
