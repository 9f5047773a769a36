#include "platform/host/paced_wait.hpp"

#include <algorithm>

namespace keluma {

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
