#include "platform/sdl/precise_sleep.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace keluma {

namespace {

constexpr double FIRST_MARGIN = 60;
// How far one sleep moves the margin towards the lateness it saw.
constexpr double MARGIN_STEP = 2;
// Beyond this the system is too busy for sleeps to help; yielding the whole
// way would only burn the processor.
constexpr double MOST_MARGIN = 500;

}  // namespace

PreciseSleep::PreciseSleep() : margin_(FIRST_MARGIN) {
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL);
#endif
}

void PreciseSleep::until(const PerformanceClock& clock, Micros deadline) {
    for (Micros now = clock.now(); now < deadline; now = clock.now()) {
        const Micros sleep = deadline - now - static_cast<Micros>(margin_);
        if (sleep > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(sleep));
            learn(clock.now() - now - sleep);
        } else {
            std::this_thread::yield();
        }
    }
}

// The margin follows the median of how late sleeps come back: half of them
// end a little early, and only that little is yielded away; the other half
// are as little late.
void PreciseSleep::learn(Micros late) {
    const double step = static_cast<double>(late) > margin_ ? MARGIN_STEP : -MARGIN_STEP;
    margin_ = std::clamp(margin_ + step, 0.0, MOST_MARGIN);
}

}  // namespace keluma
