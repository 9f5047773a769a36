#pragma once

#include <cstdint>

namespace keluma {

// Time on the machine's one clock, in microseconds since the backend started.
using Micros = std::int64_t;

constexpr Micros MICROS_PER_MS = 1000;
constexpr Micros MICROS_PER_SECOND = 1000000;
constexpr Micros MICROS_PER_DAY = 86400LL * MICROS_PER_SECOND;

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    bool operator==(const TimeOfDay&) const = default;
};

}  // namespace keluma
