/*
 * Derives tick counts and times of day from machine time in integer arithmetic, by way of the time
 * since midnight.
 */
#include "platform/machine/clock.hpp"

namespace keluma {

void Clock::DELAY(unsigned ms) {
    // Widened before multiplying, so that a long delay does not wrap in unsigned arithmetic.
    backend_.wait_until(now() + static_cast<Micros>(ms) * MICROS_PER_MS);
}

Micros Clock::micros_since_midnight(Micros t) const {
    return (backend_.start_time_of_day() + t) % MICROS_PER_DAY;
}

std::uint16_t Clock::ticks_at(Micros t) const {
    return static_cast<std::uint16_t>(ticks_since_midnight(micros_since_midnight(t)));
}

TimeOfDay Clock::time_of_day_at(Micros t) const {
    return time_of_day_at_tick(ticks_since_midnight(micros_since_midnight(t)));
}

TimeOfDay time_of_day_at_tick(std::uint32_t ticks) {
    constexpr std::uint64_t HUNDREDTHS_PER_DAY = 86400 * 100;
    // The product needs 64 bits. The result is rounded down: 18 ticks give 98 hundredths.
    const auto hundredths = static_cast<int>(ticks * HUNDREDTHS_PER_DAY / TICKS_PER_DAY);
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

std::uint32_t ticks_since_midnight(Micros time_of_day) {
    return static_cast<std::uint32_t>(time_of_day * TICKS_PER_DAY / MICROS_PER_DAY);
}

bool tick_passed(std::uint16_t ticks, std::uint16_t deadline) {
    // The difference survives the 16-bit wrap: 5 against 65530 gives 11, so the deadline has
    // passed. Equal values have not passed, and the two must lie less than 32768 ticks apart.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(ticks - deadline)) > 0;
}

}  // namespace keluma
