/*
 * Times the headless backend: a Machine is polled until its own clock reaches 600 virtual seconds,
 * and that span is divided by the steady-clock time it took.
 */
#include <chrono>
#include <cstdio>
#include <sstream>

#include "bench/measurements.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/machine/machine.hpp"

namespace keluma::bench {

Figure measure_headless() {
    constexpr Micros VIRTUAL_RUN = 600 * MICROS_PER_SECOND;
    auto backend = make_headless_backend({});
    std::ostringstream out;
    std::istringstream in;
    Machine machine(*backend, out, in);

    // The play loop's pattern: read the tick count, poll the keyboard.
    const auto start = std::chrono::steady_clock::now();
    // Nothing here waits explicitly, so the loop ends only because polling itself moves the
    // virtual clock on.
    while (machine.clock.now() < VIRTUAL_RUN) {
        static_cast<void>(machine.clock.ticks());
        if (machine.keyboard.KEYPRESSED()) {
            machine.keyboard.READKEY();
        }
    }
    const double real =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // For example, 600 virtual seconds in 0.2 real ones give 3000, which meets the goal.
    const double ratio = static_cast<double>(machine.clock.now()) / MICROS_PER_SECOND / real;

    char value[64];
    std::snprintf(value, sizeof value, "%.0f", ratio);
    return {"headless: virtual seconds per real second", value, "> 2000", ratio > 2000};
}

}  // namespace keluma::bench
