/*
 * Turns one reading of the system clock into microseconds since local midnight: the C library's
 * local time gives the whole seconds, the reading itself the rest.
 */
#include "platform/host/local_time.hpp"

#include <chrono>
#include <ctime>

namespace keluma {

Micros local_time_of_day() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // For a reading before 1970 the first remainder is negative; adding a second brings it back to
    // 0 or more.
    const Micros fraction =
        (since_epoch % MICROS_PER_SECOND + MICROS_PER_SECOND) % MICROS_PER_SECOND;
    constexpr Micros HUNDREDTH = MICROS_PER_SECOND / 100;
    return ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * MICROS_PER_SECOND +
           fraction - fraction % HUNDREDTH;
}

}  // namespace keluma
