#include "platform/sdl/sample_clock.hpp"

#include <cmath>

namespace keluma {

namespace {

// Share of each request's deviation taken into the mapping.
constexpr double FOLLOW = 1.0 / 256;
// A deviation this large (in seconds) means the stream stalled or skipped.
constexpr double STALL_SECONDS = 0.1;

}  // namespace

SampleClock::SampleClock(int sample_rate, Micros latency)
    : samples_per_micro_(sample_rate / static_cast<double>(MICROS_PER_SECOND)), latency_(latency) {}

void SampleClock::buffer_requested(std::int64_t first_sample, Micros now) {
    const double wanted = static_cast<double>(first_sample) -
                          static_cast<double>(now - latency_) * samples_per_micro_;
    const double deviation = wanted - offset_;
    if (!anchored_ ||
        std::abs(deviation) > STALL_SECONDS * MICROS_PER_SECOND * samples_per_micro_) {
        offset_ = wanted;
        anchored_ = true;
    } else {
        offset_ += deviation * FOLLOW;
    }
}

double SampleClock::sample_at(Micros t) const {
    return offset_ + static_cast<double>(t) * samples_per_micro_;
}

}  // namespace keluma
