/*
 * Moves machine time along a stretch in a loop over the backend's hooks: keep up, look for a
 * change of the viewer, the deadline or input, then sleep and read real time again. The pacing
 * turns the stretch into a real-time deadline; the viewer may shorten the stretch, hold it or end
 * it early. What one paced wait oversleeps is carried over to the next.
 */
#include "platform/host/paced_wait.hpp"

#include <algorithm>

namespace keluma {

Micros PacedWait::on_time(const Stretch& stretch, Micros real) const {
    const Micros deadline = pacing_.deadline(stretch, real);
    // With 5 ms of lag kept and 2 ms overslept before, a wait ends 3 ms after its end is due.
    return stretch.poll ? deadline : std::max(pacing_.real_of(stretch.to), deadline - overslept_);
}

void PacedWait::follow_viewer(Micros machine, Micros real) {
    if (viewer_changed()) {
        followed_ = viewer_->changes();
        pacing_.restart(machine, real, viewer_->rate());
        overslept_ = 0;
    }
}

// Leaves `followed_` as it was, so that the next let_pass() still sees the change and restarts the
// pacing there; the time spent held then does not count as lag.
Passage PacedWait::wait_while_held(const Stretch& stretch, Micros real) {
    for (;;) {
        hooks_.keep_up(stretch, real, false);
        if (viewer_changed()) {
            return {stretch.from, false};
        }
        if (hooks_.input_waiting()) {
            return {stretch.earliest_input, true};
        }
        hooks_.sleep_until(hooks_.next_wake(real), false);
        real = hooks_.real_now();
    }
}

Passage PacedWait::let_pass(const Stretch& whole) {
    Micros real = hooks_.real_now();
    follow_viewer(whole.from, real);
    const Micros reachable = viewer_ != nullptr ? viewer_->reachable(whole.from) : NEVER;
    if (reachable <= whole.from) {
        return wait_while_held(whole, real);
    }
    // As far as the viewer lets machine time go.
    const Stretch stretch{whole.from, std::min(whole.to, reachable),
                          std::min(whole.earliest_input, reachable), whole.poll};
    const bool unpaced = viewer_ != nullptr && viewer_->unpaced();
    pacing_.forget_lag(stretch.from, real);
    // NEVER is kept out of on_time(), where turning it into real time would overflow. Unpaced, the
    // deadline is now, so the first turn ends the stretch.
    const Micros deadline = stretch.to == NEVER ? NEVER : unpaced ? real : on_time(stretch, real);
    for (;;) {
        const bool time_up = real >= deadline;
        hooks_.keep_up(stretch, real, time_up);
        if (viewer_changed()) {
            overslept_ = 0;
            const Micros reached = stretch.to == NEVER ? stretch.from
                                   : unpaced           ? stretch.to
                                                       : pacing_.machine_at(real);
            return {std::clamp(reached, stretch.from, stretch.to), false};
        }
        // Unpaced, the stretch is over at once: input that waits is taken
        // in at its end.
        if (unpaced && hooks_.input_waiting()) {
            return {stretch.to == NEVER ? stretch.earliest_input : stretch.to, true};
        }
        if (time_up) {
            overslept_ = stretch.poll || unpaced ? 0 : real - deadline;
            return {stretch.to, false};
        }
        if (hooks_.input_waiting()) {
            // The moment may lie ahead of real time, as when `earliest_input` does; hence the
            // sleep before it is returned.
            const Micros at = pacing_.input_moment(stretch, hooks_.real_now());
            hooks_.sleep_exactly_until(pacing_.input_real_of(at));
            overslept_ = 0;
            return {at, true};
        }
        hooks_.sleep_until(std::min(deadline, hooks_.next_wake(real)), stretch.poll);
        real = hooks_.real_now();
    }
}

}  // namespace keluma
