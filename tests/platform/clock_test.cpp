/*
 * Checks the machine's clock: microseconds turned into timer ticks and times of day, and the
 * 16-bit tick count that is compared with deadlines. FakeMachine supplies a machine that starts at
 * noon; DELAY moves its time on and the clock is then read back. Two tests set the backend's start
 * time themselves to get close to a wrap or to midnight.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include "tests/support/fake_backend.hpp"

namespace keluma {
namespace {

using test::FakeBackend;
using test::FakeMachine;

// The 60LL widens the arithmetic to 64 bits from the first product on: noon is 43,200,000,000
// microseconds, beyond 32 bits.
constexpr Micros at(int hours, int minutes, int seconds, int hundredths = 0) {
    return ((hours * 60LL + minutes) * 60 + seconds) * MICROS_PER_SECOND +
           hundredths * (MICROS_PER_SECOND / 100);
}

// Passed means that ticks minus deadline, modulo 65536, lies from 1 to 32767. So 3 is 9 ticks past
// 65530, while an equal count or a distance of 32768 has not passed.
TEST(TickPassed, ComparesAcrossTheSixteenBitWrap) {
    struct Case {
        std::uint16_t ticks, deadline;
        bool passed;
    };
    const Case cases[] = {
        {0, 65535, true},  {3, 65530, true}, {5, 10, false},        {10, 5, true},
        {7, 7, false},     {0, 0, false},    {65535, 65535, false}, {65530, 3, false},
        {65535, 0, false}, {32767, 0, true}, {32768, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tick_passed(c.ticks, c.deadline), c.passed)
            << "ticks " << c.ticks << ", deadline " << c.deadline;
    }
}

TEST(TicksSinceMidnight, CountsTheBiosDayInWholeTicks) {
    struct Case {
        Micros time_of_day;
        std::uint32_t ticks;
    };
    const Case cases[] = {
        {0, 0},
        {54925, 0},  // the first tick ends after 54925.4 microseconds
        {54926, 1},
        {MICROS_PER_SECOND, 18},
        {at(12, 0, 0), 786520},
        {at(23, 59, 59, 99), 1573039},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticks_since_midnight(c.time_of_day), c.ticks) << c.time_of_day;
    }
}

TEST(Clock, StartsAtNoonWithTheLowSixteenBitsOfTheTickCount) {
    FakeMachine fake;
    EXPECT_EQ(fake.machine.clock.ticks(), 786520 % 65536);
    const TimeOfDay noon = fake.machine.clock.time_of_day();
    EXPECT_EQ(noon, (TimeOfDay{12, 0, 0, 0}));
}

TEST(Clock, DelayAdvancesTheClockExactly) {
    FakeMachine fake;
    Clock& clock = fake.machine.clock;
    for (int i = 0; i < 300; ++i) {
        clock.DELAY(1);
    }
    EXPECT_EQ(clock.now(), 300 * MICROS_PER_MS);
    clock.DELAY(0);
    EXPECT_EQ(clock.now(), 300 * MICROS_PER_MS);
    // 0.3 s and 61.239 s make 61.539 s after noon; the hundredths are cut to 53, not rounded up.
    clock.DELAY(61'239);
    const TimeOfDay time = clock.time_of_day();
    EXPECT_EQ(time, (TimeOfDay{12, 1, 1, 53}));
}

TEST(Clock, TicksRiseEighteenTimesASecondAndWrapAtSixteenBits) {
    FakeMachine fake;
    Clock& clock = fake.machine.clock;
    const std::uint16_t start = clock.ticks();
    clock.DELAY(10'000);
    EXPECT_EQ(static_cast<std::uint16_t>(clock.ticks() - start), 182);

    fake.backend.clock = 0;
    fake.backend.time_of_day_at_start = at(0, 59, 59);
    const std::uint16_t before = clock.ticks();
    EXPECT_EQ(before, 65525);
    clock.DELAY(1000);
    EXPECT_EQ(clock.ticks(), 7);
    // A second from 65525 is 18 ticks on: 65543, which wraps to 7. The deadline 65533 then lies 10
    // ticks back, although its number is larger.
    EXPECT_TRUE(tick_passed(clock.ticks(), before + 8));
}

TEST(Clock, TimeOfDayRunsOverMidnight) {
    FakeMachine fake;
    fake.backend.time_of_day_at_start = at(23, 59, 59, 99);
    fake.machine.clock.DELAY(20);
    const TimeOfDay time = fake.machine.clock.time_of_day();
    EXPECT_EQ(time, (TimeOfDay{0, 0, 0, 1}));
    EXPECT_EQ(fake.machine.clock.ticks(), 0);
}

}  // namespace
}  // namespace keluma
