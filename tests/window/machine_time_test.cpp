#include "platform/sdl/machine_time.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "platform/machine.hpp"

namespace keluma {
namespace {

// A backend whose waits wake late, as a real one's do: by up to
// `lateness`, and once in a while by `hiccup` (a frame presented during
// the wait). Its clock is the machine time over that real clock, as in the
// window, or the real clock itself.
class LateBackend final : public Backend {
public:
    LateBackend(Micros lateness, Micros hiccup, bool machine_time)
        : lateness_(lateness), hiccup_(hiccup), machine_time_(machine_time) {}

    void attach(Machine&) override {}
    bool has_display() const override { return false; }
    bool open_screen() override { return false; }
    void close_screen() override {}
    void show_screen_now() override {}
    Micros now() const override { return machine_time_ ? time_.now(real) : real; }
    Micros start_time_of_day() const override { return 0; }
    void pump() override {}
    void wait_until(Micros t) override {
        seed_ = seed_ * 1664525u + 1013904223u;
        const Micros late = (seed_ >> 8) % 50 == 0 ? hiccup_ : (seed_ >> 8) % (lateness_ + 1);
        real = std::max(real, t) + late;
        time_.resumed(t);
    }
    void idle() override { real += MICROS_PER_MS; }
    void wait_for_input() override {}
    void tone_change(Micros at, int hz) override { tones.emplace_back(at, hz); }

    Micros real = 1000 * MICROS_PER_MS;
    std::vector<std::pair<Micros, int>> tones;

private:
    Micros lateness_, hiccup_;
    bool machine_time_;
    MachineTime time_;
    std::uint32_t seed_ = 3;
};

// The devil's chirp: 300 tones of a millisecond.
void chirp(Machine& m) {
    for (int hz = 1800; hz < 2100; ++hz) {
        m.speaker.SOUND(hz);
        m.clock.DELAY(1);
    }
    m.speaker.NOSOUND();
}

std::vector<Micros> spacings(const LateBackend& backend) {
    std::vector<Micros> gaps;
    for (std::size_t i = 1; i < backend.tones.size(); ++i) {
        gaps.push_back(backend.tones[i].first - backend.tones[i - 1].first);
    }
    return gaps;
}

TEST(MachineTime, KeepsTheChirpsTonesAMillisecondApartDespiteLateWakes) {
    // 0.2 ms of lateness and a 3 ms hiccup now and then.
    std::ostringstream out;
    std::istringstream in;
    LateBackend window(200, 3 * MICROS_PER_MS, true);
    Machine m(window, out, in);
    chirp(m);
    ASSERT_EQ(window.tones.size(), 301u);
    EXPECT_EQ(spacings(window), std::vector<Micros>(300, MICROS_PER_MS));
    EXPECT_LE(window.tones.back().first, window.real) << "never ahead of the real clock";
    EXPECT_GE(window.tones.back().first, window.real - MachineTime::CATCH_UP);

    // On the real clock alone each late wake would lengthen its tone.
    LateBackend plain(200, 3 * MICROS_PER_MS, false);
    Machine p(plain, out, in);
    chirp(p);
    const std::vector<Micros> gaps = spacings(plain);
    EXPECT_GT(*std::max_element(gaps.begin(), gaps.end()), 3 * MICROS_PER_MS);
}

TEST(MachineTime, FollowsTheRealClockOnceItHasMovedOnFurther) {
    MachineTime time;
    time.resumed(100 * MICROS_PER_MS);
    EXPECT_EQ(time.now(100 * MICROS_PER_MS + 300), 100 * MICROS_PER_MS);
    EXPECT_EQ(time.now(104 * MICROS_PER_MS), 100 * MICROS_PER_MS);
    // Work or polling longer than that: the real clock again.
    EXPECT_EQ(time.now(105 * MICROS_PER_MS), 105 * MICROS_PER_MS);
    EXPECT_EQ(time.now(900 * MICROS_PER_MS), 900 * MICROS_PER_MS);
    // A wait asked to end in the past, while catching up, moves it on.
    time.resumed(101 * MICROS_PER_MS);
    EXPECT_EQ(time.now(102 * MICROS_PER_MS), 101 * MICROS_PER_MS);
    time.resumed(50 * MICROS_PER_MS);
    EXPECT_EQ(time.now(102 * MICROS_PER_MS), 101 * MICROS_PER_MS) << "it never goes back";
}

}  // namespace
}  // namespace keluma
