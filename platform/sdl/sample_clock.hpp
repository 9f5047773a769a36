#pragma once

#include <cstdint>

#include "platform/machine/time.hpp"

namespace keluma {

// Maps the game clock to sample positions of the audio stream. A buffer
// that the device asks for at time T is played as the stretch of game time
// that begins at T - latency, so a change handed over when it happens is
// always there before its buffer is rendered. The mapping follows the
// device's requests slowly, so their jitter does not move the edges of the
// tones and a difference of the device's clock is tracked; after a stall it
// starts afresh.
class SampleClock {
public:
    SampleClock(int sample_rate, Micros latency);

    // The device asks for the samples from `first_sample` on, at `now`.
    void buffer_requested(std::int64_t first_sample, Micros now);
    // Sample position (fractional) of the game clock's time `t`.
    double sample_at(Micros t) const;

private:
    double samples_per_micro_;
    Micros latency_;
    bool anchored_ = false;
    double offset_ = 0;  // sample position of time 0
};

}  // namespace keluma
