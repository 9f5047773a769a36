#pragma once

#include <cstdint>

#include "platform/machine/time.hpp"

namespace keluma {

// The runtime's pseudo-random generator, a 32-bit linear congruential one.
class Random {
public:
    Random() = default;
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    // Seeds from the time of day (hours, minutes, seconds, hundredths).
    void RANDOMIZE(const TimeOfDay& time);
    // A value in 0 .. n - 1; 0 when n is 0.
    std::uint16_t RANDOM(std::uint16_t n);

private:
    std::uint32_t seed_ = 0;
};

}  // namespace keluma
