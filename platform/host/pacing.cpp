/*
 * Reckons deadlines and input moments from one anchor, a machine time and the real time at which
 * it is due, at the current rate.
 */
#include "platform/host/pacing.hpp"

#include <algorithm>

namespace keluma {

void Pacing::forget_lag(Micros machine, Micros real) {
    if (real_of(machine) < real - MAX_LAG) {
        anchor_machine_ = machine;
        anchor_real_ = real - MAX_LAG;
    }
}

Micros Pacing::deadline(const Stretch& stretch, Micros real) const {
    const Micros end = real_of(stretch.to);
    if (stretch.poll) {
        const Micros due = end - lead_;
        // With no lead and a lag of 30 ms, a 1 ms slice from 0 sleeps until 31 ms; the slices up
        // to 31 then pass at once.
        return due <= real ? due : due + poll_lag_;
    }
    const Micros lag = std::max<Micros>(0, real - real_of(stretch.from));
    return end + std::min(lag, KEPT_LAG);
}

Micros Pacing::input_moment(const Stretch& stretch, Micros real) const {
    const Micros machine = machine_at(real);
    const Micros whole = machine - machine % INPUT_GRAIN;
    return std::clamp(whole, stretch.earliest_input, stretch.to);
}

}  // namespace keluma
