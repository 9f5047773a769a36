/*
 * Each turn of the wait reports to the hooks, then ends the stretch, takes waiting input, or
 * sleeps and reads real time again.
 */
#include "platform/host/paced_wait.hpp"

#include <algorithm>

namespace keluma {

Micros PacedWait::on_time(const Stretch& stretch, Micros real) const {
    const Micros deadline = pacing_.deadline(stretch, real);
    // After oversleeping by 300 µs, a wait due at 10,000 ends at 9,700, or at its real end if that
    // is later.
    return stretch.poll ? deadline : std::max(pacing_.real_of(stretch.to), deadline - overslept_);
}

Passage PacedWait::let_pass(const Stretch& stretch) {
    Micros real = hooks_.real_now();
    pacing_.forget_lag(stretch.from, real);
    // NEVER is kept out of the sums, where adding the origin could overflow it.
    const Micros deadline = stretch.to == NEVER ? NEVER : on_time(stretch, real);
    for (;;) {
        const bool time_up = real >= deadline;
        hooks_.keep_up(stretch, real, time_up);
        if (time_up) {
            overslept_ = stretch.poll ? 0 : real - deadline;
            return {stretch.to, false};
        }
        if (hooks_.input_waiting()) {
            const Micros at = pacing_.input_moment(stretch, hooks_.real_now());
            // This moment can lie ahead of real time, since it is held to earliest_input.
            hooks_.sleep_exactly_until(pacing_.input_real_of(at));
            overslept_ = 0;
            return {at, true};
        }
        hooks_.sleep_until(std::min(deadline, hooks_.next_wake(real)), stretch.poll);
        real = hooks_.real_now();
    }
}

}  // namespace keluma
