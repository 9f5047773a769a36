#pragma once

#include <cstdint>

#include "platform/backend.hpp"
#include "platform/machine/time.hpp"

namespace keluma {

// The BIOS counts 0x1800B0 = 1573040 timer ticks a day, 18.2065 a second
// (about the PIT's 1193182 Hz / 65536), and starts again at midnight.
constexpr std::uint32_t TICKS_PER_DAY = 0x1800B0;
constexpr double TICKS_PER_SECOND = TICKS_PER_DAY / 86400.0;

// The machine's clock: all waiting and all reading of time goes through here.
class Clock {
public:
    explicit Clock(Backend& backend) : backend_(backend) {}
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    Micros now() const { return backend_.now(); }

    // Waits `ms` milliseconds; nothing else of the game runs meanwhile.
    void DELAY(unsigned ms);

    // Low 16 bits of the timer ticks since midnight; wraps at 65536.
    std::uint16_t ticks() const { return ticks_at(now()); }

    // The time of day as the PC's clock tells it: from the tick count, so
    // that it moves on only with each tick.
    TimeOfDay time_of_day() const { return time_of_day_at(now()); }

    // The same at machine time `t`, earlier or later than now.
    std::uint16_t ticks_at(Micros t) const;
    TimeOfDay time_of_day_at(Micros t) const;

private:
    Micros micros_since_midnight(Micros t) const;

    Backend& backend_;
};

// Ticks since midnight for a time of day in microseconds, as the BIOS
// counts them: the day's share of TICKS_PER_DAY, rounded down.
std::uint32_t ticks_since_midnight(Micros time_of_day);

// The time of day `ticks` after midnight, in whole hundredths of a second.
TimeOfDay time_of_day_at_tick(std::uint32_t ticks);

// True when `ticks` is later than `deadline`: their difference, taken as a
// signed 16-bit number, is positive.
bool tick_passed(std::uint16_t ticks, std::uint16_t deadline);

}  // namespace keluma
