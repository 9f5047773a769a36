#pragma once

#include <algorithm>
#include <limits>

#include "platform/time.hpp"

namespace keluma {

// The machine's clock over the real one. Right after a wait it stands at
// the moment the wait was asked to end, for as long as the real clock has
// passed that moment by less than CATCH_UP; then it is the real clock
// again. So a run of delays keeps its exact spacing on the machine's clock,
// however late each wait woke (a frame presented meanwhile, the system's
// lateness), and a tone changed right after a wait is stamped where the
// game meant it: the 300 tones of a millisecond of a chirp stay a
// millisecond apart. It never runs ahead of the real clock.
class MachineTime {
public:
    static constexpr Micros CATCH_UP = 5 * MICROS_PER_MS;

    Micros now(Micros real) const { return real - resumed_ < CATCH_UP ? resumed_ : real; }

    // A wait asked to end at `asked_end` is over.
    void resumed(Micros asked_end) { resumed_ = std::max(resumed_, asked_end); }

private:
    Micros resumed_ = std::numeric_limits<Micros>::min() / 2;
};

}  // namespace keluma
