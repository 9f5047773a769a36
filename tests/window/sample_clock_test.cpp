#include "platform/sdl/sample_clock.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace keluma {
namespace {

constexpr int RATE = 48000;
constexpr std::int64_t BUFFER = 480;
constexpr Micros LATENCY = 30 * MICROS_PER_MS;

// An audio device that asks for a buffer every 10 ms of its own clock,
// which runs `drift` (a share) fast, with requests `jitter` early or late.
struct Device {
    double drift = 0;
    Micros jitter = 0;
    Micros start = 0;
    std::uint32_t seed = 7;

    Micros request_time(std::int64_t buffer) {
        seed = seed * 1664525u + 1013904223u;
        const Micros wobble =
            jitter == 0 ? 0 : static_cast<Micros>(seed >> 8) % (2 * jitter + 1) - jitter;
        return start + static_cast<Micros>(buffer * 10000 / (1 + drift)) + wobble;
    }
};

struct Case {
    const char* what;
    double drift;
    Micros jitter;
};

// Over a minute of requests: what the game hands over before a request is
// there in time for the buffer it belongs to, a tone starts no later than
// the latency after it was handed over, and the mapping moves by less than
// a sample between requests, so a run of 1 ms tones keeps its rhythm.
TEST(SampleClock, ChangesLandInTimeAndEvenlyDespiteJitterAndDrift) {
    const Case cases[] = {
        {"steady device", 0, 0},
        {"jittery device", 0, 3 * MICROS_PER_MS},
        {"fast device clock", 2e-4, 2 * MICROS_PER_MS},
        {"slow device clock", -2e-4, 2 * MICROS_PER_MS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleClock clock(RATE, LATENCY);
        Device device{c.drift, c.jitter, 5 * MICROS_PER_SECOND};
        double widest_shift = 0;
        for (std::int64_t buffer = 0; buffer < 6000; ++buffer) {
            const std::int64_t first = buffer * BUFFER;
            const Micros now = device.request_time(buffer);
            const double before = clock.sample_at(now);
            clock.buffer_requested(first, now);
            const double after = clock.sample_at(now);
            if (buffer > 0) {
                widest_shift = std::max(widest_shift, std::abs(after - before));
            }
            // Everything handed over by now belongs to this buffer or a
            // later one, and this very moment sounds within the latency.
            ASSERT_GE(clock.sample_at(now), static_cast<double>(first + BUFFER)) << buffer;
            ASSERT_LE(clock.sample_at(now),
                      static_cast<double>(first) + (LATENCY + 4 * MICROS_PER_MS) * RATE / 1e6)
                << buffer;
        }
        EXPECT_LT(widest_shift, 0.75);
    }
}

TEST(SampleClock, StartsAfreshAfterTheStreamStalled) {
    SampleClock clock(RATE, LATENCY);
    for (std::int64_t buffer = 0; buffer < 100; ++buffer) {
        clock.buffer_requested(buffer * BUFFER, buffer * 10 * MICROS_PER_MS);
    }
    // The device was gone for two seconds and goes on where it stopped.
    const Micros resumed = 3 * MICROS_PER_SECOND;
    clock.buffer_requested(100 * BUFFER, resumed);
    EXPECT_NEAR(clock.sample_at(resumed - LATENCY), 100.0 * BUFFER, 1e-6);
}

}  // namespace
}  // namespace keluma
