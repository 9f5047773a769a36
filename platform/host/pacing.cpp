#include "platform/host/pacing.hpp"

#include <algorithm>

namespace keluma {

void Pacing::forget_lag(Micros machine, Micros real) {
    origin_ = std::max(origin_, real - machine - MAX_LAG);
}

Micros Pacing::deadline(const Stretch& stretch, Micros real) const {
    const Micros end = real_of(stretch.to);
    if (stretch.poll) {
        return end <= real ? end : end + POLL_LAG;
    }
    const Micros lag = std::max<Micros>(0, real - real_of(stretch.from));
    return end + std::min(lag, KEPT_LAG);
}

Micros Pacing::input_moment(const Stretch& stretch, Micros real) const {
    const Micros machine = machine_at(real);
    const Micros whole = machine - machine % INPUT_GRAIN;
    return std::clamp(whole, stretch.earliest_input, stretch.to);
}

Passage PacedWait::let_pass(const Stretch& stretch) {
    pacing_.forget_lag(stretch.from, hooks_.real_now());
    const Micros deadline =
        stretch.to == NEVER ? NEVER : pacing_.deadline(stretch, hooks_.real_now());
    for (;;) {
        const Micros real = hooks_.real_now();
        const bool time_up = real >= deadline;
        hooks_.keep_up(stretch, real, time_up);
        if (time_up) {
            return {stretch.to, false};
        }
        if (hooks_.input_waiting()) {
            const Micros at = pacing_.input_moment(stretch, hooks_.real_now());
            hooks_.sleep_exactly_until(pacing_.real_of(at));
            return {at, true};
        }
        hooks_.sleep_until(std::min(deadline, hooks_.next_wake(real)), stretch.poll);
    }
}

}  // namespace keluma
