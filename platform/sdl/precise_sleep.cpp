#include "platform/sdl/precise_sleep.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace keluma {

namespace {

constexpr Micros FIRST_MARGIN = 100;
constexpr Micros LEAST_MARGIN = 20;
// Beyond this the system is too busy for sleeps to help; yielding the whole
// way would only burn the processor.
constexpr Micros MOST_MARGIN = 500;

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

// A late return raises the margin at once; the margin then creeps back
// towards how late sleeps usually are.
void PreciseSleep::learn(Micros late) {
    const auto lateness = static_cast<double>(late);
    if (lateness > margin_) {
        margin_ = static_cast<double>(std::min(late, MOST_MARGIN));
    } else {
        margin_ = std::max<double>(LEAST_MARGIN, margin_ + (lateness - margin_) / 64);
    }
}

}  // namespace keluma
