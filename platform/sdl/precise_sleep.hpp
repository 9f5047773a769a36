#pragma once

#include "platform/machine/time.hpp"
#include "platform/sdl/performance_clock.hpp"

namespace keluma {

// Sleeps until a moment as exactly as the system allows without spending
// the processor on it: the system's sleep for most of the way, ending early
// by as much as its sleeps usually come back late, and yielding the
// processor for what is left, if anything.
class PreciseSleep {
public:
    // Lowers the system's timer slack for the calling thread, so that its
    // sleeps end close to when they are asked to.
    PreciseSleep();

    void until(const PerformanceClock& clock, Micros deadline);

private:
    void learn(Micros late);

    double margin_;  // microseconds
};

}  // namespace keluma
