/*
 * Keeps a 32-bit seed that each draw advances once, wrapping modulo 2^32.
 */
#include "platform/machine/random.hpp"

namespace keluma {

void Random::RANDOMIZE(const TimeOfDay& time) {
    seed_ = static_cast<std::uint32_t>(time.hours) << 24 |
            static_cast<std::uint32_t>(time.minutes) << 16 |
            static_cast<std::uint32_t>(time.seconds) << 8 |
            static_cast<std::uint32_t>(time.hundredths);
}

std::uint16_t Random::RANDOM(std::uint16_t n) {
    seed_ = seed_ * 134775813u + 1u;
    // The product's high 32 bits scale the seed: 0x80000000 with n = 10 gives 5.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(seed_) * n >> 32);
}

}  // namespace keluma
